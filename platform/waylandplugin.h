#pragma once
// Finds and loads the Wayland plugin: beside the program first (the build folder), then in
// the folder the package installs it to.

#include "hotkeys.h"
#include "input.h"
#include "inputchoice.h"

#include <memory>

namespace waylandplugin {
// Null when the plugin is missing or cannot load, or the session does not offer the kind;
// each reason goes to standard error.
std::unique_ptr<InputBackend> createInput(InputKind kind);
std::unique_ptr<HotKeyBackend> createHotKeys();
}  // namespace waylandplugin
