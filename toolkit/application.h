#pragma once
// Application services: the application folder, the one-copy-per-session query, ending
// at once and letting pending events through.

#include <QString>

namespace App {

// The folder of the running executable, without a trailing separator.
QString Path();

// True when another copy of this program already runs in the user's session. The first
// call takes a lock that the kernel drops when the process ends, however it ends; the
// lock lives in $XDG_RUNTIME_DIR (or the temporary folder), so a test can isolate it.
bool PrevInstance();

// Ends the program now: no unload handler and no terminate step runs.
[[noreturn]] void EndAtOnce(int exitCode = 0);

// Lets the events waiting in the queue run, then returns.
void DoEvents();

// Installs Qt's own Chinese (Simplified) texts, so standard dialog buttons and the edit
// menus speak the interface's language whatever the user's locale. False when they are
// not installed on this system.
bool LoadChineseTranslations();

}  // namespace App
