#pragma once
// Key and mouse event arguments as the toolkit's events carry them: Windows virtual-key
// codes, the Shift argument (Shift 1, Ctrl 2, Alt 4) and the Button argument (left 1,
// right 2, middle 4), so handlers compare against the values the windows store.

#include <Qt>

class QKeyEvent;

// The virtual-key code of a key event (0 when the key has none).
int virtualKeyFromQt(const QKeyEvent* event);
// The virtual-key code of a Qt key (0 when the key has none).
int virtualKeyFromQtKey(int qtKey);
// The Qt key of a virtual-key code, the unshifted one where several type it, with the
// keypad modifier for the keypad's keys; 0 when the code has none.
int qtKeyFromVirtualKey(int virtualKey);
// The character a US keyboard types for the code with Shift held, as a Qt key, where that is
// another printable character than the plain key's ("!" for the 1 key); 0 otherwise.
int shiftedQtKeyFromVirtualKey(int virtualKey);
// Shift 1, Ctrl 2, Alt 4.
int shiftMaskFromQt(Qt::KeyboardModifiers modifiers);
// Left 1, right 2, middle 4.
int buttonMaskFromQt(Qt::MouseButtons buttons);
