#pragma once
// Application services: the application folder, the one-copy-per-session query, ending
// at once and letting pending events through.

#include <QString>

#include <functional>

namespace App {

// The folder of the running executable, without a trailing separator.
QString Path();

// Whether another copy of this program already runs for this user. The first call takes a
// lock that the kernel drops when the process ends, however it ends. The lock lives in
// $XDG_RUNTIME_DIR, or where that cannot hold it in a folder of the user's own under
// $XDG_CACHE_HOME (~/.cache); never under a name in a shared folder, which another user
// could create first and hold. Unknown when no lock can be had anywhere: then whether a
// copy runs cannot be told, and why says what stood in the way.
enum class Instance { OnlyCopy, AnotherRuns, Unknown };
Instance PrevInstance(QString* why = nullptr);

// Ends the program now: no unload handler and no terminate step runs.
[[noreturn]] void EndAtOnce(int exitCode = 0);
// Work that must be done even when the program ends at once: what the desktop must get back,
// such as a mouse button held down. Runs on the ending thread, in the order added.
void beforeEndingAtOnce(std::function<void()> work);
// Does that work now, each piece once; EndAtOnce does it first.
void doWorkBeforeEndingAtOnce();
// Lets a test process choose the exit code EndAtOnce ends with (given the program's), so that
// a test whose checks failed before a window ended the process does not end with success.
void setEndAtOnceExitCode(std::function<int(int exitCode)> choose);

// Lets the events waiting in the queue run, then returns.
void DoEvents();

// Installs Qt's own Chinese (Simplified) texts, so standard dialog buttons and the edit
// menus speak the interface's language whatever the user's locale. False when they are
// not installed on this system.
bool LoadChineseTranslations();

}  // namespace App
