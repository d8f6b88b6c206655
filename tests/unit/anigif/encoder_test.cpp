#include "fixtures.h"
#include "framestrip.h"
#include "gifencoder.h"
#include "giflib_oracle.h"
#include "gifstream.h"

#include <gtest/gtest.h>

using namespace anigif;

namespace {

// A hand-made decoded GIF: one frame of the given indices and colour table.
struct OneFrame {
    GifStreamIndex index;
    FrameStrip strip;

    OneFrame(int width, int height, std::vector<uint8_t> pixels, std::vector<uint32_t> colors,
             int transparentIndex = -1)
    {
        FrameInfo f;
        f.Width = width;
        f.Height = height;
        if (transparentIndex >= 0) {
            f.Transparent = 1;
            f.TransparentIndex = static_cast<uint8_t>(transparentIndex);
        }
        index.Frames.push_back(f);
        index.ImageBlocks.push_back({});
        ColorTable table{};
        std::copy(colors.begin(), colors.end(), table.begin());
        table[ColorCountSlot] = static_cast<uint32_t>(colors.size());
        index.ColorTables.push_back(table);
        EXPECT_TRUE(CreateFrameStrip(index, 1, strip));
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels.begin() + y * width, width, strip.row(y));
    }
    std::vector<uint8_t> encode() const { return EncodeFrameAsGif(index, strip, 1); }
};

// Reads the LZW codes of a stream written with minimum code size 8, following the widths a
// decoder uses, and returns them with the width each was read at.
std::vector<std::pair<int, int>> codesOf(const std::vector<uint8_t>& gif, size_t dataPos)
{
    std::vector<uint8_t> bytes;
    for (size_t p = dataPos; gif[p] != 0; p += gif[p] + 1)
        bytes.insert(bytes.end(), gif.begin() + long(p) + 1, gif.begin() + long(p) + 1 + gif[p]);
    std::vector<std::pair<int, int>> codes;
    size_t bit = 0;
    int width = 9, next = 258;
    bool first = true;
    while (bit + size_t(width) <= bytes.size() * 8) {
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit)
            code |= ((bytes[bit / 8] >> (bit % 8)) & 1) << i;
        codes.emplace_back(code, width);
        if (code == 257)
            break;
        if (code == 256) {
            width = 9, next = 258, first = true;
            continue;
        }
        if (!first && next < 4096)
            ++next;
        first = false;
        if (next >= (1 << width) && width < 12)
            ++width;
    }
    return codes;
}

}  // namespace

TEST(GifEncoder, OnePixelFrameByteForByte)
{
    const OneFrame frame(1, 1, {5}, {0x112233, 0x445566, 0, 0, 0, 0xA0B0C0, 0, 0});
    std::vector<uint8_t> expected = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0};
    const std::vector<uint8_t> colors = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0xA0, 0xB0, 0xC0};
    expected.insert(expected.end(), colors.begin(), colors.end());
    expected.resize(13 + 768, 0);
    // Clear 256, pixel 5, end 257, all 9 bits wide: 27 bits in one sub-block of 4 bytes.
    const std::vector<uint8_t> tail = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 8, 4, 0x00, 0x0B, 0x04, 0x04, 0, 0x3B};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(frame.encode(), expected);
}

TEST(GifEncoder, TableIsPaddedToTwoHundredFiftySixWithBlack)
{
    std::vector<uint32_t> colors;
    for (uint32_t i = 0; i < 32; ++i)
        colors.push_back(0x010101u * (i + 1) | 0x800000u);
    const OneFrame frame(2, 2, {0, 31, 7, 8}, colors);
    const std::vector<uint8_t> gif = frame.encode();
    EXPECT_EQ(gif[10], 0x87);
    for (int i = 0; i < 256; ++i) {
        const uint32_t want = i < 32 ? colors[size_t(i)] : 0;
        const uint32_t got = (uint32_t(gif[13 + 3 * i]) << 16) | (gif[14 + 3 * i] << 8) | gif[15 + 3 * i];
        ASSERT_EQ(got, want) << "entry " << i;
    }
    const OracleGif oracle = DecodeWithGiflib(gif);
    ASSERT_TRUE(oracle.ok);
    EXPECT_EQ(oracle.frames[0].colors.size(), 256u);
    EXPECT_EQ(oracle.frames[0].indices, (std::vector<uint8_t>{0, 31, 7, 8}));
}

