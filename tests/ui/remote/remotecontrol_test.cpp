// The remote control's operations on an in-process main window: the same checks as the
// window's own start, refusals as results instead of message boxes, and the count signal
// held to ten a second. The bus itself is exercised end to end.
#include "clicktimer.h"
#include "desktop.h"
#include "form1.h"
#include "lumobutton.h"
#include "messagebox.h"
#include "mtextbox.h"
#include "recordingtray.h"
#include "remotecontrol.h"
#include "timer.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Recording : InputBackend {
    int clicks = 0;
    void press(MouseButton, bool down) override { clicks += down; }
    void setCursorPos(ScreenPoint) override {}
    ScreenPoint cursorPos() override { return {}; }
    int mouseButtonCount() override { return 3; }
    int screenWidth() override { return 1024; }
    int screenHeight() override { return 768; }
};

class RemoteControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDesktopInput(std::make_unique<Recording>());
        setMsgBoxObserver([this](const QString& text, MsgBoxIcon, const QString&) { boxes << text; });
        form = new Form1;
        form->Load();
        remote = new RemoteControl(*form);
    }
    void TearDown() override
    {
        setMsgBoxObserver({});
        delete form;  // takes the remote control with it
        setDesktopInput(nullptr);
    }

    RecordingTray tray;
    Form1* form = nullptr;
    RemoteControl* remote = nullptr;
    QStringList boxes;
};

struct Refused {
    const char* interval;  // as sent
    const char* inBox;     // what the window's box held
    Refusal::Kind kind;
    const char* text;
};

}  // namespace

TEST_F(RemoteControlTest, RefusesWhatTheStartButtonRefusesWithoutAMessageBox)
{
    const Refused cases[] = {
        {"", "", Refusal::MissingInput, "请输入鼠标点击频率！"},
        {"0", "", Refusal::OutOfRange, "鼠标频率应该设置在1-5000范围内！"},
        {"5001", "10", Refusal::OutOfRange, "鼠标频率应该设置在1-5000范围内！"},
        {"-3", "10", Refusal::OutOfRange, "鼠标频率应该设置在1-5000范围内！"},
        {"abc", "10", Refusal::OutOfRange, "鼠标频率应该设置在1-5000范围内！"},
        {"", "abc", Refusal::OutOfRange, "鼠标频率应该设置在1-5000范围内！"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " / box " + c.inBox);
        form->mTextBox3->setText(c.inBox);
        const auto refusal = remote->startClicking(c.interval);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->kind, c.kind);
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(form->mTextBox3->Text(), c.inBox) << "a refused interval changed the box";
        EXPECT_FALSE(remote->Clicking());
        EXPECT_TRUE(form->lumobutton1->isEnabled());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(remote::errorName(Refusal::MissingInput), remote::InterfaceName + ".Error.MissingInput");
}

TEST_F(RemoteControlTest, StartsWithTheGivenIntervalOrTheBoxes)
{
    EXPECT_FALSE(remote->startClicking("2.5"));
    EXPECT_TRUE(remote->Clicking());
    EXPECT_EQ(remote->Interval(), 2);  // halves go to the even neighbour, as from the box
    EXPECT_EQ(form->mTextBox3->Text(), "2.5");
    EXPECT_FALSE(form->lumobutton1->isEnabled());

    // While clicking, a new interval applies and the count goes on; an empty one keeps the box's.
    form->Timer1_Timer();
    EXPECT_FALSE(remote->startClicking("5000"));
    EXPECT_EQ(remote->Interval(), 5000);
    form->mTextBox3->setText("40");
    EXPECT_FALSE(remote->startClicking(""));
    EXPECT_EQ(remote->Interval(), 40);
    EXPECT_EQ(remote->ClickCount(), 1);

    // A refusal while clicking leaves the engine running as it was.
    EXPECT_TRUE(remote->startClicking("0"));
    EXPECT_TRUE(remote->Clicking());
    EXPECT_EQ(remote->Interval(), 40);

    remote->StopClicking();
    EXPECT_FALSE(remote->Clicking());
    EXPECT_FALSE(remote->Locked());
    EXPECT_TRUE(form->lumobutton1->isEnabled());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(RemoteControlTest, CountSignalIsHeldToTenASecondAndEndsOnTheLastCount)
{
    QSignalSpy counts(remote, &RemoteControl::ClickCountChanged);
    ASSERT_FALSE(remote->startClicking("1"));
    form->Timer1->stop();  // the test tells the counts by hand
    // A burst of ticks with no event loop in between: the first count goes out at once,
    // the others wait for the hold to run down.
    for (int i = 1; i <= 100; ++i)
        emit form->Timer1->fired(i);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 2, 5000);
    EXPECT_EQ(counts.at(1).at(0).toInt(), 100);
    // Nothing more to tell: no further signal.
    QTest::qWait(300);
    EXPECT_EQ(counts.size(), 2);
}

