// The notice label on a real X server: at every step of its scrolling the screen shows, pixel
// for pixel, what the toolkit shows for a strip with a plain title label at the same place; a
// step paints nothing here; an exposure draws the strip again.
#include "form.h"
#include "propertybag.h"
#include "serverscreen.h"
#include "timer.h"
#include "usercontrol1.h"
#include "widgets.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int64_t nanoseconds(Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}


class NoticeOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.setGeometry(100, 100, 320, 80);
        notice->setGeometry(10, 10, 4335 / 15, 255 / 15);
        PropertyBag bag;
        bag.WriteProperty("Caption", "第一条通知,a;A second notice, rather longer than the strip is wide at all and then some;三,c", "Text");
        bag.WriteProperty("Href", "Label3", "Text");
        notice->loadProperties(bag);
        // The test steps the notice itself.
        notice->Timer1->blockSignals(true);
        notice->Timer2->blockSignals(true);
        // The toolkit's own strip: the strip's colour and a title label like the notice's.
        reference->setGeometry(10, 40, notice->width(), notice->height());
        reference->setAutoFillBackground(true);
        QPalette strip = reference->palette();
        strip.setColor(QPalette::Window, notice->surfaceBackColor());
        reference->setPalette(strip);
        title->setFont(notice->Label1->font());
        title->setPalette(notice->Label1->palette());
        title->setAutoFillBackground(true);
        host.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        screen = screenPictures();
        ASSERT_NE(screen, nullptr);
    }

    QImage onScreen(const QWidget* widget) { return ::onScreen(*screen, widget); }

    // What the toolkit shows for the strip with its title at this top (twips).
    QImage toolkitStrip(int top)
    {
        title->setCaption(notice->Label1->Caption());
        title->setGeometry(0, top / 15, notice->Label1->width(), notice->Label1->height());
        return reference->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The reference takes the notice's title and place; the screen shows both alike.
    bool showsAlike()
    {
        title->setCaption(notice->Label1->Caption());
        title->setGeometry(notice->Label1->geometry());
        const bool same = QTest::qWaitFor([&] { return onScreen(notice) == onScreen(reference); }, 3000);
        if (!same) {
            onScreen(notice).save("/tmp/notice-server.png");
            onScreen(reference).save("/tmp/notice-toolkit.png");
        }
        return same;
    }

    Form host;
    UserControl1* notice = new UserControl1(&host);
    QWidget* reference = new QWidget(&host);
    Label* title = new Label({}, reference);
    std::unique_ptr<ServerPictures> screen;
};

}  // namespace

// The strip's window of its own leaves its siblings in the window's surface.
TEST_F(NoticeOnX11, OnlyTheStripHasAWindowOfItsOwn)
{
    EXPECT_NE(notice->internalWinId(), 0u);
    EXPECT_EQ(reference->internalWinId(), 0u);
    EXPECT_EQ(title->internalWinId(), 0u);
}

TEST_F(NoticeOnX11, EveryStepShowsWhatTheToolkitShowsForIt)
{
    ASSERT_TRUE(showsAlike()) << "at rest";
    EXPECT_TRUE(notice->drawnByServer());
    int steps = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {  // each title in turn, and the first again
        notice->Timer1_Timer();
        while (notice->Timer2->Enabled() && steps < 1000) {
            notice->Timer2_Timer();
            ++steps;
            ASSERT_TRUE(showsAlike()) << "step " << steps << " at " << notice->Label1Top() << " twips";
        }
    }
}

// A step is a copy and fills on the server: no paint event here, none for the window beneath.
// (A new title is rendered into a picture once, by a paint event of the title label's.)
TEST_F(NoticeOnX11, AStepPaintsNothingHere)
{
    ASSERT_TRUE(showsAlike());
    QTest::qWait(100);  // the window's first paints are over
    PaintCount onNotice(notice), onTitle(notice->Label1), onWindow(&host);
    notice->Timer1_Timer();
    for (int step = 0; step < 25; ++step) {  // the title rises out of the strip
        notice->Timer2_Timer();
        QTest::qWait(1);
    }
    QTest::qWait(40);  // a frame, for anything the steps would bring
    EXPECT_EQ(onNotice.count, 0);
    EXPECT_EQ(onTitle.count, 0);
    EXPECT_EQ(onWindow.count, 0);
    EXPECT_TRUE(showsAlike());
}

