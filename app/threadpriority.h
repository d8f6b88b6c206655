#pragma once
// Raises the calling thread's scheduling priority as far as the desktop grants it, as audio
// programs do: SCHED_FIFO where the process may set it, else through rtkit (RealtimeKit over
// the system bus), else a lower nice value. The thread must block at every period: a
// real-time thread that spun would starve the desktop, and rtkit's time limit ends such a
// process.

enum class ThreadPriority { None, Nice, RtKit, Fifo };

ThreadPriority raiseThreadPriority();
const char* priorityName(ThreadPriority priority);
