// Decoder of one GIF image block: variable-width LZW codes into colour indices, de-interlaced.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace anigif {

// The most pixels the LZW data of block (from the image separator on) can give, whatever the
// codes: the k-th code after a clear stands for at most k pixels (and never more than the table
// is deep), and every code takes at least the starting code width. 0 when the block has no
// usable data.
uint64_t MaxDecodablePixels(std::span<const uint8_t> block);

class LzwFrameDecoder {
public:
    LzwFrameDecoder();

    // block runs from the image separator through the end of its data (it may be cut short).
    // Writes width x height indices to dest, rows destStride apart, straight into place (no
    // copy of the frame is made); pixels the data does not reach are 0. Nothing outside that
    // rectangle is touched. Returns how many pixels the data gave (in stream order).
    uint64_t DecodeImage(std::span<const uint8_t> block, int width, int height, uint8_t* dest,
                     size_t destStride);

private:
    static constexpr int MaxCodes = 4096;

    struct Raster;
    template <bool OneRun>
    size_t decodeCodes(std::span<const uint8_t> subBlocks, int minCodeSize, Raster& raster);
    void layOutRows(int width, int height, bool interlaced, size_t destStride);

    // Where each row of the frame, in stream order, starts in dest; and the stream row of each
    // row of dest (for interlaced frames; the identity otherwise).
    std::vector<uint32_t> rowOffset_;
    std::vector<uint32_t> streamRowOf_;
    // Every string in the table already stands in the output: a code is where it starts in dest,
    // its length, and how many pixels its row holds from there on.
    std::vector<uint32_t> stringOffset_;
    std::vector<uint16_t> stringLength_;
    std::vector<uint16_t> stringRoom_;
};

}  // namespace anigif