// A step taken ahead leaves the picture where it was drawn: nothing goes to the server for it.
TEST_F(NoticeOnX11, AStepTakenAheadSendsNothing)
{
    ASSERT_TRUE(showsAlike());
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    int takenAhead = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        notice->Timer1_Timer();
        while (notice->Timer2->Enabled()) {
            notice->Timer2_Timer();
            xcb_flush(connection);
            const uint64_t written = xcb_total_written(connection);
            const int top = notice->Label1Top();
            if (notice->stepAheadUnseen() == 0)
                continue;
            ++takenAhead;
            xcb_flush(connection);
            ASSERT_EQ(xcb_total_written(connection), written) << "steps taken ahead from " << top << " twips";
        }
    }
    EXPECT_GT(takenAhead, 0);
    EXPECT_TRUE(showsAlike());
}

// The server forgets what a covering window hid; the strip draws itself again on exposure.
TEST_F(NoticeOnX11, AnExposedStripShowsItsTitleAgain)
{
    notice->Timer1_Timer();
    for (int step = 0; step < 12; ++step)
        notice->Timer2_Timer();  // the title part way up
    ASSERT_TRUE(showsAlike());
    const std::unique_ptr<QWidget> cover = redCover(host.geometry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(notice).pixel(0, 0) == qRgb(255, 0, 0); }, 5000));
    cover->hide();
    EXPECT_TRUE(showsAlike());
}

// The plain steps after a tick go to the server at once and wait there for their ticks: the strip
// shows each in turn, never before its tick, and at the end what the toolkit shows for the last.
TEST_F(NoticeOnX11, StepsSentAheadComeOnTheirTicks)
{
    notice->Timer1_Timer();
    notice->Timer2_Timer();  // the first step, drawn now
    ASSERT_TRUE(showsAlike());
    const int from = notice->Label1Top();
    const Clock::time_point due = Clock::now() + 300ms;
    const int sent = notice->stepAheadSent(nanoseconds(due));
    ASSERT_GT(sent, 10);
    std::vector<QImage> steps;  // what the toolkit shows before the run and after each step
    for (int k = 0; k <= sent; ++k)
        steps.push_back(toolkitStrip(from - 10 * k));
    ASSERT_EQ(steps[0], onScreen(notice)) << "the toolkit's strip and the screen differ";
    int last = 0;  // the first step that shows what the last one shows (the title gone)
    while (steps[size_t(last)] != steps.back())
        ++last;
    int shown = 0, changes = 0;
    const Clock::time_point end = due + sent * 10ms + 2s;
    while (shown < last && Clock::now() < end) {
        const QImage now = onScreen(notice);
        const Clock::time_point seen = Clock::now();
        int k = shown;
        while (k <= sent && steps[size_t(k)] != now)
            ++k;
        ASSERT_LE(k, sent) << "a picture no step shows, after step " << shown;
        // The server's clock counts whole milliseconds, and ours was matched to it over a round trip.
        if (k > shown) {
            ASSERT_GE(seen, due + (k - 1) * 10ms - 2ms) << "step " << k << " came before its tick";
        }
        changes += k > shown;
        shown = k;
    }
    EXPECT_EQ(shown, last);
    EXPECT_GT(changes, 2) << "the steps came all at once";
    EXPECT_TRUE(showsAlike());
}

// What waits in the server draws nothing once the strip has moved on without it: a step taken now,
// or the window hidden and shown again (the notice stands still meanwhile).
TEST_F(NoticeOnX11, WhatWasSentAheadIsDroppedWhenTheNoticeMovesOnWithoutIt)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"a step taken now", [&] { notice->Timer2_Timer(); }},
        {"the window hidden and shown again",
         [&] {
             host.hide();
             QTest::qWait(50);
             host.Show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
         }},
    };
    for (const auto& [what, moveOn] : cases) {
        notice->Timer1_Timer();
        notice->Timer2_Timer();  // the title starts to rise out of the strip
        const Clock::time_point due = Clock::now() + 1s;
        const int sent = notice->stepAheadSent(nanoseconds(due));
        ASSERT_GT(sent, 10) << what;
        moveOn();
        ASSERT_TRUE(showsAlike()) << what;
        const QImage standing = onScreen(notice);
        while (Clock::now() < due + sent * 10ms + 100ms) {
            ASSERT_EQ(onScreen(notice), standing) << what << ": a step sent ahead came";
            QTest::qWait(5);
        }
        while (notice->Timer2->Enabled())
            notice->Timer2_Timer();
    }
}
