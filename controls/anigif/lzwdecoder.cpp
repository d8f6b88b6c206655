#include "lzwdecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace anigif {
namespace {

constexpr size_t DescriptorSize = 10;  // separator, left, top, width, height, packed byte
constexpr uint8_t LocalTableFlag = 0x80;
constexpr uint8_t InterlaceFlag = 0x40;
constexpr int MaxMinCodeSize = 8;      // literal codes must fit a byte
constexpr int MaxCodeWidth = 12;
constexpr int MaxCodeCount = 1 << MaxCodeWidth;

// The rows of an interlaced frame in stream order: four passes, every 8th row from 0, every
// 8th from 4, every 4th from 2, then every 2nd from 1.
std::vector<int> interlacedRowOrder(int height)
{
    static constexpr int passStart[4] = {0, 4, 2, 1};
    static constexpr int passStep[4] = {8, 8, 4, 2};
    std::vector<int> order;
    order.reserve(static_cast<size_t>(height));
    for (int pass = 0; pass < 4; ++pass)
        for (int y = passStart[pass]; y < height; y += passStep[pass])
            order.push_back(y);
    return order;
}

uint64_t loadLittleEndian64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

struct ImageData {
    int minCodeSize = 0;
    bool interlaced = false;
    std::span<const uint8_t> subBlocks;  // from the first length byte to the end of the block
};

// Finds the code size and the data sub-blocks behind the descriptor and its local table.
// Returns false when the block stops before its code size byte or names a code size that
// cannot hold byte indices.
bool locateImageData(std::span<const uint8_t> block, ImageData& image)
{
    if (block.size() < DescriptorSize)
        return false;
    const uint8_t packed = block[9];
    image.interlaced = packed & InterlaceFlag;
    size_t pos = DescriptorSize;
    if (packed & LocalTableFlag)
        pos += 3 * (size_t(2) << (packed & 7));
    if (pos >= block.size())
        return false;
    image.minCodeSize = block[pos++];
    image.subBlocks = block.subspan(pos);
    return image.minCodeSize <= MaxMinCodeSize;
}

// LSB-first bit reader straight over the data sub-blocks: a length byte, that many bytes, and
// so on up to a zero length or the end of the data (a last sub-block may be cut short).
class CodeReader {
public:
    explicit CodeReader(std::span<const uint8_t> subBlocks)
        : p_(subBlocks.data()), blockEnd_(p_), dataEnd_(p_ + subBlocks.size()) {}

    // Returns false when fewer than width bits remain.
    bool read(int width, int& code)
    {
        if (bits_ < width) {
            refill();
            if (bits_ < width)
                return false;
        }
        code = static_cast<int>(acc_ & ((1u << width) - 1));
        acc_ >>= width;
        bits_ -= width;
        return true;
    }

private:
    void refill()
    {
        if (blockEnd_ - p_ >= 8) {
            // Takes 7 or 6 whole bytes; the extra loaded bits are the next bytes' own values,
            // and those bytes lie in the same sub-block.
            acc_ |= loadLittleEndian64(p_) << bits_;
            p_ += (63 - bits_) >> 3;
            bits_ |= 56;
            return;
        }
        while (bits_ <= 56) {
            if (p_ == blockEnd_ && !enterNextSubBlock())
                return;
            acc_ |= uint64_t(*p_++) << bits_;
            bits_ += 8;
        }
    }

    // Steps over the next length byte; false at the terminator or the end of the data.
    bool enterNextSubBlock()
    {
        if (p_ == dataEnd_ || *p_ == 0)
            return false;
        const size_t length = *p_++;
        blockEnd_ = p_ + std::min(length, static_cast<size_t>(dataEnd_ - p_));
        return p_ < blockEnd_;
    }

