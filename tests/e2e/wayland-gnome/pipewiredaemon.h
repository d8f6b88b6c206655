#pragma once
// The session's PipeWire daemon, which mutter's screen casts go through: found exactly
// through its socket, taken away and brought back by the tests.

#include <sys/types.h>

// The process that serves $XDG_RUNTIME_DIR/pipewire-0; 0 when none does.
pid_t pipeWireDaemon();
// Ends the daemon and waits until its socket answers no more; false when it could not.
bool stopPipeWire();
// Starts a new daemon and its session manager for the rest of the run (they end with the
// test program) and waits until the daemon answers; false when it does not.
bool startPipeWire();
