// Decoder of one GIF image block: variable-width LZW codes into colour indices, de-interlaced.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace anigif {

class LzwFrameDecoder {
public:
    LzwFrameDecoder();

    // block runs from the image separator through the end of its data (it may be cut short).
    // Writes width x height indices to dest, rows destStride apart; pixels the data does not
    // reach are 0. Nothing outside that rectangle is touched.
    void DecodeImage(std::span<const uint8_t> block, int width, int height, uint8_t* dest,
                     size_t destStride);

private:
    static constexpr int MaxCodes = 4096;

    size_t decodeLinear(std::span<const uint8_t> subBlocks, int minCodeSize, uint8_t* out,
                        size_t pixelCount);
    uint8_t* workBuffer(size_t size);
    void storeRows(const uint8_t* source, int width, int height, bool interlaced, uint8_t* dest,
                   size_t destStride) const;
    void deinterlaceInPlace(uint8_t* rows, int width, int height);

    // The frame in decoding order, for frames whose rows are not one run of bytes in dest, or
    // the row set aside while an interlaced frame's rows move. Every byte is written before it
    // is read, so it is never cleared.
    std::unique_ptr<uint8_t[]> work_;
    size_t workSize_ = 0;
    // Every string in the table already stands in the output: a code is its offset and length.
    std::vector<uint32_t> stringOffset_;
    std::vector<uint16_t> stringLength_;
};

}  // namespace anigif
