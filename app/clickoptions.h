#pragma once
// What a run of the click engine does beyond the interval: which button, how it presses,
// how the interval wanders, when the run ends by itself and which points it visits.
// The defaults are the plain clicker: the left button, a press-release pair per tick (two with
// "双击模式"), a fixed interval, no end, the cursor where it is (or the typed point, locked).

#include "input.h"

#include <cstdint>
#include <vector>

struct ClickOptions {
    enum class Kind { Single, Double, Hold };

    MouseButton button = MouseButton::Left;
    // Single and Double follow "双击模式" on the main window; Hold presses once when the run
    // starts and releases when it stops.
    Kind kind = Kind::Single;
    int pressMs = 0;                 // 0..1000: how long each press lasts; 0 releases at once
    int jitterMs = 0;                // each interval is uniform in [T - R, T + R], never below 1 ms
    std::int64_t stopAfterClicks = 0;   // 0: never
    std::int64_t stopAfterSeconds = 0;  // 0: never
    bool roundOn = false;            // visit points in turn, one per tick
    std::vector<ScreenPoint> points; // at most maxPoints

    static constexpr int maxPressMs = 1000;
    static constexpr int maxPoints = 100;

    bool operator==(const ClickOptions&) const = default;
};
