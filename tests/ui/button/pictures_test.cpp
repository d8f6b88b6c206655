// Pictures on the styled button: a small picture blended into a known face at each opacity,
// effect and disabled mode, checked pixel by pixel against the arithmetic worked out here
// on its own; mask colours, shadows, the lifted hot look, and unusual values.
#include "buttonfixture.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>
#include <functional>

using ButtonDrawing::RGB;
using ButtonDrawing::White;

namespace {

constexpr quint32 C = RGB(200, 180, 160);

struct Rgb { int r, g, b; };
Rgb rgbOf(quint32 c) { return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)}; }
quint32 toColor(Rgb c) { return RGB(c.r, c.g, c.b); }

// The 4 x 4 test picture: four alphas in every row and column, a mid-grey and a white pixel.
QImage alphaPicture()
{
    QImage img(4, 4, QImage::Format_ARGB32);
    const int alphas[] = {255, 128, 64, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, qRgba(y * 60 + 15, x * 70 + 10, 250 - y * 40 - x * 20, alphas[(x + y) % 4]));
    img.setPixel(0, 0, qRgba(128, 128, 128, 255));
    img.setPixel(2, 2, qRgba(255, 255, 255, 255));
    return img;
}

int brighten(int v) { return std::min(255, v * 293 / 255); }
int darken(int v) { return v * 217 / 255; }
int grey(int r, int g, int b)
{
    // round(round(R * 0.3) + G * 0.59 + B * 0.11), halves to even
    const double partial = std::nearbyint(r * 0.3);
    return int(std::nearbyint(partial + g * 0.59 + b * 0.11));
}

enum class Effect { None, Brighten, Darken, Grey };

// One picture pixel (straight colour, weight a) over a background pixel.
quint32 expectedPixel(quint32 background, QRgb source, int weight, Effect effect)
{
    if (weight == 0)
        return background;
    Rgb s{qRed(source), qGreen(source), qBlue(source)};
    switch (effect) {
    case Effect::Brighten: s = {brighten(s.r), brighten(s.g), brighten(s.b)}; break;
    case Effect::Darken: s = {darken(s.r), darken(s.g), darken(s.b)}; break;
    case Effect::Grey: s.r = s.g = s.b = grey(s.r, s.g, s.b); break;
    case Effect::None: break;
    }
    if (weight == 255)
        return toColor(s);
    const Rgb d = rgbOf(background);
    auto mix = [weight](int dv, int sv) { return ((255 - weight) * dv + weight * sv) / 256; };
    return toColor({mix(d.r, s.r), mix(d.g, s.g), mix(d.b, s.b)});
}

}  // namespace

class ButtonPictureLooks : public ButtonFixture {
protected:
    // A FlatRaised button without a caption: its face is C under the picture, which sits
    // centred at (30, 18) (4 x 4), one pixel further when pressed.
    lumobutton* pictureButton(const QImage& picture)
    {
        lumobutton* b = addButton(mainWindowBag(""), {10, 10, 65, 41});
        b->setButtonStyle(lumobutton::FlatRaised);
        b->setBackColor(C);
        b->setPictureNormal(QPixmap::fromImage(picture));
        return b;
    }

