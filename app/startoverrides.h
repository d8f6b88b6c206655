#pragma once
// What a start from outside (the command line, the bus) may change for its run beside the
// interval: the button, hold, a click or time limit, the jitter. On the bus they travel as
// an a{sv} of these keys: "button" (s: left, right, middle), "hold" (b), "count" (any
// integer type: clicks), "seconds" (any integer type), "jitter" (any integer type: ms).

#include "clickoptions.h"
#include "refusal.h"

#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <variant>

struct StartOverrides {
    std::optional<MouseButton> button;
    bool hold = false;
    std::optional<std::int64_t> stopAfterClicks;
    std::optional<std::int64_t> stopAfterSeconds;
    std::optional<int> jitterMs;

    bool empty() const { return *this == StartOverrides{}; }
    ClickOptions appliedTo(ClickOptions options) const;
    QVariantMap toBus() const;
    bool operator==(const StartOverrides&) const = default;
};

// Checks every key, type and range; the first problem is the refusal.
std::variant<StartOverrides, Refusal> overridesFromBus(const QVariantMap& map);
// The jitter may not exceed the interval it wanders around.
std::optional<Refusal> checkJitter(const StartOverrides& overrides, int intervalMs);
