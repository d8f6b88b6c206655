// The X11 backend on the display of $DISPLAY (Xvfb: 1280 x 1024, a three-button mouse).
#include "driver.h"
#include "x11/x11input.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

TEST(X11Input, ScreenAndMouseOfTheServer)
{
    X11Input input;
    EXPECT_EQ(input.screenWidth(), 1280);
    EXPECT_EQ(input.screenHeight(), 1024);
    EXPECT_EQ(input.mouseButtonCount(), 3);  // Xvfb's mouse; XTest's device does not count
}

TEST(X11Input, CursorMovesAndStaysOnTheScreen)
{
    X11Input input;
    const std::pair<ScreenPoint, ScreenPoint> cases[] = {
        {{100, 200}, {100, 200}},
        {{0, 0}, {0, 0}},
        {{-50, 5000}, {0, 1023}},
        {{99999, -1}, {1279, 0}},
    };
    for (const auto& [asked, got] : cases) {
        SCOPED_TRACE(asked.x);
        input.setCursorPos(asked);
        EXPECT_EQ(input.cursorPos(), got);
    }
}

TEST(X11Input, RecentCursorPositionIsAtMostOneQuestionOld)
{
    X11Input input;
    input.setCursorPos({10, 20});
    EXPECT_EQ(input.recentCursorPos(), (ScreenPoint{10, 20}));  // the first call waits for its answer
    input.setCursorPos({30, 40});
    EXPECT_EQ(input.recentCursorPos(), (ScreenPoint{10, 20}));  // asked before the move
    EXPECT_EQ(input.recentCursorPos(), (ScreenPoint{30, 40}));
    input.setCursorPos({50, 60});
    EXPECT_EQ(input.cursorPos(), (ScreenPoint{50, 60}));  // the waiting query is always current
    EXPECT_EQ(input.recentCursorPos(), (ScreenPoint{30, 40}));
    EXPECT_EQ(input.recentCursorPos(), (ScreenPoint{50, 60}));
}

TEST(X11Input, LeftClickLandsUnderTheCursor)
{
    e2e::ClickTarget target(0, 0, 300, 300);
    ASSERT_TRUE(target.ready());
    X11Input input;
    input.setCursorPos({150, 150});
    for (int i = 0; i < 5; ++i)
        input.leftClick();
    QThread::msleep(200);
    EXPECT_EQ(target.presses(), 5);
    EXPECT_EQ(target.events().size(), 10u);  // each press with its release
}

// Clicks sent ahead all go in one write and wait in the server, each for its own moment: the
// server stamps them that far apart (its clock counts whole milliseconds), never sooner.
TEST(X11Input, ClicksSentAheadComeAtTheirMoments)
{
    e2e::ClickTarget target(0, 0, 300, 300);
    ASSERT_TRUE(target.ready());
    X11Input input;
    input.setCursorPos({150, 150});
    ASSERT_TRUE(input.beginAhead());
    const auto now = std::chrono::steady_clock::now();
    input.leftClick();
    input.waitUntil(now + std::chrono::milliseconds(100));
    input.leftClick();
    input.waitUntil(now + std::chrono::milliseconds(250));
    input.leftClick();
    input.sendAhead();
    ASSERT_TRUE(e2e::waitUntil([&] { return target.presses() == 3; }, 5000)) << target.presses();
    std::vector<unsigned long> pressed;
    for (const auto& event : target.events())
        if (event.press)
            pressed.push_back(event.time);
    ASSERT_EQ(pressed.size(), 3u);
    EXPECT_GE(pressed[1] - pressed[0], 99u);
    EXPECT_GE(pressed[2] - pressed[1], 149u);
    input.leftClick();  // and after the run, at once again
    EXPECT_TRUE(e2e::waitUntil([&] { return target.presses() == 4; }, 5000));
}

// Xvfb on a free display of its own, ready once it has said which (it says so when it
// takes connections).
class PrivateServer {
public:
    PrivateServer()
    {
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        ready_ = e2e::waitUntil([&] {
            server_.waitForReadyRead(100);
            return server_.canReadLine() || server_.state() == QProcess::NotRunning;
        }, 10000) && server_.canReadLine();
        if (ready_)
            name_ = ":" + QString::fromLatin1(server_.readLine()).trimmed();
    }
    ~PrivateServer() { end(); }
    bool ready() const { return ready_; }
    std::string name() const { return name_.toStdString(); }
    void end()
    {
        server_.kill();
        server_.waitForFinished(5000);
    }

private:
    QString name_;
    QProcess server_;
    bool ready_ = false;
};

// A server that goes away while the clicks go on (a desktop that ends) costs the program no
// signal and no hang: the presses stop being sent. Xlib's own connection would end the
// program on its next use, as Xlib does, so the backend is never closed here.
TEST(X11Input, PressesToAServerThatWentAwayAreDroppedQuietly)
{
    PrivateServer server;
    ASSERT_TRUE(server.ready());
    static X11Input* input = new X11Input(server.name());  // kept: closing would use the dead server
    input->leftClick();
    input->movePointer({10, 10});
    server.end();
    for (int i = 0; i < 3000; ++i) {
        input->leftClick();
        input->press(MouseButton::Right, i % 2 == 0);
    }
    input->movePointer({20, 20});
    SUCCEED();  // reached: no SIGPIPE ended the test
}

TEST(X11Input, NoDisplayIsAnErrorNotACrash)
{
    EXPECT_THROW(X11Input(":4242"), std::runtime_error);
}

// Run on a server started without the XTEST extension (see CMakeLists.txt).
TEST(X11InputWithoutXTest, ReadsTheCursorAndButtonsAndOnlyTheClicksAreGone)
{
    testing::internal::CaptureStderr();
    X11Input input;
    input.setCursorPos({100, 200});
    EXPECT_EQ(input.cursorPos(), (ScreenPoint{100, 200}));
    EXPECT_EQ(input.mouseButtonCount(), 3);
    EXPECT_EQ(input.screenWidth(), 1280);
    input.leftClick();  // unavailable: nothing happens
    input.leftClick();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("XTEST"), std::string::npos) << said;
    EXPECT_EQ(said.find("XTEST"), said.rfind("XTEST")) << "said once: " << said;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
