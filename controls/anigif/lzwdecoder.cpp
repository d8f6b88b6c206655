#include "lzwdecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace anigif {
namespace {

constexpr size_t DescriptorSize = 10;  // separator, left, top, width, height, packed byte
constexpr uint8_t LocalTableFlag = 0x80;
constexpr uint8_t InterlaceFlag = 0x40;
constexpr int MaxMinCodeSize = 8;      // literal codes must fit a byte
constexpr int MaxCodeWidth = 12;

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

// Copies a string that already stands earlier in the output, up to room bytes, the space
// left in the frame. The source may overlap the destination only when it starts right before
// it (the code just being defined), where a forward byte copy repeats the pattern as the
// string requires. Short strings are copied as 16 bytes when the frame has room for them: the
// bytes past the string's end are overwritten by the next codes.
inline void copyString(uint8_t* dst, const uint8_t* src, size_t len, size_t room)
{
    if (len <= 16 && room >= 16 && static_cast<size_t>(dst - src) >= 16) {
        std::memcpy(dst, src, 16);
        return;
    }
    len = std::min(len, room);
    if (static_cast<size_t>(dst - src) >= len) {
        std::memcpy(dst, src, len);
        return;
    }
    for (size_t i = 0; i < len; ++i)
        dst[i] = src[i];
}

}  // namespace

LzwFrameDecoder::LzwFrameDecoder() : stringOffset_(MaxCodes), stringLength_(MaxCodes) {}

void LzwFrameDecoder::DecodeImage(std::span<const uint8_t> block, int width, int height,
                                  uint8_t* dest, size_t destStride)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t pixelCount = size_t(width) * size_t(height);
    ImageData image;
    const bool haveData = locateImageData(block, image);
    // When the rows follow one another in dest, the pixels go there in stream order and an
    // interlaced frame's rows are then moved to their places; otherwise they are decoded aside
    // and stored row by row.
    const bool inPlace = destStride == size_t(width);
    uint8_t* out = inPlace ? dest : workBuffer(pixelCount);
    const size_t decoded = haveData ? decodeLinear(image.subBlocks, image.minCodeSize, out, pixelCount) : 0;
    std::memset(out + decoded, 0, pixelCount - decoded);
    if (!inPlace)
        storeRows(out, width, height, image.interlaced, dest, destStride);
    else if (image.interlaced)
        deinterlaceInPlace(dest, width, height);
}

uint8_t* LzwFrameDecoder::workBuffer(size_t size)
{
    if (workSize_ < size) {
        work_ = std::make_unique_for_overwrite<uint8_t[]>(size);
        workSize_ = size;
    }
    return work_.get();
}

// Decodes into out in stream order; returns how many pixels the data gave. Stops at the end
// code, at the end of the data, at a full frame, or at the first code that cannot be valid.
size_t LzwFrameDecoder::decodeLinear(std::span<const uint8_t> subBlocks, int minCodeSize,
                                     uint8_t* out, size_t pixelCount)
{
    CodeReader reader(subBlocks);
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int codeWidth = minCodeSize + 1;
    int nextCode = clearCode + 2;
    int previous = -1;  // none since the last clear
    size_t previousPos = 0;
    size_t previousLength = 0;
    uint32_t* offsets = stringOffset_.data();
    uint16_t* lengths = stringLength_.data();
    size_t pos = 0;

    while (pos < pixelCount) {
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

        size_t length;
        const size_t room = pixelCount - pos;
        if (code < clearCode) {
            out[pos] = static_cast<uint8_t>(code);
            length = 1;
        } else if (previous < 0 || code > nextCode) {
            break;  // a string code right after a clear, or one not defined yet
        } else if (code < nextCode) {
            length = lengths[code];
            copyString(out + pos, out + offsets[code], length, room);
        } else {
            // The code being defined: the previous string plus its own first byte.
            length = previousLength + 1;
            copyString(out + pos, out + previousPos, length, room);
        }

        if (previous >= 0 && nextCode < MaxCodes) {
            offsets[nextCode] = static_cast<uint32_t>(previousPos);
            lengths[nextCode] = static_cast<uint16_t>(previousLength + 1);
            ++nextCode;
        }
        // Widening follows the code count, also for the first code after a clear.
        if (nextCode >= (1 << codeWidth) && codeWidth < MaxCodeWidth)
            ++codeWidth;
        previous = code;
        previousPos = pos;
        previousLength = length;
        pos += std::min(length, room);
    }
    return pos;
}

void LzwFrameDecoder::storeRows(const uint8_t* source, int width, int height, bool interlaced,
                                uint8_t* dest, size_t destStride) const
{
    const std::vector<int> order = interlaced ? interlacedRowOrder(height) : std::vector<int>{};
    for (int i = 0; i < height; ++i) {
        const int y = interlaced ? order[size_t(i)] : i;
        std::memcpy(dest + size_t(y) * destStride, source + size_t(i) * size_t(width), size_t(width));
    }
}

// Moves the rows of an interlaced frame, decoded in stream order into rows that follow one
// another, to their places: each cycle of the row permutation is walked once with one row set
// aside.
void LzwFrameDecoder::deinterlaceInPlace(uint8_t* rows, int width, int height)
{
    const std::vector<int> order = interlacedRowOrder(height);  // stream row i belongs at order[i]
    std::vector<int> source(static_cast<size_t>(height));       // row y receives stream row source[y]
    for (int i = 0; i < height; ++i)
        source[size_t(order[size_t(i)])] = i;
    std::vector<bool> placed(static_cast<size_t>(height), false);
    uint8_t* aside = workBuffer(size_t(width));
    auto row = [&](int y) { return rows + size_t(y) * size_t(width); };
    for (int start = 0; start < height; ++start) {
        if (placed[size_t(start)] || source[size_t(start)] == start)
            continue;
        std::memcpy(aside, row(start), size_t(width));
        int y = start;
        while (source[size_t(y)] != start) {
            std::memcpy(row(y), row(source[size_t(y)]), size_t(width));
            placed[size_t(y)] = true;
            y = source[size_t(y)];
        }
        std::memcpy(row(y), aside, size_t(width));
        placed[size_t(y)] = true;
    }
}

}  // namespace anigif
