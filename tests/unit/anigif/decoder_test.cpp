#include "fixtures.h"
#include "framestrip.h"
#include "gifbuilder.h"
#include "gifencoder.h"
#include "giflib_oracle.h"
#include "gifstream.h"
#include "lzwdecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

using namespace anigif;

namespace {

struct Decoded {
    GifStreamIndex index;
    FrameStrip strip;
    int frames = 0;
};

Decoded decodeAll(std::span<const uint8_t> data, int stripFrames = -1)
{
    Decoded d;
    d.frames = ParseGifStream(data, d.index);
    if (d.frames > 0) {
        EXPECT_TRUE(CreateFrameStrip(d.index, stripFrames < 0 ? d.frames : stripFrames, d.strip));
        DecodeFrames(data, d.index, d.strip, 1, d.frames);
    }
    return d;
}

std::vector<uint8_t> frameIndices(const Decoded& d, int frame)
{
    const FrameInfo& f = d.index.Frames[size_t(frame - 1)];
    std::vector<uint8_t> out;
    for (int y = 0; y < f.Height; ++y)
        out.insert(out.end(), d.strip.row(y) + f.StartPos, d.strip.row(y) + f.StartPos + f.Width);
    return out;
}

std::vector<uint32_t> tableColors(const ColorTable& table)
{
    return {table.begin(), table.begin() + table[ColorCountSlot]};
}

class ConvertCorpus : public ::testing::TestWithParam<ConvertFixture> {};

}  // namespace

