#include "hotkeys.h"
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
