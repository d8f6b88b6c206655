// The progress bar drawn offscreen at the floating box's size (201 x 17): theme colours
// at known pixels, fill length, shape, grey look, clamping, texts and stored properties.
#include "progressbar.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr int W = 201, H = 17;

// Theme stops in the order of the palette's even entries: 0, 2, ..., 14, 16.
struct ThemeStops {
    int theme;
    Colour stop[9];
};
const ThemeStops Themes[] = {
    {1, {RGB(248, 246, 242), RGB(233, 227, 211), RGB(226, 215, 182), RGB(239, 233, 215), RGB(251, 244, 223),
         RGB(239, 213, 133), RGB(203, 166, 57), RGB(237, 224, 187), RGB(204, 168, 62)}},
    {5, {RGB(243, 242, 248), RGB(213, 211, 233), RGB(186, 182, 226), RGB(217, 215, 239), RGB(225, 223, 251),
         RGB(142, 133, 239), RGB(70, 57, 203), RGB(191, 187, 237), RGB(74, 62, 204)}},
    {7, {RGB(248, 242, 242), RGB(233, 211, 211), RGB(226, 182, 182), RGB(239, 215, 215), RGB(251, 223, 223),
         RGB(239, 133, 133), RGB(203, 57, 57), RGB(237, 187, 187), RGB(204, 62, 62)}},
    {8, {RGB(250, 253, 254), RGB(228, 243, 252), RGB(199, 230, 249), RGB(237, 247, 253), RGB(225, 247, 255),
         RGB(67, 208, 255), RGB(63, 112, 233), RGB(63, 226, 246), RGB(23, 139, 211)}},
    {9, {RGB(231, 243, 232), RGB(225, 219, 225), RGB(179, 189, 179), RGB(226, 238, 226), RGB(223, 251, 223),
         RGB(108, 255, 108), RGB(26, 228, 26), RGB(217, 244, 217), RGB(188, 184, 188)}},
    // Custom with both colours 0: the bar looks like the background, the border is black.
    {10, {RGB(180, 180, 180), RGB(50, 50, 50), RGB(0, 0, 0), RGB(80, 80, 80), RGB(180, 180, 180),
          RGB(50, 50, 50), RGB(0, 0, 0), RGB(80, 80, 80), RGB(0, 0, 0)}},
};

// The colour the gradient fill gives the last row or column of a band n pixels long:
// one step short of the end colour, each channel start + (end - start) * (n - 1) / n at
// 16 bits, truncated.
Colour lastStep(Colour start, Colour end, int n)
{
    auto channel = [n](int a, int b) { return (a * 256 + (b - a) * 256 * (n - 1) / n) >> 8; };
    return RGB(channel(redOf(start), redOf(end)), channel(greenOf(start), greenOf(end)),
               channel(blueOf(start), blueOf(end)));
}

// A new bar of the floating box's size on a shown window.
class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        bar = new ProgressBar(&window);
        bar->setObjectName("ProgressBar1");
        bar->setGeometry(10, 10, W, H);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bar->placeNew();
    }

    Colour pixel(int x, int y) const
    {
        const QRgb p = bar->surface().pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    QImage withoutText(int style)
    {
        const int old = bar->TextStyle();
        bar->setTextStyle(style);
        QImage image = bar->surface().copy();
        bar->setTextStyle(old);
        return image;
    }

    QWidget window;
    ProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, ThemeColoursAtKnownPixelsOfAHalfFullBar)
{
    bar->setTextStyle(0);
    // Value 50 of 100: the fill is R(100.5) = 100 pixels (halves go to even), x 0..99.
    // The upper band is rows 0..7 (R(8.5) = 8), the lower rows 8..16; the border's
    // rectangle leaves out the last column and row, so row 16 and column 200 show the bands.
    for (const ThemeStops& t : Themes) {
        bar->setTheme(t.theme);
        const Colour* s = t.stop;
        const struct {
            int x, y;
            Colour colour;
            const char* what;
        } expected[] = {
            {150, 7, lastStep(s[0], s[1], 8), "background, end of the upper band"},
            {150, 8, s[2], "background, start of the lower band"},
            {150, 16, lastStep(s[2], s[3], 9), "background, end of the lower band"},
            {50, 7, lastStep(s[4], s[5], 8), "fill, end of the upper band"},
            {99, 8, s[6], "fill, last column, start of the lower band"},
            {100, 8, s[2], "first column past the fill"},
            {50, 16, lastStep(s[6], s[7], 9), "fill, end of the lower band"},
            {150, 0, s[8], "border, top"},
            {150, 15, s[8], "border, bottom"},
            {0, 8, s[8], "border, left"},
            {199, 8, s[8], "border, right"},
            {200, 8, s[2], "column right of the border"},
        };
        for (const auto& e : expected)
            EXPECT_EQ(pixel(e.x, e.y), e.colour) << "theme " << t.theme << ": " << e.what;
        EXPECT_EQ(bar->ThemeColours()[1], bar->ThemeColours()[0]) << "odd entries copy the even ones";
    }
}

