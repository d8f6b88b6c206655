#include "gifencoder.h"

#include <algorithm>
#include <cstring>

namespace anigif {
namespace {

constexpr uint8_t Signature[] = {'G', 'I', 'F', '8', '9', 'a'};
constexpr uint8_t GlobalTable256 = 0x87;  // table present, 256 entries, resolution and sort 0
constexpr int TableEntries = 256;
constexpr int MinCodeSize = 8;

void putWord(std::vector<uint8_t>& out, int value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void putColorTable(std::vector<uint8_t>& out, const ColorTable& table)
{
    const int count = static_cast<int>(std::min<uint32_t>(table[ColorCountSlot], TableEntries));
    for (int i = 0; i < TableEntries; ++i) {
        const uint32_t rgb = i < count ? table[static_cast<size_t>(i)] : 0;
        out.push_back(static_cast<uint8_t>(rgb >> 16));
        out.push_back(static_cast<uint8_t>(rgb >> 8));
        out.push_back(static_cast<uint8_t>(rgb));
    }
}

void putTransparency(std::vector<uint8_t>& out, uint8_t transparentIndex)
{
    const uint8_t extension[] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, transparentIndex, 0x00};
    out.insert(out.end(), std::begin(extension), std::end(extension));
}

void putImageDescriptor(std::vector<uint8_t>& out, int width, int height)
{
    out.push_back(0x2C);
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, width);
    putWord(out, height);
    out.push_back(0);  // no local table, not interlaced
}

}  // namespace

std::vector<uint8_t> EncodeFrameAsGif(const GifStreamIndex& index, const FrameStrip& strip,
                                      int frame)
{
    if (frame < 1 || frame > index.frameCount())
        return {};
    const FrameInfo& info = index.Frames[static_cast<size_t>(frame - 1)];
    const int64_t column = info.StartPos;
    if (column < 0 || column + info.Width > strip.Width || info.Height > strip.Height ||
        static_cast<size_t>(info.ColorTableIndex) >= index.ColorTables.size())
        return {};

    std::vector<uint8_t> out;
    out.reserve(size_t(info.Width) * size_t(info.Height) + 801);
    for (uint8_t b : Signature)
        out.push_back(b);
    putWord(out, info.Width);
    putWord(out, info.Height);
    out.push_back(GlobalTable256);
    out.push_back(0);  // background colour index
    out.push_back(0);  // pixel aspect ratio
    putColorTable(out, index.ColorTables[static_cast<size_t>(info.ColorTableIndex)]);
    if (info.Transparent)
        putTransparency(out, info.TransparentIndex);
    putImageDescriptor(out, info.Width, info.Height);
    out.push_back(MinCodeSize);

    const uint8_t* pixels = strip.empty() ? nullptr : strip.Pixels.data() + column;
    LzwEncoder(out).Compress(pixels, static_cast<size_t>(strip.Stride), info.Width, info.Height);
    out.push_back(0x00);  // block terminator
    out.push_back(0x3B);  // trailer
    return out;
}

void LzwEncoder::emptyStringTable()
{
    std::memset(keys_.data(), 0xFF, sizeof keys_);
}

void LzwEncoder::Compress(const uint8_t* pixels, size_t stride, int width, int height)
{
    emptyStringTable();
    nextCode_ = FirstFreeCode;
    codeWidth_ = StartWidth;
    largestCode_ = (1 << StartWidth) - 1;
    WriteLzwCode(ClearCode);
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        // An empty frame: no pixel to start a string with.
        WriteLzwCode(EndCode);
        WriteLzwCode(-1);
        return;
    }

    int prefix = pixels[0];
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * stride;
        for (int x = (y == 0 ? 1 : 0); x < width; ++x) {
            const int c = row[x];
            const int32_t key = (c << 12) + prefix;
            int slot = prefix ^ (c << 4);
            if (keys_[size_t(slot)] == key) {
                prefix = codes_[size_t(slot)];
                continue;
            }
            if (keys_[size_t(slot)] != -1) {
                const int step = slot == 0 ? 1 : HashSize - slot;
                bool found = false;
                for (;;) {
                    slot -= step;
                    if (slot < 0)
                        slot += HashSize;
                    const int32_t probed = keys_[size_t(slot)];
                    if (probed == key) {
                        found = true;
                        break;
                    }
                    if (probed == -1 || probed == 0)
                        break;
                }
                if (found) {
                    prefix = codes_[size_t(slot)];
                    continue;
                }
            }
            WriteLzwCode(prefix);
            prefix = c;
            addString(slot, key);
        }
    }
    WriteLzwCode(prefix);
    WriteLzwCode(EndCode);
    WriteLzwCode(-1);
}

// The table holds 4096 codes; when it is full a clear code (still at width 12) starts over.
void LzwEncoder::addString(int slot, int32_t key)
{
    keys_[size_t(slot)] = key;
    codes_[size_t(slot)] = static_cast<uint16_t>(nextCode_);
    if (nextCode_ <= largestCode_) {
        ++nextCode_;
    } else if (nextCode_ == MaxCodes) {
        WriteLzwCode(ClearCode);
        emptyStringTable();
        codeWidth_ = StartWidth;
        largestCode_ = (1 << StartWidth) - 1;
        nextCode_ = FirstFreeCode;
    } else {
        ++codeWidth_;
        largestCode_ = (1 << codeWidth_) - 1;
        ++nextCode_;
    }
}

void LzwEncoder::WriteLzwCode(int code)
{
    if (code < 0) {
        if (bitCount_ > 0) {
            subBlock_[size_t(subBlockLength_++)] = static_cast<uint8_t>(bits_);
            bits_ = 0;
            bitCount_ = 0;
        }
        if (subBlockLength_ > 0)
            writeSubBlock();
        return;
    }
    bits_ |= uint64_t(code) << bitCount_;
    bitCount_ += codeWidth_;
    while (bitCount_ > 7) {
        subBlock_[size_t(subBlockLength_++)] = static_cast<uint8_t>(bits_);
        bits_ >>= 8;
        bitCount_ -= 8;
        if (subBlockLength_ == SubBlockCapacity)
            writeSubBlock();
    }
}

void LzwEncoder::writeSubBlock()
{
    out_.push_back(static_cast<uint8_t>(subBlockLength_));
    out_.insert(out_.end(), subBlock_.begin(), subBlock_.begin() + subBlockLength_);
    subBlockLength_ = 0;
}

}  // namespace anigif
