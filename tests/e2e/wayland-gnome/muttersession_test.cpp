// GNOME's remote-desktop session in this process, against a private headless mutter: it
// moves and clicks over a native Wayland window, its stream tells where the cursor is, and
// it says when mutter ends it.
#include "muttersession.h"
#include "pipewiredaemon.h"
#include "pressprinterclient.h"
#include "remotedesktopinput.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int patienceMs = 20000;  // a loaded machine; every wait ends as soon as it holds

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, patienceMs);
}

bool sawMoveTo(PressPrinterClient& target, QPoint p)
{
    const auto& moves = target.moves();
    return std::find(moves.begin(), moves.end(), p) != moves.end();
}

// Mutter ends a session only at the request of the connection that made it: from this
// process that is the session under test, asked behind its back, as when the user ends
// the sharing from GNOME's menu.
void stopOurSessionsBehindTheirBacks()
{
    const QString parent = "/org/gnome/Mutter/RemoteDesktop/Session";
    const QString xml = QDBusConnection::sessionBus()
                            .call(QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", parent,
                                                                 "org.freedesktop.DBus.Introspectable", "Introspect"))
                            .arguments()
                            .value(0)
                            .toString();
    for (const QRegularExpressionMatch& m : QRegularExpression("<node name=\"([^\"]+)\"").globalMatch(xml))
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            "org.gnome.Mutter.RemoteDesktop", parent + "/" + m.captured(1), "org.gnome.Mutter.RemoteDesktop.Session",
            "Stop"));
}

class MutterSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MutterSession::serviceAvailable());
        ASSERT_TRUE(target.ready()) << "the native window did not come up";
    }
    bool start()
    {
        QSignalSpy started(&session, &RemoteDesktopSession::started);
        session.open();
        return waitFor([&] { return started.count() == 1; });
    }
    PressPrinterClient target;
    MutterSession session;
};

TEST_F(MutterSessionTest, MovesAndClicksIntoANativeWaylandWindow)
{
    QSignalSpy failed(&session, &RemoteDesktopSession::failed);
    ASSERT_TRUE(start()) << failed.value(0).value(0).toString().toStdString();
    EXPECT_NE(session.streamNode(), 0u);
    EXPECT_EQ(session.takePipeWireFd(), -1);
    // Repeated until the window has the pointer there, so that a first move dropped on the
    // way cannot fail the test.
    ASSERT_TRUE(waitFor([&] {
        session.moveTo(320, 230);
        session.moveTo(321, 234);
        return sawMoveTo(target, {321, 234});
    }));
    target.clear();
    session.pressLeftButton(true);
    session.pressLeftButton(false);
    ASSERT_TRUE(waitFor([&] { return !target.presses().empty(); }));
    EXPECT_EQ(target.presses().size(), 1u);
    EXPECT_EQ(target.presses()[0].at, QPoint(321, 234));
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(MutterSessionTest, SaysWhenMutterEndsItAndOpensAgain)
{
    ASSERT_TRUE(start());
    QSignalSpy closed(&session, &RemoteDesktopSession::closed);
    stopOurSessionsBehindTheirBacks();
    ASSERT_TRUE(waitFor([&] { return closed.count() == 1; }));
    EXPECT_FALSE(closed[0][0].toString().isEmpty());
    session.moveTo(50, 60);  // nothing: there is no session
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([&] {
        session.moveTo(100, 120);
        return sawMoveTo(target, {100, 120});
    }));
    EXPECT_FALSE(sawMoveTo(target, {50, 60}));
    EXPECT_EQ(closed.count(), 1);
}

// Without a PipeWire daemon mutter cannot cast the screen: the opening fails with mutter's
// reason, and works again once a daemon runs.
TEST_F(MutterSessionTest, FailsWithMuttersReasonWhenItCannotCastTheScreen)
{
    ASSERT_TRUE(stopPipeWire());
    QSignalSpy failed(&session, &RemoteDesktopSession::failed);
    QSignalSpy started(&session, &RemoteDesktopSession::started);
    session.open();
    const bool failedInTime = waitFor([&] { return failed.count() == 1; });
    ASSERT_TRUE(startPipeWire());
    ASSERT_TRUE(failedInTime);
    EXPECT_TRUE(failed[0][0].toString().contains("pipewire", Qt::CaseInsensitive)) << failed[0][0].toString().toStdString();
    EXPECT_EQ(started.count(), 0);
    ASSERT_TRUE(start());
}

// The backend over this session reads the cursor from the stream's metadata, on the
// user's own PipeWire daemon.
TEST_F(MutterSessionTest, TheStreamTellsWhereTheCursorIs)
{
    RemoteDesktopInput input(std::make_unique<MutterSession>());
    ASSERT_TRUE(waitFor([&] { return input.ready(); }));
    EXPECT_EQ(input.screenWidth(), 1280);
    EXPECT_EQ(input.screenHeight(), 800);
    for (const ScreenPoint p : {ScreenPoint{700, 500}, ScreenPoint{12, 34}}) {
        EXPECT_TRUE(waitFor([&] {
            input.setCursorPos({p.x + 5, p.y});
            input.setCursorPos(p);
            QTest::qWait(20);
            return input.knownCursorPos() == p;
        })) << p.x << "," << p.y;
    }
}

}  // namespace
