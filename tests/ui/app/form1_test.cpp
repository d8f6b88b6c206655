// The main window's engine and position display, driven in-process with a recording
// input backend in place of the desktop.
#include "application.h"
#include "checkbox.h"
#include "form6.h"
#include "onsystray.h"
#include "desktop.h"
#include "form1.h"
#include "lumobutton.h"
#include "mtextbox.h"
#include "messagebox.h"
#include "recordingtray.h"
#include "timer.h"
#include "usercontrol1.h"
#include "widgets.h"

#include <QAction>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <gtest/gtest.h>

namespace {

// What a watch on the cursor's moves has to tell, shared with the watches the window holds.
struct MovesNews {
    bool moved = false;
    std::function<void()> waiting;  // the window's call at the next move, while it rests
    int watches = 0;                // watches alive
    void move()
    {
        moved = true;
        if (waiting)
            std::exchange(waiting, {})();
    }
};

struct FakeMoves : PointerMoves {
    explicit FakeMoves(std::shared_ptr<MovesNews> news) : news(std::move(news)) { ++this->news->watches; }
    ~FakeMoves() override { --news->watches; }
    bool takeMoves() override { return std::exchange(news->moved, false); }
    void onNextMove(std::function<void()> moved) override { news->waiting = std::move(moved); }
    std::shared_ptr<MovesNews> news;
};

struct Recording : InputBackend {
    int clicks = 0;
    int renewals = 0;
    bool tellsCursor = true;
    QString limitationText;
    ScreenPoint cursor{512, 384};
    std::vector<QString> presses;  // "down 0", "up 2", ... by MouseButton's number
    void press(MouseButton button, bool down) override
    {
        clicks += down && button == MouseButton::Left;
        presses.push_back(QString("%1 %2").arg(down ? "down" : "up").arg(int(button)));
    }
    int asked = 0;  // questions about the cursor's place
    std::optional<ScreenPoint> knownCursorPos() override
    {
        ++asked;
        return tellsCursor ? std::optional(cursor) : std::nullopt;
    }
    std::shared_ptr<MovesNews> news;  // set: the desktop tells every move
    std::unique_ptr<PointerMoves> watchPointerMoves() override
    {
        return news ? std::make_unique<FakeMoves>(news) : nullptr;
    }
    QString limitation() const override { return limitationText; }
    void renew() override { ++renewals; }
    void lose(const QString& why) { reportLost(why); }
    void setCursorPos(ScreenPoint p) override { cursor = p; }
    ScreenPoint cursorPos() override { return cursor; }
    int buttons = 3;
    int mouseButtonCount() override { return buttons; }
    int screenWidth() override { return 1024; }
    int screenHeight() override { return 768; }
};

struct Shown {
    QString text, title;
    MsgBoxIcon icon;
};

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<Recording>();
        input = backend.get();
        setDesktopInput(std::move(backend));
        setMsgBoxObserver([this](const QString& text, MsgBoxIcon icon, const QString& title) {
            boxes.push_back({text, title, icon});
        });
        form = new Form1;
        form->Load();
    }
    void TearDown() override
    {
        setMsgBoxObserver({});
        // The floating box outlives a main window deleted without unloading (unloading it would
        // end the program): hidden, it leaves the next test's window the only one seen.
        if (Form6* box = FormInstance<Form6>::ifLoaded())
            box->Hide();
        delete form;
        setDesktopInput(nullptr);
    }
    void start(const QString& interval)
    {
        form->mTextBox3->setText(interval);
        form->StartClicking();
    }

    void typePoint(const QString& x, const QString& y)
    {
        form->mTextBox1->setText(x);
        form->mTextBox2->setText(y);
    }

    RecordingTray tray;
    Recording* input = nullptr;
    Form1* form = nullptr;
    std::vector<Shown> boxes;
};

}  // namespace

TEST_F(Form1Test, StartUpState)
{
    EXPECT_EQ(form->Label8->Caption(), "你的鼠标是 3 键鼠标");
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Timer2->Enabled());
    EXPECT_FALSE(form->Timer3->Enabled());
    EXPECT_EQ(form->Check1->Value(), 1);
    for (CheckBox* box : {form->Check2, form->Check3, form->Check4, form->Check5})
        EXPECT_EQ(box->Value(), 0);
    EXPECT_EQ(form->ClickCount, 0);
    EXPECT_EQ(form->UserControl11->Caption(), "Label2");
}

TEST_F(Form1Test, ButtonsAndBoxesCarryTheirStoredProperties)
{
    const std::pair<lumobutton*, const char*> buttons[] = {
        {form->lumobutton1, "开始点击"}, {form->lumobutton2, "停止点击/解锁"}, {form->lumobutton3, "移到该坐标"}};
    for (const auto& [button, caption] : buttons) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(button->Caption(), QString(caption));
        EXPECT_EQ(button->ButtonStyle(), 13);
        EXPECT_EQ(button->Font().family(), "Tahoma");
        EXPECT_DOUBLE_EQ(button->Font().pointSizeF(), 8.25);
    }
    form->Show();
    for (mTextBox* box : {form->mTextBox1, form->mTextBox2, form->mTextBox3}) {
        EXPECT_EQ(box->height(), 22);  // whatever the window asks
        EXPECT_EQ(box->Text(), "");
    }
}