TEST_F(ProgressBarTest, VerticalBarFillsFromTheTop)
{
    bar->setTextStyle(0);
    bar->setTheme(7);
    bar->setOrientations(2);
    // Left half x 0..99 (R(100.5) = 100), right half x 100..200; fill rows 0..7 (R(8.5)).
    EXPECT_EQ(pixel(99, 3), RGB(239, 133, 133));   // fill, end of the left half
    EXPECT_EQ(pixel(100, 3), RGB(203, 57, 57));    // fill, start of the right half
    EXPECT_EQ(pixel(200, 3), RGB(236, 185, 185));  // fill, one step short of the right half's end
    EXPECT_EQ(pixel(100, 8), RGB(226, 182, 182));  // background below the fill
    EXPECT_EQ(pixel(99, 10), RGB(233, 211, 211));

    bar->setOrientations(3);  // no gradients: the control's back colour and the border
    EXPECT_EQ(bar->surface().pixelColor(100, 8), bar->surfaceBackColor());
    EXPECT_EQ(pixel(100, 0), RGB(204, 62, 62));
}

TEST_F(ProgressBarTest, WindowIsARoundedRectangleAndTheBorderFollowsIt)
{
    bar->setTheme(7);
    const QRegion shape = bar->mask();
    // The region leaves out the last column and row: the window is 200 x 16 pixels.
    EXPECT_EQ(shape.boundingRect(), QRect(0, 0, W - 1, H - 1));
    // A 5-pixel corner ellipse cuts the corner pixel of the first and the last row.
    for (QPoint out : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 15), QPoint(199, 15), QPoint(200, 8),
                       QPoint(100, 16), QPoint(200, 16)})
        EXPECT_FALSE(shape.contains(out)) << out.x() << "," << out.y();
    for (QPoint in : {QPoint(1, 0), QPoint(0, 1), QPoint(198, 15), QPoint(199, 14), QPoint(100, 8)})
        EXPECT_TRUE(shape.contains(in)) << in.x() << "," << in.y();
    // The border is the window's outermost ring: every pixel of the shape next to a
    // pixel outside it has the border colour.
    for (int y = 0; y < H - 1; ++y)
        for (int x = 0; x < W - 1; ++x) {
            const bool edge = !shape.contains(QPoint(x - 1, y)) || !shape.contains(QPoint(x + 1, y))
                           || !shape.contains(QPoint(x, y - 1)) || !shape.contains(QPoint(x, y + 1));
            if (shape.contains(QPoint(x, y)) && edge) {
                ASSERT_EQ(pixel(x, y), RGB(204, 62, 62)) << x << "," << y;
            }
        }

    // The border's rectangle is one pixel smaller: columns 0..199, rows 0..15.
    const Colour border = RGB(204, 62, 62);
    for (QPoint p : {QPoint(1, 0), QPoint(0, 1), QPoint(198, 0), QPoint(199, 1), QPoint(0, 14), QPoint(1, 15),
                     QPoint(198, 15), QPoint(199, 14)})
        EXPECT_EQ(pixel(p.x(), p.y()), border) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(199, 15), QPoint(198, 14)})
        EXPECT_NE(pixel(p.x(), p.y()), border) << p.x() << "," << p.y();

    bar->setRoundedValue(9);  // larger corners cut more
    EXPECT_FALSE(bar->mask().contains(QPoint(1, 0)));
    EXPECT_TRUE(bar->mask().contains(QPoint(0, 4)));

    bar->setRoundedValue(0);
    EXPECT_EQ(bar->mask(), QRegion(0, 0, W - 1, H - 1));
    EXPECT_EQ(pixel(0, 0), border);
}

