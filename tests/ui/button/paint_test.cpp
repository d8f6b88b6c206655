// The faces the program's buttons show: the themed face (style 13) and the rounded face
// (style 2) it falls back to without a visual style.
#include "buttonfixture.h"

#include <QSignalSpy>

using ButtonDrawing::RGB;
using ButtonDrawing::White;

namespace {

enum class Look { Normal, Hot, Pressed, Focused, Disabled };

const char* lookName(Look look)
{
    switch (look) {
    case Look::Normal: return "normal";
    case Look::Hot: return "hot";
    case Look::Pressed: return "pressed";
    case Look::Focused: return "focused";
    case Look::Disabled: return "disabled";
    }
    return "";
}

// The rectangle of pixels where two images differ (empty when they are equal).
QRect differences(const QImage& a, const QImage& b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

}  // namespace

class ButtonFaces : public ButtonFixture {
protected:
    // Brings a button into a look with the input that causes it.
    void putIn(lumobutton* b, Look look)
    {
        const QPoint centre(32, 20);
        switch (look) {
        case Look::Normal: break;
        case Look::Hot: moveMouse(b, centre); break;
        case Look::Pressed: QTest::mousePress(b, Qt::LeftButton, {}, centre); break;
        case Look::Focused:
            sendToWindow(QEvent::WindowActivate);
            b->setAmbientDisplayAsDefault(true);
            break;
        case Look::Disabled: b->setEnabled(false); break;
        }
    }

    // A style-2 button (the fall-back of the main window's buttons) in a scheme and a look.
    lumobutton* roundedButton(int scheme, Look look, const QString& caption = "开始点击")
    {
        NoVisualStyle off;
        lumobutton* b = addButton(mainWindowBag(caption), {10, 10, 65, 41});
        if (scheme == lumobutton::Custom)
            b->setBackColor(RGB(200, 220, 240));
        else
            b->setColorScheme(scheme);
        putIn(b, look);
        return b;
    }

