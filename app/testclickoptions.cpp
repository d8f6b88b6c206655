#include "testclickoptions.h"

#include <QStringList>

namespace {

constexpr int maxText = 4096;
constexpr std::int64_t maxLimit = 1'000'000'000;

std::optional<std::int64_t> number(const QString& text, std::int64_t low, std::int64_t high)
{
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

std::optional<std::vector<ScreenPoint>> points(const QString& text)
{
    std::vector<ScreenPoint> list;
    for (const QString& point : text.split('/')) {
        const QStringList xy = point.split(':');
        const auto x = number(xy.value(0), -100000, 100000), y = number(xy.value(1), -100000, 100000);
        if (xy.size() != 2 || !x || !y || list.size() >= std::size_t(ClickOptions::maxPoints))
            return std::nullopt;
        list.push_back({int(*x), int(*y)});
    }
    return list;
}

bool apply(ClickOptions& o, const QString& key, const QString& value)
{
    static const QStringList buttons = {"left", "right", "middle"}, kinds = {"single", "double", "hold"};
    if (key == "button" && buttons.contains(value))
        o.button = MouseButton(buttons.indexOf(value));
    else if (key == "kind" && kinds.contains(value))
        o.kind = ClickOptions::Kind(kinds.indexOf(value));
    else if (const auto n = number(value, 0, key == "press" ? ClickOptions::maxPressMs : key == "jitter" ? 5000 : maxLimit);
             n && (key == "press" || key == "jitter" || key == "clicks" || key == "seconds")) {
        if (key == "press")
            o.pressMs = int(*n);
        else if (key == "jitter")
            o.jitterMs = int(*n);
        else if (key == "clicks")
            o.stopAfterClicks = *n;
        else
            o.stopAfterSeconds = *n;
    } else if (key == "points") {
        const auto list = points(value);
        if (!list)
            return false;
        o.points = *list;
        o.roundOn = true;
    } else
        return false;
    return true;
}

}  // namespace

std::optional<ClickOptions> parseTestClickOptions(const QString& text, QString* why)
{
    if (text.size() > maxText) {
        *why = QStringLiteral("too long");
        return std::nullopt;
    }
    ClickOptions options;
    for (const QString& pair : text.split(';', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf('=');
        if (equals <= 0 || !apply(options, pair.left(equals), pair.mid(equals + 1))) {
            *why = QStringLiteral("cannot use \"%1\"").arg(pair.left(80));
            return std::nullopt;
        }
    }
    return options;
}
