// The real program on XWayland in a private headless KDE session, with nothing forced: it
// must pick the portal itself, click into the native window build/pressprinter, hold the
// cursor on the typed point whatever else moves it, and survive the portal going away.
#include "driver.h"
#include "portalsession.h"
#include "pressprinterclient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

using namespace e2e;

namespace {

constexpr int patienceMs = 20000;  // a loaded machine; every wait ends as soon as it holds

// Pixel centres of the main window's controls (15 twips to the pixel).
constexpr int XBox[] = {116, 123};
constexpr int YBox[] = {180, 123};
constexpr int LockImage[] = {156, 160};
constexpr int IntervalBox[] = {116, 195};
constexpr int StartButton[] = {88, 300};
// Outside the main window, which the desktop centres on its 1280 x 800 screen.
const QPoint lockedPoint(1000, 600);
const QPoint elsewhere(200, 700);

// For a person to look at: the window into ZP_SCREENSHOT_DIR, where that is set.
void screenshot(qulonglong window, const QString& name)
{
    if (const QString dir = qEnvironmentVariable("ZP_SCREENSHOT_DIR"); !dir.isEmpty())
        QProcess::execute("import", {"-window", QString::number(window), dir + "/" + name});
}

class ProgramOnKde : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.ready()) << "the native window did not come up";
        qunsetenv("ZORVIKPELVANO_INPUT");  // the program chooses
        QProcessEnvironment onXWayland;
        onXWayland.insert("QT_QPA_PLATFORM", "xcb");
        program = std::make_unique<Program>(lockDir.path(), programPath(), onXWayland);
        ASSERT_TRUE(program->waitForMainWindow()) << "the main window did not appear";
        program->typeInto(XBox[0], XBox[1], QString::number(lockedPoint.x()));
        program->typeInto(YBox[0], YBox[1], QString::number(lockedPoint.y()));
        program->typeInto(IntervalBox[0], IntervalBox[1], "10");
    }
    void TearDown() override
    {
        if (program)
            EXPECT_EQ(program->process().state(), QProcess::Running) << "the program ended";
    }
    void lockAndStart()
    {
        program->click(LockImage[0], LockImage[1]);
        program->click(StartButton[0], StartButton[1]);
    }
    // Waits until that many more presses than now have reached the locked point.
    bool morePressesAtTheLockedPoint(int more)
    {
        const int goal = target.pressesAt(lockedPoint) + more;
        return waitUntil([&] { return target.pressesAt(lockedPoint) >= goal; }, patienceMs);
    }

    PressPrinterClient target;
    QTemporaryDir lockDir;
    std::unique_ptr<Program> program;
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
