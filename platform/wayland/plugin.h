#pragma once
// The entry points of the Wayland plugin (libzorvikpelvano-wayland.so). The program loads it
// only in a Wayland session (or when a Wayland kind is forced), so that elsewhere it neither
// runs nor links any of the Wayland, PipeWire or portal code. Both sides are built together,
// so the C++ classes cross the boundary as they are.

#include "hotkeys.h"
#include "input.h"

#include <QtGlobal>

extern "C" {
// A backend of the kind asked for (an InputKind as int), or null when this session does not
// offer it; *why says then why not, in a line for standard error.
Q_DECL_EXPORT InputBackend* zorvikpelvanoWaylandInput(int kind, QString* why);
// The session's own hot keys (a portal or the desktop's shortcut service), or null when the
// desktop lets no program have them.
Q_DECL_EXPORT HotKeyBackend* zorvikpelvanoWaylandHotKeys(QString* why);
}