TEST_F(Form1Test, IntervalsAcceptedAndRefused)
{
    struct Case {
        const char* text;
        int interval;  // 0: refused with the range message
    };
    const Case cases[] = {{"1", 1},    {"5000", 5000}, {"2.5", 2}, {"3.5", 4}, {" 10 ", 10},
                          {"0", 0},    {"5001", 0},    {"-3", 0},  {"abc", 0}, {"0.4", 0},
                          {"１０", 10}, {"２．５", 2}, {"－１", 0}};  // a full-width input method's digits
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form->StopClicking();
        boxes.clear();
        start(c.text);
        if (c.interval) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(form->Timer1->Enabled());
            EXPECT_EQ(form->Timer1->Interval(), c.interval);
            EXPECT_FALSE(form->lumobutton1->Enabled());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "鼠标频率应该设置在1-5000范围内！");
            EXPECT_EQ(boxes[0].title, "范围错误");
            EXPECT_EQ(boxes[0].icon, MsgInformation);
            EXPECT_FALSE(form->Timer1->Enabled());
            EXPECT_TRUE(form->lumobutton1->Enabled());
        }
    }
}

TEST_F(Form1Test, EmptyIntervalAsksForOneAndARunningTimerKeepsRunning)
{
    start("");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "请输入鼠标点击频率！");
    EXPECT_EQ(boxes[0].title, "错误");
    EXPECT_FALSE(form->Timer1->Enabled());

    start("40");
    start("abc");  // refused while clicking: the timer keeps its interval
    start("");
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 40);
}

TEST_F(Form1Test, TicksClickOnceOrTwiceAndCountOnce)
{
    form->Timer1_Timer();
    form->Timer1_Timer();
    EXPECT_EQ(input->clicks, 2);
    form->Check5->setValue(1);
    form->Timer1_Timer();
    EXPECT_EQ(input->clicks, 4);
    EXPECT_EQ(form->ClickCount, 3);
    EXPECT_EQ(form->Label9->Caption(), "已点击的次数:3");
}

// Counts the events of the kinds given that reach a widget.
class EventCount : public QObject {
public:
    EventCount(QWidget* widget, std::initializer_list<QEvent::Type> kinds) : kinds_(kinds)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += std::find(kinds_.begin(), kinds_.end(), event->type()) != kinds_.end();
        return false;
    }

private:
    std::vector<QEvent::Type> kinds_;
};

// While clicking the count changes thirty times a second: each change repaints the count
// label alone, with no layout pass and nothing of the window beneath it, and news of an
// unchanged count repaints nothing.
TEST_F(Form1Test, ANewCountRepaintsOnlyItsLabel)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTest::qWait(100);  // the first paints of the window are over
    const QRect placed = form->Label9->geometry();
    EventCount onWindow(form, {QEvent::Paint, QEvent::LayoutRequest});
    EventCount onLabel(form->Label9, {QEvent::Paint});
    for (int i = 0; i < 3; ++i) {
        const int painted = onLabel.count;
        form->Timer1_Fired(i + 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return onLabel.count > painted; }, 2000)) << i;
        QTest::qWait(40);  // a frame, for anything else the change would bring
    }
    EXPECT_EQ(form->Label9->Caption(), "已点击的次数:3");
    EXPECT_EQ(onWindow.count, 0);
    EXPECT_EQ(form->Label9->geometry(), placed);
    const int painted = onLabel.count;
    form->Timer1_Fired(3);
    QTest::qWait(60);
    EXPECT_EQ(onLabel.count, painted);
    EXPECT_EQ(onWindow.count, 0);
}

// The count's news comes no sooner than a frame after the last was shown, so the label shows
// each at once: a label holding one back for its frame would wake this thread twice per caption.
TEST_F(Form1Test, EachCountNewsAtAFastRateIsShownAtOnce)
{
    QTimer* frameWait = form->Label9->findChild<QTimer*>();
    ASSERT_NE(frameWait, nullptr);
    int heldBack = 0;
    QObject::connect(frameWait, &QTimer::timeout, [&] { ++heldBack; });
    QSignalSpy news(form->Timer1, &ClickTimer::fired);
    start("1");
    QTest::qWait(700);
    form->StopClicking();
    EXPECT_GE(news.count(), 5);
    EXPECT_LE(news.count(), 1 + 700 / 33);
    EXPECT_EQ(heldBack, 0);
    EXPECT_EQ(form->Label9->Caption(), QString("已点击的次数:%1").arg(form->ClickCount));
    QTest::qWait(50);  // the last count, a frame later at most
    EXPECT_EQ(form->Label9->text(), form->Label9->Caption());
}

