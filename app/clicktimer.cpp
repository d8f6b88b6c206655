#include "clicktimer.h"

#include "input.h"
#include "processorload.h"
#include "threadpriority.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

#include <pthread.h>

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// The count reaches the labels at most this often when the ticks come faster: a screen shows
// no more.
constexpr milliseconds tellEvery{33};

// Ticks due this soon after a tick are sent with it, each to wait in the desktop for its own
// deadline, so that at short intervals the thread wakes for a few ticks at once. A stop or a
// new interval then leaves at most this much of clicks still to come.
constexpr milliseconds aheadHorizon{5};

// A tick waiting in the desktop wakes the display server on its own timer, and the server
// must then win a processor like any other task: on a machine whose processors other work
// fills, it comes late. A tick sent at its deadline instead wakes the server on the processor
// this raised thread has just left. So ticks go ahead only while the machine is quiet: its
// processors stood idle for half a processor's time or more since the last look. It is looked
// at this often, and counts as busy for a while after it was last seen busy.
constexpr milliseconds lookAtLoadEvery{100};
constexpr double idleWhenQuiet = 0.5;
constexpr milliseconds busyFor{1000};

// Without a desktop the run still counts its ticks.
class NoInput : public InputBackend {
public:
    void press(MouseButton, bool) override {}
    void setCursorPos(ScreenPoint) override {}
    ScreenPoint cursorPos() override { return {}; }
    int mouseButtonCount() override { return 0; }
    int screenWidth() override { return 0; }
    int screenHeight() override { return 0; }
};

// For a backend that takes input only on the interface thread: the clicking thread keeps the
// time and each press is made there, in the order the ticks made them; a run's last presses
// may land just after its stop, never one that was not due before it.
class RelayedInput : public InputBackend {
public:
    RelayedInput(InputBackend& real, QObject* interfaceThreadObject) : real_(real), context_(interfaceThreadObject) {}
    void press(MouseButton button, bool down) override
    {
        relay([button, down](InputBackend& real) { real.press(button, down); });
    }
    void click(MouseButton button) override
    {
        relay([button](InputBackend& real) { real.click(button); });
    }
    void movePointer(ScreenPoint p) override
    {
        relay([p](InputBackend& real) { real.movePointer(p); });
    }
    void setCursorPos(ScreenPoint p) override { real_.setCursorPos(p); }
    ScreenPoint cursorPos() override { return real_.cursorPos(); }
    int mouseButtonCount() override { return real_.mouseButtonCount(); }
    int screenWidth() override { return real_.screenWidth(); }
    int screenHeight() override { return real_.screenHeight(); }

private:
    template<class F>
    void relay(F work)
    {
        QMetaObject::invokeMethod(context_, [&real = real_, work] { work(real); }, Qt::QueuedConnection);
    }
    InputBackend& real_;
    QObject* context_;
};

}  // namespace

struct ClickTimer::Run {
    Run(const ClickOptions& options, int intervalMs, std::uint64_t seed, const std::string& loadFile)
        : decisions(options, intervalMs, seed), load(loadFile)
    {
    }
    // Whether ticks may go ahead now (see idleWhenQuiet). A load that cannot be read tells
    // nothing: the ticks go as they went.
    bool machineQuiet()
    {
        const Clock::time_point now = Clock::now();
        if (now >= nextLook) {
            const std::optional<double> idle = load.idleSeconds();
            const double seconds = std::chrono::duration<double>(now - lastLook).count();
            if (idle && lastIdle && *idle - *lastIdle < idleWhenQuiet * seconds)
                quietFrom = now + busyFor;
            lastIdle = idle;
            lastLook = now;
            nextLook = now + lookAtLoadEvery;
        }
        return now >= quietFrom;
    }
    ClickRun decisions;
    ProcessorLoad load;
    std::optional<double> lastIdle;
    Clock::time_point lastLook{}, nextLook{}, quietFrom{};
    InputBackend* input = nullptr;
    std::unique_ptr<RelayedInput> relay;
    NoInput none;
    std::uint64_t generation = 0;
};

ClickTimer::ClickTimer(QObject* parent) : QObject(parent) {}

ClickTimer::~ClickTimer()
{
    stop();
    unlockCursor();
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.wake();
        thread_.join();
    }
}

void ClickTimer::start(int intervalMs, const ClickOptions& options, std::uint64_t seed, InputBackend* input)
{
    stop();
    auto run = std::make_unique<Run>(options, intervalMs, seed, loadFile_);
    if (!input)
        run->input = &run->none;
    else if (input->pressesFromAnyThread())
        run->input = input;
    else {
        run->relay = std::make_unique<RelayedInput>(*input, this);
        run->input = run->relay.get();
    }
    run->generation = ++generation_;
    clicks_.store(0, std::memory_order_relaxed);
    tellPending_.store(false, std::memory_order_relaxed);
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(run);
        stopRun_ = false;
        newInterval_ = 0;
        running_ = true;
    }
    ensureThread();
    wake_.wake();
    enabled_ = true;
    interval_ = intervalMs;
}

