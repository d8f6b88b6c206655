#include "desktop.h"

namespace {
std::unique_ptr<InputBackend>& slot()
{
    static std::unique_ptr<InputBackend> backend;
    return backend;
}
}  // namespace

void setDesktopInput(std::unique_ptr<InputBackend> backend)
{
    slot() = std::move(backend);
}

InputBackend* desktopInput()
{
    return slot().get();
}