    const uint8_t* p_;
    const uint8_t* blockEnd_;
    const uint8_t* dataEnd_;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

// Copies a string that already stands earlier in the output, when both it and its copy lie
// within one row each. The source may overlap the destination only when it starts right before
// it in the same row (the code just being defined), where a forward byte copy repeats the
// pattern as the string requires. Short strings are copied as 16 bytes when both rows have room
// for them: the bytes past the string's end are overwritten by the next codes.
inline void copyString(uint8_t* dst, const uint8_t* src, size_t len, size_t room, size_t srcRoom)
{
    // As unsigned, a source in a later row (interlaced frames) counts as far away.
    const size_t distance = static_cast<size_t>(dst - src);
    if (len <= 16 && room >= 16 && srcRoom >= 16 && distance >= 16) {
        std::memcpy(dst, src, 16);
        return;
    }
    if (distance >= len) {
        std::memcpy(dst, src, len);
        return;
    }
    for (size_t i = 0; i < len; ++i)
        dst[i] = src[i];
}

}  // namespace

uint64_t MaxDecodablePixels(std::span<const uint8_t> block)
{
    ImageData image;
    if (!locateImageData(block, image))
        return 0;
    uint64_t dataBytes = 0;
    const std::span<const uint8_t> blocks = image.subBlocks;
    for (size_t p = 0; p < blocks.size() && blocks[p] != 0; p += size_t(blocks[p]) + 1)
        dataBytes += std::min<size_t>(blocks[p], blocks.size() - p - 1);
    constexpr uint64_t Deepest = MaxCodeCount;
    const uint64_t codes = dataBytes * 8 / uint64_t(image.minCodeSize + 1);
    if (codes <= Deepest)
        return codes * (codes + 1) / 2;
    return Deepest * (Deepest + 1) / 2 + (codes - Deepest) * Deepest;
}

// The frame's rows in stream order and the write position among them.
struct LzwFrameDecoder::Raster {
    uint8_t* base;
    size_t stride;       // bytes between rows of dest (rowLength when the frame is one run)
    size_t rowLength;    // pixels in a row (the whole frame when its rows are one run of bytes)
    uint32_t rows;
    const uint32_t* rowOffset;
    const uint32_t* streamRowOf;
    uint32_t row = 0;
    uint8_t* out = nullptr;
    uint8_t* rowEnd = nullptr;

    void startRow(uint32_t r)
    {
        row = r;
        out = base + rowOffset[r];
        rowEnd = out + rowLength;
    }
    // Returns false when the frame is full.
    bool nextRow()
    {
        if (row + 1 >= rows)
            return false;
        startRow(row + 1);
        return true;
    }
    // Copies a string that crosses the end of a row, at its source or its destination, byte by
    // byte in stream order (which also repeats the code being defined). Returns false when the
    // frame is full.
    bool copyAcrossRows(uint32_t sourceOffset, size_t length)
    {
        uint32_t sourceRow = streamRowOf[sourceOffset / stride];
        const uint8_t* s = base + sourceOffset;
        const uint8_t* sourceEnd = base + rowOffset[sourceRow] + rowLength;
        for (size_t i = 0; i < length; ++i) {
            if (s == sourceEnd) {  // the source is output already: its next row exists
                ++sourceRow;
                s = base + rowOffset[sourceRow];
                sourceEnd = s + rowLength;
            }
            *out++ = *s++;
            if (out == rowEnd && !nextRow())
                return false;
        }
        return true;
    }
    void zeroRest()
    {
        std::memset(out, 0, static_cast<size_t>(rowEnd - out));
        while (nextRow())
            std::memset(out, 0, rowLength);
    }
};

LzwFrameDecoder::LzwFrameDecoder()
    : stringOffset_(MaxCodes), stringLength_(MaxCodes), stringRoom_(MaxCodes) {}

uint64_t LzwFrameDecoder::DecodeImage(std::span<const uint8_t> block, int width, int height,
                                      uint8_t* dest, size_t destStride)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Offsets into dest are 32 bits wide; no frame strip comes near that.
    if ((uint64_t(height) - 1) * destStride + uint64_t(width) > UINT32_MAX) {
        for (int y = 0; y < height; ++y)
            std::memset(dest + size_t(y) * destStride, 0, size_t(width));
        return 0;
    }
    ImageData image;
    const bool haveData = locateImageData(block, image);
    layOutRows(width, height, image.interlaced, destStride);
    const bool oneRun = rowOffset_.size() == 1;
    Raster raster{dest, oneRun ? size_t(width) * size_t(height) : destStride,
                  oneRun ? size_t(width) * size_t(height) : size_t(width),
                  static_cast<uint32_t>(rowOffset_.size()), rowOffset_.data(), streamRowOf_.data()};
    raster.startRow(0);
    if (haveData && (oneRun ? decodeCodes<true>(image.subBlocks, image.minCodeSize, raster)
                            : decodeCodes<false>(image.subBlocks, image.minCodeSize, raster)) == 0)
        return uint64_t(width) * uint64_t(height);
    const uint64_t given = uint64_t(raster.row) * raster.rowLength +
                           uint64_t(raster.out - (dest + rowOffset_[raster.row]));
    raster.zeroRest();
    return given;
}