// However soon or late the stop comes after a start, the count equals the clicks made, and
// the label shows it within a frame.
TEST_F(Form1Test, AtEveryStopTheCountShownIsTheClicksMade)
{
    for (const int runMs : {0, 3, 20, 45, 150}) {
        start("1");
        QTest::qWait(runMs);
        form->StopClicking();
        QTest::qWait(40);  // the presses the clicking thread handed on before the stop; a frame
        EXPECT_EQ(form->ClickCount, input->clicks) << runMs;
        // Before the first click the label is still blank.
        const QString shown = input->clicks == 0 ? QString() : QString("已点击的次数:%1").arg(input->clicks);
        EXPECT_EQ(form->Label9->Caption(), shown) << runMs;
        // The label draws a caption at most once a frame; the last one follows within one,
        // later on a busy machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Label9->text() == shown; }, 2000))
            << runMs << ": " << form->Label9->text().toStdString() << " shown for " << shown.toStdString();
    }
    EXPECT_GT(input->clicks, 0);
}

TEST_F(Form1Test, StopThenStartContinuesTheCount)
{
    start("5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ClickCount >= 3; }, 2000));
    form->StopClicking();
    const int counted = form->ClickCount;
    EXPECT_GE(counted, 3);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->lumobutton1->Enabled());
    QTest::qWait(30);
    EXPECT_EQ(form->ClickCount, counted);  // stopped means no more ticks

    start("5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ClickCount > counted; }, 2000));
    EXPECT_GT(form->ClickCount, counted);
    form->StopClicking();
    QTest::qWait(10);  // presses the clicking thread handed on before the stop
    EXPECT_EQ(input->clicks, form->ClickCount);
}

TEST_F(Form1Test, StopEndsTheLockAndOnlyEnablesStartWhenStopped)
{
    form->Timer3->setEnabled(true);
    form->StopClicking();
    EXPECT_FALSE(form->Timer3->Enabled());
    EXPECT_TRUE(form->lumobutton1->Enabled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Form1Test, CountStopsAtTheLargest32BitValueWhileClicksGoOn)
{
    form->ClickCount = INT32_MAX - 1;
    form->Timer1_Timer();
    form->Timer1_Timer();
    EXPECT_EQ(form->ClickCount, INT32_MAX);
    EXPECT_EQ(form->Label9->Caption(), "已点击的次数:2147483647");
    EXPECT_EQ(input->clicks, 2);
}

TEST_F(Form1Test, PositionDisplayFollowsTheCursorAndCheck1)
{
    form->Show();
    form->Timer2_Timer();
    EXPECT_EQ(form->Label1->Caption(), "X: 512 Y: 384");
    input->cursor = {7, -3};
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Label1->Caption() == "X: 7 Y: -3"; }, 1000));
    EXPECT_EQ(form->Label1->Caption(), "X: 7 Y: -3");

    form->Check1->setValue(0);
    EXPECT_FALSE(form->Timer2->Enabled());
    EXPECT_FALSE(form->Label1->isVisible());
    form->Check1->setValue(1);
    EXPECT_TRUE(form->Timer2->Enabled());
    EXPECT_TRUE(form->Label1->isVisible());
}

TEST_F(Form1Test, MoveButtonMovesOnceOrAsksForThePoint)
{
    struct Case {
        const char* x;
        const char* y;
        ScreenPoint moved;  // where the cursor ends up
        bool asked;         // the message for a missing point
    };
    const Case cases[] = {
        {"100", "200", {100, 200}, false}, {"12.5", "13.5", {12, 14}, false}, {" 7 ", "-4", {7, -4}, false},
        {"", "200", {1, 1}, true},         {"100", "", {1, 1}, true},         {"", "", {1, 1}, true},
        {"abc", "5", {1, 1}, false},       {"5", "1e12", {1, 1}, false},  // no number: the cursor stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + "," + c.y);
        input->cursor = {1, 1};
        boxes.clear();
        typePoint(c.x, c.y);
        form->lumobutton3->Click();
        EXPECT_EQ(input->cursor, c.moved);
        ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(boxes[0].text, "请输入鼠标点击的坐标！");
            EXPECT_EQ(boxes[0].title, "错误");
            EXPECT_EQ(boxes[0].icon, MsgInformation);
        }
        EXPECT_FALSE(form->Timer3->Enabled());  // a move never locks
    }
}