TEST(GifEncoder, TransparentAndOpaqueLayouts)
{
    const OneFrame opaque(3, 1, {1, 2, 3}, {0, 1, 2, 3});
    const OneFrame transparent(3, 1, {1, 2, 3}, {0, 1, 2, 3}, 2);
    const std::vector<uint8_t> a = opaque.encode();
    const std::vector<uint8_t> b = transparent.encode();
    EXPECT_EQ(a[781], 0x2C);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 781, b.begin() + 790),
              (std::vector<uint8_t>{0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x02, 0x00, 0x2C}));
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + 781, a.end()),
              std::vector<uint8_t>(b.begin() + 789, b.end()));
    EXPECT_EQ(a.back(), 0x3B);
    EXPECT_EQ(DecodeWithGiflib(b).frames.at(0).transparentIndex, 2);
    EXPECT_FALSE(DecodeWithGiflib(a).frames.at(0).hasControl);
}

TEST(GifEncoder, FullTableClearsAtWidthTwelveAndGoesOnAtNine)
{
    std::vector<uint8_t> noise(200 * 150);
    uint32_t state = 12345;
    for (uint8_t& v : noise) {
        state = state * 1103515245u + 12345u;
        v = static_cast<uint8_t>(state >> 24);
    }
    const OneFrame frame(200, 150, noise, std::vector<uint32_t>(256, 0x808080));
    const std::vector<uint8_t> gif = frame.encode();
    const auto codes = codesOf(gif, 13 + 768 + 10 + 1);
    int clears = 0;
    for (size_t i = 1; i + 1 < codes.size(); ++i)
        if (codes[i].first == 256) {
            ++clears;
            EXPECT_EQ(codes[i].second, 12);
            EXPECT_EQ(codes[i + 1].second, 9);
        }
    EXPECT_GE(clears, 2);
    for (size_t p = 13 + 768 + 11; gif[p] != 0; p += gif[p] + 1) {
        ASSERT_LE(gif[p], 254) << "sub-blocks hold at most 254 bytes";
        if (gif[p + gif[p] + 1] != 0) {
            ASSERT_EQ(gif[p], 254) << "only the last sub-block is shorter";
        }
    }
    const OracleGif oracle = DecodeWithGiflib(gif);
    ASSERT_TRUE(oracle.ok);
    EXPECT_EQ(oracle.frames[0].indices, noise);
}

TEST(GifEncoder, FramesNotInTheStripGiveNothing)
{
    const OneFrame frame(2, 1, {1, 1}, {0, 1});
    EXPECT_TRUE(EncodeFrameAsGif(frame.index, frame.strip, 0).empty());
    EXPECT_TRUE(EncodeFrameAsGif(frame.index, frame.strip, 2).empty());
    GifStreamIndex undecoded = frame.index;
    undecoded.Frames[0].StartPos = 1000;  // still a stream position
    EXPECT_TRUE(EncodeFrameAsGif(undecoded, frame.strip, 1).empty());
}

class EncodeCorpus : public ::testing::TestWithParam<ConvertFixture> {};

TEST_P(EncodeCorpus, EveryFrameRoundTripsThroughGiflib)
{
    const std::vector<uint8_t> data = FixtureBytes(GetParam());
    ASSERT_FALSE(data.empty());
    GifStreamIndex index;
    const int frames = ParseGifStream(data, index);
    ASSERT_GT(frames, 0);
    FrameStrip strip;
    ASSERT_TRUE(CreateFrameStrip(index, frames, strip));
    DecodeFrames(data, index, strip, 1, frames);
    for (int k = 1; k <= frames; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const FrameInfo& f = index.Frames[size_t(k - 1)];
        const OracleGif oracle = DecodeWithGiflib(EncodeFrameAsGif(index, strip, k));
        ASSERT_TRUE(oracle.ok);
        ASSERT_EQ(oracle.frames.size(), 1u);
        const OracleFrame& o = oracle.frames[0];
        EXPECT_EQ(std::tie(o.left, o.top, o.width, o.height), std::make_tuple(0, 0, f.Width, f.Height));
        std::vector<uint8_t> indices;
        for (int y = 0; y < f.Height; ++y)
            indices.insert(indices.end(), strip.row(y) + f.StartPos, strip.row(y) + f.StartPos + f.Width);
        EXPECT_EQ(o.indices, indices);
        const ColorTable& table = index.ColorTables[size_t(f.ColorTableIndex)];
        std::vector<uint32_t> colors(table.begin(), table.begin() + table[ColorCountSlot]);
        colors.resize(256, 0);
        EXPECT_EQ(o.colors, colors);
        EXPECT_EQ(o.transparentIndex, f.Transparent ? int(f.TransparentIndex) : -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EncodeCorpus, ::testing::ValuesIn(ConvertFixtures()),
                         [](const auto& info) { return std::string(info.param.name); });
