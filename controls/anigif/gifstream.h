// The index of a GIF stream: where each image's bytes are, its colour tables, its timing and
// disposal, the loop count and the extent the frames cover. No pixel is decoded here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace anigif {

// Colour-table sizes by the 3-bit size field plus one: 2^0 .. 2^8.
inline constexpr std::array<int, 9> PowersOfTwo{1, 2, 4, 8, 16, 32, 64, 128, 256};

// Positions in the stream count from 1 (the first signature byte is position 1); 0 means none.
struct FrameInfo {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t DelayMs = 0;          // graphic control delay x 10, 0 without one
    int32_t ColorTableIndex = 0;  // 0 = global table, k = k-th local table of the stream
    // Position of the graphic control extension's "!" (or of the image separator without one);
    // once the frame is decoded it holds the frame's column in the frame strip instead.
    int32_t StartPos = 0;
    uint8_t TransparentIndex = 0;
    uint8_t Transparent = 0;
    uint8_t Disposal = 0;  // 0..3
};

struct ImageBlock {
    int32_t ImagePos = 0;     // position of the image separator ","
    int32_t ImageLength = 0;  // separator through the zero block ending the data, clipped to the stream
};

// Slots 0..255 are 0x00RRGGBB colours; slot 256 is the number of entries (0 for a missing table).
inline constexpr int ColorCountSlot = 256;
using ColorTable = std::array<uint32_t, 257>;

struct GifStreamIndex {
    std::vector<FrameInfo> Frames;         // frame k is Frames[k - 1]
    std::vector<ImageBlock> ImageBlocks;   // parallel to Frames
    std::vector<ColorTable> ColorTables;   // 0 = global (all zero when absent), 1.. = local tables
    int32_t Loops = 0;                     // NETSCAPE2.0 loop count, 0 = endless or none
    int32_t ExtentWidth = 0;               // largest Left + Width over the frames
    int32_t ExtentHeight = 0;              // largest Top + Height over the frames

    void clear() { *this = GifStreamIndex{}; }
    int frameCount() const { return static_cast<int>(Frames.size()); }
};

// Indexes GifData into index (which is cleared first). Returns the number of frames, 0 when the
// stream is unusable. A stream that ends early keeps every frame that was complete.
int ParseGifStream(std::span<const uint8_t> GifData, GifStreamIndex& index);

}  // namespace anigif
