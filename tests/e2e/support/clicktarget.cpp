// A plain X client that the clicks land on. It opens an undecorated window at the given
// place and prints one line per button event with the X server's timestamp (ms):
//   P <time> <button> <x> <y>     press
//   R <time> <button>             release
// It prints "ready" once the window is mapped, and runs until it is killed.
//   clicktarget X Y WIDTH HEIGHT
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: clicktarget X Y WIDTH HEIGHT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "clicktarget: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;  // the window manager leaves it where it is
    attrs.background_pixel = 0x2e7d32;
    attrs.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), std::atoi(argv[1]), std::atoi(argv[2]),
                                        std::atoi(argv[3]), std::atoi(argv[4]), 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attrs);
    XStoreName(display, window, "clicktarget");
    XMapRaised(display, window);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        switch (e.type) {
        case MapNotify:
            std::printf("ready\n");
            break;
        case ButtonPress:
            std::printf("P %lu %u %d %d\n", e.xbutton.time, e.xbutton.button, e.xbutton.x_root, e.xbutton.y_root);
            break;
        case ButtonRelease:
            std::printf("R %lu %u\n", e.xbutton.time, e.xbutton.button);
            break;
        default:
            break;
        }
    }
}