TEST_P(ConvertCorpus, IndexAndIndicesEqualGiflibs)
{
    const std::vector<uint8_t> data = FixtureBytes(GetParam());
    ASSERT_FALSE(data.empty()) << "convert could not make " << GetParam().name;
    const OracleGif oracle = DecodeWithGiflib(data);
    ASSERT_TRUE(oracle.ok);
    const Decoded d = decodeAll(data);
    ASSERT_EQ(d.frames, static_cast<int>(oracle.frames.size()));
    EXPECT_EQ(d.index.Loops, std::max(oracle.loops, 0));

    int extentW = 0, extentH = 0;
    int64_t column = 0;
    for (int k = 1; k <= d.frames; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const OracleFrame& o = oracle.frames[size_t(k - 1)];
        const FrameInfo& f = d.index.Frames[size_t(k - 1)];
        EXPECT_EQ(std::tie(f.Left, f.Top, f.Width, f.Height),
                  std::tie(o.left, o.top, o.width, o.height));
        EXPECT_EQ(f.StartPos, column) << "frames stand side by side in the strip";
        column += f.Width;
        EXPECT_EQ(frameIndices(d, k), o.indices);
        EXPECT_EQ(tableColors(d.index.ColorTables[size_t(f.ColorTableIndex)]), o.colors);
        const int disposal = (k == 1 && o.disposal == 3) ? 0 : o.disposal & 3;
        EXPECT_EQ(f.Disposal, o.hasControl ? disposal : 0);
        EXPECT_EQ(f.DelayMs, o.delay * 10);
        EXPECT_EQ(f.Transparent ? int(f.TransparentIndex) : -1, o.transparentIndex);
        extentW = std::max(extentW, o.left + o.width);
        extentH = std::max(extentH, o.top + o.height);
    }
    EXPECT_EQ(d.index.ExtentWidth, extentW);
    EXPECT_EQ(d.index.ExtentHeight, extentH);

    // Outside the frames' rectangles the strip is 0.
    for (int k = 1; k <= d.frames; ++k) {
        const FrameInfo& f = d.index.Frames[size_t(k - 1)];
        for (int y = f.Height; y < d.strip.Height; ++y)
            for (int x = f.StartPos; x < f.StartPos + f.Width; ++x)
                ASSERT_EQ(d.strip.row(y)[x], 0) << "below frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConvertCorpus, ::testing::ValuesIn(ConvertFixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameStripDecoding, TheFixturesReallyCoverTheirCases)
{
    auto find = [](const char* name) {
        for (const ConvertFixture& f : ConvertFixtures())
            if (std::string(f.name) == name)
                return decodeAll(FixtureBytes(f));
        return Decoded{};
    };
    const Decoded interlaced = find("interlaced");
    ASSERT_EQ(interlaced.frames, 1);
    const auto block = interlaced.index.ImageBlocks[0];
    EXPECT_TRUE(FixtureBytes(ConvertFixtures()[1])[size_t(block.ImagePos - 1 + 9)] & 0x40);
    EXPECT_GT(find("local_tables").index.ColorTables.size(), 1u);
    const Decoded disposals = find("disposals");
    ASSERT_EQ(disposals.frames, 4);
    EXPECT_EQ(disposals.index.Frames[1].Disposal, 2);
    EXPECT_EQ(disposals.index.Frames[2].Disposal, 3);
    EXPECT_EQ(disposals.index.Frames[1].Left, 3);
    EXPECT_EQ(find("transparent").index.Frames[0].Transparent, 1);
    // 19200 noise pixels: several table fills of 4096 codes.
    EXPECT_GT(find("full_code_table").index.ImageBlocks[0].ImageLength, 19200);
}

TEST(FrameStripDecoding, DesignModeStripHoldsFrameOneOnly)
{
    const std::vector<uint8_t> data = FixtureBytes(ConvertFixtures()[4]);  // local_tables, 3 frames
    const Decoded all = decodeAll(data);
    const Decoded one = decodeAll(data, 1);
    ASSERT_EQ(one.frames, 3);
    EXPECT_EQ(one.strip.Width, one.index.Frames[0].Width);
    EXPECT_EQ(one.strip.Height, one.index.Frames[0].Height);
    EXPECT_EQ(frameIndices(one, 1), frameIndices(all, 1));
    GifStreamIndex parsed;
    ParseGifStream(data, parsed);
    EXPECT_EQ(one.index.Frames[1].StartPos, parsed.Frames[1].StartPos)
        << "a frame that was not decoded keeps its stream position";
    EXPECT_NE(all.index.Frames[1].StartPos, parsed.Frames[1].StartPos);
}

TEST(FrameStripDecoding, ShortDataKeepsWhatDecodedAndTheRestIsZero)
{
    const std::vector<uint8_t> data = FixtureBytes(ConvertFixtures()[0]);  // plasma_256
    const Decoded full = decodeAll(data);
    const std::vector<uint8_t> complete = frameIndices(full, 1);
    const size_t imagePos = size_t(full.index.ImageBlocks[0].ImagePos);
    size_t previousKept = 0;
    for (size_t cut = data.size() - 2; cut > imagePos + 800; cut -= 97) {
        const std::vector<uint8_t> shortData(data.begin(), data.begin() + cut);
        const Decoded d = decodeAll(shortData);
        ASSERT_EQ(d.frames, 1) << "cut at " << cut;
        const std::vector<uint8_t> got = frameIndices(d, 1);
        const size_t kept = std::mismatch(got.begin(), got.end(), complete.begin()).first - got.begin();
        EXPECT_TRUE(std::all_of(got.begin() + kept, got.end(), [](uint8_t v) { return v == 0; }))
            << "cut at " << cut;
        if (previousKept) {
            EXPECT_LE(kept, previousKept);
        }
        previousKept = kept;
    }
    EXPECT_LT(previousKept, complete.size());
}

TEST(FrameStripDecoding, CorruptCodesStopTheFrameOnly)
{
    struct Case { const char* what; std::vector<int> data; std::vector<uint8_t> expected; };
    // mcs 2: clear 4, end 5, codes 3 bits wide. Image 4x1, then a second 2x1 image.
    const Case cases[] = {
        {"good", {2, 2, 0x4C, 0x0A, 0}, {1, 1, 0, 0}},
        // clear, 1, 7 (not defined yet): stops after the first pixel
        {"undefined code", {2, 2, 0xCC, 0x01, 0}, {1, 0, 0, 0}},
        // clear, 6 right after the clear
        {"string after clear", {2, 1, 0x34, 0}, {0, 0, 0, 0}},
        {"code size 9", {9, 2, 0x4C, 0x0A, 0}, {0, 0, 0, 0}},
        {"no data", {2, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        GifBuilder gif;
        gif.header().raw({0x2C}).word(0).word(0).word(4).word(1).raw({0});
        for (int v : c.data)
            gif.raw({v});
        gif.image(0, 0, 2, 1).trailer();
        const Decoded d = decodeAll(gif.bytes);
        ASSERT_EQ(d.frames, 2) << c.what;
        EXPECT_EQ(frameIndices(d, 1), c.expected) << c.what;
        EXPECT_EQ(frameIndices(d, 2), (std::vector<uint8_t>{1, 1})) << c.what;
    }
}

// An encoder may go on with 12-bit codes once the table is full instead of clearing it: those
// codes use the table as it stands. ImageMagick is the oracle. Noise of 256 colours fills the
// table with short strings, noise of 3 colours with long ones.
TEST(FrameStripDecoding, CodesAfterAFullTableWithoutClearDecodeLikeImageMagick)
{
    for (const auto& [side, colours] : {std::pair{100, 256}, std::pair{300, 3}}) {
        SCOPED_TRACE(std::to_string(side) + " x " + std::to_string(side) + ", " + std::to_string(colours) + " colours");
        const DeferredClearGif gif = DeferredClearFixture(side, colours);
        ASSERT_EQ(gif.clearCodes, 1);
        ASSERT_GT(gif.codesAfterFullTable, 2000) << "the fixture must go on long after the table is full";

        const std::string rgbPath = gif.path + ".rgb";
        ASSERT_EQ(std::system(("/usr/bin/convert '" + gif.path + "' -depth 8 'rgb:" + rgbPath + "' 2>/dev/null").c_str()), 0);
        const std::vector<uint8_t> imagemagick = ReadBytes(rgbPath);
        std::filesystem::remove(rgbPath);
        ASSERT_EQ(imagemagick.size(), 3 * gif.pixels.size());

        // In a frame strip of its own and beside another frame (rows not one run of bytes).
        for (const int stripFrames : {1, 2}) {
            std::vector<uint8_t> twice = gif.bytes;
            if (stripFrames == 2)
                twice.insert(twice.end() - 1, gif.bytes.begin() + 13 + 768, gif.bytes.end() - 1);
            const Decoded d = decodeAll(twice);
            ASSERT_EQ(d.frames, stripFrames);
            for (int k = 1; k <= stripFrames; ++k) {
                const std::vector<uint8_t> indices = frameIndices(d, k);
                EXPECT_EQ(indices, gif.pixels) << "frame " << k << " of " << stripFrames;
                const ColorTable& table = d.index.ColorTables[0];
                std::vector<uint8_t> rgb;
                for (const uint8_t i : indices)
                    rgb.insert(rgb.end(), {uint8_t(table[i] >> 16), uint8_t(table[i] >> 8), uint8_t(table[i])});
                EXPECT_TRUE(rgb == imagemagick) << "frame " << k << " of " << stripFrames;
            }
        }
    }
}

// The bound on what a block's data can give never refuses a real frame: not the noise that
// fills the table, not the flat image that LZW packs tightest.
TEST(LoadLimits, DecodablePixelsBoundEveryRealFrame)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> streams;
    for (const ConvertFixture& f : ConvertFixtures())
        streams.push_back({f.name, FixtureBytes(f)});
    streams.push_back({"deferred clear", DeferredClearFixture(100, 256).bytes});
    for (const int side : {2048, 4000}) {
        GifBuilder flat;
        flat.header("GIF89a", side, side, 8).raw({0x2C}).word(0).word(0).word(side).word(side).raw({0, 8});
        const std::vector<uint8_t> pixels(size_t(side) * size_t(side), 3);
        LzwEncoder(flat.bytes).Compress(pixels.data(), size_t(side), side, side);
        streams.push_back({"flat " + std::to_string(side), flat.raw({0}).trailer().bytes});
    }
    for (const auto& [name, data] : streams) {
        GifStreamIndex index;
        ASSERT_GT(ParseGifStream(data, index), 0) << name;
        for (int k = 1; k <= index.frameCount(); ++k) {
            const FrameInfo& f = index.Frames[size_t(k - 1)];
            const ImageBlock& b = index.ImageBlocks[size_t(k - 1)];
            const auto block = std::span(data).subspan(size_t(b.ImagePos - 1), size_t(b.ImageLength));
            EXPECT_GE(MaxDecodablePixels(block), uint64_t(f.Width) * uint64_t(f.Height)) << name << " frame " << k;
        }
        if (int64_t(index.ExtentWidth) * index.ExtentHeight <= MaxExtentPixels) {
            EXPECT_EQ(KeepFramesTheDataCanFill(data, index), index.frameCount()) << name;
        }
    }
}

TEST(LoadLimits, FramesTheirDataCannotFillEndTheStreamAndTheExtentIsBounded)
{
    struct Case { const char* what; std::vector<uint8_t> gif; int kept; int extentWidth; };
    const auto gif = [](auto build) { GifBuilder g; g.header(); build(g); return g.trailer().bytes; };
    const Case cases[] = {
        {"frames their data fills", gif([](GifBuilder& g) { g.image(0, 0, 2, 1).image(3, 0, 2, 1); }), 2, 5},
        {"a lying frame between good ones",
         gif([](GifBuilder& g) { g.image(0, 0, 2, 1).image(0, 0, 1000, 1000).image(0, 0, 2, 1); }), 1, 2},
        {"a lying first frame", gif([](GifBuilder& g) { g.image(0, 0, 65532, 16384); }), 0, 0},
        {"small frames are taken on trust", gif([](GifBuilder& g) { g.image(0, 0, 256, 256); }), 1, 256},
        {"one pixel more is not", gif([](GifBuilder& g) { g.image(0, 0, 257, 256); }), 0, 0},
        {"an image of 2048 x 2048", gif([](GifBuilder& g) { g.image(2047, 2047, 1, 1); }), 1, 2048},
        {"an image of 2049 x 2049", gif([](GifBuilder& g) { g.image(2048, 2048, 1, 1); }), 0, 2049},
    };
    for (const Case& c : cases) {
        GifStreamIndex index;
        ASSERT_GT(ParseGifStream(c.gif, index), 0) << c.what;
        EXPECT_EQ(KeepFramesTheDataCanFill(c.gif, index), c.kept) << c.what;
        EXPECT_EQ(index.ExtentWidth, c.extentWidth) << c.what;
    }
}

TEST(FrameStripDecoding, HugeDeclaredFramesAreRefusedNotAllocated)
{
    GifBuilder gif;
    gif.header();
    for (int i = 0; i < 3; ++i)
        gif.image(0, 0, 65535, 65535);
    GifStreamIndex index;
    ASSERT_EQ(ParseGifStream(gif.bytes, index), 3);
    FrameStrip strip;
    EXPECT_FALSE(CreateFrameStrip(index, 3, strip));
    EXPECT_TRUE(strip.empty());
}

TEST(FrameStripDecoding, StripWiderThanItsColumnsCanCountIsRefused)
{
    // 32769 empty frames 65535 wide: no pixel, but columns beyond 2^31.
    GifBuilder gif;
    gif.header();
    for (int i = 0; i < 32769; ++i)
        gif.image(0, 0, 65535, 0);
    GifStreamIndex index;
    ASSERT_EQ(ParseGifStream(gif.bytes, index), 32769);
    FrameStrip strip;
    EXPECT_FALSE(CreateFrameStrip(index, 32769, strip));
    EXPECT_TRUE(CreateFrameStrip(index, 32768, strip));
    EXPECT_EQ(strip.Width, 32768 * 65535);
}

TEST(FrameStripDecoding, SeedFilesDecodeLikeGiflib)
{
    namespace fs = std::filesystem;
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(ANIGIF_DATA_DIR)) {
        const std::vector<uint8_t> data = ReadBytes(entry.path().string());
        const OracleGif oracle = DecodeWithGiflib(data);
        if (!oracle.ok)
            continue;  // broken on purpose
        const Decoded d = decodeAll(data);
        ASSERT_EQ(d.frames, int(oracle.frames.size())) << entry.path();
        for (int k = 1; k <= d.frames; ++k)
            EXPECT_EQ(frameIndices(d, k), oracle.frames[size_t(k - 1)].indices) << entry.path() << " " << k;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

namespace {

const ConvertFixture& fixtureNamed(const std::string& name)
{
    for (const ConvertFixture& f : ConvertFixtures())
        if (f.name == name)
            return f;
    throw std::invalid_argument(name);
}

// One image block taken apart: descriptor, local table and code size byte; the LZW data with
// the sub-block lengths removed.
struct ImageParts {
    int width = 0, height = 0;
    std::vector<uint8_t> head;
    std::vector<uint8_t> codes;
    std::vector<uint8_t> oracle;  // giflib's indices, rows from the top

    // The block again, its codes cut into sub-blocks of subBlockSize bytes, then a terminator.
    std::vector<uint8_t> block(size_t subBlockSize, size_t codeBytes = SIZE_MAX) const
    {
        std::vector<uint8_t> out = head;
        codeBytes = std::min(codeBytes, codes.size());
        for (size_t pos = 0; pos < codeBytes; pos += subBlockSize) {
            const size_t n = std::min(subBlockSize, codeBytes - pos);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), codes.begin() + pos, codes.begin() + pos + n);
        }
        out.push_back(0);
        return out;
    }
};

ImageParts imageParts(const std::string& fixture)
{
    const std::vector<uint8_t> data = FixtureBytes(fixtureNamed(fixture));
    GifStreamIndex index;
    EXPECT_GE(ParseGifStream(data, index), 1) << fixture;
    ImageParts parts;
    parts.width = index.Frames[0].Width;
    parts.height = index.Frames[0].Height;
    const auto begin = data.begin() + (index.ImageBlocks[0].ImagePos - 1);
    const uint8_t packed = begin[9];
    size_t pos = 10 + ((packed & 0x80) ? 3 * (size_t(2) << (packed & 7)) : 0) + 1;
    parts.head.assign(begin, begin + pos);
    while (begin[pos] != 0) {
        const size_t n = begin[pos];
        parts.codes.insert(parts.codes.end(), begin + pos + 1, begin + pos + 1 + n);
        pos += n + 1;
    }
    parts.oracle = DecodeWithGiflib(data).frames.at(0).indices;
    return parts;
}

}  // namespace

// A frame whose rows follow one another in the strip is decoded as one run of bytes, any other
// row by row, each straight into place: both give giflib's indices, fill what the data does not reach with 0 and leave
// every byte outside the frame's rectangle as it was, also for strings that end the frame.
TEST(LzwFrameDecoding, InPlaceAndBufferedFramesTouchOnlyTheirRectangle)
{
    static constexpr uint8_t Untouched = 0xAB;
    // Decodes into rows stride bytes apart; returns the frame's pixels, checking the rest.
    auto decode = [](const ImageParts& parts, size_t codeBytes, size_t stride) {
        std::vector<uint8_t> dest(stride * size_t(parts.height) + 32, Untouched);
        LzwFrameDecoder decoder;
        const std::vector<uint8_t> block = parts.block(255, codeBytes);
        const uint64_t given = decoder.DecodeImage(block, parts.width, parts.height, dest.data(), stride);
        EXPECT_LE(given, MaxDecodablePixels(block)) << "the bound loads rely on";
        std::vector<uint8_t> pixels;
        for (size_t i = 0; i < dest.size(); ++i) {
            if (i % stride < size_t(parts.width) && i / stride < size_t(parts.height))
                pixels.push_back(dest[i]);
            else if (dest[i] != Untouched)
                ADD_FAILURE() << "byte " << i << " outside the frame written, stride " << stride;
        }
        return pixels;
    };
    for (const std::string fixture : {"flat_long_strings", "full_code_table", "plasma_256", "odd_13x7",
                                      "interlaced", "interlaced_3_rows", "interlaced_9_rows"}) {
        const ImageParts parts = imageParts(fixture);
        for (const size_t codeBytes : {parts.codes.size(), parts.codes.size() / 2, size_t(3)}) {
            SCOPED_TRACE(fixture + ", " + std::to_string(codeBytes) + " code bytes");
            const std::vector<uint8_t> inPlace = decode(parts, codeBytes, size_t(parts.width));
            EXPECT_EQ(decode(parts, codeBytes, size_t(parts.width) + 3), inPlace);
            if (codeBytes == parts.codes.size()) {
                EXPECT_EQ(inPlace, parts.oracle);
            } else if (fixture.find("interlaced") == std::string::npos) {
                // Cut short: the start of the full frame, then zeros.
                const size_t kept =
                    std::mismatch(inPlace.begin(), inPlace.end(), parts.oracle.begin()).first - inPlace.begin();
                EXPECT_TRUE(std::all_of(inPlace.begin() + kept, inPlace.end(), [](uint8_t v) { return v == 0; }));
            }
        }
    }
}

// The codes are read straight from the sub-blocks, whatever their sizes: codes that straddle
// one, two or many sub-block boundaries decode alike.
TEST(LzwFrameDecoding, SubBlocksOfAnySizeDecodeAlike)
{
    for (const char* fixture : {"full_code_table", "interlaced", "bits_1"}) {
        const ImageParts parts = imageParts(fixture);
        for (const size_t subBlockSize : {1, 2, 7, 8, 9, 16, 254, 255}) {
            std::vector<uint8_t> dest(size_t(parts.width) * size_t(parts.height));
            LzwFrameDecoder decoder;
            decoder.DecodeImage(parts.block(subBlockSize), parts.width, parts.height, dest.data(),
                                size_t(parts.width));
            EXPECT_EQ(dest, parts.oracle) << fixture << " in sub-blocks of " << subBlockSize;
        }
    }
}
