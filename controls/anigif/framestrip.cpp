#include "framestrip.h"

#include "lzwdecoder.h"

#include <algorithm>
#include <limits>
#include <new>

namespace anigif {

std::array<uint32_t, 256> IndexPalette()
{
    std::array<uint32_t, 256> palette{};
    for (uint32_t i = 0; i < palette.size(); ++i)
        palette[i] = i;
    return palette;
}

int64_t StripColumn(const GifStreamIndex& index, int frame)
{
    int64_t column = 0;
    for (int k = 1; k < frame; ++k)
        column += index.Frames[static_cast<size_t>(k - 1)].Width;
    return column;
}

int KeepFramesTheDataCanFill(std::span<const uint8_t> GifData, GifStreamIndex& index)
{
    size_t kept = 0;
    int32_t extentWidth = 0, extentHeight = 0;
    for (; kept < index.Frames.size(); ++kept) {
        const FrameInfo& f = index.Frames[kept];
        const ImageBlock& block = index.ImageBlocks[kept];
        const uint64_t declared = uint64_t(f.Width) * uint64_t(f.Height);
        if (declared > FramePixelsTakenOnTrust) {
            const auto begin = std::min<size_t>(static_cast<size_t>(block.ImagePos - 1), GifData.size());
            const auto length = std::min<size_t>(static_cast<size_t>(block.ImageLength), GifData.size() - begin);
            if (declared > MaxDecodablePixels(GifData.subspan(begin, length)))
                break;
        }
        extentWidth = std::max(extentWidth, f.Left + f.Width);
        extentHeight = std::max(extentHeight, f.Top + f.Height);
    }
    index.Frames.resize(kept);
    index.ImageBlocks.resize(kept);
    index.ExtentWidth = extentWidth;
    index.ExtentHeight = extentHeight;
    if (int64_t(extentWidth) * extentHeight > MaxExtentPixels)
        return 0;
    return static_cast<int>(kept);
}

bool CreateFrameStrip(const GifStreamIndex& index, int frameCount, FrameStrip& strip)
{
    strip = FrameStrip{};
    frameCount = std::min(frameCount, index.frameCount());
    int64_t width = 0;
    int64_t height = 0;
    for (int k = 0; k < frameCount; ++k) {
        width += index.Frames[static_cast<size_t>(k)].Width;
        height = std::max<int64_t>(height, index.Frames[static_cast<size_t>(k)].Height);
    }
    const int64_t stride = (width + 3) & ~int64_t(3);
    // Frames of height 0 cost no bytes but still add their widths; the columns must stay ints.
    if (stride > std::numeric_limits<int32_t>::max() ||
        uint64_t(stride) * uint64_t(height) > MaxStripBytes)
        return false;
    try {
        strip.Pixels.assign(static_cast<size_t>(stride * height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    strip.Width = static_cast<int32_t>(width);
    strip.Height = static_cast<int32_t>(height);
    strip.Stride = static_cast<int32_t>(stride);
    return true;
}

void DecodeFrames(std::span<const uint8_t> GifData, GifStreamIndex& index, FrameStrip& strip,
                  int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, index.frameCount());
    LzwFrameDecoder decoder;
    int64_t column = StripColumn(index, first);
    for (int k = first; k <= last; ++k) {
        FrameInfo& frame = index.Frames[static_cast<size_t>(k - 1)];
        const ImageBlock& block = index.ImageBlocks[static_cast<size_t>(k - 1)];
        const bool fits = column + frame.Width <= strip.Width && frame.Height <= strip.Height;
        if (fits && frame.Width > 0 && frame.Height > 0) {
            const auto begin = std::min<size_t>(static_cast<size_t>(block.ImagePos - 1), GifData.size());
            const auto length = std::min<size_t>(static_cast<size_t>(block.ImageLength), GifData.size() - begin);
            decoder.DecodeImage(GifData.subspan(begin, length), frame.Width, frame.Height,
                                strip.Pixels.data() + column, static_cast<size_t>(strip.Stride));
        }
        if (fits)
            frame.StartPos = static_cast<int32_t>(column);
        column += frame.Width;
    }
}

}  // namespace anigif
