// The click timer's own thread: runs that end by themselves, holds, presses cut short,
// backends that take presses only on the interface thread, and the cursor lock.
#include "clicktimer.h"
#include "recordinginput.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

ClickOptions limitedTo(int clicks)
{
    ClickOptions o;
    o.stopAfterClicks = clicks;
    return o;
}

// An uptime file of our own, in the kernel's form: the processors' idle time stands still (a
// busy machine) until the test moves it on.
class UptimeFile {
public:
    UptimeFile() { idleFor(0); }
    void idleFor(double seconds)
    {
        idle_ += seconds;
        std::ofstream(path, std::ios::trunc) << "1000.00 " << idle_ << "\n";
    }
    QTemporaryDir dir;
    const std::string path = dir.filePath("uptime").toStdString();

private:
    double idle_ = 500;
};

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

// At a short interval the ticks due within a few milliseconds of a tick go with it, and every
// tick but the run's first (which a hot key's press waits for) goes behind a wait for its own
// deadline: one interval after the one before, in order, never beyond the run's click limit,
// and the thread wakes for far fewer sends than ticks. A run whose presses last sends nothing
// ahead.
TEST(ClickTimer, TicksDueSoonAreSentAheadEachToWaitForItsDeadline)
{
    RecordingInput input(true, true);
    ClickTimer timer;
    timer.setLoadFile("/nonexistent/uptime");  // nothing known of the machine's load
    QSignalSpy finished(&timer, &ClickTimer::finished);
    timer.start(1, limitedTo(200), 1, &input);
    ASSERT_TRUE(finished.wait(10000));
    timer.stop();
    EXPECT_EQ(input.count("down L"), 200);
    EXPECT_EQ(timer.clicks(), 200);
    const QStringList calls = input.calls();
    const int sends = input.count("send");
    EXPECT_EQ(input.count("ahead"), sends);
    EXPECT_LE(sends, 100) << "no fewer wake-ups than ticks";
    EXPECT_EQ(input.count("wait"), 199) << "every tick but the run's first waits for its deadline";
    ASSERT_EQ(calls.last(), "send");
    // The moments are the ticks' deadlines: one interval after the one before, or later where a
    // stalled thread folded the ticks it missed.
    const auto moments = input.moments();
    int exact = 0;
    for (size_t i = 1; i < moments.size(); ++i) {
        EXPECT_GE(moments[i] - moments[i - 1], std::chrono::milliseconds(1)) << i;
        exact += moments[i] - moments[i - 1] == std::chrono::milliseconds(1);
    }
    EXPECT_GT(exact, int(moments.size()) * 8 / 10) << "few deadlines one interval apart";

    RecordingInput lasting(true, true);
    ClickOptions press = limitedTo(5);
    press.pressMs = 1;
    timer.start(1, press, 1, &lasting);
    ASSERT_TRUE(finished.wait(10000));
    timer.stop();
    EXPECT_EQ(lasting.count("down L"), 5);
    EXPECT_EQ(lasting.count("ahead"), 0);
}

// While other work fills the machine's processors, each tick goes at its own deadline; once
// the machine is quiet again, the ticks go ahead again.
TEST(ClickTimer, OnABusyMachineEachTickGoesAtItsOwnDeadline)
{
    UptimeFile uptime;
    RecordingInput input(true, true);
    ClickTimer timer;
    timer.setLoadFile(uptime.path);
    timer.start(1, {}, 1, &input);
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.count("down L") >= 300; }, 10000));
    // The first look finds nothing to compare with: at most the ticks until the second went ahead.
    const int aheadBeforeSeenBusy = input.count("ahead");
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.count("down L") >= 600; }, 10000));
    EXPECT_EQ(input.count("ahead"), aheadBeforeSeenBusy);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        uptime.idleFor(1.0);
        return input.count("ahead") > aheadBeforeSeenBusy;
    }, 10000));
    timer.stop();
    EXPECT_EQ(input.count("down L"), input.count("up L"));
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

