#include "timer.h"

#include <QMetaMethod>
#include <QSocketNotifier>
#include <QTimer>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <ctime>
#endif

// Linux: a periodic timerfd watched by the event loop. The kernel keeps the deadlines,
// so the period does not drift with event-loop latency and wake-ups are exact to the
// microsecond. Elsewhere: Qt's precise timer, which also schedules from the deadline.
#ifdef __linux__
namespace {

// The first multiple of the period on the monotonic clock after now: every timer of the
// process that shares its wake-ups keeps to the same grid.
timespec nextMultipleOf(int periodMs)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t period = int64_t(periodMs) * 1000000;
    const int64_t nowNs = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    const int64_t due = (nowNs / period + 1) * period;
    return {time_t(due / 1000000000), long(due % 1000000000)};
}

int64_t nanoseconds(const timespec& t)
{
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace
#endif

struct Timer::Clock {
#ifdef __linux__
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
#endif
    QTimer fallback;
};

Timer::Timer(QObject* parent, int intervalMs, bool enabled)
    : QObject(parent), clock_(std::make_unique<Clock>()), enabled_(enabled), interval_(std::max(0, intervalMs))
{
#ifdef __linux__
    clock_->fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (clock_->fd >= 0) {
        clock_->notifier = std::make_unique<QSocketNotifier>(clock_->fd, QSocketNotifier::Read);
        connect(clock_->notifier.get(), &QSocketNotifier::activated, this, &Timer::onExpired);
    }
#endif
    clock_->fallback.setTimerType(Qt::PreciseTimer);
    connect(&clock_->fallback, &QTimer::timeout, this, [this] {
        if (skipping_ > 0)
            --skipping_;
        else
            emit fired();
    });
    rearm();
}

Timer::~Timer()
{
#ifdef __linux__
    clock_->notifier.reset();
    if (clock_->fd >= 0)
        ::close(clock_->fd);
#endif
}

void Timer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    rearm();
}

void Timer::setInterval(int ms)
{
    interval_ = std::max(0, ms);
    rearm();
}

void Timer::setSharesWakeups(bool shares)
{
    sharesWakeups_ = shares;
    rearm();
}

void Timer::skipPeriods(int n)
{
    if (!armed_ || n <= 0)
        return;
#ifdef __linux__
    if (clock_->fd >= 0) {
        itimerspec left{};
        timespec now{};
        if (timerfd_gettime(clock_->fd, &left) != 0 || nanoseconds(left.it_value) == 0)
            return;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t period = int64_t(interval_) * 1000000;
        const int64_t due = nanoseconds(now) + nanoseconds(left.it_value) + int64_t(n) * period;
        itimerspec spec{};
        spec.it_interval = left.it_interval;
        spec.it_value = {time_t(due / 1000000000), long(due % 1000000000)};
        timerfd_settime(clock_->fd, TFD_TIMER_ABSTIME, &spec, nullptr);
        return;
    }
#endif
    skipping_ += n;
}

int64_t Timer::nextDueNs() const
{
#ifdef __linux__
    itimerspec left{};
    timespec now{};
    if (armed_ && clock_->fd >= 0 && timerfd_gettime(clock_->fd, &left) == 0 && nanoseconds(left.it_value) > 0
        && clock_gettime(CLOCK_MONOTONIC, &now) == 0)
        return nanoseconds(now) + nanoseconds(left.it_value);
#endif
    return 0;
}

bool Timer::wanted() const
{
    return enabled_ && interval_ > 0 && isSignalConnected(QMetaMethod::fromSignal(&Timer::fired));
}

// The first handler arms the timer and the last one's going disarms it; other handlers
// coming and going leave the period as it runs. Qt holds its connection lock while it
// tells of a connection, so the question who handles the timer waits for the event loop.
void Timer::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&Timer::fired))
        QMetaObject::invokeMethod(this, &Timer::followHandlers, Qt::QueuedConnection);
}

void Timer::disconnectNotify(const QMetaMethod& signal)
{
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&Timer::fired))
        QMetaObject::invokeMethod(this, &Timer::followHandlers, Qt::QueuedConnection);
}

void Timer::followHandlers()
{
    if (wanted() != armed_)
        rearm();
}

void Timer::rearm()
{
    const bool running = wanted();
    armed_ = running;
    skipping_ = 0;
#ifdef __linux__
    if (clock_->fd >= 0) {
        itimerspec spec{};
        int flags = 0;
        if (running) {
            spec.it_interval.tv_sec = interval_ / 1000;
            spec.it_interval.tv_nsec = long(interval_ % 1000) * 1000000L;
            spec.it_value = spec.it_interval;
            if (sharesWakeups_) {
                spec.it_value = nextMultipleOf(interval_);
                flags = TFD_TIMER_ABSTIME;
            }
        }
        timerfd_settime(clock_->fd, flags, &spec, nullptr);  // a zero value disarms
        clock_->notifier->setEnabled(running);            // a stopped timer costs the loop nothing
        uint64_t stale;
        while (::read(clock_->fd, &stale, sizeof stale) > 0) {
        }  // drop an expiry of the old period that the loop has not read yet
        return;
    }
#endif
    if (running)
        clock_->fallback.start(interval_);
    else
        clock_->fallback.stop();
}

void Timer::onExpired()
{
#ifdef __linux__
    uint64_t expirations = 0;
    if (::read(clock_->fd, &expirations, sizeof expirations) != sizeof expirations || expirations == 0)
        return;
    // Like the system's timer messages, periods missed while the thread was busy fold into one tick.
    if (enabled_ && interval_ > 0)
        emit fired();
#endif
}
