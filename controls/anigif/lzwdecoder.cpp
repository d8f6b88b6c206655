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

uint64_t loadLittleEndian64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// LSB-first bit reader over the joined code bytes, which end in 8 zero bytes of padding.
class CodeReader {
public:
    CodeReader(const uint8_t* begin, const uint8_t* end) : p_(begin), end_(end) {}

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
        if (end_ - p_ >= 8) {
            // Takes 7 or 6 whole bytes; the extra loaded bits are the next bytes' own values.
            acc_ |= loadLittleEndian64(p_) << bits_;
            p_ += (63 - bits_) >> 3;
            bits_ |= 56;
            return;
        }
        while (bits_ <= 56 && p_ < end_) {
            acc_ |= uint64_t(*p_++) << bits_;
            bits_ += 8;
        }
    }

    const uint8_t* p_;
    const uint8_t* end_;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

// Copies a string that already stands earlier in the output. The source may overlap the
// destination only when it starts right before it (the code just being defined), where a
// forward byte copy repeats the pattern as the string requires.
inline void copyString(uint8_t* dst, const uint8_t* src, size_t len)
{
    if (len <= 16 && static_cast<size_t>(dst - src) >= 16) {
        std::memcpy(dst, src, 16);
        return;
    }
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
    if (pixels_.size() < pixelCount + CopySlack)
        pixels_.resize(pixelCount + CopySlack);

    int minCodeSize = 0;
    bool interlaced = false;
    size_t decoded = 0;
    if (gatherCodeBytes(block, minCodeSize, interlaced))
        decoded = decodeLinear(minCodeSize, pixelCount);
    std::memset(pixels_.data() + decoded, 0, pixelCount - decoded);
    storeRows(width, height, interlaced, dest, destStride);
}

// Joins the data sub-blocks. Returns false when the block stops before its code size byte or
// names a code size that cannot hold byte indices.
bool LzwFrameDecoder::gatherCodeBytes(std::span<const uint8_t> block, int& minCodeSize,
                                      bool& interlaced)
{
    codeBytes_.clear();
    if (block.size() < DescriptorSize)
        return false;
    const uint8_t packed = block[9];
    interlaced = packed & InterlaceFlag;
    size_t pos = DescriptorSize;
    if (packed & LocalTableFlag)
        pos += 3 * (size_t(2) << (packed & 7));
    if (pos >= block.size())
        return false;
    minCodeSize = block[pos++];
    if (minCodeSize > MaxMinCodeSize)
        return false;

    codeBytes_.reserve(block.size() - pos + 8);
    while (pos < block.size()) {
        const size_t length = block[pos++];
        if (length == 0)
            break;
        const size_t available = std::min(length, block.size() - pos);
        codeBytes_.insert(codeBytes_.end(), block.begin() + pos, block.begin() + pos + available);
        pos += available;
    }
    return true;
}

// Decodes into pixels_ in stream order; returns how many pixels the data gave. Stops at the end
// code, at the end of the data, at a full frame, or at the first code that cannot be valid.
size_t LzwFrameDecoder::decodeLinear(int minCodeSize, size_t pixelCount)
{
    const size_t codeByteCount = codeBytes_.size();
    codeBytes_.resize(codeByteCount + 8, 0);
    CodeReader reader(codeBytes_.data(), codeBytes_.data() + codeByteCount);

    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int codeWidth = minCodeSize + 1;
    int nextCode = clearCode + 2;
    int previous = -1;  // none since the last clear
    size_t previousPos = 0;
    size_t previousLength = 0;
    uint8_t* out = pixels_.data();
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
            copyString(out + pos, out + offsets[code], std::min(length, room));
        } else {
            // The code being defined: the previous string plus its own first byte.
            length = previousLength + 1;
            copyString(out + pos, out + previousPos, std::min(length, room));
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
    codeBytes_.resize(codeByteCount);
    return pos;
}

// Interlaced frames arrive in four passes: every 8th row from 0, every 8th from 4,
// every 4th from 2, then every 2nd from 1.
void LzwFrameDecoder::storeRows(int width, int height, bool interlaced, uint8_t* dest,
                                size_t destStride) const
{
    const uint8_t* source = pixels_.data();
    auto storeRow = [&](int y) {
        std::memcpy(dest + size_t(y) * destStride, source, size_t(width));
        source += width;
    };
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            storeRow(y);
        return;
    }
    static constexpr int passStart[4] = {0, 4, 2, 1};
    static constexpr int passStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = passStart[pass]; y < height; y += passStep[pass])
            storeRow(y);
}

}  // namespace anigif
