#pragma once
// What each Wayland backend of the plugin offers to the plugin's entry points. Each returns
// null, with *why set, when the session does not offer it.

#include "hotkeys.h"
#include "input.h"

#include <QString>

#include <memory>

std::unique_ptr<InputBackend> openPortalInput(QString* why);   // remotedesktop/
std::unique_ptr<InputBackend> openMutterInput(QString* why);   // remotedesktop/
std::unique_ptr<InputBackend> openWlrootsInput(QString* why);  // wlroots/
std::unique_ptr<HotKeyBackend> openSwayHotKeys(QString* why);     // wlroots/
std::unique_ptr<HotKeyBackend> openSessionHotKeys(QString* why);  // shortcuts/: the desktop's best