// The thread lives from the first run or lock to the end of the program, asleep in between,
// so that a start costs no thread and no priority request.
void ClickTimer::ensureThread()
{
    if (!thread_.joinable())
        thread_ = std::thread(&ClickTimer::threadMain, this);
}

void ClickTimer::lockCursor(InputBackend* input, milliseconds period, Clock::time_point since)
{
    {
        std::lock_guard lock(mutex_);
        if (!lock_.on) {
            lock_.on = true;
            lock_.next = std::min(since, Clock::now()) + period;
            ++lock_.generation;
        }
        lock_.input = input;
        lock_.period = period;
    }
    locked_ = true;
    ensureThread();
    wake_.wake();
}

// Returns once a move under way has been made: none comes after.
void ClickTimer::unlockCursor()
{
    locked_ = false;
    {
        std::unique_lock lock(mutex_);
        if (!lock_.on)
            return;
        lock_.on = false;
        lock_.input = nullptr;
        finishedRun_.wait(lock, [this] { return !lock_.moving; });
    }
    wake_.wake();
}

bool ClickTimer::cursorLocked() const
{
    return locked_;
}

void ClickTimer::setLockPoint(std::optional<ScreenPoint> point)
{
    std::lock_guard lock(mutex_);
    lock_.point = point;
}

void ClickTimer::setInterval(int ms)
{
    interval_ = ms;
    if (!enabled_)
        return;
    {
        std::lock_guard lock(mutex_);
        newInterval_ = ms;
    }
    wake_.wake();
}

void ClickTimer::stop()
{
    if (!enabled_)
        return;
    {
        std::unique_lock lock(mutex_);
        stopRun_ = true;
        wake_.wake();
        finishedRun_.wait(lock, [this] { return !running_; });
        pending_.reset();
    }
    enabled_ = false;
}

QString ClickTimer::priority() const
{
    const int p = priority_.load();
    return p < 0 ? QString() : QString::fromLatin1(priorityName(ThreadPriority(p)));
}

void ClickTimer::threadMain()
{
    pthread_setname_np(pthread_self(), "clicking");  // for top and perf
    priority_.store(int(raiseThreadPriority()));
    std::unique_lock lock(mutex_);
    for (;;) {
        sleepUntil(lock, Clock::time_point::max(), [this] { return quit_ || pending_; });
        if (quit_)
            return;
        std::unique_ptr<Run> run = std::move(pending_);
        lock.unlock();
        runOne(*run);
        lock.lock();
        run.reset();
        running_ = false;
        finishedRun_.notify_all();
    }
}

// Sleeps until woken() holds (true) or the deadline passes (false), keeping the cursor lock's
// moves meanwhile. Every change of the hand-over state wakes the thread after it is made, so
// each round sleeps to the nearer of the two deadlines as they stand.
template<class Pred>
bool ClickTimer::sleepUntil(std::unique_lock<std::mutex>& lock, Clock::time_point deadline, Pred woken)
{
    for (;;) {
        const std::uint32_t ticket = wake_.ticket();
        if (woken())
            return true;
        const Clock::time_point now = Clock::now();
        if (lock_.on && now >= lock_.next) {
            holdCursor(lock);
            continue;
        }
        if (now >= deadline)
            return false;
        const Clock::time_point until = lock_.on ? std::min(deadline, lock_.next) : deadline;
        lock.unlock();
        wake_.sleepUntil(ticket, until);
        lock.lock();
    }
}

// One move of the lock, with the mutex let go while it is made. A lock late by more than a
// period makes one move, not a burst.
void ClickTimer::holdCursor(std::unique_lock<std::mutex>& lock)
{
    const Clock::time_point now = Clock::now();
    lock_.next += lock_.period;
    if (lock_.next <= now)
        lock_.next = now + lock_.period;
    // While a run goes round its points, the cursor is the round's.
    if (roundRunning_ || !lock_.point || !lock_.input)
        return;
    InputBackend* input = lock_.input;
    const ScreenPoint point = *lock_.point;
    const std::uint64_t generation = lock_.generation;
    lock_.moving = true;
    lock.unlock();
    if (input->pressesFromAnyThread())
        input->movePointer(point);
    else
        relayLockMove(point, generation);
    lock.lock();
    lock_.moving = false;
    finishedRun_.notify_all();
}

// For a backend that moves the cursor only on the interface thread; a move that arrives
// after its lock ended is dropped.
void ClickTimer::relayLockMove(ScreenPoint point, std::uint64_t generation)
{
    QMetaObject::invokeMethod(this, [this, point, generation] {
        std::unique_lock lock(mutex_);
        if (!lock_.on || lock_.generation != generation || !lock_.input)
            return;
        InputBackend* input = lock_.input;
        lock.unlock();
        input->setCursorPos(point);
    }, Qt::QueuedConnection);
}

// Stopped when the run was stopped before the deadline; a new interval re-arms from now.
ClickTimer::Woken ClickTimer::waitUntil(Clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    sleepUntil(lock, deadline, [this] { return stopRun_ || newInterval_ != 0; });
    if (stopRun_)
        return Woken::Stopped;
    if (newInterval_ != 0)
        return Woken::NewInterval;
    return Woken::Deadline;
}

