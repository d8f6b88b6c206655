// Colour arithmetic and the drawing primitives of the faces.
#include "buttondrawing.h"
#include "syscolors.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace ButtonDrawing;

TEST(ButtonColors, ShiftColorRoundsAndClampsEachChannel)
{
    struct Case { quint32 color; float amount; quint32 expected; };
    const Case cases[] = {
        {RGB(236, 235, 231), -0.09f, RGB(213, 212, 208)},
        {RGB(236, 235, 231), 0.07f, RGB(254, 253, 249)},
        {RGB(236, 235, 231), 0.1f, RGB(255, 255, 255)},      // clamped at the top
        {RGB(10, 60, 200), -0.4f, RGB(0, 0, 98)},             // clamped at the bottom
        {RGB(160, 158, 186), 0.15f, RGB(198, 196, 224)},
        {RGB(1, 2, 3), 0.0f, RGB(1, 2, 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftColor(c.color, c.amount), c.expected) << std::hex << c.color << " by " << c.amount;
}

TEST(ButtonColors, BlendColorsRoundsHalvesToEven)
{
    EXPECT_EQ(BlendColors(RGB(255, 255, 255), RGB(236, 235, 231)), RGB(246, 245, 243));  // 245.5 -> 246
    EXPECT_EQ(BlendColors(RGB(0, 3, 10), RGB(5, 0, 10)), RGB(2, 2, 10));                  // 2.5 -> 2, 1.5 -> 2
}

TEST(ButtonDrawingRoutines, VerticalGradientRunsFromFirstToLastRowInIntegerSteps)
{
    QImage img(4, 5, QImage::Format_RGB32);
    img.fill(Qt::black);
    DrawGradient(img, 1, 1, 2, 4, RGB(255, 255, 255), RGB(255, 255, 251), Vertical);
    EXPECT_EQ(fromPixel(img.pixel(1, 1)), RGB(255, 255, 255));
    EXPECT_EQ(fromPixel(img.pixel(2, 2)), RGB(255, 255, 254));  // 255 - 4/3, towards zero
    EXPECT_EQ(fromPixel(img.pixel(1, 3)), RGB(255, 255, 253));
    EXPECT_EQ(fromPixel(img.pixel(1, 4)), RGB(255, 255, 251));
    EXPECT_EQ(fromPixel(img.pixel(0, 2)), 0u);  // outside the box
    EXPECT_EQ(fromPixel(img.pixel(3, 2)), 0u);
}

TEST(ButtonDrawingRoutines, OneStepGradientTakesHalfOfEachColourAndBadBoxesDrawNothing)
{
    QImage img(3, 3, QImage::Format_RGB32);
    img.fill(Qt::black);
    DrawGradient(img, 0, 0, 3, 1, RGB(255, 101, 0), RGB(255, 101, 0), Vertical);
    EXPECT_EQ(fromPixel(img.pixel(1, 0)), RGB(254, 100, 0));  // each halved by dropping the lowest bit
    DrawGradient(img, 0, 1, 0, 2, RGB(255, 255, 255), RGB(255, 255, 255), Vertical);
    DrawGradient(img, 0, 1, 3, -1, RGB(255, 255, 255), RGB(255, 255, 255), Horizontal);
    EXPECT_EQ(fromPixel(img.pixel(0, 1)), 0u);
    // Boxes reaching past the surface are clipped, not a crash.
    DrawGradient(img, -5, -5, 100, 100, RGB(9, 9, 9), RGB(9, 9, 9), Horizontal);
    EXPECT_EQ(fromPixel(img.pixel(2, 2)), RGB(9, 9, 9));
}

TEST(ButtonDrawingRoutines, LinesLeaveOutTheirEndPoint)
{
    QImage img(6, 6, QImage::Format_RGB32);
    img.fill(Qt::black);
    DrawLine(img, 1, 2, 4, 2, White);
    EXPECT_EQ(fromPixel(img.pixel(1, 2)), White);
    EXPECT_EQ(fromPixel(img.pixel(3, 2)), White);
    EXPECT_EQ(fromPixel(img.pixel(4, 2)), 0u);
    DrawLine(img, 5, 4, 5, 1, White);  // upwards
    EXPECT_EQ(fromPixel(img.pixel(5, 4)), White);
    EXPECT_EQ(fromPixel(img.pixel(5, 2)), White);
    EXPECT_EQ(fromPixel(img.pixel(5, 1)), 0u);
    DrawLine(img, 0, 0, 0, 0, White);  // from a point to itself: nothing
    EXPECT_EQ(fromPixel(img.pixel(0, 0)), 0u);
}

TEST(ButtonDrawingRoutines, FrameBoxOutlinesAndCornerPixelsSitInside)
{
    QImage img(6, 5, QImage::Format_RGB32);
    img.fill(Qt::black);
    FrameBox(img, 0, 0, 6, 5, White);
    EXPECT_EQ(fromPixel(img.pixel(5, 4)), White);
    EXPECT_EQ(fromPixel(img.pixel(0, 2)), White);
    EXPECT_EQ(fromPixel(img.pixel(1, 1)), 0u);
    SetCornerPixels(img, RGB(1, 2, 3));
    for (QPoint p : {QPoint(1, 1), QPoint(1, 3), QPoint(4, 1), QPoint(4, 3)})
        EXPECT_EQ(fromPixel(img.pixel(p)), RGB(1, 2, 3));
    EXPECT_EQ(fromPixel(img.pixel(2, 2)), 0u);
}

TEST(ToolkitColors, TranslationOfPlainAndSystemColours)
{
    EXPECT_EQ(OleTranslateColor(0x00123456), 0x00123456u);
    EXPECT_EQ(OleTranslateColor(0x02123456), 0x00123456u);
    EXPECT_EQ(OleTranslateColor(0x8000000F), RGB(236, 233, 216));  // the test palette's button face
    EXPECT_EQ(OleTranslateColor(0x80000012), RGB(0, 0, 0));
    EXPECT_EQ(OleTranslateColor(0x80000011), RGB(172, 168, 153));  // grey text: disabled text
    EXPECT_EQ(OleTranslateColor(0x80000006), RGB(0, 0, 0));        // no palette role: the table
    EXPECT_EQ(OleTranslateColor(0x8000001F), TranslateColorFailed); // no such index
    EXPECT_EQ(OleTranslateColor(0x01000005), TranslateColorFailed); // palette index, no palette
    EXPECT_EQ(OleTranslateColor(0xFF000000), TranslateColorFailed);
}
