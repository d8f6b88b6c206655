// The frame strip: every decoded frame side by side in one 8-bit image of colour indices.
// Colours are applied only when a frame is drawn, so transparency, palette changes and
// re-encoding stay exact to the index.
#pragma once

#include "gifstream.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace anigif {

// Frame k stands at its strip column (the sum of the widths of frames 1..k-1) for its own width,
// in rows 0..Height-1. Rows are stored from the top (row 0 first), Stride bytes apart; Stride is
// the width rounded up to 4 bytes so that the buffer can be wrapped by an 8-bit image as it is.
// Pixels that no frame covers are 0.
struct FrameStrip {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;
    std::vector<uint8_t> Pixels;

    uint8_t* row(int y) { return Pixels.data() + static_cast<size_t>(y) * Stride; }
    const uint8_t* row(int y) const { return Pixels.data() + static_cast<size_t>(y) * Stride; }
    bool empty() const { return Pixels.empty(); }
};

// What one GIF may cost the control, fit for a picture on a form; each is checked before
// anything is allocated. A strip beyond MaxStripBytes counts as one that cannot be created (100
// frames of 640 x 480 fit); streams beyond MaxGifBytes are not read (such a stream holds at
// least that many frame pixels at 12-bit codes); frames reaching beyond MaxExtentPixels
// (2048 x 2048) are refused, for the composed image, the canvas, takes 4 bytes a pixel.
inline constexpr uint64_t MaxStripBytes = uint64_t(32) << 20;
inline constexpr uint64_t MaxGifBytes = uint64_t(32) << 20;
inline constexpr int64_t MaxExtentPixels = int64_t(1) << 22;
// A frame of up to this many pixels is taken whatever its data holds (a short stream's last
// frame keeps its size, the rest of it 0); a larger one must have data that can encode it.
inline constexpr uint64_t FramePixelsTakenOnTrust = uint64_t(1) << 16;

// Bounds a load by what the stream's data can encode: keeps the frames before the first one
// that declares more pixels than its LZW data could ever give (beyond FramePixelsTakenOnTrust),
// as a stream cut short keeps its complete frames, and sets the extent from the frames kept.
// Returns the number of frames kept; 0 when none is left or the extent passes MaxExtentPixels.
int KeepFramesTheDataCanFill(std::span<const uint8_t> GifData, GifStreamIndex& index);

// The colour table a strip holds while it is decoded or encoded from: entry i is the value i.
std::array<uint32_t, 256> IndexPalette();

// Sizes a zero-filled strip for frames 1..frameCount (1 in design mode or for a one-frame stream,
// every frame otherwise). Returns false when the strip cannot be created.
bool CreateFrameStrip(const GifStreamIndex& index, int frameCount, FrameStrip& strip);

// Decodes frames first..last (from 1) into their slots and replaces each frame's StartPos by its
// strip column. A frame whose data is short or corrupt keeps what decoded; the rest stays 0.
// Frames that do not fit the strip are left alone.
void DecodeFrames(std::span<const uint8_t> GifData, GifStreamIndex& index, FrameStrip& strip,
                  int first, int last);

// The strip column of frame k: the sum of the widths of the frames before it.
int64_t StripColumn(const GifStreamIndex& index, int frame);

}  // namespace anigif
