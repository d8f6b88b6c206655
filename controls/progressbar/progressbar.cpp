#include "progressbar.h"

#include "conversions.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// To the nearest integer, halves to the even neighbour.
int roundEven(double x)
{
    if (!std::isfinite(x))
        return 0;
    return int(std::clamp(std::nearbyint(x), double(INT_MIN), double(INT_MAX)));
}

// Stops 0, 2, 4, ..., 14 and the border colour 16 of themes 1 to 9.
constexpr Colour ThemeTable[9][9] = {
    {RGB(248, 246, 242), RGB(233, 227, 211), RGB(226, 215, 182), RGB(239, 233, 215), RGB(251, 244, 223),
     RGB(239, 213, 133), RGB(203, 166, 57), RGB(237, 224, 187), RGB(204, 168, 62)},
    {RGB(247, 248, 242), RGB(231, 233, 211), RGB(222, 226, 182), RGB(237, 239, 215), RGB(249, 251, 223),
     RGB(230, 239, 133), RGB(190, 203, 57), RGB(233, 237, 187), RGB(192, 204, 62)},
    {RGB(242, 248, 243), RGB(211, 233, 213), RGB(182, 226, 186), RGB(215, 239, 217), RGB(223, 251, 225),
     RGB(133, 239, 142), RGB(57, 203, 70), RGB(187, 237, 191), RGB(62, 204, 74)},
    {RGB(242, 248, 247), RGB(211, 233, 231), RGB(182, 226, 222), RGB(215, 239, 237), RGB(223, 251, 249),
     RGB(133, 239, 230), RGB(57, 203, 190), RGB(187, 237, 233), RGB(62, 204, 192)},
    {RGB(243, 242, 248), RGB(213, 211, 233), RGB(186, 182, 226), RGB(217, 215, 239), RGB(225, 223, 251),
     RGB(142, 133, 239), RGB(70, 57, 203), RGB(191, 187, 237), RGB(74, 62, 204)},
    {RGB(248, 242, 247), RGB(233, 211, 231), RGB(226, 182, 222), RGB(239, 215, 237), RGB(251, 223, 249),
     RGB(239, 133, 230), RGB(203, 57, 190), RGB(237, 187, 233), RGB(204, 62, 192)},
    {RGB(248, 242, 242), RGB(233, 211, 211), RGB(226, 182, 182), RGB(239, 215, 215), RGB(251, 223, 223),
     RGB(239, 133, 133), RGB(203, 57, 57), RGB(237, 187, 187), RGB(204, 62, 62)},
    {RGB(250, 253, 254), RGB(228, 243, 252), RGB(199, 230, 249), RGB(237, 247, 253), RGB(225, 247, 255),
     RGB(67, 208, 255), RGB(63, 112, 233), RGB(63, 226, 246), RGB(23, 139, 211)},
    {RGB(231, 243, 232), RGB(225, 219, 225), RGB(179, 189, 179), RGB(226, 238, 226), RGB(223, 251, 223),
     RGB(108, 255, 108), RGB(26, 228, 26), RGB(217, 244, 217), RGB(188, 184, 188)},
};

constexpr Colour EffectShadow = RGB(128, 128, 128);

// Pixels cut from each end of every row of a width x height rounded rectangle whose
// corners are quarter ellipses of cornerWidth x cornerHeight: a pixel stays when its
// centre lies inside the corner's ellipse.
std::vector<int> roundedRowInsets(int width, int height, int cornerWidth, int cornerHeight)
{
    std::vector<int> insets(size_t(std::max(height, 0)), 0);
    const double rx = std::min(cornerWidth, width) / 2.0;
    const double ry = std::min(cornerHeight, height) / 2.0;
    if (rx <= 0 || ry <= 0)
        return insets;
    for (int y = 0; y < height; ++y) {
        const double cy = std::min(y, height - 1 - y) + 0.5;
        if (cy >= ry)
            continue;
        const double dy = (ry - cy) / ry;
        int inset = 0;
        for (; inset < (width + 1) / 2; ++inset) {
            const double cx = inset + 0.5;
            const double dx = cx >= rx ? 0 : (rx - cx) / rx;
            if (dx * dx + dy * dy < 1)
                break;
        }
        insets[y] = inset;
    }
    return insets;
}

}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : UserControl(parent)
{
    // The control's background shows only where no band is drawn.
    setSurfaceBackColor(palette().color(QPalette::Button));
    surface().fill(surfaceBackColor());
    drawingFont_ = font();
}

