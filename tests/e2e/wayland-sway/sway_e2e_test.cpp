// The built program on XWayland in a headless sway desktop, with no input backend forced: its
// clicks and its cursor lock must reach a native Wayland window (pressprinter), which no X11
// path can. The program is driven through its command line, as the full-screen native window
// covers it; the pointer is moved away through sway itself.
#include "driver.h"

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

int command(const QStringList& args)
{
    return run(programPath(), args);
}

// Puts sway's cursor on a point, as a hand on a mouse would.
void swayCursorTo(int x, int y)
{
    run("swaymsg", {"seat", "-", "cursor", "set", QString::number(x), QString::number(y)});
}

// The native client the clicks land on, and what it printed.
class PressPrinter {
public:
    struct Line {
        char kind;  // 'P' press, 'R' release, 'M' move
        int button = 0, x = 0, y = 0;
    };
    PressPrinter()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "wayland");
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationDirPath() + "/pressprinter", {});
    }
    ~PressPrinter()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool waitReady() { return waitUntil([this] { read(); return ready_; }, 20000); }
    const std::vector<Line>& lines() { read(); return lines_; }
    int count(char kind)
    {
        read();
        return int(std::count_if(lines_.begin(), lines_.end(), [kind](const Line& l) { return l.kind == kind; }));
    }
    void clear() { read(); lines_.clear(); }

private:
    void read()
    {
        process_.waitForReadyRead(20);
        pending_ += process_.readAllStandardOutput();
        int end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            const QList<QByteArray> f = pending_.left(end).split(' ');
            pending_.remove(0, end + 1);
            if (f[0] == "ready")
                ready_ = true;
            else if (f[0] == "P" && f.size() == 5)
                lines_.push_back({'P', f[2].toInt(), f[3].toInt(), f[4].toInt()});
            else if (f[0] == "R" && f.size() == 3)
                lines_.push_back({'R', f[2].toInt()});
            else if (f[0] == "M" && f.size() == 3)
                lines_.push_back({'M', 0, f[1].toInt(), f[2].toInt()});
        }
    }
    QProcess process_;
    QByteArray pending_;
    std::vector<Line> lines_;
    bool ready_ = false;
};

class SwayE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lockDir.isValid());
        QProcessEnvironment env;
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("ZORVIKPELVANO_INPUT", "");  // the program must choose by itself
        // The program gets a runtime folder of its own (for its lock), so the compositor's
        // socket is named by its full path.
        env.insert("WAYLAND_DISPLAY", qEnvironmentVariable("XDG_RUNTIME_DIR") + "/" + qEnvironmentVariable("WAYLAND_DISPLAY"));
        program = std::make_unique<Program>(lockDir.path(), programPath(), env);
        ASSERT_TRUE(program->waitForMainWindow()) << "the main window did not appear on XWayland";
        ASSERT_TRUE(target.waitReady()) << "the native window did not come up";
    }
    void TearDown() override { command({"--stop"}); }

    QTemporaryDir lockDir;
    std::unique_ptr<Program> program;
    PressPrinter target;
};

}  // namespace

TEST_F(SwayE2E, ClicksAtTenMillisecondsReachANativeWindowWhereTheCursorIs)
{
    swayCursorTo(640, 400);
    ASSERT_EQ(command({"--start", "--interval", "10"}), 0);
    EXPECT_TRUE(waitUntil([this] { return target.count('P') >= 30; }, 20000))
        << target.count('P') << " presses reached the native window";
    ASSERT_EQ(command({"--stop"}), 0);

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

TEST_F(SwayE2E, TheLockBringsTheCursorBackToTheTypedPoint)
{
    swayCursorTo(100, 100);
    ASSERT_EQ(command({"--lock", "300", "200"}), 0);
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
    ASSERT_EQ(command({"--stop"}), 0);
    target.clear();
    swayCursorTo(800, 500);
    EXPECT_TRUE(lastMoveIs(800, 500)) << "the cursor stayed held after the stop";
}
