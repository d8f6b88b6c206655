// Placeholder until the remote-desktop backends land: they are not built yet.
#include "../factories.h"

std::unique_ptr<InputBackend> openMutterInput(QString* why)
{
    *why = "the GNOME input backend is not built yet";
    return nullptr;
}
