#include "input.h"
#include "x11/x11input.h"

#include <stdexcept>

std::unique_ptr<InputBackend> createInputBackend()
{
    try {
        return std::make_unique<X11Input>();
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}
