#pragma once
// Which input backend a session gets, chosen once at start. An X11 session gets the X11
// backend. A Wayland session gets the desktop portal where it offers remote desktop, else
// the wlroots virtual pointer where the compositor offers one, else the X11 backend through
// XWayland, whose clicks reach only X11 windows. ZORVIKPELVANO_INPUT=x11|portal|wlroots|mutter
// puts one kind first ("mutter" speaks GNOME's own remote-desktop service, for tests).

#include <QString>

#include <optional>
#include <vector>

enum class InputKind { X11 = 0, Portal = 1, Wlroots = 2, Mutter = 3 };

struct SessionFacts {
    bool wayland = false;  // the session is a Wayland one
    QString forced;        // ZORVIKPELVANO_INPUT as given, empty when unset
};

// The facts of the session the program runs in, from its environment.
SessionFacts currentSessionFacts();

std::optional<InputKind> inputKindNamed(const QString& name);

// The kinds to try, best first: the first that opens is used. X11 always comes last. A
// forced name that is no kind sets *mistake and is otherwise ignored.
std::vector<InputKind> inputKindsToTry(const SessionFacts& facts, QString* mistake);
