// Decoder of one GIF image block: variable-width LZW codes into colour indices, de-interlaced.
#pragma once

#include <cstdint>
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
    // Copies of up to this many bytes may write past a string's end, into space that the next
    // codes overwrite; the pixel buffer keeps that much room beyond the frame.
    static constexpr size_t CopySlack = 16;

    bool gatherCodeBytes(std::span<const uint8_t> block, int& minCodeSize, bool& interlaced);
    size_t decodeLinear(int minCodeSize, size_t pixelCount);
    void storeRows(int width, int height, bool interlaced, uint8_t* dest, size_t destStride) const;

    std::vector<uint8_t> codeBytes_;  // the data sub-blocks joined, plus 8 zero bytes
    std::vector<uint8_t> pixels_;     // the frame in decoding order
    // Every string in the table already stands in the output: a code is its offset and length.
    std::vector<uint32_t> stringOffset_;
    std::vector<uint16_t> stringLength_;
};

}  // namespace anigif
