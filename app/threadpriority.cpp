#include "threadpriority.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Low among real-time priorities: above every ordinary thread, below the audio servers'.
constexpr int fifoPriority = 5;
constexpr int niceLevel = -10;
// rtkit grants real time only to threads that the kernel would stop after this much CPU
// without a block (it refuses a larger limit); ours blocks at every tick.
constexpr rlim_t rtTimeLimitUs = 200000;
constexpr int rtkitTimeoutMs = 500;

bool setFifo()
{
    sched_param param{};
    param.sched_priority = fifoPriority;
    // A program started from the clicking thread gets the ordinary policy back.
    return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

bool askRtKit(const char* method, const QVariant& level)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
                                                       "org.freedesktop.RealtimeKit1", method);
    call << QVariant::fromValue(qulonglong(syscall(SYS_gettid))) << level;
    return bus.call(call, QDBus::Block, rtkitTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool realtimeThroughRtKit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return false;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > rtTimeLimitUs) {
        limit.rlim_cur = limit.rlim_max = rtTimeLimitUs;
        if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
            return false;
    }
    return askRtKit("MakeThreadRealtime", QVariant::fromValue(uint(fifoPriority)));
}

bool lowerNice()
{
    if (setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), niceLevel) == 0)
        return true;
    return askRtKit("MakeThreadHighPriority", QVariant::fromValue(niceLevel));
}

}  // namespace

ThreadPriority raiseThreadPriority()
{
    // Wake-ups on time to the microsecond: the kernel's default slack is 50 µs.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    if (qEnvironmentVariableIsSet("ZORVIKPELVANO_NO_REALTIME"))
        return ThreadPriority::None;
    if (setFifo())
        return ThreadPriority::Fifo;
    if (realtimeThroughRtKit())
        return ThreadPriority::RtKit;
    if (lowerNice())
        return ThreadPriority::Nice;
    return ThreadPriority::None;
}

const char* priorityName(ThreadPriority priority)
{
    switch (priority) {
    case ThreadPriority::Fifo:
        return "SCHED_FIFO";
    case ThreadPriority::RtKit:
        return "rtkit";
    case ThreadPriority::Nice:
        return "nice";
    case ThreadPriority::None:
        break;
    }
    return "none";
}
