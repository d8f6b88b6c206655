// Placeholder until sway's hot keys land: they are not built yet.
#include "../factories.h"

std::unique_ptr<HotKeyBackend> openSwayHotKeys(QString* why)
{
    *why = "sway's hot keys are not built yet";
    return nullptr;
}
