// The run's decisions, tick by tick, against a recording backend.
#include "clickrun.h"
#include "recordinginput.h"
#include "testclickoptions.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Kind = ClickOptions::Kind;

// A wait that lets every press last and writes down how long it was asked to.
struct Waits {
    QStringList* calls;
    bool operator()(ClickRun::Milliseconds ms) const
    {
        calls->push_back(QString("wait %1").arg(ms.count()));
        return true;
    }
};

QStringList ticks(const ClickOptions& options, int count, bool doubleClicks = false)
{
    RecordingInput input;
    ClickRun run(options, 10, 1);
    QStringList waits;
    run.begin(input);
    for (int i = 0; i < count; ++i)
        run.tick(input, doubleClicks, Waits{&waits});
    run.end(input);
    QStringList all = input.calls();
    // The waits fall between a down and its up; put them there for reading.
    for (int i = 0, w = 0; i < all.size() && w < waits.size(); ++i)
        if (all[i].startsWith("down"))
            all.insert(++i, waits[w++]);
    return all;
}

ClickOptions with(std::function<void(ClickOptions&)> change)
{
    ClickOptions o;
    change(o);
    return o;
}

}  // namespace

TEST(ClickRun, WhatEachTickDoes)
{
    struct Case {
        const char* name;
        ClickOptions options;
        bool doubleClicks;
        int ticks;
        QStringList calls;
    };
    const std::vector<Case> cases = {
        {"plain left clicks", {}, false, 2, {"down L", "up L", "down L", "up L"}},
        {"right button", with([](auto& o) { o.button = MouseButton::Right; }), false, 1, {"down R", "up R"}},
        {"middle button", with([](auto& o) { o.button = MouseButton::Middle; }), false, 1, {"down M", "up M"}},
        {"double click: two pairs per tick", {}, true, 1, {"down L", "up L", "down L", "up L"}},
        {"a press that lasts", with([](auto& o) { o.pressMs = 100; }), false, 1, {"down L", "wait 100", "up L"}},
        {"a double click whose presses last", with([](auto& o) { o.pressMs = 30; }), true, 1,
         {"down L", "wait 30", "up L", "down L", "wait 30", "up L"}},
        {"a round visits the points in order and wraps",
         with([](auto& o) {
             o.roundOn = true;
             o.points = {{10, 20}, {30, 40}, {50, 60}};
         }),
         false, 4,
         {"move 10 20", "down L", "up L", "move 30 40", "down L", "up L", "move 50 60", "down L", "up L", "move 10 20",
          "down L", "up L"}},
        {"a round that is off moves nothing", with([](auto& o) { o.points = {{10, 20}}; }), false, 1, {"down L", "up L"}},
        {"hold: down once at the start, up at the stop, nothing per tick",
         with([](auto& o) { o.kind = Kind::Hold; }), false, 5, {"down L", "up L"}},
        {"hold at the round's first point",
         with([](auto& o) {
             o.kind = Kind::Hold;
             o.button = MouseButton::Right;
             o.roundOn = true;
             o.points = {{7, 8}, {9, 10}};
         }),
         false, 3, {"move 7 8", "down R", "up R"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticks(c.options, c.ticks, c.doubleClicks), c.calls) << c.name;
}

TEST(ClickRun, AClickLimitEndsTheRunExactlyAtIt)
{
    RecordingInput input;
    ClickRun run(with([](auto& o) { o.stopAfterClicks = 50; }), 1, 1);
    int more = 0;
    while (run.tick(input, false, Waits{}) && more < 1000)
        ++more;
    EXPECT_EQ(more, 49);  // the 50th tick says the run is over
    EXPECT_EQ(run.clicks(), 50);
    EXPECT_EQ(input.count("down L"), 50);
}

TEST(ClickRun, AStopDuringAPressLetsTheButtonGo)
{
    RecordingInput input;
    ClickRun run(with([](auto& o) { o.pressMs = 500; }), 10, 1);
    run.tick(input, true, [](ClickRun::Milliseconds) { return false; });
    EXPECT_EQ(input.calls(), QStringList({"down L"}));  // no second click of the double
    run.end(input);
    run.end(input);
    EXPECT_EQ(input.calls(), QStringList({"down L", "up L"}));
}

TEST(ClickRun, TheTimeLimit)
{
    using ms = ClickRun::Milliseconds;
    ClickRun none({}, 10, 1);
    EXPECT_FALSE(none.outOfTime(ms(1000LL * 3600 * 24 * 365)));
    ClickRun limited(with([](auto& o) { o.stopAfterSeconds = 3; }), 10, 1);
    EXPECT_FALSE(limited.outOfTime(ms(2999)));
    EXPECT_TRUE(limited.outOfTime(ms(3000)));
}

TEST(ClickRun, JitterStaysInItsBoundsAndKeepsTheMean)
{
    struct Case {
        int interval, jitter, low, high;
    };
    // R = 0 is the fixed interval; R above T is taken as T; never below 1 ms.
    for (const Case c : {Case{10, 5, 5, 15}, Case{10, 0, 10, 10}, Case{10, 10, 1, 20}, Case{3, 10, 1, 6},
                         Case{1000, 250, 750, 1250}}) {
        ClickRun run(with([&](auto& o) { o.jitterMs = c.jitter; }), c.interval, 20240601);
        double sum = 0;
        int low = INT32_MAX, high = 0;
        constexpr int n = 10000;
        for (int i = 0; i < n; ++i) {
            const int v = int(run.nextInterval().count());
            sum += v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        SCOPED_TRACE(testing::Message() << "T " << c.interval << " R " << c.jitter);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        if (c.jitter < c.interval) {  // else the 1 ms floor lifts the mean a little
            EXPECT_NEAR(sum / n, c.interval, 0.01 * c.interval);
        }
    }
}

TEST(ClickRun, TheSameSeedGivesTheSameIntervalsAndAnotherOtherOnes)
{
    auto sequence = [](std::uint64_t seed) {
        ClickRun run(with([](auto& o) { o.jitterMs = 5; }), 10, seed);
        std::vector<long> v;
        for (int i = 0; i < 50; ++i)
            v.push_back(long(run.nextInterval().count()));
        return v;
    };
    EXPECT_EQ(sequence(7), sequence(7));
    EXPECT_NE(sequence(7), sequence(8));
}

TEST(ClickRun, HostileOptionsAreKeptInBounds)
{
    RecordingInput input;
    ClickOptions o;
    o.pressMs = 1 << 30;  // beyond the longest press
    o.roundOn = true;     // a round without points is no round
    ClickRun run(o, 10, 1);
    QStringList waits;
    run.tick(input, false, Waits{&waits});
    EXPECT_EQ(waits, QStringList({"wait 1000"}));
    EXPECT_EQ(input.calls(), QStringList({"down L", "up L"}));

    ClickOptions many;
    many.roundOn = true;
    for (int i = 0; i < 150; ++i)
        many.points.push_back({i, i});
    RecordingInput visited;
    ClickRun round(many, 1, 1);
    for (int i = 0; i < 101; ++i)
        round.tick(visited, false, Waits{});
    EXPECT_EQ(visited.calls().last(3), QStringList({"move 0 0", "down L", "up L"}));  // wrapped after 100
}

TEST(TestClickOptions, ReadAndRefused)
{
    QString why;
    const auto all = parseTestClickOptions("button=middle;kind=hold;press=100;jitter=5;clicks=50;seconds=3;"
                                           "points=10:20/-30:40",
                                           &why);
    ASSERT_TRUE(all);
    ClickOptions expected;
    expected.button = MouseButton::Middle;
    expected.kind = Kind::Hold;
    expected.pressMs = 100;
    expected.jitterMs = 5;
    expected.stopAfterClicks = 50;
    expected.stopAfterSeconds = 3;
    expected.roundOn = true;
    expected.points = {{10, 20}, {-30, 40}};
    EXPECT_EQ(*all, expected);
    EXPECT_EQ(parseTestClickOptions("", &why), ClickOptions{});

    QString hundredAndOne;
    for (int i = 0; i <= ClickOptions::maxPoints; ++i)
        hundredAndOne += QString(i ? "/%1:1" : "%1:1").arg(i);
    for (const QString& bad : QStringList{"button=fourth", "press=1001", "press=-1", "clicks=x", "colour=red", "points=1:2/3",
                              "points=1:2:3", "=1", "seconds=99999999999999999999", QString(5000, 'a')})
        EXPECT_FALSE(parseTestClickOptions(bad, &why)) << bad.left(40).toStdString();
    EXPECT_FALSE(parseTestClickOptions("points=" + hundredAndOne, &why));
}
