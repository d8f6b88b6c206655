// Placeholder until the session hot keys land: they are not built yet.
#include "../factories.h"

std::unique_ptr<HotKeyBackend> openSessionHotKeys(QString* why)
{
    *why = "the Wayland hot keys are not built yet";
    return nullptr;
}
