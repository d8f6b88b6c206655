#pragma once
// The toolkit timer: an enabled flag and an interval in milliseconds. An interval of 0
// never fires; enabling or setting a new interval starts a fresh period. Periods are
// kept from deadline to deadline, not from when the handler ran, so a 1 ms timer keeps
// its rate however long each handler takes (short of a whole period). It fires on the
// thread that owns it. A timer whose Timer event nobody handles never wakes the thread.
// A timer may share its wake-ups: its deadlines then lie on the clock's multiples of its
// interval, so that shared timers whose intervals divide one another fall due together and
// wake the thread once; its first period after a start is then shorter, never longer.

#include <QObject>
#include <cstdint>
#include <memory>

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr, int intervalMs = 0, bool enabled = true);
    ~Timer() override;

    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool SharesWakeups() const { return sharesWakeups_; }
    void setSharesWakeups(bool shares);
    // The next n deadlines wake nobody, as if the thread were busy through them, and the tick
    // after comes on the deadlines' own grid. For a handler that has done their work ahead.
    void skipPeriods(int n);
    // When the next tick is due, on the monotonic clock in nanoseconds; 0 while the timer is
    // not running or where the toolkit keeps its deadlines.
    int64_t nextDueNs() const;

signals:
    // The Timer event.
    void fired();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    bool wanted() const;
    void followHandlers();
    void rearm();
    void onExpired();

    struct Clock;
    std::unique_ptr<Clock> clock_;
    bool enabled_;
    int interval_;
    bool armed_ = false;
    bool sharesWakeups_ = false;
    int skipping_ = 0;  // Qt's timer: ticks still to drop
};
