// Placeholder until the wlroots backend lands: it is not built yet.
#include "../factories.h"

std::unique_ptr<InputBackend> openWlrootsInput(QString* why)
{
    *why = "the wlroots input backend is not built yet";
    return nullptr;
}
