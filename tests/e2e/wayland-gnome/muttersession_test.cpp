// GNOME's remote-desktop session against a headless mutter (run under scripts/wlsession
// mutter): it clicks and moves the pointer over a native Wayland client, and it tells when
// mutter ends it.
#include "muttersession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Polls with the event loop running (D-Bus answers arrive through it).
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The native Wayland client of the tests, full screen; its lines say what the pointer did.
class PressPrinter {
public:
    PressPrinter()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "wayland");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(PRESSPRINTER, {});
    }
    ~PressPrinter()
    {
        process_.kill();
        process_.waitForFinished();
    }
    bool saw(const QString& prefix)
    {
        process_.waitForReadyRead(0);
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        for (const QString& line : lines_)
            if (line.startsWith(prefix))
                return true;
        return false;
    }
    QStringList lines() const { return lines_; }

private:
    QProcess process_;
    QStringList lines_;
};

// Stops every remote-desktop session mutter has; it refuses those of other connections, so
// from the test's own connection that is the session under test.
void stopSessionsFromOutsideTheSession()
{
    const QString parent = "/org/gnome/Mutter/RemoteDesktop/Session";
    QDBusMessage introspect = QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", parent,
                                                             "org.freedesktop.DBus.Introspectable", "Introspect");
    const QString xml = QDBusConnection::sessionBus().call(introspect).arguments().value(0).toString();
    const QRegularExpression child("<node name=\"([^\"]+)\"");
    for (const QRegularExpressionMatch& m : child.globalMatch(xml)) {
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            "org.gnome.Mutter.RemoteDesktop", parent + "/" + m.captured(1), "org.gnome.Mutter.RemoteDesktop.Session",
            "Stop"));
    }
}

class MutterSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MutterSession::serviceAvailable());
        ASSERT_TRUE(waitFor([&] { return client.saw("ready"); })) << "the native client did not come up";
    }
    bool start()
    {
        QSignalSpy started(&session, &RemoteDesktopSession::started);
        session.open();
        return waitFor([&] { return started.count() == 1; });
    }
    PressPrinter client;
    MutterSession session;
};

TEST_F(MutterSessionTest, MovesAndClicksIntoANativeWaylandWindow)
{
    QSignalSpy failed(&session, &RemoteDesktopSession::failed);
    ASSERT_TRUE(start()) << failed.value(0).value(0).toString().toStdString();
    EXPECT_NE(session.streamNode(), 0u);
    EXPECT_EQ(session.takePipeWireFd(), -1);
    // Mutter takes events as soon as the session runs; the move is repeated until the
    // client has its pointer there, so a first event dropped on the way cannot fail the test.
    ASSERT_TRUE(waitFor([&] {
        session.moveTo(321, 234);
        return client.saw("M 321 234");
    })) << client.lines().join('\n').toStdString();
    session.pressLeftButton(true);
    session.pressLeftButton(false);
    ASSERT_TRUE(waitFor([&] { return client.saw("R "); })) << client.lines().join('\n').toStdString();
    const QStringList presses = client.lines().filter(QRegularExpression("^P "));
    ASSERT_EQ(presses.size(), 1);
    EXPECT_TRUE(presses[0].endsWith(" 1 321 234")) << presses[0].toStdString();
    EXPECT_TRUE(failed.isEmpty());
}

// Mutter ends the session (here: a Stop from the session's own connection, as when the user
// ends the sharing); the session says so once, and opening again gives a new one.
TEST_F(MutterSessionTest, TellsWhenMutterEndsItAndOpensAgain)
{
    ASSERT_TRUE(start());
    QSignalSpy closed(&session, &RemoteDesktopSession::closed);
    stopSessionsFromOutsideTheSession();
    ASSERT_TRUE(waitFor([&] { return closed.count() == 1; }));
    EXPECT_FALSE(closed[0][0].toString().isEmpty());
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([&] {
        session.moveTo(100, 120);
        return client.saw("M 100 120");
    }));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
