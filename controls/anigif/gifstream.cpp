#include "gifstream.h"

#include <algorithm>
#include <string_view>

namespace anigif {
namespace {

// Raised when a read needs bytes the stream does not have; it ends parsing, never the caller.
struct EndOfGifData {};

// The signature and the loop extension's name are ASCII whatever the user's locale: a Turkish
// locale's tolower('I') is not 'i', which would refuse every "GIF89a".
int asciiLower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
int asciiUpper(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

class GifStreamParser {
public:
    GifStreamParser(std::span<const uint8_t> gifData, GifStreamIndex& index)
        : GifData(gifData), index_(index) {}

    int ParseGifStream();

private:
    static constexpr uint8_t ExtensionIntroducer = 0x21;
    static constexpr uint8_t ImageSeparator = 0x2C;
    static constexpr uint8_t ApplicationLabel = 0xFF;
    static constexpr uint8_t GraphicControlLabel = 0xF9;

    int64_t lastPos() const { return static_cast<int64_t>(GifData.size()); }
    uint8_t byteAt(int64_t pos) const { return GifData[static_cast<size_t>(pos - 1)]; }

    uint8_t ReadGifByte();
    int ReadGifWord();
    void ReadGifBytes(int n);
    void SkipSubBlocks();
    void ReadColorTable(int tableIndex, int sizeBits);
    bool readBlocks();
    void readExtension(int acceptedFrames);
    void readApplicationExtension();
    void readGraphicControlExtension(int acceptedFrames);
    bool readImage(bool haveGlobalTable);
    bool workBytesEqual(std::string_view text, int (*fold)(int)) const;

    std::span<const uint8_t> GifData;
    GifStreamIndex& index_;
    int64_t ReadPos = 1;
    std::vector<uint8_t> work_;  // the bytes of the last ReadGifBytes
    int TableCount = 0;
    FrameInfo record_;           // what the next image gets from its graphic control extension
};

uint8_t GifStreamParser::ReadGifByte()
{
    if (ReadPos > lastPos())
        throw EndOfGifData{};
    return byteAt(ReadPos++);
}

int GifStreamParser::ReadGifWord()
{
    if (ReadPos + 1 > lastPos())
        throw EndOfGifData{};
    int value = byteAt(ReadPos) | (byteAt(ReadPos + 1) << 8);
    ReadPos += 2;
    return value;
}

// Short of data, the buffer stays zero and ReadPos stays put: the caller's comparison fails.
void GifStreamParser::ReadGifBytes(int n)
{
    work_.assign(static_cast<size_t>(n), 0);
    if (ReadPos + n - 1 > lastPos())
        return;
    std::copy_n(GifData.begin() + (ReadPos - 1), n, work_.begin());
    ReadPos += n;
}

void GifStreamParser::SkipSubBlocks()
{
    while (ReadPos <= lastPos() && byteAt(ReadPos) != 0)
        ReadPos += byteAt(ReadPos) + 1;
    ReadPos += 1;
}

// The table must be followed by at least one more byte, or it counts as running out.
void GifStreamParser::ReadColorTable(int tableIndex, int sizeBits)
{
    const int n = PowersOfTwo[static_cast<size_t>(sizeBits)];
    if (index_.ColorTables.size() <= static_cast<size_t>(tableIndex))
        index_.ColorTables.resize(static_cast<size_t>(tableIndex) + 1, ColorTable{});
    if (lastPos() < ReadPos + 3 * n)
        throw EndOfGifData{};
    ColorTable& table = index_.ColorTables[static_cast<size_t>(tableIndex)];
    for (int i = 0; i < n; ++i) {
        const int64_t p = ReadPos + 3 * i;
        table[static_cast<size_t>(i)] =
            (uint32_t(byteAt(p)) << 16) | (uint32_t(byteAt(p + 1)) << 8) | byteAt(p + 2);
    }
    ReadPos += 3 * n;
    table[ColorCountSlot] = static_cast<uint32_t>(n);
}

bool GifStreamParser::workBytesEqual(std::string_view text, int (*fold)(int)) const
{
    if (work_.size() != text.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (fold(work_[i]) != text[i])
            return false;
    return true;
}

int GifStreamParser::ParseGifStream()
{
    index_.clear();
    index_.ColorTables.resize(1, ColorTable{});
    ReadPos = 1;
    ReadGifBytes(6);
    if (!workBytesEqual("gif89a", asciiLower) && !workBytesEqual("gif87a", asciiLower))
        return 0;

    try {
        if (!readBlocks()) {
            index_.clear();
            return 0;
        }
    } catch (const EndOfGifData&) {
        // A stream that ends between or inside blocks keeps its complete frames.
    }
    return index_.frameCount();
}

// Returns false when the stream has to be refused as a whole.
bool GifStreamParser::readBlocks()
{
    ReadPos = 11;
    const uint8_t screenPacked = ReadGifByte();
    ReadPos = 14;  // screen size, background and aspect ratio play no part
    const bool haveGlobalTable = screenPacked & 0x80;
    if (haveGlobalTable) {
        TableCount = 0;
        ReadColorTable(0, (screenPacked & 7) + 1);
    }

    record_ = FrameInfo{};
    for (;;) {
        const uint8_t b = ReadGifByte();
        if (b == 0)
            continue;  // stray zero bytes between blocks
        if (b == ExtensionIntroducer)
            readExtension(index_.frameCount());
        else if (b == ImageSeparator) {
            if (!readImage(haveGlobalTable))
                return false;
        } else
            return true;  // the trailer, or anything that is not a block
    }
}

void GifStreamParser::readExtension(int acceptedFrames)
{
    const uint8_t label = ReadGifByte();
    if (label == ApplicationLabel)
        readApplicationExtension();
    else if (label == GraphicControlLabel)
        readGraphicControlExtension(acceptedFrames);
    else
        SkipSubBlocks();  // comments, plain text and unknown extensions
}

void GifStreamParser::readApplicationExtension()
{
    const uint8_t blockSize = ReadGifByte();
    ReadGifBytes(blockSize);
    if (workBytesEqual("NETSCAPE2.0", asciiUpper)) {
        if (ReadGifByte() == 3) {
            ReadPos += 1;  // sub-block id
            index_.Loops = ReadGifWord();
        } else
            ReadPos -= 1;
    }
    SkipSubBlocks();
}

// The layout of four data bytes is taken for granted, as every writer uses it.
void GifStreamParser::readGraphicControlExtension(int acceptedFrames)
{
    record_ = FrameInfo{};
    record_.StartPos = static_cast<int32_t>(ReadPos - 2);
    ReadPos += 1;  // block size
    const uint8_t packed = ReadGifByte();
    record_.Disposal = (packed >> 2) & 3;  // reserved 4..7 fold onto 0..3
    if (record_.Disposal == 3 && acceptedFrames == 0)
        record_.Disposal = 0;  // nothing to restore before the first frame
    record_.DelayMs = ReadGifWord() * 10;
    record_.Transparent = packed & 1;
    if (record_.Transparent)
        record_.TransparentIndex = ReadGifByte();
    else
        ReadPos = record_.StartPos + 7;
    SkipSubBlocks();
}

bool GifStreamParser::readImage(bool haveGlobalTable)
{
    ImageBlock block;
    block.ImagePos = static_cast<int32_t>(ReadPos - 1);
    if (record_.StartPos == 0)
        record_.StartPos = block.ImagePos;
    record_.Left = ReadGifWord();
    record_.Top = ReadGifWord();
    record_.Width = ReadGifWord();
    record_.Height = ReadGifWord();
    const uint8_t packed = ReadGifByte();
    if (packed & 0x80) {
        TableCount += 1;
        record_.ColorTableIndex = TableCount;
        ReadColorTable(TableCount, (packed & 7) + 1);
    } else if (!haveGlobalTable)
        return false;  // no colours to give this image at all
    ReadPos += 1;      // LZW minimum code size
    SkipSubBlocks();

    // A last sub-block length can point past the end: the frame keeps the bytes that exist.
    block.ImageLength = static_cast<int32_t>(std::min(ReadPos, lastPos() + 1) - block.ImagePos);
    index_.Frames.push_back(record_);
    index_.ImageBlocks.push_back(block);
    index_.ExtentWidth = std::max(index_.ExtentWidth, record_.Left + record_.Width);
    index_.ExtentHeight = std::max(index_.ExtentHeight, record_.Top + record_.Height);
    record_ = FrameInfo{};  // a graphic control extension applies to the next image only
    return true;
}

}  // namespace

int ParseGifStream(std::span<const uint8_t> GifData, GifStreamIndex& index)
{
    GifStreamParser parser(GifData, index);
    return parser.ParseGifStream();
}

}  // namespace anigif
