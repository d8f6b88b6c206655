// The built program on XWayland in a headless sway desktop, with no input backend forced: its
// clicks and its cursor lock must reach a native Wayland window (pressprinter), which no X11
// path can. The program is driven through its command line, as the full-screen native window
// covers it; the pointer is moved away through sway itself.
#include "driver.h"
#include "pressprinterclient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Runs a command to its end; its exit code, -1 when it did not end.
int run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int runProgram(const QStringList& args)
{
    return run(programPath(), args);
}

// Puts sway's cursor on a point, as a hand on a mouse would.
void swayCursorTo(int x, int y)
{
    run("swaymsg", {"seat", "-", "cursor", "set", QString::number(x), QString::number(y)});
}

class SwayE2E : public ::testing::Test {
protected:
    void SetUp() override { startProgram({}); }
    void startProgram(const QString& clickOptions)
    {
        ASSERT_TRUE(lockDir.isValid());
        QProcessEnvironment env;
        if (!clickOptions.isEmpty())
            env.insert("ZORVIKPELVANO_TEST_CLICK_OPTIONS", clickOptions);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("ZORVIKPELVANO_INPUT", "");  // the program must choose by itself
        // The program gets a runtime folder of its own (for its lock), so the compositor's
        // socket is named by its full path.
        env.insert("WAYLAND_DISPLAY", qEnvironmentVariable("XDG_RUNTIME_DIR") + "/" + qEnvironmentVariable("WAYLAND_DISPLAY"));
        program = std::make_unique<Program>(lockDir.path(), programPath(), env);
        ASSERT_TRUE(program->waitForMainWindow()) << "the main window did not appear on XWayland";
        ASSERT_TRUE(target.ready()) << "the native window did not come up";
    }
    void TearDown() override { runProgram({"--stop"}); }

    QTemporaryDir lockDir;
    std::unique_ptr<Program> program;
    PressPrinterClient target;
};

}  // namespace

TEST_F(SwayE2E, ClicksAtTenMillisecondsReachANativeWindowWhereTheCursorIs)
{
    swayCursorTo(640, 400);
    ASSERT_EQ(runProgram({"--start", "--interval", "10"}), 0);
    EXPECT_TRUE(waitUntil([this] { return target.count('P') >= 30; }, 20000))
        << target.count('P') << " presses reached the native window";
    ASSERT_EQ(runProgram({"--stop"}), 0);

    // Whatever was in flight when the stop came has arrived once a move after it has.
    swayCursorTo(650, 410);
    ASSERT_TRUE(waitUntil([this] { return !target.lines().empty() && target.lines().back().kind == 'M'; }));
    int balance = 0;
    for (const auto& line : target.lines()) {
        if (line.kind == 'P') {
            EXPECT_EQ(line.button, 1);
            EXPECT_EQ(line.x, 640);
            EXPECT_EQ(line.y, 400);
        }
        balance += line.kind == 'P' ? 1 : line.kind == 'R' ? -1 : 0;
    }
    EXPECT_EQ(balance, 0) << "every press has its release";
}

// The right button, five clicks and then the run ends by itself, as the stop would end it.
TEST_F(SwayE2E, TheRightButtonReachesANativeWindow)
{
    runProgram({"--stop"});
    program.reset();
    startProgram("button=right;clicks=5");
    swayCursorTo(640, 400);
    ASSERT_EQ(runProgram({"--start", "--interval", "20"}), 0);
    EXPECT_TRUE(waitUntil([this] { return target.count('P') >= 5 && target.count('R') >= 5; }, 20000))
        << target.count('P') << " presses reached the native window";
    swayCursorTo(650, 410);  // whatever was in flight has arrived once this move has
    ASSERT_TRUE(waitUntil([this] { return !target.lines().empty() && target.lines().back().kind == 'M'; }));
    EXPECT_EQ(target.count('P'), 5);
    for (const auto& line : target.lines()) {
        if (line.kind == 'P' || line.kind == 'R') {
            EXPECT_EQ(line.button, 3) << "the right button";
        }
    }
}

TEST_F(SwayE2E, TheLockBringsTheCursorBackToTheTypedPoint)
{
    swayCursorTo(100, 100);
    ASSERT_EQ(runProgram({"--lock", "300", "200"}), 0);
    auto lastMoveIs = [this](int x, int y) {
        return waitUntil([&] {
            const auto& lines = target.lines();
            return !lines.empty() && lines.back().kind == 'M' && lines.back().x == x && lines.back().y == y;
        });
    };
    EXPECT_TRUE(lastMoveIs(300, 200)) << "the lock did not move the cursor";
    for (int away = 0; away < 3; ++away) {
        target.clear();
        swayCursorTo(900 + away * 50, 600);
        EXPECT_TRUE(lastMoveIs(300, 200)) << "the lock did not bring the cursor back";
        bool sawAway = false;
        for (const auto& line : target.lines())
            sawAway = sawAway || (line.kind == 'M' && line.x == 900 + away * 50);
        EXPECT_TRUE(sawAway) << "the test's own move did not reach the native window";
    }
    ASSERT_EQ(runProgram({"--stop"}), 0);
    target.clear();
    swayCursorTo(800, 500);
    EXPECT_TRUE(lastMoveIs(800, 500)) << "the cursor stayed held after the stop";
}
