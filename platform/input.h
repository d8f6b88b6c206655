#pragma once
// What the program needs from the desktop's input system, in its own words.
// One backend per OS; the X11 one lives in x11/. Nothing above this folder sees Xlib.

#include <memory>

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Presses and releases the left button where the cursor is; does nothing where the
    // desktop takes no synthetic clicks (the backend says so when it opens).
    virtual void leftClick() = 0;
    // Moves the cursor to a point in screen pixels; the system keeps it on the screen.
    virtual void setCursorPos(ScreenPoint p) = 0;
    virtual ScreenPoint cursorPos() = 0;
    // For a display that polls: the answer to the previous call's question (so at most one
    // poll old), asking the next one now, so that the caller never waits on the server.
    // The first call waits.
    virtual ScreenPoint recentCursorPos() { return cursorPos(); }
    // Buttons of the pointing device, wheel directions not counted; 0 without a mouse.
    virtual int mouseButtonCount() = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
};

// The backend of the desktop the program runs on; null when none can be had (no display).
std::unique_ptr<InputBackend> createInputBackend();