int ClickTimer::takeNewInterval()
{
    std::lock_guard lock(mutex_);
    return std::exchange(newInterval_, 0);
}

void ClickTimer::runOne(Run& run)
{
    ClickRun& decisions = run.decisions;
    roundRunning_ = decisions.goesRound();
    const Clock::time_point started = Clock::now();
    const Clock::time_point end =
        decisions.timeLimit().count() > 0 ? started + decisions.timeLimit() : Clock::time_point::max();
    bool finished = false;
    // A press that lasts waits on the same clock; only the stop cuts it short.
    const ClickRun::Wait pressWait = [this](milliseconds length) {
        const Clock::time_point until = Clock::now() + length;
        for (;;) {
            const Woken woken = waitUntil(until);
            if (woken == Woken::Stopped)
                return false;
            if (woken == Woken::Deadline)
                return true;
            pendingInterval_ = takeNewInterval();
        }
    };
    if (waitUntil(started) != Woken::Stopped)
        decisions.begin(*run.input);
    clicks_.store(decisions.clicks(), std::memory_order_release);
    Clock::time_point deadline = started + decisions.nextInterval();
    for (;;) {
        const Woken woken = waitUntil(std::min(deadline, end));
        if (woken == Woken::Stopped)
            break;
        if (woken == Woken::NewInterval || pendingInterval_ != 0) {
            // A new interval starts a fresh period, from now.
            const int ms = pendingInterval_ != 0 ? std::exchange(pendingInterval_, 0) : takeNewInterval();
            decisions.setInterval(ms);
            deadline = Clock::now() + decisions.nextInterval();
            continue;
        }
        if (Clock::now() >= end) {
            finished = true;
            break;
        }
        if (decisions.holds()) {
            deadline = end;
            continue;
        }
        // Only a run whose interval is under the horizon sends ahead, so only such a run looks at
        // the machine's load (a jittered run around a longer interval goes tick by tick).
        const bool ahead = decisions.interval() < aheadHorizon.count() && !decisions.pressesLast()
                           && run.machineQuiet() && run.input->beginAhead();
        // Every tick of a send waits for its deadline on the server's clock, this one too: the
        // clicks then keep one rhythm, where the server's milliseconds and ours would differ.
        // Not the run's first, which a hot key's press waits for.
        if (ahead && decisions.clicks() > 0)
            run.input->waitUntil(deadline);
        bool more = decisions.tick(*run.input, doubleClicks_.load(std::memory_order_relaxed), pressWait);
        deadline = nextDeadline(decisions, deadline);
        while (ahead && more && deadline < std::min(Clock::now() + aheadHorizon, end)) {
            run.input->waitUntil(deadline);
            more = decisions.tick(*run.input, doubleClicks_.load(std::memory_order_relaxed), pressWait);
            deadline = nextDeadline(decisions, deadline);
        }
        if (ahead)
            run.input->sendAhead();
        clicks_.store(decisions.clicks(), std::memory_order_release);
        tellCount(run, decisions.interval());
        if (!more) {
            finished = true;
            break;
        }
    }
    decisions.end(*run.input);
    roundRunning_ = false;
    clicks_.store(decisions.clicks(), std::memory_order_release);
    const std::uint64_t generation = run.generation;
    const std::int64_t clicks = decisions.clicks();
    QMetaObject::invokeMethod(this, [this, generation, clicks, finished] {
        if (generation != generation_ || !enabled_)
            return;  // a stop came first and took the count itself
        emit fired(clicks);
        if (finished)
            emit this->finished();
    }, Qt::QueuedConnection);
}

// A tick late by less than a period is caught up at once; ticks missed beyond that fold into
// one, so that a stalled machine does not get a burst of clicks after.
Clock::time_point ClickTimer::nextDeadline(ClickRun& decisions, Clock::time_point deadline)
{
    deadline += decisions.nextInterval();
    const Clock::time_point now = Clock::now();
    return deadline + milliseconds(decisions.interval()) < now ? now : deadline;
}

// The interface thread hears of the count after each tick, but when the ticks come faster
// than tellEvery, no sooner than tellEvery after it finished with the last news: the labels
// then show each count at once, where news a little early would be held back for a frame
// and wake that thread a second time. Never while it has not taken the last news.
void ClickTimer::tellCount(const Run& run, int intervalMs)
{
    if (tellPending_.load(std::memory_order_acquire))
        return;
    const Clock::time_point taken{Clock::duration(lastNewsTaken_.load(std::memory_order_relaxed))};
    if (intervalMs < tellEvery.count() && Clock::now() - taken < tellEvery)
        return;
    tellPending_.store(true, std::memory_order_relaxed);
    const std::uint64_t generation = run.generation;
    // The count as it stands now, after this tick's presses were made or handed on.
    const std::int64_t clicks = clicks_.load(std::memory_order_relaxed);
    QMetaObject::invokeMethod(this, [this, generation, clicks] {
        if (generation == generation_ && enabled_)
            emit fired(clicks);
        lastNewsTaken_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        tellPending_.store(false, std::memory_order_release);
    }, Qt::QueuedConnection);
}
