#pragma once
// The click options as text: the names the command line, the bus and the settings file use
// ("left", "hold", ...), the limits every way in checks against, and the options as the
// key/value pairs of the settings file's section. Pure: no file, no window.

#include "clickoptions.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace clicktext {

constexpr int MaxJitterMs = 5000;                       // the longest interval
constexpr std::int64_t MaxStopAfterClicks = 2147483647;  // what the count can show
constexpr std::int64_t MaxStopAfterSeconds = 8640000;    // 100 days
constexpr int MaxCoordinate = 1000000;                   // beyond any screen, either side of 0

QString buttonName(MouseButton button);
std::optional<MouseButton> buttonFromName(const QString& name);
QString kindName(ClickOptions::Kind kind);
std::optional<ClickOptions::Kind> kindFromName(const QString& name);

// A whole number in [low, high] written in plain decimal digits with an optional sign and
// blanks around; anything else (fractions, words, overflow) is nothing.
std::optional<std::int64_t> wholeNumberIn(const QString& text, std::int64_t low, std::int64_t high);

// "x,y" with both in range.
QString pointText(ScreenPoint p);
std::optional<ScreenPoint> pointFromText(const QString& text);

// The settings file's keys and values for the options, in the order they are written.
using Entries = std::vector<std::pair<QString, QString>>;
Entries toEntries(const ClickOptions& options);
// read(key) gives the stored text, or an empty one where there is none. Each value that is
// missing or does not read as its kind loads as its default; a point that does not read is
// left out.
ClickOptions fromEntries(const std::function<QString(const QString& key)>& read);

}  // namespace clicktext
