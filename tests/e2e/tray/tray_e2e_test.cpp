// The cursor lock, the window options, the tray icon and the floating box of the built
// program on a real X display with a window manager and a tray host, driven with xdotool
// and read back through the window manager's properties.
#include "driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/types.h>

using namespace e2e;

namespace {

// Pixel centres of the controls (15 twips to the pixel).
constexpr int XBox[] = {116, 123};
constexpr int YBox[] = {180, 123};
constexpr int LockImage[] = {156, 160};
constexpr int IntervalBox[] = {116, 195};
constexpr int StopButton[] = {192, 300};
constexpr int TopmostBox[] = {126, 230};
constexpr int TrayBox[] = {206, 230};
constexpr int FloatingBoxBox[] = {14, 247};
// In the floating box.
constexpr int StartPicture[] = {40, 50};
constexpr int StopPicture[] = {144, 50};
constexpr int Background[] = {5, 60};

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString property(qulonglong window, const char* name)
{
    return run("xprop", {"-id", QString::number(window), name});
}

QPoint cursor()
{
    const QString out = xdotool({"getmouselocation", "--shell"});
    const QRegularExpression x("X=(-?\\d+)"), y("Y=(-?\\d+)");
    return {x.match(out).captured(1).toInt(), y.match(out).captured(1).toInt()};
}

QString geometry(qulonglong window)
{
    return xdotool({"getwindowgeometry", QString::number(window)});
}

bool shown(const QString& title)
{
    return !xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).isEmpty();
}

// The centre of the program's icon inside trayer, or nothing when no icon is embedded there.
std::optional<QPoint> trayIconCentre()
{
    const QStringList lines = run("xwininfo", {"-root", "-tree"}).split('\n');
    int trayerDepth = -1;
    for (const QString& line : lines) {
        const int depth = int(line.indexOf(QRegularExpression("\\S")));
        if (line.contains("(\"panel\" \"trayer\")"))
            trayerDepth = depth;
        else if (trayerDepth >= 0 && depth <= trayerDepth)
            trayerDepth = -1;
        else if (trayerDepth >= 0 && line.contains("(\"zorvikpelvano\"")) {
            // "... 22x26+0+0  +1257+997": size, then the absolute place
            const auto m = QRegularExpression("(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)").match(line);
            if (m.hasMatch())
                return QPoint(m.captured(3).toInt() + m.captured(1).toInt() / 2,
                              m.captured(4).toInt() + m.captured(2).toInt() / 2);
        }
    }
    return std::nullopt;
}

class TrayE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lockDir.isValid());
        program = std::make_unique<Program>(lockDir.path());
        ASSERT_TRUE(program->waitForMainWindow()) << "the main window did not appear";
    }
    void clickIn(const int at[2]) { program->click(at[0], at[1]); }

    QTemporaryDir lockDir;
    std::unique_ptr<Program> program;
};

}  // namespace

TEST_F(TrayE2E, LockBringsTheCursorBackUntilTheStopButton)
{
    program->typeInto(XBox[0], XBox[1], "300");
    program->typeInto(YBox[0], YBox[1], "400");
    clickIn(LockImage);
    ASSERT_TRUE(waitUntil([] { return cursor() == QPoint(300, 400); })) << "the lock did not take the cursor";
    for (int i = 0; i < 5; ++i) {
        movePointer(900, 700 - i);
        EXPECT_TRUE(waitUntil([] { return cursor() == QPoint(300, 400); })) << "move " << i;
    }

    // The lock pulls the cursor back every 50 ms: move and click in one go.
    const QString window = QString::number(program->window());
    const QStringList stop = {"mousemove", "--window", window, QString::number(StopButton[0]),
                              QString::number(StopButton[1]), "click", "1"};
    bool unlocked = false;
    for (int attempt = 0; attempt < 10 && !unlocked; ++attempt) {
        xdotool(stop);
        movePointer(900, 700);
        QThread::msleep(300);  // six lock periods
        unlocked = cursor() == QPoint(900, 700);
    }
    EXPECT_TRUE(unlocked) << "the stop button did not end the lock";
}