    lumobutton* themedButton(Look look, const QString& caption = "开始点击")
    {
        lumobutton* b = addButton(mainWindowBag(caption), {10, 10, 65, 41});
        putIn(b, look);
        return b;
    }
};

TEST_F(ButtonFaces, RoundedFacePixelsInEachStateAndScheme)
{
    struct Case { int scheme; Look look; int x, y; quint32 expected; };
    const quint32 navy = RGB(0, 60, 116);
    const Case cases[] = {
        // Blue, at rest: frame, the three bottom rows, the right and left columns, the top gradient.
        {lumobutton::Blue, Look::Normal, 0, 20, navy},
        {lumobutton::Blue, Look::Normal, 30, 39, RGB(213, 212, 208)},
        {lumobutton::Blue, Look::Normal, 30, 38, RGB(223, 222, 218)},
        {lumobutton::Blue, Look::Normal, 30, 37, RGB(233, 232, 228)},
        {lumobutton::Blue, Look::Normal, 63, 20, RGB(216, 215, 211)},
        {lumobutton::Blue, Look::Normal, 1, 20, RGB(246, 245, 243)},
        {lumobutton::Blue, Look::Normal, 30, 1, RGB(255, 255, 254)},
        {lumobutton::Blue, Look::Normal, 30, 2, RGB(255, 255, 253)},
        {lumobutton::Blue, Look::Normal, 5, 20, RGB(245, 244, 240)},
        // Blue, hot: the warm ring over the same gradients.
        {lumobutton::Blue, Look::Hot, 30, 1, RGB(255, 240, 207)},
        {lumobutton::Blue, Look::Hot, 30, 2, RGB(253, 216, 137)},
        {lumobutton::Blue, Look::Hot, 1, 20, RGB(249, 189, 73)},
        {lumobutton::Blue, Look::Hot, 63, 20, RGB(249, 189, 73)},
        {lumobutton::Blue, Look::Hot, 2, 20, RGB(252, 210, 122)},
        {lumobutton::Blue, Look::Hot, 62, 20, RGB(252, 210, 122)},
        {lumobutton::Blue, Look::Hot, 30, 38, RGB(248, 179, 48)},
        {lumobutton::Blue, Look::Hot, 30, 39, RGB(229, 151, 0)},
        {lumobutton::Blue, Look::Hot, 5, 20, RGB(245, 244, 240)},
        {lumobutton::Blue, Look::Hot, 0, 20, navy},
        // Blue, pressed: flat darker fill, dark top-left, light bottom-right.
        {lumobutton::Blue, Look::Pressed, 5, 20, RGB(223, 222, 218)},
        {lumobutton::Blue, Look::Pressed, 30, 1, RGB(195, 194, 190)},
        {lumobutton::Blue, Look::Pressed, 1, 20, RGB(195, 194, 190)},
        {lumobutton::Blue, Look::Pressed, 30, 39, RGB(239, 238, 234)},
        {lumobutton::Blue, Look::Pressed, 63, 20, RGB(246, 245, 241)},
        // Blue, default button on the active window: the blue focus ring.
        {lumobutton::Blue, Look::Focused, 30, 1, RGB(206, 231, 255)},
        {lumobutton::Blue, Look::Focused, 30, 2, RGB(188, 212, 246)},
        {lumobutton::Blue, Look::Focused, 1, 20, RGB(142, 175, 230)},
        {lumobutton::Blue, Look::Focused, 63, 20, RGB(142, 175, 230)},
        {lumobutton::Blue, Look::Focused, 2, 20, RGB(184, 209, 244)},
        {lumobutton::Blue, Look::Focused, 62, 20, RGB(184, 209, 244)},
        {lumobutton::Blue, Look::Focused, 30, 38, RGB(137, 173, 228)},
        {lumobutton::Blue, Look::Focused, 30, 39, RGB(105, 130, 238)},
        {lumobutton::Blue, Look::Disabled, 5, 20, RGB(246, 244, 236)},
        // Olive.
        {lumobutton::Olive, Look::Normal, 0, 20, RGB(55, 98, 6)},
        {lumobutton::Olive, Look::Normal, 30, 39, RGB(220, 215, 196)},
        {lumobutton::Olive, Look::Hot, 30, 39, RGB(229, 151, 0)},
        {lumobutton::Olive, Look::Hot, 0, 20, RGB(55, 98, 6)},
        {lumobutton::Olive, Look::Pressed, 5, 20, RGB(230, 225, 206)},
        {lumobutton::Olive, Look::Focused, 30, 2, RGB(194, 209, 143)},
        {lumobutton::Olive, Look::Focused, 30, 1, RGB(177, 203, 128)},
        {lumobutton::Olive, Look::Focused, 2, 20, RGB(160, 200, 104)},
        {lumobutton::Olive, Look::Focused, 30, 38, RGB(160, 200, 104)},
        {lumobutton::Olive, Look::Focused, 30, 39, RGB(168, 167, 102)},
        // Silver: two gradients split at half the height, white side columns.
        {lumobutton::Silver, Look::Normal, 0, 20, navy},
        {lumobutton::Silver, Look::Normal, 5, 10, RGB(248, 248, 254)},
        {lumobutton::Silver, Look::Normal, 5, 20, RGB(237, 238, 249)},
        {lumobutton::Silver, Look::Normal, 5, 39, RGB(202, 203, 214)},
        {lumobutton::Silver, Look::Normal, 63, 20, White},
        {lumobutton::Silver, Look::Normal, 1, 20, White},
        {lumobutton::Silver, Look::Pressed, 5, 2, RGB(192, 193, 204)},
        {lumobutton::Silver, Look::Pressed, 1, 20, White},
        {lumobutton::Silver, Look::Pressed, 30, 1, White},
        {lumobutton::Silver, Look::Focused, 2, 20, White},
        {lumobutton::Silver, Look::Focused, 30, 2, RGB(188, 212, 246)},
        // Custom: the button's own BackColor.
        {lumobutton::Custom, Look::Normal, 30, 39, RGB(177, 197, 217)},
        {lumobutton::Custom, Look::Normal, 1, 20, RGB(228, 238, 248)},
        {lumobutton::Custom, Look::Focused, 2, 20, RGB(184, 209, 244)},
    };
    for (const Case& c : cases) {
        lumobutton* b = roundedButton(c.scheme, c.look);
        EXPECT_EQ(pixelAt(b, c.x, c.y), c.expected)
            << "scheme " << c.scheme << ", " << lookName(c.look) << ", pixel " << c.x << "," << c.y;
        delete b;
    }
}

TEST_F(ButtonFaces, RoundedWindowShapeCutsTheCorners)
{
    lumobutton* b = roundedButton(lumobutton::Blue, Look::Normal);
    const QRegion shape = b->mask();
    for (QPoint corner : {QPoint(0, 0), QPoint(64, 0), QPoint(0, 40), QPoint(64, 40)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    for (QPoint inside : {QPoint(1, 0), QPoint(0, 1), QPoint(63, 40), QPoint(32, 20)})
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
}

TEST_F(ButtonFaces, WithoutVisualStyleTheThemedStyleBecomesRoundedBlueForGood)
{
    auto* b = new lumobutton(window.get());
    QSignalSpy spy(b, &UserControl::propertyChanged);
    b->setGeometry(10, 10, 65, 41);
    {
        NoVisualStyle off;
        b->loadProperties(mainWindowBag("开始点击"));
    }
    window->show();
    EXPECT_EQ(b->ButtonStyle(), lumobutton::Rounded);
    EXPECT_EQ(b->ColorScheme(), lumobutton::Blue);
    EXPECT_EQ(b->BackColor(), RGB(236, 235, 231));
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(pixelAt(b, 30, 39), RGB(213, 212, 208));
    // A visual style that appears later is not noticed.
    b->setButtonStyle(lumobutton::SystemTheme);
    EXPECT_EQ(b->ButtonStyle(), lumobutton::Rounded);
}

TEST_F(ButtonFaces, ThemedFaceDrawsTheStylesButtonInEachState)
{
    std::vector<QImage> looks;
    for (Look look : {Look::Normal, Look::Hot, Look::Pressed, Look::Disabled, Look::Focused}) {
        lumobutton* b = themedButton(look);
        EXPECT_EQ(b->ButtonStyle(), lumobutton::SystemTheme);
        looks.push_back(b->surface().copy());
        delete b;
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_NE(looks[i], looks[j]) << lookName(Look(i)) << " vs " << lookName(Look(j));
    EXPECT_NE(ButtonDrawing::fromPixel(looks[0].pixel(0, 20)), RGB(0, 60, 116));  // not the rounded face
}

TEST_F(ButtonFaces, ThemedDefaultLookOnlyAtRestOnAnActiveWindowAndDisabledWinsOverAll)
{
    lumobutton* plain = themedButton(Look::Normal);
    lumobutton* deflt = themedButton(Look::Normal);
    deflt->setAmbientDisplayAsDefault(true);  // the window is not active yet
    EXPECT_EQ(plain->surface(), deflt->surface());
    sendToWindow(QEvent::WindowActivate);
    EXPECT_NE(plain->surface(), deflt->surface());
    QTest::mousePress(plain, Qt::LeftButton, {}, {32, 20});
    QTest::mousePress(deflt, Qt::LeftButton, {}, {32, 20});
    EXPECT_EQ(plain->surface(), deflt->surface());
    QTest::mouseRelease(plain, Qt::LeftButton, {}, {32, 20});
    QTest::mouseRelease(deflt, Qt::LeftButton, {}, {32, 20});
    plain->setEnabled(false);
    deflt->setEnabled(false);
    EXPECT_EQ(plain->surface(), deflt->surface());
}

TEST_F(ButtonFaces, ThemedCaptionKeepsFourPixelsOffEveryEdge)
{
    const QImage blank = themedButton(Look::Normal, "")->surface().copy();
    for (int align : {lumobutton::Left, lumobutton::Center, lumobutton::Right}) {
        lumobutton* b = themedButton(Look::Normal, "WWWWWWWWWWWW WWWWWWWWWWWW WWWWWWWWWWWW WWWWWWWWW");
        b->setCaptionAlign(align);
        const QRect text = differences(blank, b->surface());
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(QRect(4, 4, 65 - 8, 41 - 8).contains(text)) << "align " << align;
    }
}

TEST_F(ButtonFaces, PressedRoundedCaptionDoesNotMoveAndWideCaptionsWrapCentred)
{
    const QImage blankNormal = roundedButton(lumobutton::Blue, Look::Normal, "")->surface().copy();
    const QImage blankPressed = roundedButton(lumobutton::Blue, Look::Pressed, "")->surface().copy();
    const QRect normal = differences(blankNormal, roundedButton(lumobutton::Blue, Look::Normal, "Go")->surface());
    const QRect pressed = differences(blankPressed, roundedButton(lumobutton::Blue, Look::Pressed, "Go")->surface());
    EXPECT_EQ(normal, pressed);

    const QRect oneLine = differences(blankNormal, roundedButton(lumobutton::Blue, Look::Normal, "ab")->surface());
    const QRect wrapped =
        differences(blankNormal, roundedButton(lumobutton::Blue, Look::Normal, "abcd efgh ijkl")->surface());
    EXPECT_GE(wrapped.height(), 2 * oneLine.height());
    EXPECT_NEAR(wrapped.center().x(), 32, 2);  // centred across
    EXPECT_NEAR(wrapped.center().y(), 20, 2);  // the block centred down
}

TEST_F(ButtonFaces, DropDownTriangleAndTheCaptionMakingRoomForIt)
{
    const QImage blank = roundedButton(lumobutton::Blue, Look::Normal, "")->surface().copy();
    lumobutton* plain = roundedButton(lumobutton::Blue, Look::Normal, "ab");
    const QRect before = differences(blank, plain->surface());
    lumobutton* b = roundedButton(lumobutton::Blue, Look::Normal, "ab");
    b->setDropDownSymbol(6);
    // The downward triangle, 7 pixels wide at the top, in the strip of the last 15 columns.
    for (QPoint p : {QPoint(54, 20), QPoint(57, 20), QPoint(60, 20), QPoint(57, 23)})
        EXPECT_EQ(pixelAt(b, p.x(), p.y()), 0u) << p.x() << "," << p.y();
    EXPECT_NE(pixelAt(b, 53, 20), 0u);
    EXPECT_NE(pixelAt(b, 57, 24), 0u);
    const QRect caption = differences(blank, b->surface()) & QRect(0, 0, 50, 41);
    EXPECT_EQ(caption.left(), before.left() - 8);
}

TEST_F(ButtonFaces, UnknownStyleLeavesTheClearedSurface)
{
    lumobutton* b = roundedButton(lumobutton::Blue, Look::Normal);
    b->setButtonStyle(14);
    for (QPoint p : {QPoint(0, 0), QPoint(30, 20), QPoint(64, 40)})
        EXPECT_EQ(pixelAt(b, p.x(), p.y()), RGB(236, 233, 216));
}

TEST_F(ButtonFaces, DropDownGlyphsPointTheWayTheirDigitSays)
{
    // The 15-pixel strip of a 65 x 41 button starts at x 50, y 14; the glyph cell's centre
    // is (57, 21). Each case: a pixel at the tip, and two pixels at the broad end, one
    // covered and one left bare at the tip's side.
    struct Case { int symbol; QPoint tip, broad, besideTip; };
    const Case cases[] = {
        {3, {55, 21}, {58, 18}, {55, 18}},   // left
        {4, {58, 21}, {55, 18}, {58, 18}},   // right
        {5, {57, 19}, {54, 22}, {54, 19}},   // up
        {6, {57, 23}, {54, 20}, {54, 23}},   // down
        {36, {55, 21}, {58, 18}, {55, 18}},  // the first digit counts
    };
    for (const Case& c : cases) {
        lumobutton* b = roundedButton(lumobutton::Blue, Look::Normal, "");
        b->setDropDownSymbol(c.symbol);
        EXPECT_EQ(pixelAt(b, c.tip.x(), c.tip.y()), 0u) << c.symbol;
        EXPECT_EQ(pixelAt(b, c.broad.x(), c.broad.y()), 0u) << c.symbol;
        EXPECT_NE(pixelAt(b, c.besideTip.x(), c.besideTip.y()), 0u) << c.symbol;
        delete b;
    }
}

TEST_F(ButtonFaces, RightToLeftCaptionIsMeasuredToItsOwnWidth)
{
    // Right-to-left reading changes the order of the text, not the room it is given: a
    // left-aligned caption stays at the left edge.
    const QImage blank = roundedButton(lumobutton::Blue, Look::Normal, "")->surface().copy();
    QRect drawn[2];
    for (bool rtl : {false, true}) {
        lumobutton* b = roundedButton(lumobutton::Blue, Look::Normal, "ab");
        b->setCaptionAlign(lumobutton::Left);
        b->setRightToLeft(rtl);
        drawn[rtl] = differences(blank, b->surface());
        delete b;
    }
    EXPECT_LT(drawn[0].left(), 6);
    EXPECT_EQ(drawn[1], drawn[0]);
}