TEST(ClickTimerLock, HoldsThePointFromOnePeriodOnFollowsItAndEndsAtTheUnlock)
{
    using namespace std::chrono;
    for (const bool anyThread : {true, false}) {
        SCOPED_TRACE(anyThread ? "moves on the clicking thread" : "moves relayed to the interface thread");
        const QString moved = anyThread ? "move" : "set";
        RecordingInput input(anyThread);
        ClickTimer timer;
        timer.setLockPoint(ScreenPoint{10, 20});
        const auto locked = steady_clock::now();
        timer.lockCursor(&input, milliseconds(200));
        EXPECT_TRUE(timer.cursorLocked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return input.countStartingWith(moved) > 0; }, 5000));
        EXPECT_GE(steady_clock::now() - locked, milliseconds(200));  // the first move after a period
        EXPECT_EQ(input.calls().first(), moved + " 10 20");

        timer.lockCursor(&input, milliseconds(10));  // a lock already on: only the period changes
        timer.setLockPoint(ScreenPoint{30, 40});
        ASSERT_TRUE(QTest::qWaitFor([&] { return input.count(moved + " 30 40") >= 3; }, 5000));
        timer.setLockPoint(std::nullopt);  // no number in a box: the cursor stays
        QTest::qWait(30);
        const int before = input.countStartingWith(moved);
        QTest::qWait(60);
        EXPECT_EQ(input.countStartingWith(moved), before);

        timer.setLockPoint(ScreenPoint{50, 60});
        ASSERT_TRUE(QTest::qWaitFor([&] { return input.count(moved + " 50 60") > 0; }, 5000));
        timer.unlockCursor();
        EXPECT_FALSE(timer.cursorLocked());
        const int atUnlock = input.countStartingWith(moved);
        QTest::qWait(60);
        EXPECT_EQ(input.countStartingWith(moved), atUnlock);
    }
}

// A lock asked for a while ago (a hot key's press that took time to reach the program) counts
// its first period from the asking, and never moves the cursor before that period is over.
TEST(ClickTimerLock, TheFirstMoveComesOnePeriodAfterTheLockWasAskedFor)
{
    using namespace std::chrono;
    RecordingInput input(true);
    ClickTimer timer;
    timer.setLockPoint(ScreenPoint{10, 20});
    const steady_clock::time_point called = steady_clock::now();
    const steady_clock::time_point askedAt = called - milliseconds(1000);
    timer.lockCursor(&input, milliseconds(1100), askedAt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.countStartingWith("move") > 0; }, 5000));
    const steady_clock::time_point moved = steady_clock::now();
    EXPECT_GE(moved, askedAt + milliseconds(1100));
    EXPECT_LT(moved - called, milliseconds(1100)) << "the period counted from the call";
    timer.unlockCursor();
}

TEST(ClickTimerLock, MovesHandedToTheInterfaceThreadBeforeTheUnlockAreDropped)
{
    RecordingInput input(false);
    ClickTimer timer;
    timer.setLockPoint(ScreenPoint{10, 20});
    timer.lockCursor(&input, std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // moves queue up for this thread
    timer.unlockCursor();
    QTest::qWait(50);
    EXPECT_EQ(input.countStartingWith("set"), 0);
}

TEST(ClickTimerLock, ARoundOwnsTheCursorWhileItRunsAndTheLockTakesItBackAfter)
{
    RecordingInput input;
    ClickTimer timer;
    ClickOptions round;
    round.kind = ClickOptions::Kind::Hold;  // moves to its first point and stays down: a run that shows it began
    round.roundOn = true;
    round.points = {{1, 1}, {2, 2}};
    timer.start(5000, round, 1, &input);
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.count("down L") == 1; }, 5000));
    timer.setLockPoint(ScreenPoint{10, 20});
    timer.lockCursor(&input, std::chrono::milliseconds(5));
    QTest::qWait(100);
    EXPECT_EQ(input.calls(), QStringList({"move 1 1", "down L"}));
    timer.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.count("move 10 20") > 0; }, 5000));
    timer.unlockCursor();
}