    static QImage heldPixels(const lumobutton* b)
    {
        // The picture as the button holds it (Qt may keep it premultiplied).
        return b->PictureNormal().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(ButtonPictureLooks, AlphaPictureBlendsByOpacityEffectAndDisabledMode)
{
    enum class State { Normal, Hot, Pressed, Disabled };
    struct Case {
        const char* name;
        State state;
        int opacity, opacityOnOver, effectOnOver, effectOnDown, disabledMode;
        int weightOpacity;  // the opacity the drawing should use
        Effect effect;
        bool drawn;
    };
    const Case cases[] = {
        {"opaque", State::Normal, 255, 255, 0, 0, 0, 255, Effect::None, true},
        {"opacity 100", State::Normal, 100, 255, 1, 2, 0, 100, Effect::None, true},
        {"opacity 0", State::Normal, 0, 255, 0, 0, 0, 0, Effect::None, false},
        {"hot brighten at 200", State::Hot, 255, 200, 1, 0, 0, 200, Effect::Brighten, true},
        {"hot darken", State::Hot, 90, 255, 2, 0, 0, 255, Effect::Darken, true},
        {"hot, unknown effect", State::Hot, 255, 255, 7, 0, 0, 255, Effect::None, true},
        {"pressed darken at 180", State::Pressed, 180, 255, 1, 2, 0, 180, Effect::Darken, true},
        {"disabled faded", State::Disabled, 200, 255, 0, 0, 0, 52, Effect::None, true},
        {"disabled greyed", State::Disabled, 201, 255, 0, 0, 1, 151, Effect::Grey, true},  // round(150.75)
        {"disabled greyed at 2", State::Disabled, 2, 255, 0, 0, 1, 2, Effect::Grey, true},  // round(1.5) = 2
        {"disabled, other mode", State::Disabled, 255, 255, 0, 0, 2, 0, Effect::None, false},
    };
    const quint32 face = GetSysColor(SysColor::COLOR_BTNFACE);  // a disabled edge face keeps the cleared surface
    for (const Case& c : cases) {
        lumobutton* b = pictureButton(alphaPicture());
        b->setPictureOpacity(c.opacity);
        b->setPictureOpacityOnOver(c.opacityOnOver);
        b->setPictureEffectOnOver(c.effectOnOver);
        b->setPictureEffectOnDown(c.effectOnDown);
        b->setDisabledPictureMode(c.disabledMode);
        QPoint at(30, 18);
        quint32 background = C;
        switch (c.state) {
        case State::Normal: break;
        case State::Hot: moveMouse(b, {10, 30}); break;
        case State::Pressed: QTest::mousePress(b, Qt::LeftButton, {}, {10, 30}); at += QPoint(1, 1); break;
        case State::Disabled: b->setEnabled(false); background = face; break;
        }
        const QImage held = heldPixels(b);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const QRgb s = held.pixel(x, y);
                const int weight = c.drawn ? qAlpha(s) * c.weightOpacity / 255 : 0;
                EXPECT_EQ(pixelAt(b, at.x() + x, at.y() + y), expectedPixel(background, s, weight, c.effect))
                    << c.name << ", picture pixel " << x << "," << y;
            }
        // Nothing outside the picture.
        EXPECT_EQ(pixelAt(b, at.x() - 1, at.y()), background) << c.name;
        EXPECT_EQ(pixelAt(b, at.x() + 4, at.y() + 3), background) << c.name;
        delete b;
    }
}

TEST_F(ButtonPictureLooks, AStoredHalfTransparentPictureBlendsWithItsOwnColour)
{
    // A premultiplied copy would read (128, 64, 200) at alpha 128 as (127, 64, 199).
    const QRgb source = qRgba(128, 64, 200, 128);
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(source);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    PropertyBag bag = mainWindowBag("");
    bag.WriteProperty("PictureNormal", png, QByteArray());

    lumobutton* b = addButton(bag);
    b->setButtonStyle(lumobutton::FlatRaised);
    b->setBackColor(C);
    for (const QPoint at : {QPoint(30, 18), QPoint(33, 21)})
        EXPECT_EQ(pixelAt(b, at.x(), at.y()), expectedPixel(C, source, 128, Effect::None));
    // Stored again, the picture is the one that was read.
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(b->saveProperties().ReadProperty("PictureNormal").toByteArray()));
    EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32).pixel(1, 1), source);
}

TEST_F(ButtonPictureLooks, EffectTablesAtTheirEnds)
{
    // A mid-grey picture brightens to 147 and white stays white; darkened, 128 gives 108.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    picture.setPixel(1, 1, qRgb(255, 255, 255));
    lumobutton* b = pictureButton(picture);
    b->setPictureEffectOnOver(lumobutton::Brighten);
    b->setPictureEffectOnDown(lumobutton::Darken);
    moveMouse(b, {10, 30});
    EXPECT_EQ(pixelAt(b, 30, 18), RGB(147, 147, 147));
    EXPECT_EQ(pixelAt(b, 31, 19), White);
    QTest::mousePress(b, Qt::LeftButton, {}, {10, 30});
    EXPECT_EQ(pixelAt(b, 31, 19), RGB(108, 108, 108));
}

TEST_F(ButtonPictureLooks, MaskColourPixelsAreTransparentWhileUseMaskColorIsSet)
{
    // 3 x 4 (a width that is no multiple of 4), centred at (31, 18); the corners carry the
    // default mask colour.
    const quint32 maskGrey = RGB(224, 224, 224);
    QImage picture(3, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, qRgb(20 + 50 * x, 30 + 40 * y, 90));
    for (QPoint corner : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 3), QPoint(2, 3)})
        picture.setPixel(corner, qRgb(224, 224, 224));
    struct Case { bool useMask; int opacity; quint32 maskColor; bool cornersShowFace; };
    const Case cases[] = {
        {true, 255, 14737632, true},
        {false, 255, 14737632, false},
        {true, 128, 14737632, true},
        {true, 255, 0x40000000, false},  // a colour that does not translate masks nothing
    };
    for (const Case& c : cases) {
        lumobutton* b = pictureButton(picture);
        b->setUseMaskColor(c.useMask);
        b->setPictureOpacity(c.opacity);
        b->setMaskColor(c.maskColor);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x) {
                const QRgb s = picture.pixel(x, y);
                const bool corner = (x == 0 || x == 2) && (y == 0 || y == 3);
                const int weight = corner && c.cornersShowFace ? 0 : c.opacity;
                EXPECT_EQ(pixelAt(b, 31 + x, 18 + y), expectedPixel(C, s, weight, Effect::None))
                    << "mask " << c.useMask << ", opacity " << c.opacity << ", pixel " << x << "," << y;
            }
        if (!c.cornersShowFace && c.opacity == 255) {
            EXPECT_EQ(pixelAt(b, 31, 18), maskGrey);
        }
        delete b;
    }
}

