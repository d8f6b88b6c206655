// The built program on a real X display: typed into, clicked and closed with xdotool;
// its clicks counted by a separate X client with the server's timestamps.
#include "driver.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace e2e;

namespace {

// Pixel centres of the main window's controls (15 twips to the pixel).
constexpr int IntervalBox[] = {116, 195};
constexpr int StartButton[] = {88, 300};
constexpr int StopButton[] = {192, 300};
constexpr int DoubleClickBox[] = {126, 246};

class AppE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lockDir.isValid());
        program = std::make_unique<Program>(lockDir.path());
        ASSERT_TRUE(program->waitForMainWindow()) << "the main window did not appear";
    }
    void startClicking(const QString& interval)
    {
        program->typeInto(IntervalBox[0], IntervalBox[1], interval);
        program->click(StartButton[0], StartButton[1]);
    }
    // Shows that a message box with this title is up, then closes it with Enter.
    void expectMessageBox(const QString& title)
    {
        ASSERT_NE(waitForWindow(title, 5000), 0u) << title.toStdString();
        pressKey("Return");
        EXPECT_TRUE(windowGone(title));
    }

    QTemporaryDir lockDir;
    std::unique_ptr<Program> program;
};

}  // namespace

TEST_F(AppE2E, ClicksLandWhereTheCursorIsUntilStopped)
{
    ClickTarget target(0, 0, 400, 400);
    ASSERT_TRUE(target.ready());
    startClicking("20");
    movePointer(200, 200);
    QThread::msleep(1000);
    program->click(StopButton[0], StopButton[1]);
    // The stop has been taken once no press comes for several periods.
    const std::optional<int> still = target.pressesOnceStill(150);
    ASSERT_TRUE(still) << "the stop button did not stop clicking";
    const int counted = *still;
    EXPECT_GE(counted, 30) << "about 50 expected in one second at 20 ms";
    EXPECT_LE(counted, 60);
    QThread::msleep(400);
    EXPECT_EQ(target.presses(), counted) << "clicks went on after the stop button";

    // Every press has its release.
    int balance = 0;
    for (const auto& e : target.events())
        balance += e.press ? 1 : -1;
    EXPECT_EQ(balance, 0);
}

