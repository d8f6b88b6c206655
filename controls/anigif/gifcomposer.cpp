#include "gifcomposer.h"

#include <algorithm>
#include <new>

namespace anigif {

namespace {

const FrameInfo& frameInfo(const GifStreamIndex& index, int frame)
{
    return index.Frames[static_cast<size_t>(frame - 1)];
}

const ColorTable* frameTable(const GifStreamIndex& index, const FrameInfo& f)
{
    const size_t k = static_cast<size_t>(f.ColorTableIndex);
    return k < index.ColorTables.size() ? &index.ColorTables[k] : nullptr;
}

}  // namespace

QList<QRgb> FrameColours(const GifStreamIndex& index, int frame)
{
    // Always 256 entries, so that every index a frame can hold has a colour.
    QList<QRgb> colours(256, 0xFF000000u);
    const FrameInfo& f = frameInfo(index, frame);
    if (const ColorTable* table = frameTable(index, f)) {
        const int count = std::clamp<int>(static_cast<int>((*table)[ColorCountSlot]), 0, 256);
        for (int i = 0; i < count; ++i)
            colours[i] = 0xFF000000u | (*table)[static_cast<size_t>(i)];
    }
    if (f.Transparent)
        colours[f.TransparentIndex] = 0;
    return colours;
}

QImage FrameImage(const GifStreamIndex& index, const FrameStrip& strip, int frame)
{
    const FrameInfo& f = frameInfo(index, frame);
    const int64_t column = f.StartPos;
    if (f.Width <= 0 || f.Height <= 0 || column < 0 || column + f.Width > strip.Width ||
        f.Height > strip.Height)
        return {};
    QImage image(strip.row(0) + column, f.Width, f.Height, strip.Stride, QImage::Format_Indexed8);
    image.setColorTable(FrameColours(index, frame));
    return image;
}

bool FrameComposer::create(int width, int height, bool withMask)
{
    release();
    if (width <= 0 || height <= 0 || int64_t(width) * height > MaxCanvasPixels)
        return false;
    canvas_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas_.isNull())
        return false;
    withMask_ = withMask;
    canvas_.fill(background());
    return true;
}

void FrameComposer::release()
{
    canvas_ = QImage();
    savedArea_ = QImage();
    savedRect_ = QRect();
    shownFrame_ = 0;
    withMask_ = false;
}

QRect FrameComposer::frameRect(const GifStreamIndex& index, int frame) const
{
    const FrameInfo& f = frameInfo(index, frame);
    return QRect(f.Left, f.Top, f.Width, f.Height).intersected(canvas_.rect());
}

void FrameComposer::showFrame(const GifStreamIndex& index, const FrameStrip& strip, int frame)
{
    if (!exists() || frame < 1 || frame > index.frameCount())
        return;
    disposeShownFrame(index);
    if (frame == 1)
        canvas_.fill(background());
    if (frameInfo(index, frame).Disposal == 3) {
        savedRect_ = frameRect(index, frame);
        savedArea_ = canvas_.copy(savedRect_);
    }
    drawFrame(index, strip, frame);
    shownFrame_ = frame;
}

void FrameComposer::recompose(const GifStreamIndex& index, const FrameStrip& strip, int frame)
{
    shownFrame_ = 0;
    for (int k = 1; k <= frame; ++k)
        showFrame(index, strip, k);
}

void FrameComposer::disposeShownFrame(const GifStreamIndex& index)
{
    if (shownFrame_ < 1 || shownFrame_ > index.frameCount())
        return;
    const int disposal = frameInfo(index, shownFrame_).Disposal;
    if (disposal == 2) {
        const QRect r = frameRect(index, shownFrame_);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(y));
            std::fill(line + r.left(), line + r.left() + r.width(), background());
        }
    } else if (disposal == 3 && !savedArea_.isNull()) {
        for (int y = 0; y < savedArea_.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(savedArea_.constScanLine(y)), savedArea_.width(),
                        reinterpret_cast<QRgb*>(canvas_.scanLine(savedRect_.top() + y)) + savedRect_.left());
    }
    shownFrame_ = 0;
}

void FrameComposer::drawFrame(const GifStreamIndex& index, const FrameStrip& strip, int frame)
{
    const FrameInfo& f = frameInfo(index, frame);
    const int64_t column = f.StartPos;
    if (column < 0 || column + f.Width > strip.Width || f.Height > strip.Height)
        return;
    const QList<QRgb> colours = FrameColours(index, frame);
    const QRgb* table = colours.constData();
    const QRect r = frameRect(index, frame);
    const int transparent = f.Transparent ? f.TransparentIndex : -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uint8_t* source = strip.row(y - f.Top) + column + (r.left() - f.Left);
        auto* target = reinterpret_cast<QRgb*>(canvas_.scanLine(y)) + r.left();
        for (int x = 0; x < r.width(); ++x) {
            const uint8_t c = source[x];
            if (c != transparent)
                target[x] = table[c];
        }
    }
}

}  // namespace anigif
