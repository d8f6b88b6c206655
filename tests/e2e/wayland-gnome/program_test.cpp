// The real program on XWayland in a private headless GNOME session, with GNOME's own
// remote-desktop service forced (GNOME's portal would ask a person first): it clicks into
// the native window build/pressprinter, holds the cursor on the typed point whatever else
// moves it, and survives mutter ending its session.
#include "driver.h"
#include "muttersession.h"
#include "pipewiredaemon.h"
#include "pressprinterclient.h"
#include "remotedesktopinput.h"

#include <QTest>
#include <gtest/gtest.h>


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

class ProgramOnGnome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.ready()) << "the native window did not come up";
        QProcessEnvironment onXWayland;
        onXWayland.insert("QT_QPA_PLATFORM", "xcb");
        onXWayland.insert("ZORVIKPELVANO_INPUT", "mutter");
        // The program's XDG_RUNTIME_DIR is a lock folder of its own; GNOME's streams are on
        // the session's PipeWire daemon.
        onXWayland.insert("PIPEWIRE_RUNTIME_DIR", qEnvironmentVariable("XDG_RUNTIME_DIR"));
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