TEST_F(TrayE2E, TopmostSetsAndClearsAboveWithoutMovingTheWindow)
{
    const QString before = geometry(program->window());
    clickIn(TopmostBox);
    EXPECT_TRUE(waitUntil([&] { return property(program->window(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"); }));
    clickIn(TopmostBox);
    EXPECT_TRUE(waitUntil([&] { return !property(program->window(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"); }));
    EXPECT_EQ(geometry(program->window()), before);
    EXPECT_EQ(waitForWindow("ZorvikPelvanoV4.0", 1000), program->window()) << "the window was made anew";
}

TEST_F(TrayE2E, TrayIconStandsInForTheWindowUntilDoubleClicked)
{
    ASSERT_FALSE(trayIconCentre());
    clickIn(TrayBox);
    ASSERT_TRUE(waitUntil([] { return !shown("ZorvikPelvanoV4.0"); })) << "the main window stayed";
    std::optional<QPoint> icon;
    ASSERT_TRUE(waitUntil([&] { return bool(icon = trayIconCentre()); })) << "no icon in trayer";

    movePointer(icon->x(), icon->y());
    QThread::msleep(100);
    xdotool({"click", "1"});  // a single click changes nothing
    QThread::msleep(500);
    EXPECT_FALSE(shown("ZorvikPelvanoV4.0"));
    xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
    EXPECT_TRUE(waitUntil([] { return shown("ZorvikPelvanoV4.0"); })) << "the double click did not bring it back";
    EXPECT_TRUE(waitUntil([] { return !trayIconCentre(); })) << "the icon stayed";
}

TEST_F(TrayE2E, FloatingBoxStartsAndStopsClickingAndItsMenuEndsTheProgram)
{
    program->typeInto(IntervalBox[0], IntervalBox[1], "20");
    clickIn(FloatingBoxBox);
    const qulonglong box = waitForWindow("悬浮框");
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(waitUntil([] { return !shown("ZorvikPelvanoV4.0"); }));
    EXPECT_TRUE(property(box, "_NET_WM_WINDOW_OPACITY").contains("= 3368601800"));  // 200/255 of 0xFFFFFFFF
    const QString state = property(box, "_NET_WM_STATE");
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();

    ClickTarget target(0, 500, 400, 400);
    ASSERT_TRUE(target.ready());
    clickInWindow(box, StartPicture[0], StartPicture[1]);
    movePointer(200, 700);
    ASSERT_TRUE(waitUntil([&] { return target.presses() >= 10; })) << "the start picture did not start clicking";
    clickInWindow(box, StopPicture[0], StopPicture[1]);
    movePointer(200, 700);
    ASSERT_TRUE(target.pressesOnceStill(300)) << "the stop picture did not stop clicking";

    xdotool({"mousemove", "--window", QString::number(box), QString::number(Background[0]),
             QString::number(Background[1]), "click", "3"});
    QThread::msleep(500);
    pressKey("Down");
    pressKey("Down");
    pressKey("Down");
    pressKey("Return");  // the third item, "退出", after "返回主界面" and "高级设置"
    ASSERT_TRUE(program->process().waitForFinished(10000)) << "退出 did not end the program";
    EXPECT_EQ(program->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->process().exitCode(), 0);
}

TEST_F(TrayE2E, ClosingTheFloatingBoxEndsTheProgram)
{
    clickIn(FloatingBoxBox);
    const qulonglong box = waitForWindow("悬浮框");
    ASSERT_NE(box, 0u);
    xdotool({"windowactivate", "--sync", QString::number(box)});
    pressKey("alt+F4");
    ASSERT_TRUE(program->process().waitForFinished(10000));
    EXPECT_EQ(program->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->process().exitCode(), 0);
}

// Run in a session whose notification area the test ends (ctest's e2e_tray_host_ends).
class TrayHostEnds : public TrayE2E {};

TEST_F(TrayHostEnds, TheWindowComesBackWhenTheNotificationAreaEnds)
{
    const qint64 trayer = qEnvironmentVariable("XSESSION_TRAYER_PID").toLongLong();
    ASSERT_GT(trayer, 0) << "run in scripts/xsession with its trayer";
    clickIn(TrayBox);
    ASSERT_TRUE(waitUntil([] { return !shown("ZorvikPelvanoV4.0"); })) << "the main window stayed";
    ASSERT_TRUE(waitUntil([] { return bool(trayIconCentre()); })) << "no icon in trayer";

    ASSERT_EQ(::kill(pid_t(trayer), SIGTERM), 0);
    EXPECT_TRUE(waitUntil([] { return shown("ZorvikPelvanoV4.0"); })) << "the window stayed hidden";
    // The box was cleared: ticking it again, now without a notification area, is refused.
    ASSERT_TRUE(program->waitForMainWindow());
    clickIn(TrayBox);
    EXPECT_NE(waitForWindow("无法最小化到托盘"), 0u);
}

// Run in a session without a notification area (ctest's e2e_tray_no_host).
class NoTrayHost : public TrayE2E {};

TEST_F(NoTrayHost, TheTrayOptionKeepsTheWindowAndSaysWhyOnce)
{
    clickIn(TrayBox);
    ASSERT_NE(waitForWindow("无法最小化到托盘"), 0u) << "no word of why";
    pressKey("Return");
    ASSERT_TRUE(windowGone("无法最小化到托盘"));
    // Each check looks again for a while, as this file's others do: one search right after the box
    // went away came back empty about once in 20 runs.
    EXPECT_TRUE(waitUntil([] { return shown("ZorvikPelvanoV4.0"); }));

    clickIn(TrayBox);
    // Said once: a second refusal comes without a box (given the time a box takes to map).
    EXPECT_EQ(waitForWindow("无法最小化到托盘", 1500), 0u);
    EXPECT_TRUE(waitUntil([] { return shown("ZorvikPelvanoV4.0"); }));
    EXPECT_EQ(program->process().state(), QProcess::Running);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
