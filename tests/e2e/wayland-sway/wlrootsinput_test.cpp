// The wlroots backend itself on the session's sway: its first click after opening arrives, it
// knows the output, never claims to know the cursor, and a compositor that goes away is told
// once, without a crash.
#include "driver.h"
#include "mousebuttons.h"
#include "pressprinterclient.h"
#include "wlrootsinput.h"

#include "../factories.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <thread>

using namespace e2e;

namespace {

std::unique_ptr<InputBackend> openBackend()
{
    QString why;
    auto backend = openWlrootsInput(&why);
    EXPECT_TRUE(backend) << why.toStdString();
    return backend;
}

}  // namespace

// A new virtual pointer's events are dropped until the seat has it: opening waits for that.
TEST(WlrootsInput, TheFirstClickAfterOpeningArrives)
{
    PressPrinterClient target;
    ASSERT_TRUE(target.ready());
    for (int round = 0; round < 5; ++round) {
        auto backend = openBackend();
        ASSERT_TRUE(backend);
        const int before = target.count('P');
        backend->setCursorPos({200 + round, 300});
        backend->leftClick();
        EXPECT_TRUE(waitUntil([&] { return target.count('P') == before + 1; }, 10000)) << "round " << round;
        const auto& lines = target.lines();
        const auto press = std::find_if(lines.rbegin(), lines.rend(), [](const auto& l) { return l.kind == 'P'; });
        ASSERT_NE(press, lines.rend());
        EXPECT_EQ(press->x, 200 + round);
        EXPECT_EQ(press->y, 300);
    }
}

// A client slow to bind its own pointer when the seat gains ours (stopped meanwhile) still
// gets the first click: the compositor drops a pointer's events for a client without one.
TEST(WlrootsInput, TheFirstClickWaitsForAClientSlowToTakeTheNewPointer)
{
    PressPrinterClient target;
    ASSERT_TRUE(target.ready());
    const pid_t client = pid_t(target.pid());
    for (int round = 0; round < 3; ++round) {
        const int before = target.count('P');
        ASSERT_EQ(::kill(client, SIGSTOP), 0);
        std::thread resume([client] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(client, SIGCONT);
        });
        auto backend = openBackend();
        if (backend) {
            backend->setCursorPos({250 + round, 350});
            backend->leftClick();
        }
        resume.join();
        ASSERT_TRUE(backend);
        EXPECT_TRUE(waitUntil([&] { return target.count('P') == before + 1; }, 10000)) << "round " << round;
    }
}

// The clicking thread clicks straight onto the pointer's connection while this one reads the
// compositor's events and asks for the layout: every click arrives, where the pointer was put.
TEST(WlrootsInput, ClicksFromTheClickingThreadAllArriveBesideThisThreadsWork)
{
    PressPrinterClient target;
    ASSERT_TRUE(target.ready());
    auto backend = openBackend();
    ASSERT_TRUE(backend);
    ASSERT_TRUE(backend->pressesFromAnyThread());
    const int before = target.count('P');
    constexpr int clicks = 300;
    std::atomic<bool> done = false;
    std::thread clicking([&] {
        backend->movePointer({321, 234});
        for (int i = 0; i < clicks; ++i) {
            backend->click(i % 3 == 0 ? MouseButton::Right : MouseButton::Left);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        done = true;
    });
    while (!done) {
        EXPECT_EQ(backend->screenWidth(), 1280);
        QTest::qWait(2);
    }
    clicking.join();
    EXPECT_TRUE(waitUntil([&] { return target.count('P') == before + clicks && target.count('R') == target.count('P'); }, 10000))
        << target.count('P') - before << " of " << clicks;
    EXPECT_EQ(target.count('R'), target.count('P'));
    for (const auto& line : target.lines())
        if (line.kind == 'P') {
            EXPECT_EQ(QPoint(line.x, line.y), QPoint(321, 234));
        }
}

TEST(WlrootsInput, KnowsTheOutputButNeverTheCursor)
{
    auto backend = openBackend();
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->screenWidth(), 1280);
    EXPECT_EQ(backend->screenHeight(), 800);
    backend->setCursorPos({10, 10});
    EXPECT_EQ(backend->knownCursorPos(), std::nullopt) << "no protocol tells it: a point would be made up";
    EXPECT_EQ(backend->mouseButtonCount(), kernelMouseButtonCount().value_or(-1));  // the kernel's list
}

// Ends the session's sway: run on a session of its own.
TEST(WlrootsInputLost, ACompositorThatGoesAwayIsToldOnceAndRenewAsksAgain)
{
    auto backend = openBackend();
    ASSERT_TRUE(backend);
    QStringList told;
    bool toldOnThisThread = true;
    backend->onLost([&](const QString& why) {
        told << why;
        toldOnThisThread &= QThread::currentThread() == qApp->thread();
    });
    backend->leftClick();
    QProcess::execute("swaymsg", {"-q", "exit"});
    // Clicks go on meanwhile from the clicking thread, as the clicking timer sends them.
    std::atomic<bool> stop = false;
    std::thread clicking([&] {
        while (!stop) {
            backend->leftClick();
            backend->movePointer({5, 5});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const bool noticed = waitUntil([&] {
        QTest::qWait(10);
        return !told.isEmpty();
    }, 20000);
    QTest::qWait(100);
    stop = true;
    clicking.join();
    ASSERT_TRUE(noticed) << "the loss was never told";
    for (int i = 0; i < 20; ++i) {
        backend->leftClick();
        QTest::qWait(5);
    }
    EXPECT_EQ(told.size(), 1) << "told more than once";
    EXPECT_TRUE(toldOnThisThread);
    EXPECT_EQ(told.value(0), QString::fromUtf8("桌面断开了连接，本程序无法再点击或移动鼠标。"));

    // The next start of clicking asks again; with the compositor still gone it is told again,
    // so that the clicking it started stops.
    backend->renew();
    EXPECT_TRUE(waitUntil([&] { QTest::qWait(10); return told.size() == 2; }, 10000));
}