TEST_F(Form1Test, LockNeedsBothBoxesAndWarnsOnce)
{
    const std::pair<const char*, const char*> missing[] = {{"", "200"}, {"100", ""}, {"", ""}};
    for (const auto& [x, y] : missing) {
        boxes.clear();
        typePoint(x, y);
        form->Image3->Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "请输入鼠标点击的坐标！");
        EXPECT_EQ(boxes[0].title, "错误");
        EXPECT_FALSE(form->Timer3->Enabled());
        EXPECT_EQ(tray.shownCount(), 0);
    }

    boxes.clear();
    typePoint("100", "200");
    form->Image3->Click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(form->Timer3->Enabled());
    EXPECT_EQ(form->Timer3->Interval(), 50);
    EXPECT_EQ(input->cursor, (ScreenPoint{512, 384}));  // the first tick moves it, not the lock
    ASSERT_EQ(tray.shownCount(), 1);
    const RecordingTray::Icon* icon = tray.shown()[0];
    EXPECT_EQ(icon->tip, "PelvanoV3.0");
    ASSERT_EQ(icon->balloons.size(), 1u);
    EXPECT_EQ(icon->balloons[0].title, "温馨提示");
    EXPECT_EQ(icon->balloons[0].text, "您已锁定鼠标，为了防止鼠标丢失请务必设置好热键！");

    form->StopClicking();
    form->Image3->Click();  // locks again, but the window has had its balloon
    EXPECT_TRUE(form->Timer3->Enabled());
    EXPECT_EQ(tray.balloonCount(), 1);
    EXPECT_EQ(tray.shownCount(), 1);
}

TEST_F(Form1Test, LockTicksReadTheBoxesAfreshAndOnlyStopUnlocks)
{
    struct Step {
        const char* x;
        const char* y;
        ScreenPoint held;
    };
    const Step steps[] = {
        {"100", "200", {100, 200}}, {"12.5", "200", {12, 200}}, {"13.5", "200", {14, 200}},
        {"13.5", "7", {14, 7}},     {"abc", "9", {14, 7}},      // no number: the tick is skipped
        {"", "9", {14, 7}},         {"30", "40", {30, 40}},     // and the lock goes on
    };
    typePoint("100", "200");
    form->LockToPoint(form, "PelvanoV3.0");
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.x) + "," + s.y);
        typePoint(s.x, s.y);
        form->Timer3_Timer();
        EXPECT_EQ(input->cursor, s.held);
        EXPECT_TRUE(form->Timer3->Enabled());
    }
    EXPECT_TRUE(boxes.empty());
    form->StopClicking();
    EXPECT_FALSE(form->Timer3->Enabled());
}

TEST_F(Form1Test, LockHoldsTheCursorOnItsOwnTimer)
{
    typePoint("100", "200");
    form->LockToPoint(form, "PelvanoV3.0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->cursor == ScreenPoint{100, 200}; }, 5000));
    input->cursor = {900, 700};  // the user pulls the mouse away
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->cursor == ScreenPoint{100, 200}; }, 5000));
    form->mTextBox2->setText("250");  // edited during the lock
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->cursor == ScreenPoint{100, 250}; }, 5000));

    form->StopClicking();
    input->cursor = {900, 700};
    QTest::qWait(200);  // four lock periods: an unlocked cursor stays where it was put
    EXPECT_EQ(input->cursor, (ScreenPoint{900, 700}));
}

// A desktop whose moves the clicking thread may make itself.
struct ThreadedMoves : Recording {
    std::atomic<int> moves{0};
    std::atomic<int> lastX{0}, lastY{0};
    bool pressesFromAnyThread() const override { return true; }
    void movePointer(ScreenPoint p) override
    {
        lastX = p.x;
        lastY = p.y;
        ++moves;
    }
};

TEST_F(Form1Test, TheLockHoldsThePointWhileThisThreadIsBusy)
{
    auto backend = std::make_unique<ThreadedMoves>();
    ThreadedMoves* desktop = backend.get();
    setDesktopInput(std::move(backend));
    input = nullptr;
    typePoint("100", "200");
    form->LockToPoint(form, "PelvanoV3.0");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // no event of this thread runs
    EXPECT_GE(desktop->moves.load(), 3);
    EXPECT_EQ(desktop->lastX.load(), 100);
    EXPECT_EQ(desktop->lastY.load(), 200);
    form->StopClicking();  // returns after a move under way
    const int atStop = desktop->moves.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(desktop->moves.load(), atStop);
}

TEST_F(Form1Test, TrayOptionSwapsTheWindowForTheIconAndADoubleClickBringsItBack)
{
    form->Show();
    EXPECT_EQ(form->OnSystray1->ToolTipText(), "Pelvano");
    EXPECT_EQ(tray.shownCount(), 0);
    form->Check3->setValue(1);
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(tray.shownCount(), 1);
    RecordingTray::Icon* icon = const_cast<RecordingTray::Icon*>(tray.shown()[0]);
    EXPECT_EQ(icon->tip, "Pelvano");
    EXPECT_EQ(icon->picture.pixmap(32, 32).toImage(), form->windowIcon().pixmap(32, 32).toImage());

    emit icon->rightClicked();  // a right click changes nothing
    EXPECT_FALSE(form->isVisible());
    emit icon->doubleClicked();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Check3->Value(), 0);
    EXPECT_EQ(tray.shownCount(), 0);
}

TEST_F(Form1Test, WithoutANotificationAreaTheTrayOptionKeepsTheWindowAndSaysWhyOnce)
{
    form->Show();
    tray.hostPresent = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        form->Check3->setValue(1);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->Check3->Value(), 0);
        EXPECT_EQ(tray.shownCount(), 0);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "无法最小化到托盘");
    EXPECT_TRUE(boxes[0].text.contains("通知区域"));

    tray.hostPresent = true;  // a host that came later is used
    form->Check3->setValue(1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(tray.shownCount(), 1);
}

