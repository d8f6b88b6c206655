// Placeholder until the wlroots backend lands: it is not built yet.
#include "../factories.h"

std::unique_ptr<InputBackend> openWlrootsInput(QString* why)
{
    *why = "the wlroots input backend is not built yet";
    return nullptr;
}

std::unique_ptr<HotKeyBackend> openSwayHotKeys(QString* why)
{
    *why = "sway's hot keys are not built yet";
    return nullptr;
}
