// Colour arithmetic and the gradient painters on small images.
#include "gradients.h"
#include "progressbar.h"

#include <gtest/gtest.h>

namespace {

Colour pixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

constexpr Colour White = RGB(255, 255, 255);

TEST(Gradients, LightenAndGreyColour)
{
    EXPECT_EQ(LightenColour(RGB(200, 100, 0), 80), RGB(255, 180, 80));
    EXPECT_EQ(LightenColour(0, 180), RGB(180, 180, 180));
    EXPECT_EQ(GreyColour(RGB(255, 0, 0)), RGB(85, 85, 85));
    EXPECT_EQ(GreyColour(RGB(1, 1, 2)), RGB(1, 1, 1));
    EXPECT_EQ(GreyColour(RGB(1, 2, 2)), RGB(2, 2, 2));
}

TEST(Gradients, SafeDivideAndColourRamp)
{
    EXPECT_EQ(SafeDivide(0, 5), 0);
    EXPECT_EQ(SafeDivide(5, 0), 0);
    EXPECT_EQ(SafeDivide(1, 4), 0.25f);

    const ColourTriple a{10, 20, 30};
    EXPECT_EQ(ColourRamp(0, a, ColourTriple{200, 200, 200}), std::vector<ColourTriple>{a});
    EXPECT_TRUE(ColourRamp(-1, a, a).empty());
    // Red 0 to 255 in four steps of 63.75: 127.5 goes to the even 128. Blue 0 to 10 in
    // steps of 2.5: 2.5 goes to 2, 7.5 to 8.
    const auto ramp = ColourRamp(4, ColourTriple{0, 0, 0}, ColourTriple{10, 0, 255});
    const std::vector<ColourTriple> expected{{0, 0, 0}, {2, 0, 64}, {5, 0, 128}, {8, 0, 191}, {10, 0, 255}};
    EXPECT_EQ(ramp, expected);
}

TEST(Gradients, TwoColourFillStopsOneStepShortOfTheEndColour)
{
    // Position p of n has start + (end - start) * p / n at 16 bits, truncated; the end
    // colour lies on the right or bottom edge, which the fill leaves out. Red 0 to 240
    // steps by 60; green 0 to 10 truncates 2.5 and 7.5; blue 255 to 0 falls.
    const Colour from = RGB(0, 0, 255), to = RGB(240, 10, 0);
    const Colour steps[] = {RGB(0, 0, 255), RGB(60, 2, 191), RGB(120, 5, 127), RGB(180, 7, 63)};
    ProgressBar bar;
    QImage image = blank(8, 5);
    // Left 2, top 1, right edge 6, bottom edge 3: columns 2..5, rows 1..2.
    bar.GradientTwoColour(image, GRADIENT_FILL_RECT_H, from, to, 2, 1, 6, 3);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(pixelAt(image, 2 + p, 1), steps[p]) << "column " << p;
        EXPECT_EQ(pixelAt(image, 2 + p, 2), steps[p]) << "columns are uniform along a horizontal gradient";
    }
    EXPECT_EQ(pixelAt(image, 1, 1), White);
    EXPECT_EQ(pixelAt(image, 6, 1), White);
    EXPECT_EQ(pixelAt(image, 2, 0), White);
    EXPECT_EQ(pixelAt(image, 2, 3), White);

    image = blank(3, 6);
    bar.GradientTwoColour(image, GRADIENT_FILL_RECT_V, from, to, 0, 1, 3, 5);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(pixelAt(image, 0, 1 + p), steps[p]) << "row " << p;
        EXPECT_EQ(pixelAt(image, 2, 1 + p), steps[p]) << "rows are uniform along a vertical gradient";
    }
    EXPECT_EQ(pixelAt(image, 0, 5), White);

    // A single column or row has the start colour.
    image = blank(2, 2);
    bar.GradientTwoColour(image, GRADIENT_FILL_RECT_H, from, to, 0, 0, 1, 2);
    EXPECT_EQ(pixelAt(image, 0, 1), from);
    EXPECT_EQ(pixelAt(image, 1, 1), White);

    // An unknown direction, an empty rectangle and one far outside the image draw nothing.
    image = blank(4, 4);
    bar.GradientTwoColour(image, 7, from, to, 0, 0, 4, 4);
    bar.GradientTwoColour(image, GRADIENT_FILL_RECT_H, from, to, 2, 0, 2, 4);
    bar.GradientTwoColour(image, GRADIENT_FILL_RECT_V, from, to, -1000000, 5, 2000000000, 2000000000);
    EXPECT_EQ(image, blank(4, 4));
}

TEST(Gradients, FourColourStopsOneStepShortOfTheBottomAndRightCorners)
{
    ProgressBar bar;
    QImage image = blank(6, 4);
    // Columns: blue 0, 50, 100 down both sides; rows: red 0 to 100 in four steps.
    bar.DrawGradientFourColour(image, 1, 1, 4, 2, RGB(0, 0, 0), RGB(100, 0, 0), RGB(0, 0, 100),
                               RGB(100, 0, 100));
    EXPECT_EQ(pixelAt(image, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(pixelAt(image, 2, 1), RGB(25, 0, 0));
    EXPECT_EQ(pixelAt(image, 4, 1), RGB(75, 0, 0));
    EXPECT_EQ(pixelAt(image, 1, 2), RGB(0, 0, 50));
    EXPECT_EQ(pixelAt(image, 4, 2), RGB(75, 0, 50));
    EXPECT_EQ(pixelAt(image, 5, 1), White);
    EXPECT_EQ(pixelAt(image, 1, 3), White);
    EXPECT_EQ(pixelAt(image, 0, 1), White);

    const QImage before = image;
    bar.DrawGradientFourColour(image, 0, 0, 6, 0, 0, 0, 0, 0);
    bar.DrawGradientFourColour(image, 0, 0, 0, 4, 0, 0, 0, 0);
    EXPECT_EQ(image, before) << "Height or Width 0 draws nothing";
    // A huge block is clipped to the image rather than worked out in full.
    bar.DrawGradientFourColour(image, -5, -5, 2000000000, 2000000000, White, White, White, White);
    EXPECT_EQ(pixelAt(image, 5, 3), White);
}

}  // namespace
