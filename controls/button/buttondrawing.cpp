#include "buttondrawing.h"

#include "syscolors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ButtonDrawing {

namespace {

int channel(quint32 c, int shift) { return int(c >> shift & 0xFF); }

inline void setPixel(QImage& img, int x, int y, QRgb p)
{
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
        reinterpret_cast<QRgb*>(img.scanLine(y))[x] = p;
}

// Fills the part of (left, top, right, bottom) that lies on the image.
void fillClipped(QImage& img, int left, int top, int right, int bottom, QRgb p)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, img.width());
    bottom = std::min(bottom, img.height());
    if (left >= right || top >= bottom)
        return;
    // One detach for the whole box, not one per row.
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int y = top; y < bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(row + left, row + right, p);
    }
}

// Integer step i of n between two channel values; n == 0 takes half of each.
int gradientChannel(int c1, int c2, int i, int n)
{
    if (n == 0)
        return (c1 >> 1) + (c2 >> 1);
    return c1 + (c2 - c1) * i / n;
}

QRgb gradientPixel(quint32 c1, quint32 c2, int i, int n)
{
    return toPixel(RGB(gradientChannel(channel(c1, 0), channel(c2, 0), i, n),
                       gradientChannel(channel(c1, 8), channel(c2, 8), i, n),
                       gradientChannel(channel(c1, 16), channel(c2, 16), i, n)));
}

}  // namespace

quint32 ShiftColor(quint32 color, float amount)
{
    const float delta = amount * 255.0f;
    auto shift = [delta](int c) {
        return std::clamp(int(std::nearbyint(float(c) + delta)), 0, 255);
    };
    return RGB(shift(channel(color, 0)), shift(channel(color, 8)), shift(channel(color, 16)));
}

quint32 BlendColors(quint32 color1, quint32 color2)
{
    auto mean = [](int a, int b) {
        const int sum = a + b;
        const int half = sum / 2;
        return (sum % 2 == 0 || half % 2 == 0) ? half : half + 1;
    };
    return RGB(mean(channel(color1, 0), channel(color2, 0)), mean(channel(color1, 8), channel(color2, 8)),
               mean(channel(color1, 16), channel(color2, 16)));
}

void DrawGradient(QImage& img, int x, int y, int w, int h, quint32 color1, quint32 color2, int direction)
{
    if (w <= 0 || h <= 0)
        return;
    if (direction == Vertical) {
        for (int i = 0; i < h; ++i)
            fillClipped(img, x, y + i, x + w, y + i + 1, gradientPixel(color1, color2, i, h - 1));
    } else {
        for (int i = 0; i < w; ++i)
            fillClipped(img, x + i, y, x + i + 1, y + h, gradientPixel(color1, color2, i, w - 1));
    }
}

void FillBox(QImage& img, const Box& box, quint32 color)
{
    fillClipped(img, box.left, box.top, box.right, box.bottom, toPixel(color));
}

void FrameBox(QImage& img, int x, int y, int w, int h, quint32 color)
{
    if (w <= 0 || h <= 0)
        return;
    const QRgb p = toPixel(color);
    fillClipped(img, x, y, x + w, y + 1, p);
    fillClipped(img, x, y + h - 1, x + w, y + h, p);
    fillClipped(img, x, y, x + 1, y + h, p);
    fillClipped(img, x + w - 1, y, x + w, y + h, p);
}

void DrawLine(QImage& img, int x1, int y1, int x2, int y2, quint32 color)
{
    if (x1 == x2 && y1 == y2)
        return;
    const QRgb p = toPixel(color);
    if (y1 == y2) {
        fillClipped(img, std::min(x1, x2 + 1), y1, std::max(x1 + 1, x2), y1 + 1, p);
        return;
    }
    if (x1 == x2) {
        fillClipped(img, x1, std::min(y1, y2 + 1), x1 + 1, std::max(y1 + 1, y2), p);
        return;
    }
    // Any other direction: Bresenham, stopping before the end point.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        setPixel(img, x, y, p);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void SetCornerPixels(QImage& img, quint32 color)
{
    const QRgb p = toPixel(color);
    const int w = img.width(), h = img.height();
    setPixel(img, 1, 1, p);
    setPixel(img, 1, h - 2, p);
    setPixel(img, w - 2, 1, p);
    setPixel(img, w - 2, h - 2, p);
}

namespace {

// One border on the outline of (l, t, r, b): the top and left lines stop one pixel short
// of the far corners, which the bottom and right lines take.
void drawBorder(QImage& img, const Box& b, quint32 topLeft, quint32 bottomRight)
{
    if (b.width() <= 0 || b.height() <= 0)
        return;
    const QRgb tl = toPixel(topLeft), br = toPixel(bottomRight);
    fillClipped(img, b.left, b.top, b.right - 1, b.top + 1, tl);
    fillClipped(img, b.left, b.top, b.left + 1, b.bottom - 1, tl);
    fillClipped(img, b.left, b.bottom - 1, b.right, b.bottom, br);
    fillClipped(img, b.right - 1, b.top, b.right, b.bottom, br);
}

}  // namespace

void DrawEdge(QImage& img, const Box& box, int edge)
{
    using namespace SysColor;
    Box b = box;
    // Without an outer border the inner one lies on the outline.
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        if (edge & BDR_RAISEDOUTER)
            drawBorder(img, b, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        else
            drawBorder(img, b, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        b = {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        if (edge & BDR_RAISEDINNER)
            drawBorder(img, b, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        else
            drawBorder(img, b, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
}

void DrawFocusRect(QImage& img, const Box& box)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    auto invert = [&img](int x, int y) {
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height() || (x + y) % 2 != 0)
            return;
        QRgb& p = reinterpret_cast<QRgb*>(img.scanLine(y))[x];
        p = 0xFF000000u | (~p & 0x00FFFFFFu);
    };
    for (int x = box.left; x < box.right; ++x) {
        invert(x, box.top);
        if (box.height() > 1)
            invert(x, box.bottom - 1);
    }
    for (int y = box.top + 1; y < box.bottom - 1; ++y) {
        invert(box.left, y);
        if (box.width() > 1)
            invert(box.right - 1, y);
    }
}

}  // namespace ButtonDrawing
