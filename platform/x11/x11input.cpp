#include "x11input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

struct X11Input::Connection {
    Display* display = nullptr;
    Window root = 0;
};

X11Input::X11Input(const std::string& displayName) : conn_(new Connection)
{
    conn_->display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    int eventBase, errorBase, major, minor;
    if (!conn_->display || !XTestQueryExtension(conn_->display, &eventBase, &errorBase, &major, &minor)) {
        if (conn_->display)
            XCloseDisplay(conn_->display);
        delete conn_;
        throw std::runtime_error("no X display with the XTEST extension");
    }
    conn_->root = DefaultRootWindow(conn_->display);
}

X11Input::~X11Input()
{
    XCloseDisplay(conn_->display);
    delete conn_;
}

void X11Input::leftClick()
{
    XTestFakeButtonEvent(conn_->display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(conn_->display, Button1, False, CurrentTime);
    XFlush(conn_->display);
}

void X11Input::setCursorPos(ScreenPoint p)
{
    // XWarpPointer clamps to the screen, as the system does with points outside it.
    XWarpPointer(conn_->display, None, conn_->root, 0, 0, 0, 0, p.x, p.y);
    XFlush(conn_->display);
}

ScreenPoint X11Input::cursorPos()
{
    Window rootReturn, child;
    int rootX = 0, rootY = 0, winX, winY;
    unsigned int mask;
    XQueryPointer(conn_->display, conn_->root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

int X11Input::mouseButtonCount()
{
    unsigned char map[256];
    const int buttons = XGetPointerMapping(conn_->display, map, sizeof map);
    // Buttons 4 to 7 are the wheel's directions under X, not buttons of the mouse.
    return buttons <= 3 ? buttons : buttons <= 7 ? 3 : buttons - 4;
}

int X11Input::screenWidth()
{
    return DisplayWidth(conn_->display, DefaultScreen(conn_->display));
}

int X11Input::screenHeight()
{
    return DisplayHeight(conn_->display, DefaultScreen(conn_->display));
}