// The pictures of the window are the program's own PNGs: showing it loads none of the
// toolkit's image plugins (each with its libraries) to find out what they are.
TEST_F(AppE2E, TheShownWindowLoadedNoImagePlugin)
{
    QFile maps(QString("/proc/%1/maps").arg(program->pid()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    ASSERT_TRUE(mapped.contains("libQt6Gui"));
    for (const char* plugin : {"imageformats/", "libjpeg", "libtiff", "libwebp"})
        EXPECT_FALSE(mapped.contains(plugin)) << plugin << " is loaded";
}

TEST_F(AppE2E, StartButtonIsDisabledWhileClicking)
{
    ClickTarget target(0, 0, 400, 400);
    ASSERT_TRUE(target.ready());
    startClicking("100");
    // A start button that still took clicks would apply the new 5 ms interval.
    startClicking("5");
    movePointer(200, 200);
    QThread::msleep(300);
    target.clear();
    QThread::msleep(1000);
    const int counted = target.presses();
    program->click(StopButton[0], StopButton[1]);
    EXPECT_GE(counted, 7);
    EXPECT_LE(counted, 13) << "the disabled start button took the click";
}

TEST_F(AppE2E, DoubleClickModeMakesTwoClicksPerTick)
{
    ClickTarget target(0, 0, 400, 400);
    ASSERT_TRUE(target.ready());
    program->click(DoubleClickBox[0], DoubleClickBox[1]);
    startClicking("100");
    movePointer(200, 200);
    QThread::msleep(1050);
    program->click(StopButton[0], StopButton[1]);
    QThread::msleep(200);

    std::vector<unsigned long> presses;
    for (const auto& e : target.events())
        if (e.press)
            presses.push_back(e.time);
    ASSERT_GE(presses.size(), 12u);
    // Presses come in pairs: the two of a tick together, the next pair a period later.
    int pairs = 0;
    for (size_t i = 1; i < presses.size(); ++i)
        if (presses[i] - presses[i - 1] <= 10)
            ++pairs, ++i;
    EXPECT_GE(pairs * 2 + 1, int(presses.size()) - 1);
}

TEST_F(AppE2E, EmptyAndOutOfRangeIntervalsAreRefused)
{
    ClickTarget target(0, 0, 400, 400);
    ASSERT_TRUE(target.ready());
    startClicking("");
    expectMessageBox("错误");
    for (const char* bad : {"5001", "0", "abc"}) {
        SCOPED_TRACE(bad);
        startClicking(bad);
        expectMessageBox("范围错误");
    }
    movePointer(200, 200);
    QThread::msleep(300);
    EXPECT_EQ(target.presses(), 0) << "a refused start clicked";
}

TEST_F(AppE2E, SecondCopyIsRefusedAndTheFirstRunsOn)
{
    Program second(lockDir.path());
    ASSERT_NE(waitForWindow("请勿重复运行"), 0u);
    EXPECT_EQ(xdotool({"search", "--onlyvisible", "--name", "^ZorvikPelvanoV4.0$"}).split('\n').size(), 1)
        << "the second copy showed a main window";
    pressKey("Return");
    ASSERT_TRUE(second.process().waitForFinished(5000));
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_EQ(program->process().state(), QProcess::Running);
    EXPECT_NE(waitForWindow("ZorvikPelvanoV4.0", 1000), 0u);
}

TEST_F(AppE2E, ClosingTheMainWindowEndsTheProgram)
{
    xdotool({"windowactivate", "--sync", QString::number(program->window())});
    pressKey("alt+F4");
    ASSERT_TRUE(program->process().waitForFinished(5000));
    EXPECT_EQ(program->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->process().exitCode(), 0);
}

TEST_F(AppE2E, ACrashedCopyDoesNotBlockTheNext)
{
    program->process().kill();
    program->process().waitForFinished(3000);
    Program next(lockDir.path());
    EXPECT_TRUE(next.waitForMainWindow());
    EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", "^请勿重复运行$"}).isEmpty());
}

// Copies started with a runtime folder they cannot write in: a private mount namespace
// mounts it (and, where asked, the cache folder too) read-only, which binds root as well.
class ReadOnlyRuntimeE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "a read-only mount needs root";
        ASSERT_TRUE(runtime.isValid() && cache.isValid() && scripts.isValid());
    }
    // A copy whose runtime folder, and with cacheToo its cache folder, is read-only.
    std::unique_ptr<Program> start(bool cacheToo)
    {
        const QString wrapper = scripts.filePath(cacheToo ? "nothing-writable" : "runtime-read-only");
        QFile script(wrapper);
        script.open(QIODevice::WriteOnly);
        script.write(QString("#!/bin/sh\nexec unshare -m sh -c 'mount --bind -o ro \"$XDG_RUNTIME_DIR\" \"$XDG_RUNTIME_DIR\"%1"
                             " && exec \"$0\"' %2\n")
                         .arg(cacheToo ? " && mount --bind -o ro \"$XDG_CACHE_HOME\" \"$XDG_CACHE_HOME\"" : "",
                              programPath())
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment extra;
        extra.insert("XDG_CACHE_HOME", cache.path());
        return std::make_unique<Program>(runtime.path(), wrapper, extra);
    }
    QTemporaryDir runtime, cache, scripts;
};

TEST_F(ReadOnlyRuntimeE2E, OneCopyRunsAndTheNextAreRefused)
{
    const auto first = start(false);
    ASSERT_TRUE(first->waitForMainWindow());
    for (int copy = 2; copy <= 4; ++copy) {
        SCOPED_TRACE(copy);
        const auto next = start(false);
        ASSERT_NE(waitForWindow("请勿重复运行"), 0u);
        pressKey("Return");
        ASSERT_TRUE(next->process().waitForFinished(5000));
        EXPECT_EQ(next->process().exitCode(), 0);
    }
    EXPECT_EQ(xdotool({"search", "--onlyvisible", "--name", "^ZorvikPelvanoV4.0$"}).split('\n').size(), 1);
    EXPECT_EQ(first->process().state(), QProcess::Running);
}

TEST_F(ReadOnlyRuntimeE2E, NoLockAnywhereRefusesToStartAndSaysWhy)
{
    const auto copy = start(true);
    ASSERT_NE(waitForWindow("无法启动"), 0u) << "no word of why";
    EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", "^ZorvikPelvanoV4.0$"}).isEmpty());
    pressKey("Return");
    ASSERT_TRUE(copy->process().waitForFinished(5000));
    EXPECT_EQ(copy->process().exitCode(), 1);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
