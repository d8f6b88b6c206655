// The real program on XWayland in a private headless GNOME session, with GNOME's own
// remote-desktop service forced (GNOME's portal would ask a person first): it clicks into
// the native window build/pressprinter, holds the cursor on the typed point whatever else
// moves it, and survives mutter ending its session.
#include "driver.h"
#include "muttersession.h"
#include "pipewiredaemon.h"
#include "waylandprogramtest.h"
#include "remotedesktopinput.h"

#include <QTest>
#include <gtest/gtest.h>


using namespace e2e;

namespace {

class ProgramOnGnome : public WaylandProgramTest {
protected:
    QProcessEnvironment programEnvironment() const override
    {
        QProcessEnvironment environment;
        environment.insert("ZORVIKPELVANO_INPUT", "mutter");
        // The program's XDG_RUNTIME_DIR is a lock folder of its own; GNOME's streams are on
        // the session's PipeWire daemon.
        environment.insert("PIPEWIRE_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
        return environment;
    }
};

}  // namespace

TEST_F(ProgramOnGnome, ClicksHoldToTheTypedPointWhateverElseMovesThePointer)
{
    lockAndStart();
    ASSERT_TRUE(morePressesAtTheLockedPoint(20)) << target.presses().size() << " presses, none there";
    screenshot(program->window(), "gnome-locked.png");  // the position from the stream's cursor

    // A session of the test's own reads the cursor from its stream and pulls the pointer
    // away; the lock brings it back.
    RemoteDesktopInput other(std::make_unique<MutterSession>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.ready(); }, patienceMs));
    const ScreenPoint locked{lockedPoint.x(), lockedPoint.y()};
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.knownCursorPos() == locked; }, patienceMs))
        << "the stream never showed the cursor at the locked point";
    target.clear();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            other.setCursorPos({elsewhere.x(), elsewhere.y()});
            QTest::qWait(5);
            const auto& moves = target.moves();
            return std::find(moves.begin(), moves.end(), elsewhere) != moves.end();
        },
        patienceMs))
        << "the other session never moved the pointer";
    EXPECT_TRUE(waitUntil([&] { return target.moves().back() == lockedPoint; }, patienceMs))
        << "the lock did not take the pointer back";
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.knownCursorPos() == locked; }, patienceMs));
    EXPECT_TRUE(morePressesAtTheLockedPoint(20));
}

// Mutter ends the session when the screen cast loses its PipeWire daemon; once a daemon
// runs again, the next start asks mutter anew.
TEST_F(ProgramOnGnome, MutterEndingTheSessionStopsClickingWithOurMessageAndTheNextStartAsksAgain)
{
    lockAndStart();
    ASSERT_TRUE(morePressesAtTheLockedPoint(10));

    ASSERT_TRUE(stopPipeWire());
    const qulonglong message = waitForWindow("无法点击", patienceMs);
    ASSERT_NE(message, 0u) << "no message that clicking stopped";
    screenshot(message, "gnome-session-closed.png");
    const int pressesThen = int(target.presses().size());
    QThread::msleep(500);  // fifty ticks at 10 ms
    EXPECT_EQ(int(target.presses().size()), pressesThen) << "clicking went on";

    ASSERT_TRUE(startPipeWire());
    pressKey("Return");  // the message box has the focus
    ASSERT_TRUE(windowGone("无法点击", patienceMs));
    lockAndStart();
    EXPECT_TRUE(morePressesAtTheLockedPoint(10)) << "no clicks after the second start";
}