TEST_F(ProgressBarTest, DisabledDrawsEverythingGrey)
{
    bar->setTheme(7);
    bar->setTextStyle(0);
    bar->setEnabled(false);
    EXPECT_EQ(pixel(99, 8), RGB(106, 106, 106));   // grey of (203, 57, 57)
    EXPECT_EQ(pixel(150, 0), RGB(109, 109, 109));  // grey of the border (204, 62, 62)
    EXPECT_EQ(pixel(150, 8), RGB(197, 197, 197));  // grey of (226, 182, 182)
    for (Colour c : bar->ThemeColours())
        EXPECT_TRUE(redOf(c) == greenOf(c) && greenOf(c) == blueOf(c));
    bar->setEnabled(true);
    EXPECT_EQ(pixel(99, 8), RGB(203, 57, 57));
}

TEST_F(ProgressBarTest, EmptyAndFullBars)
{
    bar->setTheme(7);
    bar->setTextStyle(2);
    bar->setValue(0);
    EXPECT_EQ(pixel(1, 8), RGB(226, 182, 182)) << "no fill at Value 0";
    EXPECT_EQ(bar->shownText(), "0%");
    bar->setValue(100);
    EXPECT_EQ(pixel(198, 8), RGB(203, 57, 57));
    EXPECT_EQ(pixel(200, 8), RGB(203, 57, 57)) << "the fill covers the whole width";
    EXPECT_EQ(bar->shownText(), "100%");
}

TEST_F(ProgressBarTest, TextsOfTheThreeStyles)
{
    const struct {
        int style, min, max, value;
        QString shown;
    } cases[] = {
        {2, 0, 3, 1, "33.3333333333333%"},
        {2, 0, 3, 2, "66.6666666666667%"},
        {2, 0, 100, 50, "50%"},
        {2, 50, 100, 50, "50%"},  // the scale runs from 0, not from Min
        {1, 0, 250, 37, "37"},
        {3, 0, 100, 50, "Vexa ProgressBar"},
        {0, 0, 100, 50, ""},
        {4, 0, 100, 50, ""},
    };
    for (const auto& c : cases) {
        bar->setMax(c.max);
        bar->setMin(c.min);
        bar->setValue(c.value);
        bar->setTextStyle(c.style);
        EXPECT_EQ(bar->shownText(), c.shown) << "style " << c.style << ", " << c.value << " of " << c.max;
    }
}

TEST_F(ProgressBarTest, HalfScaleWithMinimumFillsHalf)
{
    bar->setTheme(7);
    bar->setTextStyle(0);
    bar->setMin(50);
    bar->setValue(50);
    EXPECT_EQ(pixel(99, 8), RGB(203, 57, 57));
    EXPECT_EQ(pixel(100, 8), RGB(226, 182, 182));
}

TEST_F(ProgressBarTest, UnknownTextEffectsDrawNoTextAtAll)
{
    bar->setTheme(7);
    bar->setTextStyle(2);
    const QImage none = withoutText(0);
    for (int effect : {0, 6, -1}) {
        bar->setTextEffect(effect);
        EXPECT_EQ(bar->surface(), none) << "effect " << effect;
    }
    for (int effect = 1; effect <= 5; ++effect) {
        bar->setTextEffect(effect);
        EXPECT_NE(bar->surface(), none) << "effect " << effect << " shows the text";
    }
}

