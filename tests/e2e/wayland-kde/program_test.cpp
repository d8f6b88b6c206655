// The real program on XWayland in a private headless KDE session, with nothing forced: it
// must pick the portal itself, click into the native window build/pressprinter, hold the
// cursor on the typed point whatever else moves it, and survive the portal going away.
#include "driver.h"
#include "portalsession.h"
#include "waylandprogramtest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using namespace e2e;

namespace {

class ProgramOnKde : public WaylandProgramTest {
protected:
    QProcessEnvironment programEnvironment() const override
    {
        qunsetenv("ZORVIKPELVANO_INPUT");  // the program chooses
        return {};
    }
};

}  // namespace

TEST_F(ProgramOnKde, ClicksHoldToTheTypedPointWhateverElseMovesThePointer)
{
    lockAndStart();
    ASSERT_TRUE(morePressesAtTheLockedPoint(20)) << target.presses().size() << " presses, none there";
    screenshot(program->window(), "kde-locked.png");  // the position from the stream's cursor

    // Another remote-desktop session pulls the pointer away; the lock brings it back.
    PortalSession other(
        PortalSession::interfaceVersion(QDBusConnection::sessionBus(), "org.freedesktop.portal.RemoteDesktop"));
    bool started = false;
    QObject::connect(&other, &RemoteDesktopSession::started, [&] { started = true; });
    other.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, patienceMs));
    target.clear();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            other.moveTo(elsewhere.x(), elsewhere.y());
            QTest::qWait(5);
            const auto& moves = target.moves();
            return std::find(moves.begin(), moves.end(), elsewhere) != moves.end();
        },
        patienceMs))
        << "the other session never moved the pointer";
    EXPECT_TRUE(waitUntil([&] { return target.moves().back() == lockedPoint; }, patienceMs))
        << "the lock did not take the pointer back";
    EXPECT_TRUE(morePressesAtTheLockedPoint(20));
}

TEST_F(ProgramOnKde, APortalThatGoesAwayStopsClickingWithOurMessageAndTheNextStartAsksAgain)
{
    lockAndStart();
    ASSERT_TRUE(morePressesAtTheLockedPoint(10));

    const uint portal = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.portal.Desktop");
    ASSERT_GT(portal, 0u);
    ASSERT_EQ(::kill(pid_t(portal), SIGTERM), 0);
    const qulonglong message = waitForWindow("无法点击", patienceMs);
    ASSERT_NE(message, 0u) << "no message that clicking stopped";
    screenshot(message, "kde-portal-lost.png");
    const int pressesThen = int(target.presses().size());
    QThread::msleep(500);  // fifty ticks at 10 ms
    EXPECT_EQ(int(target.presses().size()), pressesThen) << "clicking went on";

    pressKey("Return");  // the message box has the focus
    ASSERT_TRUE(windowGone("无法点击", patienceMs));
    lockAndStart();  // asks the desktop again: the bus starts the portal anew
    EXPECT_TRUE(morePressesAtTheLockedPoint(10)) << "no clicks after the second start";
}