TEST_F(ButtonPictureLooks, MaskColourMayBeASystemColour)
{
    // A face-coloured background in the picture disappears into the face.
    const quint32 face = GetSysColor(SysColor::COLOR_BTNFACE);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(int(face & 0xFF), int(face >> 8 & 0xFF), int(face >> 16 & 0xFF)));
    picture.setPixel(2, 2, qRgb(1, 2, 3));
    lumobutton* b = pictureButton(picture);
    b->setMaskColor(systemColorValue(SysColor::COLOR_BTNFACE));
    EXPECT_EQ(pixelAt(b, 30, 18), C);
    EXPECT_EQ(pixelAt(b, 32, 20), RGB(1, 2, 3));
}

TEST_F(ButtonPictureLooks, ShadowLiesUnderThePictureAndTheHotLookLiftsIt)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    lumobutton* b = pictureButton(picture);
    b->setPictureShadow(true);
    // SC = mean of grey 128 and C = (164, 154, 144): lightened by 0.05 two pixels off,
    // darkened by 0.1 one pixel off (138.5 rounds to even), the picture on top.
    EXPECT_EQ(pixelAt(b, 35, 23), RGB(177, 167, 157));
    EXPECT_EQ(pixelAt(b, 34, 22), RGB(138, 128, 118));
    EXPECT_EQ(pixelAt(b, 33, 21), RGB(10, 20, 30));
    EXPECT_EQ(pixelAt(b, 36, 23), C);

    // Lifted: a silver silhouette where the picture lay, the picture two pixels up and
    // left, and no shadow.
    b->setPicturePushOnHover(true);
    moveMouse(b, {10, 30});
    EXPECT_EQ(pixelAt(b, 33, 21), RGB(192, 192, 192));
    EXPECT_EQ(pixelAt(b, 28, 16), RGB(10, 20, 30));
    EXPECT_EQ(pixelAt(b, 31, 19), RGB(10, 20, 30));
    EXPECT_EQ(pixelAt(b, 35, 23), C);
}

TEST_F(ButtonPictureLooks, HotAndPressedPicturesReplaceTheNormalOne)
{
    auto solid = [](QRgb c, int size) {
        QImage img(size, size, QImage::Format_RGB32);
        img.fill(c);
        return QPixmap::fromImage(img);
    };
    QImage normal(4, 4, QImage::Format_RGB32);
    normal.fill(qRgb(255, 0, 0));
    lumobutton* b = pictureButton(normal);
    b->setPictureEffectOnOver(0);
    b->setPictureEffectOnDown(0);
    b->setPictureHot(solid(qRgb(0, 255, 0), 6));
    b->setPictureDown(solid(qRgb(0, 0, 255), 2));
    EXPECT_EQ(pixelAt(b, 31, 19), RGB(255, 0, 0));
    moveMouse(b, {10, 30});
    EXPECT_EQ(pixelAt(b, 29, 17), RGB(0, 255, 0));  // 6 x 6, centred at (29, 17)
    QTest::mousePress(b, Qt::LeftButton, {}, {10, 30});
    EXPECT_EQ(pixelAt(b, 32, 20), RGB(0, 0, 255));  // 2 x 2 at (31, 19), moved by (1, 1)
    EXPECT_EQ(pixelAt(b, 31, 19), C);
}

TEST_F(ButtonPictureLooks, HugePicturesAreClippedToTheFace)
{
    QImage picture(1500, 1000, QImage::Format_ARGB32);
    picture.fill(qRgba(9, 8, 7, 255));
    lumobutton* b = pictureButton(picture);
    EXPECT_EQ(pixelAt(b, 0, 0), RGB(9, 8, 7));
    EXPECT_EQ(pixelAt(b, 64, 40), RGB(9, 8, 7));
    b->setPictureAlign(lumobutton::RightEdge);
    b->setCaption("x");
    b->setPictureShadow(true);
    moveMouse(b, {10, 30});
    EXPECT_EQ(b->drawState(), lumobutton::Hot);
}
