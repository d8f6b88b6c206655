#include "clickrun.h"

#include <algorithm>

ClickRun::ClickRun(const ClickOptions& options, int intervalMs, std::uint64_t seed)
    : options_(options), intervalMs_(intervalMs), random_(seed)
{
    options_.pressMs = std::clamp(options_.pressMs, 0, ClickOptions::maxPressMs);
    options_.jitterMs = std::max(0, options_.jitterMs);
    if (options_.points.size() > std::size_t(ClickOptions::maxPoints))
        options_.points.resize(ClickOptions::maxPoints);
    if (options_.points.empty())
        options_.roundOn = false;
}

void ClickRun::begin(InputBackend& input)
{
    if (!holds())
        return;
    moveToNextPoint(input);
    input.press(options_.button, true);
    down_ = true;
    ++clicks_;
}

bool ClickRun::tick(InputBackend& input, bool doubleClicks, const Wait& wait)
{
    if (holds())
        return true;
    moveToNextPoint(input);
    // A double click is two press-release pairs in a row.
    if (clickOnce(input, wait) && doubleClicks)
        clickOnce(input, wait);
    ++clicks_;
    return !reachedClickLimit();
}

bool ClickRun::clickOnce(InputBackend& input, const Wait& wait)
{
    if (options_.pressMs == 0) {
        input.click(options_.button);
        return true;
    }
    input.press(options_.button, true);
    down_ = true;
    if (!wait(Milliseconds(options_.pressMs)))
        return false;  // stopped while down: end() lets go
    input.press(options_.button, false);
    down_ = false;
    return true;
}

void ClickRun::end(InputBackend& input)
{
    if (!down_)
        return;
    input.press(options_.button, false);
    down_ = false;
}

void ClickRun::moveToNextPoint(InputBackend& input)
{
    if (!options_.roundOn)
        return;
    input.movePointer(options_.points[nextPoint_]);
    nextPoint_ = (nextPoint_ + 1) % options_.points.size();
}

bool ClickRun::reachedClickLimit() const
{
    return options_.stopAfterClicks > 0 && clicks_ >= options_.stopAfterClicks;
}

ClickRun::Milliseconds ClickRun::nextInterval()
{
    const int jitter = std::min(options_.jitterMs, intervalMs_);
    if (jitter == 0)
        return Milliseconds(intervalMs_);
    std::uniform_int_distribution<int> spread(intervalMs_ - jitter, intervalMs_ + jitter);
    return Milliseconds(std::max(1, spread(random_)));
}

bool ClickRun::outOfTime(Milliseconds elapsed) const
{
    return options_.stopAfterSeconds > 0 && elapsed >= timeLimit();
}
