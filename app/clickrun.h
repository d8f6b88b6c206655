#pragma once
// The decisions of one run of clicks, from start to stop: how long each interval lasts, where
// each tick clicks, how it presses, and when the run is over. It keeps no clock: the click
// timer asks it, on its own thread, and a test asks it tick by tick.

#include "clickoptions.h"
#include "input.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>

class ClickRun {
public:
    using Milliseconds = std::chrono::milliseconds;
    // Waits so long unless the run is stopped meanwhile; false when it was.
    using Wait = std::function<bool(Milliseconds)>;

    ClickRun(const ClickOptions& options, int intervalMs, std::uint64_t seed);

    // What the run does before its first tick: a held button goes down (and counts as the
    // run's one click).
    void begin(InputBackend& input);
    // One tick: to the round's next point, then one or two clicks. False once the run has
    // made its number of clicks.
    bool tick(InputBackend& input, bool doubleClicks, const Wait& wait);
    // What the run does when it stops, however it stops: a button still down goes up.
    void end(InputBackend& input);

    // The time to the next tick's deadline: the interval, moved by the jitter, never below 1 ms.
    Milliseconds nextInterval();
    void setInterval(int ms) { intervalMs_ = ms; }
    int interval() const { return intervalMs_; }
    // Whether a run that has lasted so long is over by its time limit.
    bool outOfTime(Milliseconds elapsed) const;
    Milliseconds timeLimit() const { return Milliseconds(options_.stopAfterSeconds * 1000); }
    // Holding runs make no ticks: they press once and wait for the stop.
    bool holds() const { return options_.kind == ClickOptions::Kind::Hold; }
    // Whether a tick waits while a press lasts (else it is made at once).
    bool pressesLast() const { return options_.pressMs > 0; }
    // Whether the run moves the cursor round its points before each click.
    bool goesRound() const { return options_.roundOn; }
    // Clicks made so far: ticks, and the held press.
    std::int64_t clicks() const { return clicks_; }

private:
    bool clickOnce(InputBackend& input, const Wait& wait);
    void moveToNextPoint(InputBackend& input);
    bool reachedClickLimit() const;

    ClickOptions options_;
    int intervalMs_;
    std::mt19937_64 random_;
    std::size_t nextPoint_ = 0;
    std::int64_t clicks_ = 0;
    bool down_ = false;  // the button is down: a held run, or a press cut short by the stop
};