void ProgressBar::Changed(const char* name)
{
    PropertyChanged(QString::fromLatin1(name));
    DrawBar();
}

void ProgressBar::setOrientations(int v)
{
    orientations_ = v;
    Changed("Orientations");
}

void ProgressBar::setMax(int v)
{
    if (v <= 0)
        v = 1;
    if (min_ >= v)
        v = min_ + 1;
    max_ = v;
    if (value_ > max_)
        setValue(max_);
    Changed("Max");
}

void ProgressBar::setMin(int v)
{
    if (v >= max_)
        v = max_ - 1;
    min_ = std::max(v, 0);
    if (value_ < min_)
        setValue(min_);
    Changed("Min");
}

void ProgressBar::setValue(int v)
{
    value_ = std::max(std::min(v, max_), min_);
    Changed("Value");
}

void ProgressBar::setRoundedValue(int v)
{
    roundedValue_ = v;
    Changed("RoundedValue");
}

void ProgressBar::setEnabled(bool v)
{
    enabled_ = v;
    Changed("Enabled");
}

void ProgressBar::setTheme(int v)
{
    theme_ = v;
    Changed("Theme");
}

void ProgressBar::setTextStyle(int v)
{
    textStyle_ = v;
    Changed("TextStyle");
}

void ProgressBar::setTextFont(const StoredFont& font)
{
    textFont_ = font;
    drawingFont_ = font.toQFont();
    Changed("TextFont");
}

void ProgressBar::setTextForeColor(Colour v)
{
    textForeColor_ = v;
    Changed("TextForeColor");
}

void ProgressBar::setTextAlignment(int v)
{
    textAlignment_ = v;
    Changed("TextAlignment");
}

void ProgressBar::setText(const QString& v)
{
    text_ = v;
    Changed("Text");
}

void ProgressBar::setTextEffectColor(Colour v)
{
    textEffectColor_ = v;
    Changed("TextEffectColor");
}

void ProgressBar::setTextEffect(int v)
{
    textEffect_ = v;
    Changed("TextEffect");
}

void ProgressBar::setPBSCustomeColor2(Colour v)
{
    customColour2_ = v;
    Changed("PBSCustomeColor2");
}

void ProgressBar::setPBSCustomeColor1(Colour v)
{
    customColour1_ = v;
    Changed("PBSCustomeColor1");
}

QString ProgressBar::displayName() const
{
    return ambient().displayName.isEmpty() ? extenderName() : ambient().displayName;
}

void ProgressBar::UserControl_InitProperties()
{
    setMax(100);
    setMin(0);
    setValue(50);
    setRoundedValue(5);
    setEnabled(true);
    setTheme(1);
    setTextForeColor(0);
    setText("Vexa ProgressBar");
    setTextAlignment(5);
    setTextEffect(5);
    setTextEffectColor(RGB(255, 255, 255));
    setTextStyle(3);
    setOrientations(1);
    setTextFont(StoredFont::fromQFont(ambient().font));
}

namespace {

// Applies a stored number through its property write, converted as the toolkit makes a
// Long (halves to even); a value that is not a 32-bit signed number (for colours, signed
// or unsigned) gives the default instead.
template <class Setter>
void readNumber(const PropertyBag& bag, const char* name, qint64 defaultValue, Setter set,
                qint64 highest = INT32_MAX)
{
    const QVariant stored = bag.ReadProperty(name, defaultValue);
    if (const auto v = storedToInt32(stored))
        return set(*v);
    const bool whole = stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::ULongLong
                    || stored.typeId() == QMetaType::UInt;
    const qint64 unsignedColour = whole ? stored.toLongLong() : -1;
    set(unsignedColour > INT32_MAX && unsignedColour <= highest ? unsignedColour : defaultValue);
}

}  // namespace

