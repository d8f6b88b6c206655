// The choices a start from the bus may carry: each key with its type and range, and a
// refusal of the right kind for everything else.
#include "startoverrides.h"

#include <QDBusVariant>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QVariantMap map;
    std::optional<Refusal::Kind> refusal;  // nothing: accepted
};

StartOverrides accepted(const QVariantMap& map)
{
    const auto result = overridesFromBus(map);
    const auto* overrides = std::get_if<StartOverrides>(&result);
    return overrides ? *overrides : StartOverrides{};
}

}  // namespace

TEST(StartOverrides, EachKeyIsCheckedForTypeAndRange)
{
    const Case cases[] = {
        {"nothing", {}, {}},
        {"every key", {{"button", "right"}, {"hold", true}, {"count", 5}, {"seconds", qlonglong(60)}, {"jitter", 3u}}, {}},
        {"widest count", {{"count", qulonglong(2147483647)}}, {}},
        {"byte jitter", {{"jitter", QVariant::fromValue<uchar>(7)}}, {}},
        {"wrapped twice", {{"count", QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(4))))}}, {}},
        {"button word", {{"button", "thumb"}}, Refusal::OutOfRange},
        {"button number", {{"button", 1}}, Refusal::InvalidArgument},
        {"hold as text", {{"hold", "true"}}, Refusal::InvalidArgument},
        {"count negative", {{"count", -1}}, Refusal::OutOfRange},
        {"count too big", {{"count", qlonglong(2147483648LL)}}, Refusal::OutOfRange},
        {"count huge unsigned", {{"count", qulonglong(18446744073709551615ULL)}}, Refusal::OutOfRange},
        {"count as text", {{"count", "5"}}, Refusal::InvalidArgument},
        {"count fractional", {{"count", 2.5}}, Refusal::InvalidArgument},
        {"seconds too big", {{"seconds", 8640001}}, Refusal::OutOfRange},
        {"jitter too big", {{"jitter", 5001}}, Refusal::OutOfRange},
        {"unknown key", {{"speed", 1}}, Refusal::InvalidArgument},
        {"empty key", {{"", 1}}, Refusal::InvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = overridesFromBus(c.map);
        const auto* refusal = std::get_if<Refusal>(&result);
        ASSERT_EQ(refusal != nullptr, c.refusal.has_value()) << (refusal ? refusal->text.toStdString() : "");
        if (refusal) {
            EXPECT_EQ(refusal->kind, *c.refusal);
            EXPECT_FALSE(refusal->text.isEmpty());
        }
    }
}

// What the command line sends is what the running copy reads back.
TEST(StartOverrides, TheBusFormReadsBackAsSent)
{
    StartOverrides sent;
    sent.button = MouseButton::Middle;
    sent.hold = true;
    sent.stopAfterClicks = 7;
    sent.stopAfterSeconds = 0;
    sent.jitterMs = 12;
    EXPECT_EQ(accepted(sent.toBus()), sent);
    EXPECT_TRUE(StartOverrides{}.toBus().isEmpty());
}

TEST(StartOverrides, OnlyTheGivenChoicesChange)
{
    ClickOptions base;
    base.kind = ClickOptions::Kind::Double;
    base.pressMs = 30;
    base.jitterMs = 4;
    base.stopAfterSeconds = 9;
    StartOverrides overrides;
    overrides.button = MouseButton::Right;
    overrides.stopAfterClicks = 3;
    ClickOptions expected = base;
    expected.button = MouseButton::Right;
    expected.stopAfterClicks = 3;
    EXPECT_EQ(overrides.appliedTo(base), expected);
    overrides.hold = true;
    expected.kind = ClickOptions::Kind::Hold;
    EXPECT_EQ(overrides.appliedTo(base), expected);
}

TEST(StartOverrides, TheJitterMayNotExceedTheInterval)
{
    StartOverrides overrides;
    overrides.jitterMs = 10;
    EXPECT_FALSE(checkJitter(overrides, 10));
    ASSERT_TRUE(checkJitter(overrides, 9));
    EXPECT_EQ(checkJitter(overrides, 9)->kind, Refusal::OutOfRange);
    EXPECT_FALSE(checkJitter(StartOverrides{}, 1));
}