TEST_F(Form1Test, TheWindowComesBackWhenTheNotificationAreaGoesAway)
{
    form->Show();
    form->Check3->setValue(1);
    ASSERT_FALSE(form->isVisible());
    tray.hostPresent = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    EXPECT_EQ(form->Check3->Value(), 0);
    EXPECT_EQ(tray.shownCount(), 0);
}

TEST_F(Form1Test, FloatingBoxIsFilledWhileHiddenAndStandsInForTheMainWindow)
{
    form->Show();
    form->Timer2_Timer();  // the first write loads the box, hidden
    Form6* box = FormInstance<Form6>::ifLoaded();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->Label2->Caption(), "X: 512 Y: 384");
    form->Timer1_Timer();
    EXPECT_EQ(box->Label3->Caption(), "已点击的次数:1");
    EXPECT_EQ(box->Label3->Caption(), form->Label9->Caption());

    form->Check4->setValue(1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(box->isVisible());

    form->mTextBox3->setText("20");
    QTest::mouseClick(box->Image1, Qt::LeftButton);  // the main window's engine, while hidden
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 20);
    form->Timer3->setEnabled(true);
    QTest::mouseClick(box->Image2, Qt::LeftButton);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Timer3->Enabled());

    box->main->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(form->Check4->Value(), 0);
}

TEST_F(Form1Test, APositionDisplayOffFreezesTheBoxsPositionText)
{
    form->Show();  // a label someone can see
    form->Timer2_Timer();
    Form6* box = FormInstance<Form6>::ifLoaded();
    ASSERT_NE(box, nullptr);
    form->Check1->setValue(0);
    input->cursor = {1, 2};
    QTest::qWait(150);  // three position periods: the display is off
    EXPECT_EQ(box->Label2->Caption(), "X: 512 Y: 384");
    form->Check1->setValue(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->Label2->Caption() == "X: 1 Y: 2"; }, 5000));
}

// Nobody can see a position label while the main window is hidden or covered and the
// floating box is not shown: the position tick asks the desktop nothing. The moment one
// can be seen again, it shows where the cursor is, without waiting for a tick.
TEST_F(Form1Test, UnseenPositionLabelsCostNothingAndAreRightTheMomentTheyAreSeen)
{
    std::vector<QString> atSight;  // the window's and the box's text the moment one is seen
    auto recordSight = [&](bool seen) {
        if (seen)
            atSight.push_back(form->Label1->Caption() + " | " + form->floatingBox().Label2->Caption());
    };
    QObject::connect(form, &Form::seenChanged, recordSight);
    QObject::connect(&form->floatingBox(), &Form::seenChanged, form, recordSight);  // the box outlives this test
    auto seenBy = [&](Form* window) { return QTest::qWaitFor([&] { return window->isSeen(); }, 5000); };
    auto asksNothingFor = [&](int ms) {
        const int asked = input->asked;
        QTest::qWait(ms);
        return input->asked == asked;
    };

    form->Show();
    ASSERT_TRUE(seenBy(form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->asked > 2; }, 2000)) << "no ticks while seen";
    form->Hide();
    EXPECT_TRUE(asksNothingFor(250));
    input->cursor = {33, 44};
    form->Show();
    ASSERT_TRUE(seenBy(form));
    form->setCovered(true);
    EXPECT_TRUE(asksNothingFor(250));
    input->cursor = {55, 66};
    form->setCovered(false);
    form->Check4->setValue(1);  // the floating box stands in for the hidden window
    input->cursor = {77, 88};
    ASSERT_TRUE(seenBy(&form->floatingBox()));
    EXPECT_EQ(atSight, (std::vector<QString>{"X: 512 Y: 384 | X: 512 Y: 384", "X: 33 Y: 44 | X: 33 Y: 44",
                                            "X: 55 Y: 66 | X: 55 Y: 66", "X: 77 Y: 88 | X: 77 Y: 88"}));
    EXPECT_FALSE(asksNothingFor(250)) << "the box's label is seen";
}