void ProgressBar::UserControl_ReadProperties(const PropertyBag& bag)
{
    readNumber(bag, "Max", 100, [this](qint64 v) { setMax(int(v)); });
    readNumber(bag, "Min", 0, [this](qint64 v) { setMin(int(v)); });
    readNumber(bag, "Value", 50, [this](qint64 v) { setValue(int(v)); });
    readNumber(bag, "RoundedValue", 5, [this](qint64 v) { setRoundedValue(int(v)); });
    const QVariant enabled = bag.ReadProperty("Enabled", true);
    setEnabled(enabled.canConvert<bool>() ? enabled.toBool() : true);
    readNumber(bag, "Theme", 1, [this](qint64 v) { setTheme(int(v)); });
    readNumber(bag, "TextStyle", 1, [this](qint64 v) { setTextStyle(int(v)); });
    readNumber(bag, "Orientations", 1, [this](qint64 v) { setOrientations(int(v)); });
    setText(bag.ReadProperty("Text", displayName()).toString());
    readNumber(
        bag, "TextEffectColor", RGB(200, 200, 200), [this](qint64 v) { setTextEffectColor(Colour(v)); }, UINT32_MAX);
    readNumber(bag, "TextEffect", 1, [this](qint64 v) { setTextEffect(int(v)); });
    readNumber(bag, "TextAlignment", 5, [this](qint64 v) { setTextAlignment(int(v)); });
    const StoredFont ambientFont = StoredFont::fromQFont(ambient().font);
    const QVariant font = bag.ReadProperty("TextFont", QVariant::fromValue(ambientFont));
    setTextFont(font.typeId() == qMetaTypeId<StoredFont>() ? font.value<StoredFont>() : ambientFont);
    readNumber(bag, "TextForeColor", 0, [this](qint64 v) { setTextForeColor(Colour(v)); }, UINT32_MAX);
    readNumber(bag, "PBSCustomeColor2", 0, [this](qint64 v) { setPBSCustomeColor2(Colour(v)); }, UINT32_MAX);
    readNumber(bag, "PBSCustomeColor1", 0, [this](qint64 v) { setPBSCustomeColor1(Colour(v)); }, UINT32_MAX);
}

void ProgressBar::UserControl_WriteProperties(PropertyBag& bag)
{
    // Colours keep the toolkit's signed 32-bit form.
    auto colour = [](Colour c) { return QVariant(qint32(c)); };
    bag.WriteProperty("Orientations", orientations_, 1);
    bag.WriteProperty("Max", max_, 100);
    bag.WriteProperty("Min", min_, 0);
    bag.WriteProperty("Value", value_, 50);
    bag.WriteProperty("RoundedValue", roundedValue_, 5);
    bag.WriteProperty("Enabled", enabled_, true);
    bag.WriteProperty("Theme", theme_, 1);
    bag.WriteProperty("TextStyle", textStyle_, 1);
    bag.WriteProperty("TextFont", QVariant::fromValue(textFont_),
                      QVariant::fromValue(StoredFont::fromQFont(ambient().font)));
    bag.WriteProperty("TextForeColor", colour(textForeColor_), 0);
    bag.WriteProperty("TextAlignment", textAlignment_, 5);
    // An empty text is never stored; loading gives the display name back.
    bag.WriteProperty("Text", text_, QString());
    bag.WriteProperty("TextEffectColor", colour(textEffectColor_), colour(RGB(200, 200, 200)));
    bag.WriteProperty("TextEffect", textEffect_, 1);
    bag.WriteProperty("PBSCustomeColor2", colour(customColour2_), 0);
    bag.WriteProperty("PBSCustomeColor1", colour(customColour1_), 0);
}

void ProgressBar::UserControl_Resize()
{
    DrawBar();
}

