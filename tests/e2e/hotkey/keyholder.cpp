// A plain X client of the tests that stands for "another program":
//   keyholder grab KEYSYM MODIFIERS   grabs the key on the root window with exactly that X
//                                     modifier mask; prints "grabbed" or "refused"
//   keyholder window TITLE            maps an ordinary window that can take the focus;
//                                     prints "ready" once it is mapped
//   keyholder click KEYSYM MODIFIERS  grabs the key as "grab" does and answers each press
//                                     with a left click at once (the hot-key benchmark's peer)
// It then runs until it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool refused = false;

int noteError(Display*, XErrorEvent* error)
{
    refused = refused || error->error_code == BadAccess;
    return 0;
}

int grab(Display* display, const char* keysymName, unsigned modifiers, bool clickOnPress = false)
{
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    XSetErrorHandler(noteError);
    XGrabKey(display, code, modifiers, DefaultRootWindow(display), True, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    std::printf(refused ? "refused\n" : "grabbed\n");
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (clickOnPress && e.type == KeyPress) {
            XTestFakeButtonEvent(display, 1, True, 0);
            XTestFakeButtonEvent(display, 1, False, 0);
            XFlush(display);
        }
    }
}

int window(Display* display, const char* title)
{
    const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 500, 420, 200, 100, 1, 0, 0xffffff);
    XStoreName(display, w, title);
    XSelectInput(display, w, StructureNotifyMask | KeyPressMask);
    XMapRaised(display, w);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify)
            std::printf("ready\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 4 && std::strcmp(argv[1], "grab") == 0)
        return grab(display, argv[2], unsigned(std::strtoul(argv[3], nullptr, 0)));
    if (argc == 4 && std::strcmp(argv[1], "click") == 0)
        return grab(display, argv[2], unsigned(std::strtoul(argv[3], nullptr, 0)), true);
    if (argc == 3 && std::strcmp(argv[1], "window") == 0)
        return window(display, argv[2]);
    std::fprintf(stderr, "usage: keyholder grab|click KEYSYM MODIFIERS | keyholder window TITLE\n");
    return 2;
}