// Where the desktop tells every move of the cursor, the position tick rests while the cursor
// does: after one tick without news it asks nothing more; a move shows the new place at once in
// both labels and the tick runs again while moves come. A watch lives only while a label is seen.
TEST_F(Form1Test, ThePositionTickRestsWithTheCursorAndAMoveShowsAtOnce)
{
    auto news = std::make_shared<MovesNews>();
    input->news = news;
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isSeen(); }, 5000));
    ASSERT_EQ(news->watches, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(news->waiting); }, 2000)) << "the tick never rests";
    int asked = input->asked;
    QTest::qWait(250);
    EXPECT_EQ(input->asked, asked) << "asked while the cursor rests";

    input->cursor = {5, 6};
    news->move();
    EXPECT_EQ(form->Label1->Caption(), "X: 5 Y: 6");
    EXPECT_EQ(form->floatingBox().Label2->Caption(), "X: 5 Y: 6");
    asked = input->asked;
    for (int i = 0; i < 6; ++i) {  // moving for 300 ms: the tick follows
        input->cursor = {7 + i, 8};
        news->move();
        QTest::qWait(50);
    }
    EXPECT_GE(input->asked, asked + 3) << "the tick did not run while the cursor moved";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(news->waiting); }, 2000)) << "the tick never rests again";
    EXPECT_EQ(form->Label1->Caption(), "X: 12 Y: 8");

    form->Hide();
    EXPECT_EQ(news->watches, 0) << "watching while nobody sees a label";
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isSeen(); }, 5000));
    EXPECT_EQ(news->watches, 1);
    form->Check4->setValue(1);  // the floating box stands in for the window
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->floatingBox().isSeen(); }, 5000));
    EXPECT_EQ(news->watches, 1);
    form->Check1->setValue(0);  // the display off: no tick, nothing would read the news
    EXPECT_EQ(news->watches, 0);
}

TEST_F(Form1Test, WhereTheDesktopDoesNotTellTheCursorThePositionSaysSo)
{
    form->Show();
    input->tellsCursor = false;
    form->Timer2_Timer();
    EXPECT_EQ(form->Label1->Caption(), "X: ? Y: ?");
    EXPECT_EQ(form->floatingBox().Label2->Caption(), "X: ? Y: ?");
    input->tellsCursor = true;  // the point shown again is the one the desktop tells now
    input->cursor = {40, 50};
    form->Timer2_Timer();
    EXPECT_EQ(form->Label1->Caption(), "X: 40 Y: 50");
}

TEST_F(Form1Test, ALostDesktopSessionStopsClickingAndTheLockAndTheNextStartAsksAgain)
{
    start("10");
    EXPECT_EQ(input->renewals, 1);
    typePoint("10", "20");
    form->LockToPoint(form, "PelvanoV3.0");
    boxes.clear();

    input->lose("桌面关闭了远程输入会话。");
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Timer3->Enabled());
    EXPECT_TRUE(form->lumobutton1->Enabled());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "无法点击");
    EXPECT_TRUE(boxes[0].text.startsWith("桌面关闭了远程输入会话。"));

    input->lose("again");  // nothing was running: nothing to tell
    EXPECT_EQ(boxes.size(), 1u);
    start("10");
    EXPECT_EQ(input->renewals, 2);
    EXPECT_TRUE(form->Timer1->Enabled());
}

TEST_F(Form1Test, ADesktopsInputLimitationIsToldOncePerUser)
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings("zorvikpelvano", "notices").remove("inputLimitation");
    auto showFreshWindow = [&] {
        delete form;
        form = new Form1;
        form->Load();
        QCoreApplication::processEvents();
    };
    showFreshWindow();
    EXPECT_TRUE(boxes.empty());  // nothing to tell on this desktop

    input->limitationText = "点击只能落在 X11 窗口上。";
    showFreshWindow();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "点击只能落在 X11 窗口上。");
    showFreshWindow();
    EXPECT_EQ(boxes.size(), 1u);  // told already

    input->limitationText = "另一个限制。";  // a different limitation is news again
    showFreshWindow();
    EXPECT_EQ(boxes.size(), 2u);
    QSettings("zorvikpelvano", "notices").remove("inputLimitation");
}

TEST_F(Form1Test, AButtonCountTheDesktopCannotGiveShowsAsUnknown)
{
    const struct {
        int buttons;
        const char* caption;
    } cases[] = {{5, "你的鼠标是 5 键鼠标"}, {0, "你的鼠标是 0 键鼠标"}, {-1, "你的鼠标是 ? 键鼠标"}};
    for (const auto& c : cases) {
        input->buttons = c.buttons;
        delete form;
        form = new Form1;
        form->Load();
        EXPECT_EQ(form->Label8->Caption(), c.caption);
    }
}

TEST_F(Form1Test, TheDoubleClickBoxAndTheOptionsKindFollowEachOther)
{
    QSignalSpy changed(form, &Form1::clickOptionsChanged);
    form->Check5->setValue(1);
    EXPECT_EQ(form->clickOptions().kind, ClickOptions::Kind::Double);
    form->Check5->setValue(0);
    EXPECT_EQ(form->clickOptions().kind, ClickOptions::Kind::Single);
    EXPECT_EQ(changed.count(), 2);

    ClickOptions options;
    options.kind = ClickOptions::Kind::Double;
    options.button = MouseButton::Right;
    form->setClickOptions(options);
    EXPECT_EQ(form->Check5->Value(), 1);
    EXPECT_EQ(form->clickOptions(), options);
    options.kind = ClickOptions::Kind::Hold;  // neither single nor double: the box clears
    form->setClickOptions(options);
    EXPECT_EQ(form->Check5->Value(), 0);
    EXPECT_EQ(form->clickOptions().kind, ClickOptions::Kind::Hold);
    form->Check5->setValue(1);  // the box makes it double again
    EXPECT_EQ(form->clickOptions().kind, ClickOptions::Kind::Double);
    EXPECT_EQ(changed.count(), 3);  // the options set from outside are not news
}

