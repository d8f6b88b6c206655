// The floating box in-process: its memory bar against meminfo files, its popup rule and
// its fixed texts.
#include "form6.h"
#include "progressbar.h"
#include "timer.h"
#include "widgets.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

namespace {

std::string fakeMeminfo(uint64_t totalKiB, uint64_t availableKiB)
{
    const std::string path = testing::TempDir() + "/meminfo_" + std::to_string(totalKiB);
    std::ofstream(path) << "MemTotal:       " << totalKiB << " kB\nMemFree:  10 kB\nMemAvailable:   " << availableKiB
                        << " kB\nBuffers: 5 kB\n";
    return path;
}

}  // namespace

TEST(Form6, MemoryBarCountsMiBSoThatLargeMemoriesFitAndThePercentageHolds)
{
    struct Case {
        uint64_t totalKiB, availableKiB;
        int max, value;
        const char* shown;
    };
    const uint64_t GiB = 1024 * 1024;  // in KiB
    const Case cases[] = {
        {1 * GiB, GiB * 3 / 4, 1024, 256, "25%"},
        {4 * GiB, 2 * GiB, 4096, 2048, "50%"},
        {64 * GiB, 16 * GiB, 65536, 49152, "75%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        Form6 box(fakeMeminfo(c.totalKiB, c.availableKiB));
        box.Load();
        EXPECT_EQ(box.ProgressBar1->Min(), 0);
        EXPECT_EQ(box.ProgressBar1->Max(), c.max);
        EXPECT_EQ(box.ProgressBar1->Value(), c.value);
        EXPECT_EQ(box.ProgressBar1->shownText(), c.shown);
        EXPECT_TRUE(box.Timer1->Enabled());
        EXPECT_EQ(box.Timer1->Interval(), 100);
    }
}

TEST(Form6, MemoryTickFollowsTheFileAndAMissingFileLeavesTheBar)
{
    const std::string path = fakeMeminfo(8 * 1024 * 1024, 8 * 1024 * 1024);
    Form6 box(path);
    box.Load();
    EXPECT_EQ(box.ProgressBar1->Value(), 0);
    std::ofstream(path) << "MemTotal: 8388608 kB\nMemAvailable: 2097152 kB\n";
    // Hidden, nobody sees the bar and it is not read; shown, it is read at once and on its own timer.
    QTest::qWait(300);
    EXPECT_EQ(box.ProgressBar1->Value(), 0);
    int atSight = -1;  // the bar the moment the box can be seen, before any tick
    QObject::connect(&box, &Form::seenChanged, [&](bool seen) {
        if (seen && atSight < 0)
            atSight = box.ProgressBar1->Value();
    });
    box.Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isSeen(); }, 5000));
    EXPECT_EQ(atSight, 6144);
    std::ofstream(path) << "MemTotal: 8388608 kB\nMemAvailable: 4194304 kB\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.ProgressBar1->Value() == 4096; }, 5000));
    box.Hide();
    std::ofstream(path) << "MemTotal: 8388608 kB\nMemAvailable: 1048576 kB\n";
    QTest::qWait(300);
    EXPECT_EQ(box.ProgressBar1->Value(), 4096);
    // Covered by other windows it is not read either; uncovered, at once.
    box.Show();
    box.setCovered(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isVisible() && !box.isSeen(); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(box.ProgressBar1->Value(), 4096);
    box.setCovered(false);
    EXPECT_EQ(box.ProgressBar1->Value(), 7168);

    Form6 blind(testing::TempDir() + "/no_such_meminfo");
    blind.Load();
    blind.Timer1_Timer();
    EXPECT_EQ(blind.ProgressBar1->Max(), 100);  // the stored defaults stay
    EXPECT_EQ(blind.ProgressBar1->Value(), 50);
}

namespace {

// The interface thread's wake-ups while it has nothing else to do: each blocking wait it
// comes out of.
int wakeupsDuring(int ms)
{
    int wakeups = 0;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    const auto counting = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++wakeups; });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);
    return wakeups - 1;  // the wait's own end
}

}  // namespace

