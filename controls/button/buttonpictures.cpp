#include "buttonpictures.h"

#include <algorithm>
#include <cmath>

namespace ButtonPictures {

PictureTables::PictureTables()
{
    for (int v = 0; v < 256; ++v) {
        BrightenTable[v] = uchar(std::min(255, v * 293 / 255));
        DarkenTable[v] = uchar(v * 217 / 255);
    }
}

int GreyValue(int r, int g, int b)
{
    return int(std::nearbyint(std::nearbyint(r * 0.3) + g * 0.59 + b * 0.11));
}

namespace {

// The part of a w x h picture at `at` that lies on the surface, in picture coordinates.
QRect visiblePart(const QImage& surface, QPoint at, QSize size)
{
    return QRect(at, size).intersected(surface.rect()).translated(-at);
}

// One pixel of the picture (red, green, blue) combined into `dst` with weight a (1..255).
inline QRgb combine(QRgb dst, int r, int g, int b, int a, const PictureBlend& blend)
{
    if (blend.silhouette) {
        const quint32 c = *blend.silhouette;
        r = int(c & 0xFF);
        g = int(c >> 8 & 0xFF);
        b = int(c >> 16 & 0xFF);
    } else if (blend.grey) {
        r = g = b = GreyValue(r, g, b);
    } else if (blend.effect) {
        r = blend.effect[r];
        g = blend.effect[g];
        b = blend.effect[b];
    }
    if (a >= 255)
        return qRgb(r, g, b);
    auto mix = [a](int d, int s) { return ((255 - a) * d + a * s) / 256; };
    return qRgb(mix(qRed(dst), r), mix(qGreen(dst), g), mix(qBlue(dst), b));
}

}  // namespace

void DrawAlphaPicture(QImage& surface, QPoint at, const QImage& picture, const PictureBlend& blend)
{
    const QRect part = visiblePart(surface, at, picture.size());
    if (part.isEmpty() || blend.opacity <= 0)
        return;
    const int o = std::min(blend.opacity, 255);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(surface.scanLine(y + at.y())) + at.x();
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb s = src[x];
            const int a = qAlpha(s) * o / 255;
            if (a != 0)
                dst[x] = combine(dst[x], qRed(s), qGreen(s), qBlue(s), a, blend);
        }
    }
}

void DrawMaskedPicture(QImage& surface, QPoint at, const QImage& picture, const PictureBlend& blend,
                       std::optional<quint32> maskColor)
{
    const QRect part = visiblePart(surface, at, picture.size());
    if (part.isEmpty() || blend.opacity <= 0)
        return;
    const int o = std::min(blend.opacity, 255);
    const QRgb mask = maskColor ? qRgb(int(*maskColor & 0xFF), int(*maskColor >> 8 & 0xFF), int(*maskColor >> 16 & 0xFF))
                                : 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(surface.scanLine(y + at.y())) + at.x();
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb s = src[x] | 0xFF000000u;
            if (maskColor && s == mask)
                continue;
            dst[x] = combine(dst[x], qRed(s), qGreen(s), qBlue(s), o, blend);
        }
    }
}

}  // namespace ButtonPictures
