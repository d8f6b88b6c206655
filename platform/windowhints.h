#pragma once
// Hints for the window manager that the toolkit has no words for. Each takes the native
// id of a top-level window (QWidget::winId()) and does nothing off X11.

// Keeps the window out of the taskbar and the pager. Call it before the window is mapped
// (a show event comes just before): the window manager reads the hint at mapping and drops
// it when the window is withdrawn again.
void keepOutOfTaskbar(unsigned long long nativeWindow);
