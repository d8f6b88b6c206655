#include "clickoptionstext.h"

#include <QRegularExpression>

namespace clicktext {

namespace {

struct ButtonName {
    MouseButton button;
    const char* name;
};
constexpr ButtonName ButtonNames[] = {
    {MouseButton::Left, "left"}, {MouseButton::Right, "right"}, {MouseButton::Middle, "middle"}};

struct KindName {
    ClickOptions::Kind kind;
    const char* name;
};
constexpr KindName KindNames[] = {{ClickOptions::Kind::Single, "single"},
                                  {ClickOptions::Kind::Double, "double"},
                                  {ClickOptions::Kind::Hold, "hold"}};

QString pointKey(int index)
{
    return QString("Point%1").arg(index + 1);
}

}  // namespace

QString buttonName(MouseButton button)
{
    for (const ButtonName& entry : ButtonNames)
        if (entry.button == button)
            return entry.name;
    return "left";
}

std::optional<MouseButton> buttonFromName(const QString& name)
{
    for (const ButtonName& entry : ButtonNames)
        if (name.trimmed().compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.button;
    return std::nullopt;
}

QString kindName(ClickOptions::Kind kind)
{
    for (const KindName& entry : KindNames)
        if (entry.kind == kind)
            return entry.name;
    return "single";
}

std::optional<ClickOptions::Kind> kindFromName(const QString& name)
{
    for (const KindName& entry : KindNames)
        if (name.trimmed().compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.kind;
    return std::nullopt;
}

std::optional<std::int64_t> wholeNumberIn(const QString& text, std::int64_t low, std::int64_t high)
{
    static const QRegularExpression digits("^[+-]?[0-9]{1,19}$");
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

QString pointText(ScreenPoint p)
{
    return QString("%1,%2").arg(p.x).arg(p.y);
}

std::optional<ScreenPoint> pointFromText(const QString& text)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 2)
        return std::nullopt;
    const auto x = wholeNumberIn(parts[0], -MaxCoordinate, MaxCoordinate);
    const auto y = wholeNumberIn(parts[1], -MaxCoordinate, MaxCoordinate);
    if (!x || !y)
        return std::nullopt;
    return ScreenPoint{int(*x), int(*y)};
}

Entries toEntries(const ClickOptions& options)
{
    Entries entries{
        {"Button", buttonName(options.button)},
        {"Kind", kindName(options.kind)},
        {"PressMs", QString::number(options.pressMs)},
        {"JitterMs", QString::number(options.jitterMs)},
        {"StopAfterClicks", QString::number(options.stopAfterClicks)},
        {"StopAfterSeconds", QString::number(options.stopAfterSeconds)},
        {"RoundOn", options.roundOn ? "1" : "0"},
        {"PointCount", QString::number(options.points.size())},
    };
    for (std::size_t i = 0; i < options.points.size(); ++i)
        entries.emplace_back(pointKey(int(i)), pointText(options.points[i]));
    return entries;
}

ClickOptions fromEntries(const std::function<QString(const QString& key)>& read)
{
    ClickOptions options;
    const ClickOptions defaults;
    options.button = buttonFromName(read("Button")).value_or(defaults.button);
    options.kind = kindFromName(read("Kind")).value_or(defaults.kind);
    options.pressMs = int(wholeNumberIn(read("PressMs"), 0, ClickOptions::maxPressMs).value_or(defaults.pressMs));
    options.jitterMs = int(wholeNumberIn(read("JitterMs"), 0, MaxJitterMs).value_or(defaults.jitterMs));
    options.stopAfterClicks = wholeNumberIn(read("StopAfterClicks"), 0, MaxStopAfterClicks).value_or(0);
    options.stopAfterSeconds = wholeNumberIn(read("StopAfterSeconds"), 0, MaxStopAfterSeconds).value_or(0);
    options.roundOn = wholeNumberIn(read("RoundOn"), 0, 1).value_or(0) == 1;
    const auto count = wholeNumberIn(read("PointCount"), 0, ClickOptions::maxPoints).value_or(0);
    for (int i = 0; i < count; ++i)
        if (const auto point = pointFromText(read(pointKey(i))))
            options.points.push_back(*point);
    return options;
}

}  // namespace clicktext
