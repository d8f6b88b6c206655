// Writes one frame of the strip as a complete single-image GIF89a stream.
#pragma once

#include "framestrip.h"
#include "gifstream.h"

#include <array>
#include <cstdint>
#include <vector>

namespace anigif {

// The stream of frame (from 1) at its own size: a 256-entry global table made of the frame's
// colour table padded with black, a graphic control extension only when the frame is
// transparent, and the frame's indices as read from the strip. Expects the frame decoded (its
// StartPos is its strip column). Returns an empty vector when the frame is not in the strip.
std::vector<uint8_t> EncodeFrameAsGif(const GifStreamIndex& index, const FrameStrip& strip,
                                      int frame);

// Variable-width LZW of 8-bit indices in GIF data sub-blocks of 254 bytes, with a 5003-slot
// open-addressing string table (Knott's secondary probe) so that a pixel costs a few probes and
// no allocation.
class LzwEncoder {
public:
    explicit LzwEncoder(std::vector<uint8_t>& out) : out_(out) {}

    // Compresses width x height indices whose rows lie stride bytes apart, from clear code to
    // end code, and flushes the last sub-block. The block terminator is the caller's.
    void Compress(const uint8_t* pixels, size_t stride, int width, int height);

    // Appends one code at the current width; -1 flushes the bits and the sub-block.
    void WriteLzwCode(int code);

private:
    static constexpr int HashSize = 5003;
    static constexpr int ClearCode = 256;
    static constexpr int EndCode = 257;
    static constexpr int FirstFreeCode = 258;
    static constexpr int StartWidth = 9;
    static constexpr int MaxCodes = 4096;
    static constexpr int SubBlockCapacity = 254;

    void emptyStringTable();
    void addString(int slot, int32_t key);
    void writeSubBlock();

    std::vector<uint8_t>& out_;
    std::array<int32_t, HashSize> keys_;   // c x 4096 + prefix, -1 when empty
    std::array<uint16_t, HashSize> codes_;
    int nextCode_ = FirstFreeCode;
    int codeWidth_ = StartWidth;
    int largestCode_ = (1 << StartWidth) - 1;
    uint64_t bits_ = 0;
    int bitCount_ = 0;
    std::array<uint8_t, SubBlockCapacity> subBlock_;
    int subBlockLength_ = 0;
};

}  // namespace anigif
