#include "startoverrides.h"

#include "clickoptionstext.h"

#include <QDBusVariant>

namespace {

Refusal invalid(const QString& text)
{
    return Refusal{Refusal::InvalidArgument, text};
}

// A bus value wrapped in a variant arrives as QDBusVariant when it was sent as "v" inside "v".
QVariant unwrapped(QVariant value)
{
    for (int depth = 0; depth < 4 && value.typeId() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

bool isInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UChar: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int:
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// An integer of any width in [low, high]; nothing for other types or values.
std::optional<std::int64_t> integerIn(const QVariant& value, std::int64_t low, std::int64_t high)
{
    if (!isInteger(value))
        return std::nullopt;
    if (value.typeId() == QMetaType::ULongLong) {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(high))
            return std::nullopt;
        return std::int64_t(v) >= low ? std::optional<std::int64_t>(std::int64_t(v)) : std::nullopt;
    }
    const qlonglong v = value.toLongLong();
    return v >= low && v <= high ? std::optional<std::int64_t>(v) : std::nullopt;
}

}  // namespace

ClickOptions StartOverrides::appliedTo(ClickOptions options) const
{
    if (button)
        options.button = *button;
    if (hold)
        options.kind = ClickOptions::Kind::Hold;
    if (stopAfterClicks)
        options.stopAfterClicks = *stopAfterClicks;
    if (stopAfterSeconds)
        options.stopAfterSeconds = *stopAfterSeconds;
    if (jitterMs)
        options.jitterMs = *jitterMs;
    return options;
}

QVariantMap StartOverrides::toBus() const
{
    QVariantMap map;
    if (button)
        map["button"] = clicktext::buttonName(*button);
    if (hold)
        map["hold"] = true;
    if (stopAfterClicks)
        map["count"] = qlonglong(*stopAfterClicks);
    if (stopAfterSeconds)
        map["seconds"] = qlonglong(*stopAfterSeconds);
    if (jitterMs)
        map["jitter"] = *jitterMs;
    return map;
}

std::variant<StartOverrides, Refusal> overridesFromBus(const QVariantMap& map)
{
    StartOverrides overrides;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QVariant value = unwrapped(it.value());
        const QString& key = it.key();
        if (key == "button") {
            if (value.typeId() != QMetaType::QString)
                return invalid("button 应该是文字 left、right 或 middle。");
            overrides.button = clicktext::buttonFromName(value.toString());
            if (!overrides.button)
                return Refusal{Refusal::OutOfRange, "鼠标按键应该是 left、right 或 middle！"};
        } else if (key == "hold") {
            if (value.typeId() != QMetaType::Bool)
                return invalid("hold 应该是真假值。");
            overrides.hold = value.toBool();
        } else if (key == "count" || key == "seconds" || key == "jitter") {
            if (!isInteger(value))
                return invalid(key + " 应该是整数。");
            if (key == "count") {
                overrides.stopAfterClicks = integerIn(value, 0, clicktext::MaxStopAfterClicks);
                if (!overrides.stopAfterClicks)
                    return Refusal{Refusal::OutOfRange, QString("点击次数应该设置在0-%1范围内！").arg(clicktext::MaxStopAfterClicks)};
            } else if (key == "seconds") {
                overrides.stopAfterSeconds = integerIn(value, 0, clicktext::MaxStopAfterSeconds);
                if (!overrides.stopAfterSeconds)
                    return Refusal{Refusal::OutOfRange, QString("停止时间应该设置在0-%1秒范围内！").arg(clicktext::MaxStopAfterSeconds)};
            } else {
                const auto jitter = integerIn(value, 0, clicktext::MaxJitterMs);
                if (!jitter)
                    return Refusal{Refusal::OutOfRange, "随机间隔应该设置在0-5000范围内！"};
                overrides.jitterMs = int(*jitter);
            }
        } else {
            return invalid("未知的选项 " + key.left(64) + "。");
        }
    }
    return overrides;
}

std::optional<Refusal> checkJitter(const StartOverrides& overrides, int intervalMs)
{
    if (overrides.jitterMs && *overrides.jitterMs > intervalMs)
        return Refusal{Refusal::OutOfRange, "随机间隔不能大于鼠标点击频率！"};
    return std::nullopt;
}