void ProgressBar::GradientTwoColour(QImage& hDC, int Direction, Colour StartColor, Colour EndColor, int Left,
                                    int Top, int Width, int Height)
{
    gradientFillRect(hDC, Left, Top, StartColor, Width, Height, EndColor, Direction);
}

void ProgressBar::DrawGradientFourColour(QImage& ObjectHDC, int Left, int Top, int Width, int Height,
                                         Colour TopLeftColour, Colour TopRightColour, Colour BottomLeftColour,
                                         Colour BottomRightColour)
{
    paintFourColourGradient(ObjectHDC, Left, Top, Width, Height, TopLeftColour, TopRightColour,
                            BottomLeftColour, BottomRightColour);
}

void ProgressBar::LoadThemeColours()
{
    std::array<Colour, 9> stops;
    if (theme_ >= 1 && theme_ <= 9) {
        std::copy(std::begin(ThemeTable[theme_ - 1]), std::end(ThemeTable[theme_ - 1]), stops.begin());
    } else if (theme_ == 10) {
        const Colour bar = customColour1_, back = customColour2_;
        stops = {LightenColour(back, 180), LightenColour(back, 50), back, LightenColour(back, 80),
                 LightenColour(bar, 180),  LightenColour(bar, 50),  bar,  LightenColour(bar, 80), bar};
    } else {
        return;  // other themes keep the colours already loaded
    }
    for (int i = 0; i < 8; ++i)
        ThemeColours_[2 * i] = ThemeColours_[2 * i + 1] = stops[i];
    ThemeColours_[16] = stops[8];
}

void ProgressBar::ShapeWindow(int width, int height)
{
    // The shape only changes with the size and the rounding; building it again every
    // 100 ms would gain nothing.
    if (shapeSize_ != QSize(width, height) || shapeRounding_ != roundedValue_) {
        // A rounded window region leaves out the last column and row of the rectangle it
        // is given, so the border, drawn on the rectangle one pixel smaller, is the
        // window's outermost ring.
        const int shapeWidth = width - 1, shapeHeight = height - 1;
        const std::vector<int> insets = roundedRowInsets(shapeWidth, shapeHeight, roundedValue_, roundedValue_);
        QRegion shape;
        for (int y = 0; y < shapeHeight; ++y)
            if (shapeWidth - 2 * insets[y] > 0)
                shape += QRect(insets[y], y, shapeWidth - 2 * insets[y], 1);
        shape_ = shape;
        shapeSize_ = QSize(width, height);
        shapeRounding_ = roundedValue_;
    }
    if (mask() != shape_)
        setMask(shape_);
}

void ProgressBar::DrawBorderOutline(int width, int height, Colour colour)
{
    if (width <= 0 || height <= 0)
        return;
    const std::vector<int> insets = roundedRowInsets(width, height, roundedValue_, roundedValue_);
    QImage& image = surface();
    const QRgb pixel = qRgb(redOf(colour), greenOf(colour), blueOf(colour));
    // Paints x from..to of row y, within the image.
    auto span = [&](int y, int from, int to) {
        if (y < 0 || y >= image.height())
            return;
        from = std::max(from, 0);
        to = std::min(to, image.width() - 1);
        if (from <= to) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line + from, line + to + 1, pixel);
        }
    };
    // A pixel of the shape is on the outline when it ends its row or has no shape pixel
    // above or below it; the rows above and below are narrower only at the corners.
    for (int y = 0; y < height; ++y) {
        const int first = insets[y], last = width - 1 - insets[y];
        if (first > last)
            continue;
        if (y == 0 || y == height - 1) {
            span(y, first, last);
            continue;
        }
        const int narrower = std::max(insets[y - 1], insets[y + 1]);  // the neighbour row's inset
        span(y, first, std::max(first, narrower - 1));
        span(y, std::min(last, width - narrower), last);
    }
}