// Rows that follow one another in dest and in the stream are one long row.
void LzwFrameDecoder::layOutRows(int width, int height, bool interlaced, size_t destStride)
{
    if (!interlaced && destStride == size_t(width)) {
        rowOffset_.assign(1, 0);
        streamRowOf_.assign(1, 0);
        return;
    }
    const std::vector<int> order = interlaced ? interlacedRowOrder(height) : std::vector<int>{};
    rowOffset_.resize(size_t(height));
    streamRowOf_.resize(size_t(height));
    for (int r = 0; r < height; ++r) {
        const int y = interlaced ? order[size_t(r)] : r;
        rowOffset_[size_t(r)] = static_cast<uint32_t>(size_t(y) * destStride);
        streamRowOf_[size_t(y)] = static_cast<uint32_t>(r);
    }
}

// Decodes into the raster in stream order. A frame that is one run of bytes has one row, out
// of which no string can reach: only frames of several rows keep each string's room. Stops at the end code, at the end of the data, at a
// full frame, or at the first code that cannot be valid. Returns 0 when the frame is full,
// otherwise 1 (the raster's position is where the rest of the frame starts).
template <bool OneRun>
size_t LzwFrameDecoder::decodeCodes(std::span<const uint8_t> subBlocks, int minCodeSize,
                                    Raster& raster)
{
    CodeReader reader(subBlocks);
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int codeWidth = minCodeSize + 1;
    int nextCode = clearCode + 2;
    int previous = -1;  // none since the last clear
    uint32_t previousOffset = 0;
    uint16_t previousRoom = 0;
    size_t previousLength = 0;
    uint32_t* offsets = stringOffset_.data();
    uint16_t* lengths = stringLength_.data();
    uint16_t* rooms = stringRoom_.data();
    uint8_t* const base = raster.base;
    // The write position lives in locals: stores of pixels could alias the raster's fields.
    uint8_t* out = raster.out;
    uint8_t* rowEnd = raster.rowEnd;
    const auto toNextRow = [&] {
        raster.out = out;
        if (!raster.nextRow())
            return false;
        out = raster.out;
        rowEnd = raster.rowEnd;
        return true;
    };

    for (;;) {
        int code;
        if (!reader.read(codeWidth, code))
            break;
        if (code == clearCode) {
            codeWidth = minCodeSize + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode)
            break;

        uint8_t* const start = out;
        const size_t room = static_cast<size_t>(rowEnd - start);
        size_t length;
        bool contiguous = true;
        if (code < clearCode) {
            *start = static_cast<uint8_t>(code);
            length = 1;
        } else if (previous < 0 || code > nextCode) {
            break;  // a string code right after a clear, or one not defined yet
        } else {
            uint32_t sourceOffset;
            size_t sourceRoom;
            if (code < nextCode) {
                sourceOffset = offsets[code];
                length = lengths[code];
                sourceRoom = OneRun ? SIZE_MAX : rooms[code];
            } else {
                // The code being defined: the previous string plus its own first byte.
                sourceOffset = previousOffset;
                length = previousLength + 1;
                sourceRoom = OneRun ? SIZE_MAX : previousRoom;
            }
            contiguous = length <= room && length <= sourceRoom;
            if (contiguous) {
                copyString(start, base + sourceOffset, length, room, sourceRoom);
            } else {
                raster.out = out;
                raster.rowEnd = rowEnd;
                if (!raster.copyAcrossRows(sourceOffset, length))
                    return 0;
                out = raster.out;
                rowEnd = raster.rowEnd;
            }
        }

        // Once the table is full, codes go on using it as it stands until a clear code.
        if (previous >= 0 && nextCode < MaxCodes) {
            offsets[nextCode] = previousOffset;
            lengths[nextCode] = static_cast<uint16_t>(previousLength + 1);
            if constexpr (!OneRun)
                rooms[nextCode] = previousRoom;
            ++nextCode;
        }
        // Widening follows the code count, also for the first code after a clear.
        if (nextCode >= (1 << codeWidth) && codeWidth < MaxCodeWidth)
            ++codeWidth;
        previous = code;
        previousOffset = static_cast<uint32_t>(start - base);
        if constexpr (!OneRun)
            previousRoom = static_cast<uint16_t>(room);  // a row holds at most 65535 pixels
        previousLength = length;
        if (contiguous) {
            out = start + length;
            if (out == rowEnd && !toNextRow())
                return 0;
        }
    }
    raster.out = out;
    raster.rowEnd = rowEnd;
    return 1;
}

}  // namespace anigif
