#include "gradients.h"

#include <algorithm>
#include <cmath>

namespace {

int clampChannel(double v)
{
    return int(std::clamp(v, 0.0, 255.0));
}

// Channel i of a ramp from a in equal steps.
int rampChannel(int a, float step, int i)
{
    return clampChannel(std::nearbyint(double(a) + double(step) * i));
}

QRgb toPixel(int r, int g, int b)
{
    return qRgb(r, g, b);
}

// The colour at position p of n between two colours taken at 16 bits (component x 256):
// start + (end - start) * p / n per channel, truncated. The fill covers p = 0 .. n - 1,
// so the end colour itself lies on the edge that is left out. A 16-bit channel shows as
// its high byte.
QRgb interpolate(Colour from, Colour to, qint64 p, qint64 n)
{
    auto channel = [&](int a, int b) {
        const qint64 wide = qint64(a) * 256 + (qint64(b) - a) * 256 * p / n;
        return int(wide >> 8);
    };
    return toPixel(channel(redOf(from), redOf(to)), channel(greenOf(from), greenOf(to)),
                   channel(blueOf(from), blueOf(to)));
}

}  // namespace

Colour LightenColour(Colour c, int k)
{
    auto up = [k](int v) { return std::clamp(v + k, 0, 255); };
    return RGB(up(redOf(c)), up(greenOf(c)), up(blueOf(c)));
}

Colour GreyColour(Colour c)
{
    const int v = int(std::lround((redOf(c) + greenOf(c) + blueOf(c)) / 3.0));
    return RGB(v, v, v);
}

float SafeDivide(float a, float b)
{
    if (a == 0 || b == 0)
        return 0;
    return a / b;
}

namespace {

// Entry i of the ramp from a to b over count steps, one channel at a time.
struct RampStepper {
    ColourTriple a;
    float blue, green, red;
    RampStepper(ColourTriple from, ColourTriple to, int count)
        : a(from),
          blue(SafeDivide(float(to.blue - from.blue), float(count))),
          green(SafeDivide(float(to.green - from.green), float(count))),
          red(SafeDivide(float(to.red - from.red), float(count)))
    {
    }
    ColourTriple at(int i) const
    {
        return {quint8(rampChannel(a.blue, blue, i)), quint8(rampChannel(a.green, green, i)),
                quint8(rampChannel(a.red, red, i))};
    }
};

}  // namespace

std::vector<ColourTriple> ColourRamp(int count, ColourTriple a, ColourTriple b)
{
    if (count < 0)
        return {};
    const RampStepper stepper(a, b, count);
    std::vector<ColourTriple> ramp(size_t(count) + 1);
    for (int i = 0; i <= count; ++i)
        ramp[i] = stepper.at(i);
    return ramp;
}

bool gradientFillRect(QImage& image, int x1, int y1, Colour colour1, int x2, int y2, Colour colour2, int mode)
{
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)
        return false;
    // Vertices may come in either order; the colour stays with its vertex.
    const bool alongX = mode == GRADIENT_FILL_RECT_H;
    Colour from = colour1, to = colour2;
    if ((alongX ? x2 < x1 : y2 < y1))
        std::swap(from, to);
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    const int clipLeft = std::max(left, 0), clipRight = std::min(right, image.width());
    const int clipTop = std::max(top, 0), clipBottom = std::min(bottom, image.height());
    if (clipLeft >= clipRight || clipTop >= clipBottom)
        return true;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);

    const qint64 steps = alongX ? qint64(right) - left : qint64(bottom) - top;
    if (alongX) {
        std::vector<QRgb> row(size_t(clipRight - clipLeft));
        for (int x = clipLeft; x < clipRight; ++x)
            row[x - clipLeft] = interpolate(from, to, qint64(x) - left, steps);
        for (int y = clipTop; y < clipBottom; ++y)
            std::copy(row.begin(), row.end(), reinterpret_cast<QRgb*>(image.scanLine(y)) + clipLeft);
    } else {
        for (int y = clipTop; y < clipBottom; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line + clipLeft, line + clipRight, interpolate(from, to, qint64(y) - top, steps));
        }
    }
    return true;
}

void paintFourColourGradient(QImage& image, int left, int top, int width, int height, Colour topLeft,
                             Colour topRight, Colour bottomLeft, Colour bottomRight)
{
    if (width <= 0 || height <= 0)
        return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_RGB32);
    const RampStepper leftColumn(ColourTriple::of(topLeft), ColourTriple::of(bottomLeft), height);
    const RampStepper rightColumn(ColourTriple::of(topRight), ColourTriple::of(bottomRight), height);
    // Only the visible rows and columns are worked out, so a huge block costs no memory.
    const qint64 firstX = std::max<qint64>(left, 0);
    const qint64 endX = std::min<qint64>(qint64(left) + width, image.width());
    const qint64 firstRow = std::max<qint64>(0, -qint64(top));
    const qint64 endRow = std::min<qint64>(height, qint64(image.height()) - top);
    for (qint64 i = firstRow; i < endRow && firstX < endX; ++i) {
        const RampStepper row(leftColumn.at(int(i)), rightColumn.at(int(i)), width);
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(int(top + i)));
        for (qint64 x = firstX; x < endX; ++x) {
            const ColourTriple c = row.at(int(x - left));
            line[x] = toPixel(c.red, c.green, c.blue);
        }
    }
}
