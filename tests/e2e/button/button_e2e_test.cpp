// The styled button's own tooltip on a real X display: the look-book demo (a window with a
// tooltip button and the main window's buttons, whose ToolTip is empty), hovered with
// xdotool.
#include "driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace e2e;

namespace {

const QString TipTitle = "lumobutton tooltip";
// Pixel points of the demo window: the balloon-tooltip button and the start button.
constexpr int TipButton[] = {60, 35};
constexpr int EmptyTipButton[] = {88, 300};

// Brings the pointer to rest on a point of the window, arriving with a small move as a
// hand would.
void restOn(qulonglong window, const int point[2])
{
    const QString w = QString::number(window);
    xdotool({"mousemove", "--window", w, QString::number(point[0]), QString::number(point[1])});
    xdotool({"mousemove", "--window", w, QString::number(point[0] + 2), QString::number(point[1] + 1)});
}

bool tipVisible()
{
    return !xdotool({"search", "--onlyvisible", "--name", "^" + TipTitle + "$"}).isEmpty();
}

}  // namespace

TEST(ButtonE2E, TooltipShowsOverAHotButtonAndNeverForAnEmptyOne)
{
    QProcess demo;
    demo.start(BUTTON_DEMO_PATH, {"--demo"});
    ASSERT_TRUE(demo.waitForStarted());
    const qulonglong window = waitForWindow("lumobutton demo", 20000);
    ASSERT_NE(window, 0u) << "the demo window did not appear";

    restOn(window, EmptyTipButton);
    restOn(window, TipButton);
    QElapsedTimer clock;
    clock.start();
    ASSERT_NE(waitForWindow(TipTitle, 30000), 0u) << "no tooltip over the hot button";
    const qint64 shownAfter = clock.elapsed();

    // Leaving the button hides the tip; resting on a button with an empty ToolTip, twice
    // as long as the tip took to show, shows none.
    restOn(window, EmptyTipButton);
    EXPECT_TRUE(windowGone(TipTitle, 10000));
    QElapsedTimer rest;
    rest.start();
    bool shownForEmpty = false;
    while (rest.elapsed() < std::max<qint64>(2 * shownAfter, 1500) && !shownForEmpty) {
        shownForEmpty = tipVisible();
        QThread::msleep(50);
    }
    EXPECT_FALSE(shownForEmpty);

    // Back on the tooltip button the tip shows again: a new window, made at the new hot turn.
    restOn(window, TipButton);
    EXPECT_NE(waitForWindow(TipTitle, 30000), 0u);

    demo.kill();
    demo.waitForFinished(5000);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
