#pragma once
// The click timer: a thread of its own that keeps the deadlines of the clicks, so that a busy
// interface thread or a busy machine does not cost clicks. Deadlines are absolute (each one
// from the previous, not from when the tick ran), the thread asks the desktop for a raised
// priority, and it clicks on the backend's own connection where the backend has one. The
// count reaches the interface thread through an atomic counter; fired() tells it, as often as
// each tick up to about thirty times a second, so that a fast run does not keep the interface
// busy repainting. The cursor lock runs on the same thread, so that it holds the point on
// time whatever the interface thread is doing. Its owner calls start, stop, setInterval,
// lockCursor and unlockCursor from one thread at a time, not always the interface thread (a
// hot key's own thread may start a run or a lock): the state they share with readers is atomic.

#include "clickoptions.h"
#include "clickrun.h"
#include "threadwakeup.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class InputBackend;

class ClickTimer : public QObject {
    Q_OBJECT
public:
    explicit ClickTimer(QObject* parent = nullptr);
    ~ClickTimer() override;

    bool Enabled() const { return enabled_; }
    int Interval() const { return interval_; }

    // Starts a run that clicks through input (which outlives the run); the first tick comes
    // one interval from now.
    void start(int intervalMs, const ClickOptions& options, std::uint64_t seed, InputBackend* input);
    // A running timer takes the new interval from now on; its run (count, hold, limits) goes on.
    void setInterval(int ms);
    // Ends the run and returns once the thread has let go of a button it held down.
    void stop();
    // Makes the thread now, for starts and locks that must not wait for it (a hot key's).
    void prepare() { ensureThread(); }
    // Read at every tick, so a change takes effect at the next one.
    void setDoubleClicks(bool on) { doubleClicks_.store(on, std::memory_order_relaxed); }

    // The cursor lock: from one period after it goes on, the thread moves the cursor to the
    // point every period through input (which outlives the lock), except while a run goes
    // round its points. A lock already on keeps its period and takes the new input. since is
    // when the user asked for the lock (a hot key's press), if that was before now.
    void lockCursor(InputBackend* input, std::chrono::milliseconds period,
                    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now());
    void unlockCursor();
    bool cursorLocked() const;
    // The point a lock holds from its next move; nothing leaves the cursor where it is.
    void setLockPoint(std::optional<ScreenPoint> point);

    // The file the processors' idle time is read from, for the runs started after (tests give
    // their own).
    void setLoadFile(std::string path) { loadFile_ = std::move(path); }

    // Clicks of the current (or last) run so far.
    std::int64_t clicks() const { return clicks_.load(std::memory_order_acquire); }
    // How the thread's priority was raised, for the benchmarks: "SCHED_FIFO", "rtkit",
    // "nice" or "none"; empty before the first run.
    QString priority() const;

signals:
    // On the interface thread: the count has risen to clicks.
    void fired(qint64 clicks);
    // On the interface thread: the run reached its number of clicks or its time.
    void finished();

private:
    struct Run;
    enum class Woken { Deadline, Stopped, NewInterval };
    void threadMain();
    void runOne(Run& run);
    Woken waitUntil(std::chrono::steady_clock::time_point deadline);
    int takeNewInterval();
    static std::chrono::steady_clock::time_point nextDeadline(ClickRun& decisions,
                                                              std::chrono::steady_clock::time_point deadline);
    void tellCount(const Run& run, int intervalMs);
    void ensureThread();
    template<class Pred>
    bool sleepUntil(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline, Pred woken);
    void holdCursor(std::unique_lock<std::mutex>& lock);
    void relayLockMove(ScreenPoint point, std::uint64_t generation);

    std::string loadFile_ = "/proc/uptime";
    std::atomic<bool> enabled_{false};
    std::atomic<int> interval_{0};

    std::thread thread_;
    std::mutex mutex_;  // guards the hand-over below; the ticks themselves take no lock
    ThreadWakeup wake_;  // the thread's: a run, a stop, a new interval, a lock
    std::condition_variable finishedRun_;  // the interface thread's: the run or a lock's move has ended
    std::unique_ptr<Run> pending_;  // a run the thread is to start
    bool stopRun_ = false;
    bool quit_ = false;
    int newInterval_ = 0;  // 0: none
    bool running_ = false;  // a run was handed over and has not ended
    std::atomic<std::uint64_t> generation_{0};  // of the newest run; news of older ones is dropped
    int pendingInterval_ = 0;  // the thread's: a new interval met during a press
    bool roundRunning_ = false;  // the thread's: the run moves the cursor itself

    struct CursorLock {
        bool on = false;
        InputBackend* input = nullptr;
        std::chrono::milliseconds period{0};
        std::chrono::steady_clock::time_point next;
        std::optional<ScreenPoint> point;
        std::uint64_t generation = 0;  // of the newest lock; moves of older ones are dropped
        bool moving = false;  // the thread is making a move with the mutex let go
    };
    CursorLock lock_;  // guarded by mutex_
    std::atomic<bool> locked_{false};  // the owner's view of lock_.on

    std::atomic<bool> doubleClicks_{false};
    std::atomic<std::int64_t> clicks_{0};
    std::atomic<bool> tellPending_{false};
    std::atomic<std::chrono::steady_clock::rep> lastNewsTaken_{0};  // on the steady clock
    std::atomic<int> priority_{-1};
};