void ProgressBar::DrawBar()
{
    const int W = width();
    const int H = height();
    ShapeWindow(W, H);

    const double ratio = max_ != 0 ? value_ * 100.0 / max_ : 0.0;
    const int L = orientations_ == 2 ? roundEven(H * ratio / 100) : roundEven(W * ratio / 100);

    LoadThemeColours();
    if (!enabled_)
        for (Colour& c : ThemeColours_)
            c = GreyColour(c);

    QImage& image = surface();
    image.fill(surfaceBackColor());

    const auto& tc = ThemeColours_;
    const int halfH = roundEven(H / 2.0), halfW = roundEven(W / 2.0);
    if (orientations_ == 1) {
        GradientTwoColour(image, GRADIENT_FILL_RECT_V, tc[0], tc[2], 0, 0, W, halfH);
        GradientTwoColour(image, GRADIENT_FILL_RECT_V, tc[4], tc[6], 0, halfH, W, H);
        if (value_ > 0) {
            GradientTwoColour(image, GRADIENT_FILL_RECT_V, tc[8], tc[10], 0, 0, L, halfH);
            GradientTwoColour(image, GRADIENT_FILL_RECT_V, tc[12], tc[14], 0, halfH, L, H);
        }
    } else if (orientations_ == 2) {
        GradientTwoColour(image, GRADIENT_FILL_RECT_H, tc[0], tc[2], 0, 0, halfW, H);
        GradientTwoColour(image, GRADIENT_FILL_RECT_H, tc[4], tc[6], halfW, 0, W, H);
        if (value_ > 0) {
            GradientTwoColour(image, GRADIENT_FILL_RECT_H, tc[8], tc[10], 0, 0, halfW, L);
            GradientTwoColour(image, GRADIENT_FILL_RECT_H, tc[12], tc[14], halfW, 0, W, L);
        }
    }

    // The outline's rectangle leaves out its right and bottom edges.
    DrawBorderOutline(roundEven(W - 1), roundEven(H - 1), tc[16]);

    switch (textStyle_) {
    case 1: shownText_ = QString::number(value_); break;
    case 2: shownText_ = doubleToText(ratio) + "%"; break;
    case 3: shownText_ = text_; break;
    default: shownText_.clear(); break;
    }
    if (textStyle_ >= 1 && textStyle_ <= 3)
        DrawBarText(shownText_, textAlignment_);
    refreshSurface();
}

void ProgressBar::DrawBarText(const QString& text, int alignment)
{
    if (textEffect_ < 1 || textEffect_ > 5)
        return;  // an unknown effect draws no text at all
    const Colour foreColour = enabled_ ? textForeColor_ : GreyColour(textForeColor_);
    const Colour effectColour = enabled_ ? textEffectColor_ : GreyColour(textEffectColor_);

    QImage& image = surface();
    QPainter p(&image);
    p.setFont(drawingFont_);
    const QFontMetrics metrics(drawingFont_, &image);
    const double W = width(), H = height();
    const double tw = metrics.horizontalAdvance(text), th = metrics.height();
    int x = 0, y = 0;
    if (alignment >= 1 && alignment <= 9) {
        const int column = (alignment - 1) / 3, row = (alignment - 1) % 3;
        x = column == 0 ? 1 : column == 1 ? roundEven(W / 2 - tw / 2 - 1) : roundEven(W - tw - 3);
        y = row == 0 ? 0 : row == 1 ? roundEven(H / 2 - th / 2 - 1) : roundEven(H - th - 1);
    }
    auto draw = [&](int atX, int atY, Colour c) {
        p.setPen(QColor(redOf(c), greenOf(c), blueOf(c)));
        p.drawText(atX, atY + metrics.ascent(), text);
    };
    switch (textEffect_) {
    case 2:
        draw(x - 1, y - 1, effectColour);
        draw(x + 1, y + 1, EffectShadow);
        break;
    case 3:
        draw(x + 1, y + 1, effectColour);
        draw(x - 1, y, EffectShadow);
        break;
    case 4:
        draw(x + 1, y, effectColour);
        draw(x - 1, y, effectColour);
        draw(x, y - 1, effectColour);
        draw(x, y + 1, effectColour);
        break;
    case 5:
        draw(x + 1, y + 1, effectColour);
        break;
    default:
        break;
    }
    draw(x, y, foreColour);
}
