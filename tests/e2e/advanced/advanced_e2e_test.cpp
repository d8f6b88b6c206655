// The "高级设置" choices on the real program, on a private X display and session bus: saved
// through the dialog and found again after a restart, changed for one run from the command
// line, and a remote start the interval box could not hold refused without a message box.
#include "driver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace e2e;

namespace {

const QString Service = "io.github.zorvikpelvano.ZorvikPelvano";
const QString Path = "/io/github/zorvikpelvano/ZorvikPelvano";

// Pixel centres in the main window and in the dialog (15 twips to the pixel).
constexpr int Background[] = {300, 100};
constexpr int RightButtonChoice[] = {170, 24};
constexpr int HoldChoice[] = {245, 56};
constexpr int PressBox[] = {124, 87};
constexpr int ClicksBox[] = {124, 151};
constexpr int SaveButton[] = {156, 384};
constexpr const char* DialogTitle = "高级设置";

QString status(const QString& name)
{
    return statusField(command({"--status"}).out, name);
}

class AdvancedE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lockDir.isValid() && configDir.isValid());
        start();
    }
    void TearDown() override { command({"--stop"}); }
    void start()
    {
        program.reset();
        QProcessEnvironment extra;
        extra.insert("XDG_CONFIG_HOME", configDir.path());
        program = std::make_unique<Program>(lockDir.path(), programPath(), extra);
        ASSERT_TRUE(program->waitForMainWindow()) << "the main window did not appear";
        // The bus name comes a moment after the window.
        ASSERT_TRUE(waitUntil([] { return command({"--status"}).exitCode == 0; }));
    }
    // Right-click on the main window's background, then the menu's one item.
    qulonglong openDialogFromTheMenu()
    {
        xdotool({"mousemove", "--window", QString::number(program->window()), QString::number(Background[0]),
                 QString::number(Background[1])});
        QThread::msleep(80);
        xdotool({"click", "3"});
        QThread::msleep(300);
        pressKey("Down");
        pressKey("Return");
        return waitForWindow(DialogTitle);
    }
    void typeIn(qulonglong window, const int at[2], const QString& text)
    {
        clickInWindow(window, at[0], at[1]);
        QThread::msleep(100);
        pressKey("ctrl+a");
        typeText(text);
    }

    QTemporaryDir lockDir, configDir;
    std::unique_ptr<Program> program;
};

}  // namespace

TEST_F(AdvancedE2E, ChoicesSavedInTheDialogSurviveARestart)
{
    EXPECT_EQ(status("Button"), "left") << "the plain clicker by default";
    const qulonglong dialog = openDialogFromTheMenu();
    ASSERT_NE(dialog, 0u) << "the menu did not open the dialog";
    QThread::msleep(200);
    clickInWindow(dialog, RightButtonChoice[0], RightButtonChoice[1]);
    clickInWindow(dialog, HoldChoice[0], HoldChoice[1]);
    typeIn(dialog, PressBox, "25");
    typeIn(dialog, ClicksBox, "300");
    clickInWindow(dialog, SaveButton[0], SaveButton[1]);
    ASSERT_TRUE(windowGone(DialogTitle)) << "saving did not hide the dialog";
    EXPECT_EQ(status("Button"), "right");

    const QString file = configDir.path() + "/zorvikpelvano/setting.ini";
    ASSERT_TRUE(QFile::exists(file));
    program.reset();  // ends the program
    start();
    const CliRun after = command({"--status"});
    EXPECT_EQ(statusField(after.out, "Button"), "right") << after.out.toStdString();
    EXPECT_EQ(statusField(after.out, "Kind"), "hold");
    EXPECT_EQ(statusField(after.out, "PressMs"), "25");
    EXPECT_EQ(statusField(after.out, "StopAfterClicks"), "300");
    EXPECT_EQ(statusField(after.out, "Jitter"), "0");
}

// The command line's choices hold for the run they start and are not stored.
TEST_F(AdvancedE2E, AStartWithChoicesShowsThemInTheStatusForItsRun)
{
    movePointer(700, 700);  // the bare desktop
    const CliRun start = command({"--start", "--interval", "50", "--button", "right", "--count", "100000",
                                  "--seconds", "600", "--jitter", "7"});
    ASSERT_EQ(start.exitCode, 0) << start.err.toStdString();
    const CliRun during = command({"--status"});
    EXPECT_EQ(statusField(during.out, "Clicking"), "true") << during.out.toStdString();
    EXPECT_EQ(statusField(during.out, "Interval"), "50");
    EXPECT_EQ(statusField(during.out, "Button"), "right");
    EXPECT_EQ(statusField(during.out, "StopAfterClicks"), "100000");
    EXPECT_EQ(statusField(during.out, "StopAfterSeconds"), "600");
    EXPECT_EQ(statusField(during.out, "Jitter"), "7");

    ASSERT_EQ(command({"--stop"}).exitCode, 0);
    EXPECT_TRUE(waitUntil([] { return status("Button") == "left"; })) << "the run's choices outlived it";
    EXPECT_FALSE(QFile::exists(configDir.path() + "/zorvikpelvano/setting.ini")) << "a run's choices were stored";

    const CliRun jitter = command({"--start", "--interval", "5", "--jitter", "6"});
    EXPECT_EQ(jitter.exitCode, 1);
    EXPECT_TRUE(jitter.err.contains("随机间隔不能大于鼠标点击频率！")) << jitter.err.toStdString();
    EXPECT_EQ(status("Clicking"), "false");
}

// The box keeps 32,767 characters: an interval one longer once passed the first check,
// failed the second inside the window and opened a box that held the reply back.
TEST_F(AdvancedE2E, ARemoteStartWithAnOverlongIntervalIsRefusedAtOnceWithoutABox)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, "StartClicking");
    call << QString(32767, '0') + "1";
    QElapsedTimer clock;
    clock.start();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), Service + ".Error.OutOfRange");
    EXPECT_EQ(reply.errorMessage(), "鼠标频率应该设置在1-5000范围内！");
    QThread::msleep(500);
    EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", "^(错误|范围错误)$"}).isEmpty()) << "a message box came up";

    QDBusMessage with = QDBusMessage::createMethodCall(Service, Path, Service, "StartClickingWith");
    with << QString("10") << QVariantMap{{"count", QString("many")}};
    const QDBusMessage refused = QDBusConnection::sessionBus().call(with, QDBus::Block, 5000);
    EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(status("Clicking"), "false");
}

// Screens left of or above the primary one have negative coordinates.
TEST_F(AdvancedE2E, TheLockTakesNegativeCoordinates)
{
    const CliRun lock = command({"--lock", "-5", "-5"});
    ASSERT_EQ(lock.exitCode, 0) << lock.err.toStdString();
    EXPECT_EQ(status("Locked"), "true");
    const CliRun interval = command({"--start", "--interval", "-5"});
    EXPECT_EQ(interval.exitCode, 1);
    EXPECT_TRUE(interval.err.contains("鼠标频率应该设置在1-5000范围内！")) << interval.err.toStdString();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
