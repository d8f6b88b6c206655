#pragma once
// Pictures kept by the display server and drawn into a window there: each picture crosses to
// the server once, and drawing it again is a request of a few bytes, sent without waiting for
// an answer. No toolkit painting, no image sent per drawing. Only where windows are on an X
// server whose pixels the toolkit's 32-bit images match.

#include <QImage>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <memory>

class ServerPictures {
public:
    // The toolkit's windows are on the X server of an X11 session; in a Wayland session
    // (XWayland) the toolkit keeps painting them itself.
    static bool servesThisSession();
    // Null where the window is not an X window or the server's pixels are not 32-bit RGB.
    static std::unique_ptr<ServerPictures> forWindow(unsigned long long nativeWindow);
    virtual ~ServerPictures() = default;

    // Sends an opaque picture to the server; the number names it in draw. -1 if it cannot be kept.
    virtual int add(const QImage& picture) = 0;
    // Forgets every picture added.
    virtual void clear() = 0;
    // Queue drawing into the window (parts outside it are cut off); send() sends the queue.
    virtual void fill(const QRect& area, QRgb colour) = 0;
    virtual void draw(int picture, const QRect& part, QPoint at) = 0;
    // An image drawn once, sent as it is.
    virtual void put(const QImage& image, QPoint at) = 0;
    virtual void send() = 0;

    // Drawing sent ahead, for moments to come. Between beginAhead() and sendAhead() each fill
    // and draw waits in the server until the moment the last waitUntil() named (the monotonic
    // clock, in nanoseconds), so the program need not wake to send it; the server's clock counts
    // milliseconds. False where the server cannot wait: draw as usual then.
    virtual bool beginAhead() = 0;
    virtual void waitUntil(int64_t monotonicNs) = 0;
    virtual void sendAhead() = 0;
    // What was sent ahead and has not come yet draws nothing.
    virtual void dropAhead() = 0;
    // The window's pixels as the server holds them (for checks; waits for the server).
    virtual QImage windowPixels(const QRect& area) = 0;
};

// The server's pictures of whichever native window a control has now: the toolkit may make
// the window anew, and a new window starts with no pictures.
class ServerWindow {
public:
    enum class Change { None, NewWindow, NoWindow, NotServed };
    // NewWindow: the control sends its pictures again; NotServed: it paints by the toolkit.
    Change follow(unsigned long long nativeWindow);
    ServerPictures* operator->() const { return pictures_.get(); }
    explicit operator bool() const { return pictures_ != nullptr; }

private:
    std::unique_ptr<ServerPictures> pictures_;
    unsigned long long window_ = 0;
};
