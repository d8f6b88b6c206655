// Stored extremes through the bar's drawing and loading. This file is built with the
// bar's own code under the undefined-behaviour sanitizer, so an overflow on any of these
// values fails the test instead of passing by luck.
#include "progressbar.h"

#include <QTest>
#include <climits>
#include <gtest/gtest.h>

namespace {

class ProgressBarExtremesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 200);
        bar = new ProgressBar(&window);
        bar->setGeometry(10, 10, 300, 90);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bar->placeNew();
        bar->setTextEffect(1);
        bar->setTextStyle(3);
        bar->setText("Ag");
    }

    QWidget window;
    ProgressBar* bar = nullptr;
};

TEST_F(ProgressBarExtremesTest, AlignmentsOutsideOneToNineDrawAtTheTopLeftCorner)
{
    bar->setTextAlignment(0);
    const QImage topLeft = bar->surface().copy();
    bar->setTextAlignment(1);
    ASSERT_NE(bar->surface(), topLeft) << "alignment 1 starts one pixel in";
    for (const int alignment : {INT_MIN, INT_MIN + 1, -1, 10, INT_MAX}) {
        bar->setTextAlignment(alignment);
        EXPECT_EQ(bar->surface(), topLeft) << "alignment " << alignment;
    }
}

TEST_F(ProgressBarExtremesTest, StoredAlignmentExtremesLoadAndDraw)
{
    for (const qint64 stored : {qint64(INT_MIN), qint64(INT_MAX)}) {
        PropertyBag bag;
        bag.WritePropertyAlways("TextAlignment", stored);
        bar->loadProperties(bag);
        EXPECT_EQ(bar->TextAlignment(), stored);
    }
}

}  // namespace
