#pragma once
// Every synthetic click changes the pointer-button state that the X keyboard extension
// reports; the toolkit's own X connection asks for all such state notices and would wake
// twice per click to read them. It needs only the keyboard's modifier and group state.
// Call once the application object exists; does nothing off X11.
void quietToolkitPointerButtonNotices();
