#include "hotkeys.h"
#include "inputchoice.h"
#include "waylandplugin.h"
#include "x11/x11hotkeys.h"
#include "x11/x11keymap.h"

namespace {

struct Slot {
    std::unique_ptr<HotKeyBackend> backend;
    bool tried = false;
    int keymapListener = 0;
};

Slot& slot()
{
    static Slot s;
    return s;
}

void stopHandingTheKeymap(Slot& s)
{
    if (X11Keymap* keymap = s.keymapListener ? X11Keymap::instance() : nullptr)
        keymap->forget(s.keymapListener);
    s.keymapListener = 0;
}

// A desktop's shortcut service cannot see the layout; the X display (XWayland) knows it and
// tells each change, so the service binds the keys the user's layout gives the codes.
void handTheKeymap(Slot& s)
{
    X11Keymap* keymap = X11Keymap::instance();
    if (!keymap || !s.backend)
        return;
    HotKeyBackend* backend = s.backend.get();
    backend->setKeymap(keymap->keys());
    s.keymapListener = keymap->onChange([backend, keymap] { backend->setKeymap(keymap->keys()); });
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
        if (s.backend)
            handTheKeymap(s);
        else
            s.backend = X11HotKeys::create();
    }
    return s.backend.get();
}

namespace {
std::function<void()>& threadStart()
{
    static std::function<void()> start;
    return start;
}
}  // namespace

void setHotKeyThreadStart(std::function<void()> start)
{
    threadStart() = std::move(start);
}

std::function<void()> hotKeyThreadStart()
{
    return threadStart();
}

void setDesktopHotKeys(std::unique_ptr<HotKeyBackend> backend)
{
    Slot& s = slot();
    stopHandingTheKeymap(s);
    s.backend = std::move(backend);
    s.tried = s.backend != nullptr;
}
