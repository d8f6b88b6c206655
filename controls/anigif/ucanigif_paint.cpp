// Drawing: the current frame composed on the canvas (or alone), scaled by the Stretch mode,
// shifted by the offsets, over the container's background or a solid fill.
#include "ucanigif.h"

#include "syscolors.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Nearest integer, halves to even.
int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

// Sets the scale factors for a client area of width x height pixels and returns the size the
// control should take.
QSize ucAniGIF::ComputeScale(int width, int height)
{
    if (!loaded() || gif_.ExtentWidth <= 0 || gif_.ExtentHeight <= 0)
        return {width, height};
    const float ratioX = float(width) / float(gif_.ExtentWidth);
    const float ratioY = float(height) / float(gif_.ExtentHeight);
    const auto fitted = [&](float factor) {
        scaleFactorX_ = scaleFactorY_ = factor;
        return QSize(roundHalfEven(gif_.ExtentWidth * double(factor)), roundHalfEven(gif_.ExtentHeight * double(factor)));
    };
    switch (stretch_) {
    case 0:
        scaleFactorX_ = scaleFactorY_ = 1;
        return {std::min(width, gif_.ExtentWidth), std::min(height, gif_.ExtentHeight)};
    case 1:
        return fitted(std::min(ratioX, ratioY));
    case 2:
        scaleFactorX_ = ratioX;
        scaleFactorY_ = ratioY;
        return {width, height};
    case 3:
        return fitted(ratioX > 1 && ratioY > 1 ? 1.0f : std::min(ratioX, ratioY));
    default:
        scaleFactorX_ = scaleFactorY_ = 1;
        return {gif_.ExtentWidth, gif_.ExtentHeight};
    }
}

void ucAniGIF::UserControl_Resize()
{
    if (!loaded() || resizing_)
        return;
    resizing_ = true;
    const QSize wanted = ComputeScale(width(), height());
    if (wanted != size())
        resize(wanted);
    resizing_ = false;
}

// Composes the current frame on the canvas (when the GIF uses one) and asks for a repaint.
void ucAniGIF::showCurrentFrame()
{
    if (composer_.exists() && currentFrame_ >= 1)
        composer_.showFrame(gif_, strip_, currentFrame_);
    update();
}

// Colours or mirroring changed: the canvas is composed again up to the frame on screen.
void ucAniGIF::recomposeCanvas()
{
    if (composer_.exists() && currentFrame_ >= 1)
        composer_.recompose(gif_, strip_, currentFrame_);
}

void ucAniGIF::fillSolidBackground(QPainter& target)
{
    const uint32_t value = solidBkgColor_ & 0x80000000u ? GetSysColor(int(solidBkgColor_ & 0xFF)) : solidBkgColor_;
    const QColor colour(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    target.fillRect(0, 0, roundHalfEven(gif_.ExtentWidth * double(scaleFactorX_)),
                    roundHalfEven(gif_.ExtentHeight * double(scaleFactorY_)), colour);
}

void ucAniGIF::RenderCurrentFrame(QPainter& target)
{
    if (!loaded() || width() <= 0 || height() <= 0)
        return;
    const bool stretched = scaleFactorX_ != 1 || scaleFactorY_ != 1;
    target.setRenderHint(QPainter::SmoothPixmapTransform, stretched);
    if (solidBkgColorUsed_)
        fillSolidBackground(target);
    if (composer_.exists()) {
        const QImage& canvas = composer_.canvas();
        if (stretched)
            target.drawImage(QRect(offsetX_, offsetY_, width(), height()), canvas);
        else
            target.drawImage(QPoint(offsetX_, offsetY_), canvas, QRect(0, 0, width(), height()));
        return;
    }
    const anigif::FrameInfo& f = frame(currentFrame_);
    const QImage image = anigif::FrameImage(gif_, strip_, currentFrame_);
    if (image.isNull())
        return;
    const QRect place(roundHalfEven((f.Left + offsetX_) * double(scaleFactorX_)),
                      roundHalfEven((f.Top + offsetY_) * double(scaleFactorY_)),
                      roundHalfEven(f.Width * double(scaleFactorX_)), roundHalfEven(f.Height * double(scaleFactorY_)));
    if (place.width() <= 0 || place.height() <= 0)
        return;
    if (stretched)
        target.drawImage(place, image);
    else
        target.drawImage(place.topLeft(), image);
}

void ucAniGIF::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RenderCurrentFrame(painter);
    if (designMode()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const uint32_t frameColour = GetSysColor(SysColor::COLOR_WINDOWFRAME);
        painter.setPen(QPen(QColor(int(frameColour & 0xFF), int((frameColour >> 8) & 0xFF), int((frameColour >> 16) & 0xFF)),
                            1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
}
