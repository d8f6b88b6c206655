#pragma once
// Blending a button picture into the face, pixel by pixel: opacity, the brighten and
// darken effects, a grey drawing for a disabled button, and a flat-colour silhouette for
// shadows. Pictures come either with an alpha channel, or opaque with a mask colour whose
// pixels are transparent. The surface is the button's 32-bit image; only the part of the
// picture that lies on it is read and written.

#include <QImage>
#include <QPoint>
#include <array>
#include <optional>

namespace ButtonPictures {

// The effect tables, built once per button: brighten is v * 293 / 255 capped at 255,
// darken v * 217 / 255.
struct PictureTables {
    PictureTables();
    std::array<uchar, 256> BrightenTable{};
    std::array<uchar, 256> DarkenTable{};
};

// How one drawing combines the picture with what lies under it.
struct PictureBlend {
    int opacity = 255;               // 0 transparent to 255 opaque
    const uchar* effect = nullptr;   // one of the tables, applied to each channel; or none
    bool grey = false;               // the picture's grey value in all three channels
    std::optional<quint32> silhouette;  // every visible pixel in this colour (0x00BBGGRR)
};

// round(round(R * 0.3) + G * 0.59 + B * 0.11), halves to even.
int GreyValue(int r, int g, int b);

// A picture with an alpha channel (`picture` in QImage::Format_ARGB32, straight alpha):
// each pixel weighs alpha * opacity / 255.
void DrawAlphaPicture(QImage& surface, QPoint at, const QImage& picture, const PictureBlend& blend);
// An opaque picture (QImage::Format_RGB32): each pixel weighs the opacity itself; pixels of
// `maskColor` (0x00BBGGRR), when one is given, are transparent.
void DrawMaskedPicture(QImage& surface, QPoint at, const QImage& picture, const PictureBlend& blend,
                       std::optional<quint32> maskColor);

}  // namespace ButtonPictures