// Pixels where text was drawn, from the difference with the bar without text.
QRect textBox(const QImage& with, const QImage& without)
{
    QRect box;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(ProgressBarTest, NineAlignmentsPlaceTheTextInTheirCell)
{
    bar->setGeometry(10, 10, 300, 90);
    QCoreApplication::processEvents();
    bar->setTextEffect(1);
    bar->setTextStyle(3);
    bar->setText("Ag");
    const QImage none = withoutText(0);
    for (int alignment = 1; alignment <= 9; ++alignment) {
        bar->setTextAlignment(alignment);
        const QRect t = textBox(bar->surface(), none);
        ASSERT_FALSE(t.isEmpty()) << alignment;
        const int column = (alignment - 1) / 3, row = (alignment - 1) % 3;
        const int cx = t.center().x(), cy = t.center().y();
        EXPECT_EQ(cx < 100 ? 0 : cx < 200 ? 1 : 2, column) << "alignment " << alignment;
        EXPECT_EQ(cy < 30 ? 0 : cy < 60 ? 1 : 2, row) << "alignment " << alignment;
        EXPECT_LE(t.right(), 299);
        EXPECT_LE(t.bottom(), 89);
    }
    bar->setTextAlignment(0);  // any other value: the top-left corner
    const QRect t = textBox(bar->surface(), none);
    EXPECT_LT(t.left(), 4);
    EXPECT_LT(t.top(), 10);
}

TEST_F(ProgressBarTest, ClampingOfMaxMinAndValue)
{
    using Steps = std::function<void(ProgressBar&)>;
    const struct {
        const char* what;
        Steps steps;
        int min, max, value;
    } cases[] = {
        {"new instance", [](ProgressBar&) {}, 0, 100, 50},
        {"Max 0", [](ProgressBar& b) { b.setMax(0); }, 0, 1, 1},
        {"Max negative", [](ProgressBar& b) { b.setMax(-7); }, 0, 1, 1},
        {"Max 0 with Min 10", [](ProgressBar& b) { b.setMin(10); b.setMax(0); }, 10, 11, 11},
        {"Max at Min", [](ProgressBar& b) { b.setMin(30); b.setMax(30); }, 30, 31, 31},
        {"Max below Value", [](ProgressBar& b) { b.setMax(40); }, 0, 40, 40},
        {"Min at Max", [](ProgressBar& b) { b.setMin(100); }, 99, 100, 99},
        {"Min above Max", [](ProgressBar& b) { b.setMin(500); }, 99, 100, 99},
        {"Min negative", [](ProgressBar& b) { b.setMin(-3); }, 0, 100, 50},
        {"Min when Max is 1", [](ProgressBar& b) { b.setMax(1); b.setMin(5); }, 0, 1, 1},
        {"Min above Value", [](ProgressBar& b) { b.setMin(60); }, 60, 100, 60},
        {"Value above Max", [](ProgressBar& b) { b.setValue(1000); }, 0, 100, 100},
        {"Value below Min", [](ProgressBar& b) { b.setMin(20); b.setValue(-5); }, 20, 100, 20},
        {"largest Max", [](ProgressBar& b) { b.setMax(INT_MAX); b.setValue(INT_MAX); }, 0, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        ProgressBar b(&window);
        b.resize(W, H);
        b.placeNew();
        c.steps(b);
        EXPECT_EQ(b.Min(), c.min) << c.what;
        EXPECT_EQ(b.Max(), c.max) << c.what;
        EXPECT_EQ(b.Value(), c.value) << c.what;
    }
}

TEST_F(ProgressBarTest, ThemeOutsideTheRangeKeepsThePreviousColours)
{
    bar->setTextStyle(0);
    bar->setTheme(7);
    bar->setTheme(11);
    EXPECT_EQ(pixel(99, 8), RGB(203, 57, 57));

    // Never loaded: the palette is all black.
    ProgressBar fresh(&window);
    fresh.setGeometry(0, 50, W, H);
    fresh.show();
    PropertyBag bag;
    bag.WritePropertyAlways("Theme", 0);
    bag.WritePropertyAlways("TextStyle", 0);
    fresh.loadProperties(bag);
    EXPECT_EQ(fresh.surface().pixel(99, 8), qRgb(0, 0, 0));
    EXPECT_EQ(fresh.surface().pixel(150, 8), qRgb(0, 0, 0));
}

TEST_F(ProgressBarTest, PropertyWritesNotifyUnderTheirStoreNames)
{
    QStringList names;
    QObject::connect(bar, &UserControl::propertyChanged, [&](const QString& n) { names << n; });
    bar->setTheme(3);
    bar->setMax(10);  // pulls Value down first
    bar->setPBSCustomeColor1(RGB(1, 2, 3));
    EXPECT_EQ(names, (QStringList{"Theme", "Value", "Max", "PBSCustomeColor1"}));
}

TEST_F(ProgressBarTest, StoreRoundTripWritesOnlyTheChangedProperties)
{
    // The floating box's settings.
    PropertyBag floating;
    floating.WritePropertyAlways("Theme", 7);
    floating.WritePropertyAlways("TextStyle", 2);
    floating.WritePropertyAlways("TextFont", QVariant::fromValue(StoredFont{"宋体", 9, false, false, false, false, 134}));
    floating.WritePropertyAlways("Text", "ProgressBar1");

    ProgressBar loaded(&window);
    loaded.setObjectName("ProgressBar1");
    loaded.loadProperties(floating);
    EXPECT_EQ(loaded.Theme(), 7);
    EXPECT_EQ(loaded.TextStyle(), 2);
    EXPECT_EQ(loaded.TextFont().name, "宋体");
    EXPECT_EQ(loaded.TextFont().charset, 134);
    // Everything else is at its load default.
    EXPECT_EQ(loaded.Orientations(), 1);
    EXPECT_EQ(loaded.RoundedValue(), 5);
    EXPECT_TRUE(loaded.Enabled());
    EXPECT_EQ(loaded.TextAlignment(), 5);
    EXPECT_EQ(loaded.TextEffect(), 1);
    EXPECT_EQ(loaded.TextForeColor(), 0u);
    EXPECT_EQ(loaded.TextEffectColor(), RGB(200, 200, 200));
    EXPECT_EQ(loaded.Max(), 100);
    EXPECT_EQ(loaded.Value(), 50);

    const PropertyBag saved = loaded.saveProperties();
    EXPECT_EQ(saved.names(), (QStringList{"Theme", "TextStyle", "TextFont", "Text"}));
    ProgressBar again(&window);
    again.loadProperties(PropertyBag::fromText(saved.toText()));
    EXPECT_EQ(again.saveProperties().toText(), saved.toText());

    // An empty text is never stored and comes back as the display name.
    loaded.setText("");
    EXPECT_FALSE(loaded.saveProperties().contains("Text"));
    ProgressBar named(&window);
    named.setObjectName("ProgressBar7");
    named.loadProperties(loaded.saveProperties());
    EXPECT_EQ(named.Text(), "ProgressBar7");
}

TEST_F(ProgressBarTest, NewInstanceValuesAreStoredWhereTheyDifferFromTheLoadDefaults)
{
    EXPECT_EQ(bar->saveProperties().names(),
              (QStringList{"TextStyle", "Text", "TextEffectColor", "TextEffect"}));
    EXPECT_EQ(bar->TextEffectColor(), RGB(255, 255, 255));
    EXPECT_EQ(bar->Text(), "Vexa ProgressBar");
}

TEST_F(ProgressBarTest, UnusableStoredValuesFallBackToTheirDefaults)
{
    PropertyBag bag;
    bag.WritePropertyAlways("Max", "lots");
    bag.WritePropertyAlways("Value", 70);
    bag.WritePropertyAlways("TextFont", 12);
    bag.WritePropertyAlways("Theme", 4);
    // Numbers past the 32-bit range do not wrap round; colours may be unsigned.
    bag.WritePropertyAlways("RoundedValue", qint64(4294967295));
    bag.WritePropertyAlways("Min", qint64(3000000000));
    bag.WritePropertyAlways("PBSCustomeColor1", qint64(0xFFFFFFFF));
    ProgressBar b(&window);
    b.resize(W, H);
    b.loadProperties(bag);
    EXPECT_EQ(b.Max(), 100);
    EXPECT_EQ(b.Value(), 70);
    EXPECT_EQ(b.Theme(), 4);
    EXPECT_EQ(b.RoundedValue(), 5);
    EXPECT_EQ(b.Min(), 0);
    EXPECT_EQ(b.PBSCustomeColor1(), 0xFFFFFFFFu);
}

TEST_F(ProgressBarTest, StoredFractionsRoundHalvesToTheEvenNeighbour)
{
    PropertyBag bag;
    bag.WritePropertyAlways("Max", 4.5);
    bag.WritePropertyAlways("Min", 0.5);
    bag.WritePropertyAlways("Value", 2.5);
    bag.WritePropertyAlways("RoundedValue", 3.5);
    bag.WritePropertyAlways("Theme", 6.5);
    bag.WritePropertyAlways("TextAlignment", -2.5);
    bag.WritePropertyAlways("TextForeColor", 254.5);
    ProgressBar b(&window);
    b.resize(W, H);
    b.loadProperties(PropertyBag::fromText(bag.toText()));
    EXPECT_EQ(b.Max(), 4);
    EXPECT_EQ(b.Min(), 0);
    EXPECT_EQ(b.Value(), 2);
    EXPECT_EQ(b.RoundedValue(), 4);
    EXPECT_EQ(b.Theme(), 6);
    EXPECT_EQ(b.TextAlignment(), -2);
    EXPECT_EQ(b.TextForeColor(), 254u);
}

TEST_F(ProgressBarTest, FloatingBoxConfigurationShowsThePercentageCentred)
{
    bar->setTheme(7);
    bar->setTextStyle(2);
    bar->setTextEffect(1);
    bar->setTextFont(StoredFont{"宋体", 9, false, false, false, false, 134});
    bar->setMax(3);
    bar->setValue(1);
    EXPECT_EQ(bar->shownText(), "33.3333333333333%");
    const QRect t = textBox(bar->surface(), withoutText(0));
    ASSERT_FALSE(t.isEmpty());
    EXPECT_NEAR(t.center().x(), W / 2, 4);
    EXPECT_NEAR(t.center().y(), H / 2, 3);
}

}  // namespace
