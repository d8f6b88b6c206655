#include "hotkeys.h"
#include "inputchoice.h"
#include "waylandplugin.h"
#include "x11/x11hotkeys.h"

namespace {

struct Slot {
    std::unique_ptr<HotKeyBackend> backend;
    bool tried = false;
};

Slot& slot()
{
    static Slot s;
    return s;
}

}  // namespace

HotKeyBackend* desktopHotKeys()
{
    Slot& s = slot();
    if (!s.tried) {
        s.tried = true;
        // A Wayland session's own shortcut service reaches every window; the X11 grabs
        // through XWayland only the X11 ones.
        if (currentSessionFacts().wayland)
            s.backend = waylandplugin::createHotKeys();
        if (!s.backend)
            s.backend = X11HotKeys::create();
    }
    return s.backend.get();
}

void setDesktopHotKeys(std::unique_ptr<HotKeyBackend> backend)
{
    Slot& s = slot();
    s.backend = std::move(backend);
    s.tried = s.backend != nullptr;
}