TEST_F(Form1Test, ARunThatReachesItsLimitStopsAsTheStopButtonDoes)
{
    ClickOptions options;
    options.stopAfterClicks = 7;
    options.button = MouseButton::Middle;
    form->setClickOptions(options);
    form->ClickCount = 100;  // the count goes on from where it was
    typePoint("10", "20");
    form->LockToPoint(form, "PelvanoV3.0");
    start("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Timer1->Enabled(); }, 5000));
    EXPECT_FALSE(form->Timer3->Enabled());  // the lock is released
    EXPECT_TRUE(form->lumobutton1->Enabled());
    EXPECT_EQ(form->ClickCount, 107);
    EXPECT_EQ(form->Label9->Caption(), "已点击的次数:107");
    EXPECT_EQ(form->floatingBox().Label3->Caption(), "已点击的次数:107");
    EXPECT_EQ(form->OnSystray1->ToolTipText(), "Pelvano - 已达到停止条件，已点击的次数:107");
    QTest::qWait(20);
    EXPECT_EQ(std::count(input->presses.begin(), input->presses.end(), "down 2"), 7);
    EXPECT_EQ(std::count(input->presses.begin(), input->presses.end(), "up 2"), 7);
    EXPECT_EQ(input->clicks, 0);
    start("1");  // the next run starts with the icon's own tooltip
    EXPECT_EQ(form->OnSystray1->ToolTipText(), "Pelvano");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Timer1->Enabled(); }, 5000));
}

// The floating box's "退出" ends the program at once, skipping every handler; a held button
// still goes up in the work done before such an end.
TEST_F(Form1Test, AHeldButtonGoesUpWhenTheProgramEndsAtOnce)
{
    ClickOptions options;
    options.kind = ClickOptions::Kind::Hold;
    options.button = MouseButton::Right;
    form->setClickOptions(options);
    start("10");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !input->presses.empty(); }, 5000));
    App::doWorkBeforeEndingAtOnce();
    EXPECT_EQ(input->presses, (std::vector<QString>{"down 1", "up 1"}));
    EXPECT_FALSE(form->Timer1->Enabled());
}

TEST_F(Form1Test, WhileARoundRunsTheLockLeavesTheCursorToIt)
{
    ClickOptions options;
    options.roundOn = true;
    options.points = {{1, 1}, {2, 2}};
    form->setClickOptions(options);
    typePoint("10", "20");
    form->LockToPoint(form, "PelvanoV3.0");
    form->Timer3_Timer();
    EXPECT_EQ(input->cursor, (ScreenPoint{10, 20}));  // not clicking: the lock holds
    start("5000");
    input->cursor = {99, 99};
    form->Timer3_Timer();
    EXPECT_EQ(input->cursor, (ScreenPoint{99, 99}));
    form->StopClicking();
}

namespace {

// A desktop whose presses the clicking thread makes itself, as X11's: the hot keys' own
// thread may then start a run at once. Counted without a lock, from any thread.
struct AnyThreadInput : Recording {
    std::atomic<int> leftDowns{0};
    bool pressesFromAnyThread() const override { return true; }
    void press(MouseButton button, bool down) override { leftDowns += down && button == MouseButton::Left; }
    void movePointer(ScreenPoint) override {}
};

// What a hot key's thread gets from the window at a press, asked from a thread of its own.
bool fromAnotherThread(const std::function<bool()>& atOnce)
{
    bool done = false;
    std::thread([&] { done = atOnce(); }).join();
    return done;
}

}  // namespace

// A start at once happens only where StartClicking would start without a word: the interval
// box's refusals, a run under way and a desktop that clicks only on this thread take the usual
// way (a message box, the new interval). Each state is the plan made beforehand as it changes.
TEST_F(Form1Test, AHotKeyStartsAtOnceOnlyWhereTheStartWouldNeedNothingMore)
{
    auto* anyThread = new AnyThreadInput;
    setDesktopInput(std::unique_ptr<InputBackend>(anyThread));
    struct Case {
        const char* interval;
        bool running;
        bool anyThreadInput;
        bool atOnce;
    };
    const Case cases[] = {{"10", false, true, true},   {"", false, true, false},    {"0", false, true, false},
                          {"5001", false, true, false}, {"abc", false, true, false}, {"２０", false, true, true},
                          {"10", true, true, false},    {"10", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.interval << "\" running " << c.running << " any-thread " << c.anyThreadInput);
        if (!c.anyThreadInput)
            setDesktopInput(std::make_unique<Recording>());
        form->StopClicking();
        if (c.running)
            start("40");
        form->mTextBox3->setText(c.interval);
        boxes.clear();
        EXPECT_EQ(fromAnotherThread([&] { return form->startClickingAtOnce(); }), c.atOnce);
        EXPECT_TRUE(boxes.empty());  // a thread of its own never opens a message box
        EXPECT_EQ(form->Timer1->Enabled(), c.atOnce || c.running);
        if (c.atOnce) {
            EXPECT_EQ(form->Timer1->Interval(), c.interval == std::string("10") ? 10 : 20);
        }
        if (c.running) {
            EXPECT_EQ(form->Timer1->Interval(), 40);  // the run keeps its interval until this thread hears
        }
        // Until this thread finishes the press the start button is as it was.
        EXPECT_EQ(form->lumobutton1->Enabled(), !c.running);
        if (c.atOnce) {
            form->startedAtOnce();
            EXPECT_FALSE(form->lumobutton1->Enabled());
        }
    }
    form->StopClicking();
}

