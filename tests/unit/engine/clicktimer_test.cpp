// The click timer's own thread: runs that end by themselves, holds, presses cut short, and
// backends that take presses only on the interface thread.
#include "clicktimer.h"
#include "recordinginput.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

ClickOptions limitedTo(int clicks)
{
    ClickOptions o;
    o.stopAfterClicks = clicks;
    return o;
}

}  // namespace

TEST(ClickTimer, ARunWithAClickLimitMakesExactlyThatManyAndSaysItIsDone)
{
    for (const bool anyThread : {true, false}) {
        SCOPED_TRACE(anyThread ? "presses on the clicking thread" : "presses relayed to the interface thread");
        RecordingInput input(anyThread);
        ClickTimer timer;
        QSignalSpy finished(&timer, &ClickTimer::finished);
        QSignalSpy fired(&timer, &ClickTimer::fired);
        timer.start(1, limitedTo(50), 1, &input);
        ASSERT_TRUE(finished.wait(10000));
        QTest::qWait(50);  // nothing comes after the end
        EXPECT_EQ(input.count("down L"), 50);
        EXPECT_EQ(input.count("up L"), 50);
        EXPECT_EQ(timer.clicks(), 50);
        ASSERT_FALSE(fired.isEmpty());
        EXPECT_EQ(fired.last().at(0).toLongLong(), 50);  // the last news is the whole count
        timer.stop();
        EXPECT_FALSE(timer.Enabled());
    }
}

TEST(ClickTimer, AHeldButtonGoesDownOnceAndUpAtTheStop)
{
    RecordingInput input;
    ClickTimer timer;
    ClickOptions hold;
    hold.kind = ClickOptions::Kind::Hold;
    hold.button = MouseButton::Middle;
    timer.start(1, hold, 1, &input);
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.count("down M") == 1; }, 5000));
    QTest::qWait(30);  // thirty intervals
    EXPECT_EQ(input.calls(), QStringList({"down M"}));
    timer.stop();
    EXPECT_EQ(input.calls(), QStringList({"down M", "up M"}));  // by the time stop returns
    EXPECT_EQ(timer.clicks(), 1);
}

TEST(ClickTimer, AStopCutsALongPressShortAndLetsGo)
{
    RecordingInput input;
    ClickTimer timer;
    ClickOptions press;
    press.pressMs = 1000;
    timer.start(1, press, 1, &input);
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.count("down L") == 1; }, 5000));
    timer.stop();
    EXPECT_EQ(input.calls(), QStringList({"down L", "up L"}));
}

TEST(ClickTimer, ATimeLimitEndsTheRun)
{
    RecordingInput input;
    ClickTimer timer;
    ClickOptions o;
    o.stopAfterSeconds = 1;
    QSignalSpy finished(&timer, &ClickTimer::finished);
    timer.start(100, o, 1, &input);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_LE(timer.clicks(), 10);  // ticks at 100 ms to 900 ms, maybe folded on a busy machine
    EXPECT_GE(timer.clicks(), 1);
    timer.stop();
}

TEST(ClickTimer, ANewIntervalKeepsTheRunAndAStoppedTimerStaysQuiet)
{
    RecordingInput input;
    ClickTimer timer;
    timer.start(5000, limitedTo(3), 1, &input);
    QTest::qWait(50);
    EXPECT_EQ(timer.clicks(), 0);
    QSignalSpy finished(&timer, &ClickTimer::finished);
    timer.setInterval(1);  // from now on, in the same run with its limit
    EXPECT_EQ(timer.Interval(), 1);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(input.count("down L"), 3);
    timer.stop();
    timer.stop();
    QTest::qWait(20);
    EXPECT_EQ(input.count("down L"), 3);
}

TEST(ClickTimer, StartingAgainStartsAFreshRunAndOldNewsIsDropped)
{
    RecordingInput input;
    ClickTimer timer;
    QSignalSpy fired(&timer, &ClickTimer::fired);
    timer.start(1, {}, 1, &input);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer.clicks() >= 20; }, 5000));
    timer.stop();
    timer.start(5000, {}, 1, &input);  // no tick within the test
    fired.clear();
    QTest::qWait(50);  // the first run's last news arrives now, if it was still queued
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_EQ(timer.clicks(), 0);
    timer.stop();
}
