#pragma once
// What the program needs from the desktop's input system, in its own words.
// One backend per OS; the X11 one lives in x11/. Nothing above this folder sees Xlib.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Tells when the cursor may have moved, so that a display of its place need not ask the
// desktop while the cursor rests. Lives on the interface thread.
class PointerMoves {
public:
    virtual ~PointerMoves() = default;
    // Whether the cursor may have moved since the watch began or since the last call.
    virtual bool takeMoves() = 0;
    // Calls moved once, from the event loop, at the first move not yet taken (soon, if one waits).
    virtual void onNextMove(std::function<void()> moved) = 0;
};

// The buttons a synthetic click can press.
enum class MouseButton { Left, Right, Middle };

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // A button down (down true) or up where the cursor is; does nothing where the desktop
    // takes no synthetic clicks (the backend says so when it opens).
    virtual void press(MouseButton button, bool down) = 0;
    // A press and a release of the button, as one click.
    virtual void click(MouseButton button)
    {
        press(button, true);
        press(button, false);
    }
    void leftClick() { click(MouseButton::Left); }
    // The cursor to a point from the clicking thread: just before a click (a round of
    // points), and the lock's moves.
    virtual void movePointer(ScreenPoint p) { setCursorPos(p); }
    // Whether press, click and movePointer may be called from one thread of the caller's
    // beside the interface thread's calls (a backend with a connection of its own for them).
    // Otherwise the caller makes them on the interface thread.
    virtual bool pressesFromAnyThread() const { return false; }
    // Presses sent ahead, for the clicking thread: between beginAhead and sendAhead, the
    // presses and moves made wait in the desktop until the moment the last waitUntil named, so
    // that the thread need not wake for each; sendAhead sends them all at once. False where the
    // desktop cannot wait: they then go as they are made.
    virtual bool beginAhead() { return false; }
    virtual void waitUntil(std::chrono::steady_clock::time_point) {}
    virtual void sendAhead() {}
    // Moves the cursor to a point in screen pixels; the system keeps it on the screen.
    virtual void setCursorPos(ScreenPoint p) = 0;
    virtual ScreenPoint cursorPos() = 0;
    // For a display that polls: the answer to the previous call's question (so at most one
    // poll old), asking the next one now, so that the caller never waits on the server.
    // The first call waits.
    virtual ScreenPoint recentCursorPos() { return cursorPos(); }
    // The cursor's place where the desktop tells it: nothing where it does not (a wlroots
    // compositor never does; a portal session does once its stream runs). Never a stale or
    // made-up point.
    virtual std::optional<ScreenPoint> knownCursorPos() { return recentCursorPos(); }
    // A watch that hears every move of the cursor, by any device or program; null where the
    // desktop cannot tell them all, and the caller asks for the place on a schedule instead.
    virtual std::unique_ptr<PointerMoves> watchPointerMoves() { return nullptr; }
    // What the user should know once about this desktop's input, or empty: for example that
    // clicks reach only X11 windows in a Wayland session.
    virtual QString limitation() const { return {}; }
    // Makes the backend ready to click again after it lost its session (the user refused it,
    // the desktop closed it): asks the desktop anew. Nothing when it is ready.
    virtual void renew() {}
    // Called on the interface thread when the backend can no longer click; the text says why,
    // in the user's words.
    using Lost = std::function<void(const QString& why)>;
    void onLost(Lost lost) { lost_ = std::move(lost); }

    // Buttons of the pointing device, wheel directions not counted; 0 without a mouse, -1
    // where the desktop does not tell and the kernel's device list cannot be read.
    virtual int mouseButtonCount() = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;

protected:
    void reportLost(const QString& why)
    {
        if (lost_)
            lost_(why);
    }

private:
    Lost lost_;
};

// The backend of the desktop the program runs on, chosen at start (see inputchoice.h); null
// when none can be had (no display).
std::unique_ptr<InputBackend> createInputBackend();
