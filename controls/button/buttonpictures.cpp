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

// What one drawing does to a picture pixel, prepared once per drawing so the pixel loop
// only looks up: the channel map (identity or the effect's table), the silhouette or grey
// choice.
struct PixelRule {
    explicit PixelRule(const PictureBlend& blend) : blend(blend)
    {
        for (int v = 0; v < 256; ++v)
            channel[v] = blend.effect ? blend.effect[v] : uchar(v);
        if (blend.silhouette) {
            const quint32 c = *blend.silhouette;
            flat = qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
        }
    }

    // The picture pixel combined into `dst` with weight a (1..255).
    QRgb combine(QRgb dst, QRgb src, int a) const
    {
        int r, g, b;
        if (blend.silhouette) {
            r = qRed(flat);
            g = qGreen(flat);
            b = qBlue(flat);
        } else if (blend.grey) {
            r = g = b = GreyValue(qRed(src), qGreen(src), qBlue(src));
        } else {
            r = channel[qRed(src)];
            g = channel[qGreen(src)];
            b = channel[qBlue(src)];
        }
        if (a >= 255)
            return qRgb(r, g, b);
        const int keep = 255 - a;
        return qRgb((keep * qRed(dst) + a * r) >> 8, (keep * qGreen(dst) + a * g) >> 8, (keep * qBlue(dst) + a * b) >> 8);
    }

    const PictureBlend& blend;
    std::array<uchar, 256> channel{};
    QRgb flat = 0;
};

}  // namespace

void DrawAlphaPicture(QImage& surface, QPoint at, const QImage& picture, const PictureBlend& blend)
{
    const QRect part = visiblePart(surface, at, picture.size());
    if (part.isEmpty() || blend.opacity <= 0)
        return;
    const int o = std::min(blend.opacity, 255);
    std::array<uchar, 256> weightOfAlpha;
    for (int alpha = 0; alpha < 256; ++alpha)
        weightOfAlpha[alpha] = uchar(alpha * o / 255);
    const PixelRule rule(blend);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(surface.scanLine(y + at.y())) + at.x();
        for (int x = part.left(); x <= part.right(); ++x) {
            const int a = weightOfAlpha[qAlpha(src[x])];
            if (a != 0)
                dst[x] = rule.combine(dst[x], src[x], a);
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
    const PixelRule rule(blend);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(surface.scanLine(y + at.y())) + at.x();
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb s = src[x] | 0xFF000000u;
            if (maskColor && s == mask)
                continue;
            dst[x] = rule.combine(dst[x], s, o);
        }
    }
}

}  // namespace ButtonPictures
