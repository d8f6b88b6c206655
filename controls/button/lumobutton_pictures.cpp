// lumobutton: pictures. The picture of the state is blended into the face at the picture
// rectangle with the state's opacity and effect, grey or faint when the button is disabled,
// as a flat silhouette for shadows and for the lifted hot look.
//
// A picture with an alpha channel is blended through its alpha; an opaque one treats the
// MaskColor pixels as transparent while UseMaskColor is set. Qt keeps an icon's
// transparency as alpha, so icons take the first way.
#include "lumobutton.h"

#include "syscolors.h"

#include <cmath>

using namespace ButtonDrawing;
using namespace ButtonPictures;

namespace {

constexpr int FadedOpacity = 52;

}  // namespace

const QImage& lumobutton::pictureImage(const QPixmap& picture)
{
    // Converted once per picture, not at every redraw.
    if (picture.cacheKey() != pictureImageKey_ || pictureImage_.isNull()) {
        pictureImage_ = picture.toImage().convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                                    : QImage::Format_RGB32);
        pictureImageKey_ = picture.cacheKey();
    }
    return pictureImage_;
}

void lumobutton::DrawPicture(const Box& box, qint64 color)
{
    const QPixmap& picture = currentPicture();
    if (picture.isNull() || picW_ <= 0 || picH_ <= 0)
        return;

    PictureBlend blend;
    const int effect = drawState_ == Hot ? pictureEffectOnOver_ : drawState_ == Pressed ? pictureEffectOnDown_ : NoEffect;
    if (effect == Brighten)
        blend.effect = pictureTables_.BrightenTable.data();
    else if (effect == Darken)
        blend.effect = pictureTables_.DarkenTable.data();
    if (enabled_) {
        blend.opacity = drawState_ == Hot ? pictureOpacityOnOver_ : pictureOpacity_;
    } else if (disabledPictureMode_ == Faded) {
        blend.opacity = FadedOpacity;
    } else if (disabledPictureMode_ == Greyed) {
        blend.opacity = int(std::nearbyint(pictureOpacity_ * 0.75));
        blend.grey = true;
    } else {
        return;  // other modes draw nothing of a disabled button's picture
    }
    if (color != OwnColors)
        blend.silhouette = quint32(color) & 0xFFFFFFu;

    const QImage& pixels = pictureImage(picture);
    const QPoint at(box.left, box.top);
    if (picture.hasAlphaChannel()) {
        DrawAlphaPicture(surface(), at, pixels, blend);
        return;
    }
    // The masked way takes the hot opacity in the hot state, disabled or not.
    if (drawState_ == Hot)
        blend.opacity = pictureOpacityOnOver_;
    std::optional<quint32> mask;
    const quint32 maskColor = OleTranslateColor(maskColor_);
    if (useMaskColor_ && maskColor != TranslateColorFailed)
        mask = maskColor;
    DrawMaskedPicture(surface(), at, pixels, blend, mask);
}

void lumobutton::DrawPictureShadow()
{
    const quint32 shadow = BlendColors(RGB(128, 128, 128), OleTranslateColor(backColor_));
    DrawPicture(pictureBox_.moved(2, 2), ShiftColor(shadow, 0.05f));
    DrawPicture(pictureBox_.moved(1, 1), ShiftColor(shadow, -0.1f));
    DrawPicture(pictureBox_, OwnColors);
}
