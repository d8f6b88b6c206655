#pragma once
// The desktop the windows act on: one input backend for the whole program. main() sets
// the real one; tests set a recording one. Without a backend (no display) the clicks and
// cursor moves do nothing and the cursor reads as (0, 0).

#include "input.h"

#include <memory>

void setDesktopInput(std::unique_ptr<InputBackend> backend);
InputBackend* desktopInput();