TEST(Form6, AMemoryTickThatShowsNothingNewWakesNobodyAndAChangeShowsWithinTicks)
{
    const std::string path = fakeMeminfo(8 * 1024 * 1024, 6 * 1024 * 1024);
    Form6 box(path);
    box.Load();
    box.Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isSeen(); }, 5000));
    QTest::qWait(300);  // the first reading handed over
    ASSERT_EQ(box.ProgressBar1->Value(), 2048);
    // Ten ticks of the same figure.
    EXPECT_LE(wakeupsDuring(1000), 2);
    // Less than a MiB more in use shows nothing new either; a whole MiB does, at the next ticks.
    std::ofstream(path) << "MemTotal: 8388608 kB\nMemAvailable: " << 6 * 1024 * 1024 - 1000 << " kB\n";
    EXPECT_LE(wakeupsDuring(1000), 2);
    EXPECT_EQ(box.ProgressBar1->Value(), 2048);
    std::ofstream(path) << "MemTotal: 8388608 kB\nMemAvailable: " << 6 * 1024 * 1024 - 1024 << " kB\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.ProgressBar1->Value() == 2049; }, 1000));
    // Hidden, the reading stops with its thread.
    box.Hide();
    std::ofstream(path) << "MemTotal: 8388608 kB\nMemAvailable: 2097152 kB\n";
    QTest::qWait(300);
    EXPECT_EQ(box.ProgressBar1->Value(), 2049);
}

TEST(Form6, WindowTextsAndStoredBar)
{
    Form6 box;
    box.Load();
    EXPECT_EQ(box.windowTitle(), "悬浮框");
    EXPECT_EQ(box.size(), QSize(213, 92));
    EXPECT_TRUE(box.windowFlags() & Qt::Tool);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NEAR(box.windowOpacity(), 200.0 / 255.0, 0.002);
    EXPECT_EQ(box.Label1->Caption(), "屏幕解析度是800 * 800");  // the offscreen screen
    EXPECT_EQ(box.Label2->Caption(), "");
    EXPECT_EQ(box.Label3->Caption(), "");
    EXPECT_EQ(box.Image1->toolTip(), "开始点击");
    EXPECT_EQ(box.Image2->toolTip(), "停止点击/解锁");
    EXPECT_EQ(box.ProgressBar1->Theme(), 7);
    EXPECT_EQ(box.ProgressBar1->TextStyle(), 2);
    EXPECT_EQ(box.ProgressBar1->Text(), "ProgressBar1");
    EXPECT_EQ(box.ProgressBar1->TextFont().charset, 134);
    EXPECT_EQ(box.menu->title(), "菜单");
    EXPECT_EQ(box.main->text(), "返回主界面");
    EXPECT_EQ(box.exit->text(), "退出");
}

TEST(Form6, RightReleaseOverBackgroundAndTheFirstTwoLabelsOpensTheMenu)
{
    Form6 box;
    box.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    struct Case {
        QWidget* source;
        QPoint at;  // inside the source
        Qt::MouseButton button;
        bool opens;
    };
    const QPoint background(5, 60);  // left of the start picture, only the frame is there
    ASSERT_EQ(box.childAt(background), nullptr);
    const Case cases[] = {
        {&box, background, Qt::RightButton, true},   {&box, background, Qt::LeftButton, false},
        {box.Label1, {5, 5}, Qt::RightButton, true}, {box.Label1, {5, 5}, Qt::LeftButton, false},
        {box.Label2, {5, 5}, Qt::RightButton, true}, {box.Label2, {5, 5}, Qt::MiddleButton, false},
        {box.Label3, {5, 5}, Qt::RightButton, false}, {box.Image1, {5, 5}, Qt::RightButton, false},
        {box.Image2, {5, 5}, Qt::RightButton, false}, {box.ProgressBar1, {5, 5}, Qt::RightButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source->objectName().toStdString() + " button " + std::to_string(int(c.button)));
        QTest::mouseClick(c.source, c.button, {}, c.at);
        EXPECT_EQ(box.menu->isVisible(), c.opens);
        box.menu->hide();
    }
}

TEST(Form6, PicturesAndReturnAskTheMainWindow)
{
    Form6 box;
    box.Show();
    QSignalSpy start(&box, &Form6::StartClickingRequested);
    QSignalSpy stop(&box, &Form6::StopClickingRequested);
    QSignalSpy back(&box, &Form6::MainWindowRequested);
    QTest::mouseClick(box.Image1, Qt::LeftButton);
    QTest::mouseClick(box.Image2, Qt::LeftButton);
    EXPECT_EQ(start.size(), 1);
    EXPECT_EQ(stop.size(), 1);
    box.main->trigger();
    EXPECT_EQ(back.size(), 1);
    EXPECT_FALSE(box.isVisible());
}