// The run started at once counts on from the last run, and the labels show what it made.
TEST_F(Form1Test, ARunStartedAtOnceCountsOnAndAStopFinishesItsStart)
{
    auto* anyThread = new AnyThreadInput;
    setDesktopInput(std::unique_ptr<InputBackend>(anyThread));
    start("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ClickCount >= 3; }, 2000));
    form->StopClicking();
    const int before = form->ClickCount;
    EXPECT_EQ(before, anyThread->leftDowns.load());

    ASSERT_TRUE(fromAnotherThread([&] { return form->startClickingAtOnce(); }));
    EXPECT_FALSE(fromAnotherThread([&] { return form->startClickingAtOnce(); }));  // once: a run is under way
    form->startedAtOnce();
    form->startedAtOnce();  // a second word of the same press does nothing
    EXPECT_FALSE(form->lumobutton1->Enabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ClickCount >= before + 3; }, 2000));
    form->StopClicking();
    EXPECT_TRUE(form->lumobutton1->Enabled());
    EXPECT_EQ(form->ClickCount, anyThread->leftDowns.load());
    EXPECT_EQ(form->Label9->Caption(), QString("已点击的次数:%1").arg(form->ClickCount));

    // Stopped before this thread heard of the start: the stop finishes it, and the word that
    // comes after changes nothing.
    ASSERT_TRUE(fromAnotherThread([&] { return form->startClickingAtOnce(); }));
    QTest::qWait(5);
    form->StopClicking();
    form->startedAtOnce();
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->lumobutton1->Enabled());
    QTest::qWait(20);
    EXPECT_EQ(form->ClickCount, anyThread->leftDowns.load());
}

// Presses at once from one thread while this one starts and stops: whatever the order, one run
// at a time, the start button says whether one runs once the presses are finished, and the count
// is every click made.
TEST_F(Form1Test, StartsAtOnceRacingStartsAndStopsHereLeaveOneRunAndTheRightCount)
{
    auto* anyThread = new AnyThreadInput;
    setDesktopInput(std::unique_ptr<InputBackend>(anyThread));
    form->mTextBox3->setText("1");
    std::atomic<bool> done{false};
    std::atomic<int> startedThere{0};
    std::thread hotKeys([&] {
        while (!done) {
            startedThere += form->startClickingAtOnce();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    for (int round = 0; round < 200; ++round) {
        if (round % 3 == 0)
            form->StartClicking();
        QTest::qWait(round % 4);
        form->StopClicking();
        if (round % 5 == 0)
            form->startedAtOnce();
    }
    done = true;
    hotKeys.join();
    form->startedAtOnce();  // the last press's word
    EXPECT_GT(startedThere.load(), 0);
    EXPECT_EQ(form->lumobutton1->Enabled(), !form->Timer1->Enabled());
    form->StopClicking();
    QTest::qWait(20);
    EXPECT_EQ(form->ClickCount, anyThread->leftDowns.load());
    EXPECT_TRUE(boxes.empty());
}

// The lock hot key locks at once where both boxes hold the point; the warning follows here.
TEST_F(Form1Test, AHotKeyLocksAtOnceOnlyWithAPointTyped)
{
    typePoint("100", "");
    EXPECT_FALSE(fromAnotherThread([&] { return form->lockAtOnce(); }));
    EXPECT_FALSE(form->Timer3->Enabled());
    typePoint("100", "200");
    EXPECT_TRUE(fromAnotherThread([&] { return form->lockAtOnce(); }));
    EXPECT_TRUE(form->Timer3->Enabled());
    EXPECT_FALSE(fromAnotherThread([&] { return form->lockAtOnce(); }));  // locked: the usual way
    EXPECT_EQ(tray.balloonCount(), 0);
    form->lockedAtOnce(form, "PelvanoV3.0");
    ASSERT_EQ(tray.shownCount(), 1);
    EXPECT_EQ(tray.shown()[0]->balloons.at(0).text, "您已锁定鼠标，为了防止鼠标丢失请务必设置好热键！");
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->cursor == ScreenPoint{100, 200}; }, 1000));
    form->StopClicking();
    EXPECT_FALSE(form->Timer3->Enabled());
    typePoint("", "");
    EXPECT_FALSE(fromAnotherThread([&] { return form->lockAtOnce(); }));
}
