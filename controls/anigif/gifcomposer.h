// Composition of decoded frames into the picture a GIF viewer shows: frames drawn in order on a
// canvas of the extent, each by its disposal method and transparency. Qt GUI images only, no
// widgets, so that tools and benchmarks compose without a window.
#pragma once

#include "framestrip.h"
#include "gifstream.h"

#include <QImage>
#include <QRect>

namespace anigif {

// A canvas beyond this many pixels counts as one that cannot be created.
inline constexpr int64_t MaxCanvasPixels = MaxExtentPixels;

// The frame's colours as Qt colours (0xAARRGGBB): entries beyond the table are black, the
// transparent entry of a transparent frame is fully clear.
QList<QRgb> FrameColours(const GifStreamIndex& index, int frame);

// Frame k alone, as an 8-bit image over its slot of the strip (no copy) with FrameColours as its
// colour table. Valid while the strip lives and keeps its size.
QImage FrameImage(const GifStreamIndex& index, const FrameStrip& strip, int frame);

class FrameComposer {
public:
    // Makes a canvas of width x height. With a mask, the canvas starts clear and transparent
    // frame pixels let what is behind the control show through wherever no frame has drawn;
    // without one it starts opaque black. Returns false when the canvas cannot be created.
    bool create(int width, int height, bool withMask);
    void release();
    bool exists() const { return !canvas_.isNull(); }
    bool hasMask() const { return withMask_; }

    // Prepares and draws frame k: first undoes the frame shown before it where that frame asks
    // to be restored (disposal 2 or 3), clears everything for frame 1, saves the rectangle of a
    // frame that will restore its predecessor, then draws the frame's opaque pixels.
    void showFrame(const GifStreamIndex& index, const FrameStrip& strip, int frame);
    // Composes frames 1..frame afresh (after colours or mirroring changed).
    void recompose(const GifStreamIndex& index, const FrameStrip& strip, int frame);

    // ARGB32 premultiplied; clear pixels are transparent.
    const QImage& canvas() const { return canvas_; }

private:
    void disposeShownFrame(const GifStreamIndex& index);
    void drawFrame(const GifStreamIndex& index, const FrameStrip& strip, int frame);
    QRect frameRect(const GifStreamIndex& index, int frame) const;
    QRgb background() const { return withMask_ ? 0u : 0xFF000000u; }

    QImage canvas_;
    bool withMask_ = false;
    int shownFrame_ = 0;   // the frame whose disposal is still to be applied
    QImage savedArea_;     // what a disposal-3 frame covered, for restoring afterwards
    QRect savedRect_;
};

}  // namespace anigif