TEST_F(RemoteControlTest, WhileClickingACountHeldBackRidesOnTheNextNewsAndWakesNobodyElse)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, int>> counts;  // when, which
    QObject::connect(remote, &RemoteControl::ClickCountChanged, [&](int count) { counts.emplace_back(clock.nsecsElapsed(), count); });
    int news = 0;
    QObject::connect(form->Timer1, &ClickTimer::fired, [&] { ++news; });
    int wakeups = 0;
    const auto counting = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                           [&] { ++wakeups; });
    // A period that brings each news about when the last signal's hold ends.
    for (const char* interval : {"100", "60"}) {
        SCOPED_TRACE(interval);
        counts.clear();
        ASSERT_FALSE(remote->startClicking(interval));
        QTest::qWait(200);
        news = wakeups = 0;
        QEventLoop loop;
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_LE(wakeups, news + 3) << news << " count news";
        form->StopClicking();
        const int last = form->ClickCount;
        QTRY_VERIFY_WITH_TIMEOUT(!counts.empty() && counts.back().second == last, 1000);
        for (size_t i = 1; i < counts.size(); ++i)
            EXPECT_GE(counts[i].first - counts[i - 1].first, 100'000'000) << "more than ten a second";
        EXPECT_GE(counts.size(), 5u);
        QTest::qWait(150);  // the next run's first count is not held back by this one's last
    }
    QObject::disconnect(counting);
}

TEST_F(RemoteControlTest, LocksToThePointItWritesIntoTheBoxes)
{
    remote->LockToPoint(100, -20);
    EXPECT_EQ(form->mTextBox1->Text(), "100");
    EXPECT_EQ(form->mTextBox2->Text(), "-20");
    EXPECT_TRUE(remote->Locked());
    EXPECT_FALSE(remote->Clicking());
    EXPECT_EQ(tray.balloonCount(), 1) << "the lock image's warning balloon";
    remote->StopClicking();
    EXPECT_FALSE(remote->Locked());
    EXPECT_TRUE(boxes.isEmpty());
}

// An interval the box cannot hold whole (it keeps 32,767 characters) passed the check once
// and then failed the start button's own check, which opened a message box that the caller
// never saw while it waited for a reply.
TEST_F(RemoteControlTest, AnIntervalTooLongForTheBoxIsRefusedWithoutAMessageBox)
{
    form->mTextBox3->setText("10");
    for (const QString& interval : {QString(32767, '0') + "1", QString(RemoteControl::MaxIntervalText, '0') + "1"}) {
        SCOPED_TRACE(interval.size());
        const auto refusal = remote->startClicking(interval);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->kind, Refusal::OutOfRange);
        EXPECT_EQ(refusal->text, "鼠标频率应该设置在1-5000范围内！");
        EXPECT_FALSE(remote->Clicking());
        EXPECT_EQ(form->mTextBox3->Text(), "10");
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_FALSE(remote->startClicking(QString(RemoteControl::MaxIntervalText - 1, '0') + "1"));
}

// A start with choices changes them for its run only: the stored ones come back when it
// stops, and a refused start changes nothing.
TEST_F(RemoteControlTest, ChoicesOfAStartLastForItsRun)
{
    ClickOptions stored;
    stored.pressMs = 20;
    stored.stopAfterSeconds = 60;
    form->setClickOptions(stored);
    StartOverrides overrides;
    overrides.button = MouseButton::Right;
    overrides.hold = true;
    overrides.stopAfterClicks = 5;
    overrides.jitterMs = 3;

    overrides.jitterMs = 11;
    EXPECT_EQ(remote->startClicking("10", overrides)->text, "随机间隔不能大于鼠标点击频率！");
    EXPECT_EQ(form->clickOptions(), stored);
    EXPECT_FALSE(remote->Clicking());

    overrides.jitterMs = 3;
    EXPECT_FALSE(remote->startClicking("10", overrides));
    EXPECT_TRUE(remote->Clicking());
    EXPECT_EQ(form->clickOptions(), overrides.appliedTo(stored));
    EXPECT_EQ(remote->Button(), "right");
    EXPECT_EQ(remote->Kind(), "hold");
    EXPECT_EQ(remote->StopAfterClicks(), 5);
    EXPECT_EQ(remote->StopAfterSeconds(), 60);
    EXPECT_EQ(remote->Jitter(), 3);

    form->StopClicking();
    EXPECT_EQ(form->clickOptions(), stored);
    EXPECT_EQ(remote->Button(), "left");
    EXPECT_TRUE(boxes.isEmpty());
}
