#include "gifbuilder.h"
#include "gifstream.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace anigif;

namespace {

int parse(const GifBuilder& gif, GifStreamIndex& index) { return ParseGifStream(gif.bytes, index); }

GifBuilder twoFrames()
{
    GifBuilder gif;
    gif.header().gce(0x04, 5).image(0, 0, 2, 1).gce(0x08, 7).image(1, 2, 2, 1);
    return gif;
}

}  // namespace

TEST(GifStreamParser, SignatureCaseMattersNotButVersionDoes)
{
    struct Case { const char* signature; int frames; };
    const Case cases[] = {{"GIF89a", 1}, {"gif89a", 1}, {"GiF87A", 1}, {"gif87a", 1},
                          {"GIF88a", 0}, {"GIF89b", 0}, {"JFIF00", 0}};
    for (const Case& c : cases) {
        GifBuilder gif;
        gif.header(c.signature).image(0, 0, 2, 1).trailer();
        GifStreamIndex index;
        EXPECT_EQ(parse(gif, index), c.frames) << c.signature;
    }
}

// The program runs in the user's locale. In Turkish, tolower('I') is not 'i' (and toupper('i')
// not 'I'), yet the signature and the loop extension's name are plain ASCII.
TEST(GifStreamParser, SignatureIgnoresTheUsersLocale)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(ANIGIF_FIXTURE_DIR) / "locales";
    const std::string name = "tr_TR.UTF-8";
    if (!fs::exists(dir / name)) {
        fs::create_directories(dir);
        const std::string command =
            "localedef -i tr_TR -f UTF-8 '" + (dir / name).string() + "' >/dev/null 2>&1";
        (void)std::system(command.c_str());
    }
    ::setenv("LOCPATH", dir.c_str(), 1);
    const bool turkish = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    const bool foldsDifferently = turkish && std::tolower('I') != 'i';

    GifBuilder gif;
    gif.header("GIF89a").netscape("NETSCAPE2.0", 3, 4).image(0, 0, 2, 1).trailer();
    GifStreamIndex index;
    const int frames = parse(gif, index);
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    if (!foldsDifferently)
        GTEST_SKIP() << "no Turkish locale could be built here (localedef, Debian package locales)";
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(index.Loops, 4);
}

TEST(GifStreamParser, StreamsWithoutImagesYieldNothing)
{
    const std::vector<std::vector<uint8_t>> streams = {
        {},
        {'G', 'I', 'F'},
        {'G', 'I', 'F', '8', '9', 'a'},
        GifBuilder().header("GIF89a", 10, 10, 0).trailer().bytes,
        GifBuilder().header().trailer().bytes,
    };
    for (const auto& stream : streams) {
        GifStreamIndex index;
        EXPECT_EQ(ParseGifStream(stream, index), 0) << stream.size() << " bytes";
        EXPECT_TRUE(index.Frames.empty());
    }
}

TEST(GifStreamParser, RecordsPositionsTimingAndTables)
{
    GifBuilder gif;
    gif.header("GIF89a", 150, 35, 2);
    const int gcePos = gif.pos();
    gif.gce(0x05, 12, 3);
    const int image1 = gif.pos();
    gif.image(5, 9, 28, 24);
    const int image2 = gif.pos();
    gif.image(100, 1, 46, 32, 3);
    const int image2End = gif.pos();
    gif.trailer();

    GifStreamIndex index;
    ASSERT_EQ(parse(gif, index), 2);
    const FrameInfo& f1 = index.Frames[0];
    EXPECT_EQ(f1.StartPos, gcePos);
    EXPECT_EQ(f1.DelayMs, 120);
    EXPECT_EQ(f1.Disposal, 1);
    EXPECT_EQ(f1.Transparent, 1);
    EXPECT_EQ(f1.TransparentIndex, 3);
    EXPECT_EQ(f1.ColorTableIndex, 0);
    EXPECT_EQ(std::tie(f1.Left, f1.Top, f1.Width, f1.Height), std::make_tuple(5, 9, 28, 24));
    EXPECT_EQ(index.ImageBlocks[0].ImagePos, image1);
    EXPECT_EQ(index.ImageBlocks[0].ImageLength, image2 - image1);

    const FrameInfo& f2 = index.Frames[1];
    EXPECT_EQ(f2.StartPos, image2) << "without a graphic control extension it is the separator";
    EXPECT_EQ(f2.DelayMs, 0);
    EXPECT_EQ(f2.Transparent, 0);
    EXPECT_EQ(f2.ColorTableIndex, 1);
    EXPECT_EQ(index.ImageBlocks[1].ImageLength, image2End - image2);

    ASSERT_EQ(index.ColorTables.size(), 2u);
    EXPECT_EQ(index.ColorTables[0][ColorCountSlot], 4u);
    EXPECT_EQ(index.ColorTables[0][3], 0x030609u);
    EXPECT_EQ(index.ColorTables[1][ColorCountSlot], 8u);
    EXPECT_EQ(index.ColorTables[1][1], 0x08090Au);
    // The extent is what the frames cover, not the logical screen.
    EXPECT_EQ(index.ExtentWidth, 146);
    EXPECT_EQ(index.ExtentHeight, 33);
}

TEST(GifStreamParser, DisposalFoldsToTwoBitsAndRestoreNeedsAFrameBefore)
{
    struct Case { int field; int first; int later; };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 0, 3},
                          {4, 0, 0}, {5, 1, 1}, {6, 2, 2}, {7, 0, 3}};
    for (const Case& c : cases) {
        GifBuilder gif;
        gif.header().gce(c.field << 2).image(0, 0, 2, 1).gce(c.field << 2).image(0, 0, 2, 1).trailer();
        GifStreamIndex index;
        ASSERT_EQ(parse(gif, index), 2);
        EXPECT_EQ(index.Frames[0].Disposal, c.first) << "field " << c.field;
        EXPECT_EQ(index.Frames[1].Disposal, c.later) << "field " << c.field;
    }
}

TEST(GifStreamParser, GraphicControlDetails)
{
    // Transparency flag clear: the index byte is not taken.
    GifBuilder clear;
    clear.header().gce(0x00, 0, 9).image(0, 0, 2, 1).trailer();
    GifStreamIndex index;
    ASSERT_EQ(parse(clear, index), 1);
    EXPECT_EQ(index.Frames[0].Transparent, 0);
    EXPECT_EQ(index.Frames[0].TransparentIndex, 0);

    // Two extensions before one image: the second wins, and the image after gets none.
    GifBuilder twice;
    twice.header().gce(0x01, 3, 1);
    const int second = twice.pos();
    twice.gce(0x08, 4).image(0, 0, 2, 1).image(0, 0, 2, 1).trailer();
    ASSERT_EQ(parse(twice, index), 2);
    EXPECT_EQ(index.Frames[0].StartPos, second);
    EXPECT_EQ(index.Frames[0].Transparent, 0);
    EXPECT_EQ(index.Frames[0].Disposal, 2);
    EXPECT_EQ(index.Frames[0].DelayMs, 40);
    EXPECT_EQ(index.Frames[1].DelayMs, 0);
    EXPECT_EQ(index.Frames[1].Disposal, 0);
}

TEST(GifStreamParser, NetscapeLoops)
{
    struct Case { const char* id; int subBlockSize; int loops; };
    const Case cases[] = {{"NETSCAPE2.0", 3, 7}, {"netscape2.0", 3, 513}, {"NETSCAPE2.0", 5, 0},
                          {"ANIMEXTS1.0", 3, 0}, {"NETSCAPE2.1", 3, 0}};
    for (const Case& c : cases) {
        GifBuilder gif;
        gif.header().netscape(c.id, c.subBlockSize, c.loops == 0 ? 9 : c.loops).image(0, 0, 2, 1).trailer();
        GifStreamIndex index;
        ASSERT_EQ(parse(gif, index), 1) << c.id;
        EXPECT_EQ(index.Loops, c.loops) << c.id << " size " << c.subBlockSize;
    }
}

TEST(GifStreamParser, OtherBlocksBetweenFramesChangeNothing)
{
    GifStreamIndex plain;
    ASSERT_EQ(parse(twoFrames().trailer(), plain), 2);

    GifBuilder busy;
    busy.header().comment("made by hand").raw({0, 0});
    busy.raw({0x21, 0x01, 3, 'a', 'b', 'c', 0});  // plain text
    busy.raw({0x21, 0xFF, 11}).text("XMP DataXMP").raw({2, 'x', 'y', 0});
    busy.gce(0x04, 5).image(0, 0, 2, 1).comment("between").gce(0x08, 7).image(1, 2, 2, 1).trailer();
    GifStreamIndex index;
    ASSERT_EQ(parse(busy, index), 2);
    for (int k = 0; k < 2; ++k) {
        const FrameInfo& a = plain.Frames[size_t(k)];
        const FrameInfo& b = index.Frames[size_t(k)];
        EXPECT_EQ(std::tie(a.Left, a.Top, a.Width, a.Height, a.DelayMs, a.Disposal, a.Transparent),
                  std::tie(b.Left, b.Top, b.Width, b.Height, b.DelayMs, b.Disposal, b.Transparent));
    }
}

TEST(GifStreamParser, AnImageWithoutAnyColourTableRefusesTheStream)
{
    GifBuilder gif;
    gif.header("GIF89a", 10, 10, 0).image(0, 0, 2, 1, 2).image(0, 0, 2, 1).trailer();
    GifStreamIndex index;
    EXPECT_EQ(parse(gif, index), 0);
    EXPECT_TRUE(index.Frames.empty());
}

TEST(GifStreamParser, EndOfDataKeepsCompleteFrames)
{
    const GifBuilder full = twoFrames();
    const size_t secondImageEnd = full.bytes.size();
    GifStreamIndex index;
    ASSERT_EQ(ParseGifStream(full.bytes, index), 2) << "no trailer";

    // Cut inside the second image's descriptor: only the first frame remains.
    std::vector<uint8_t> cut(full.bytes.begin(), full.bytes.begin() + (secondImageEnd - 12));
    ASSERT_EQ(ParseGifStream(cut, index), 1);
    EXPECT_EQ(index.ExtentWidth, 2);

    // Cut inside the graphic control extension before the second image.
    cut.assign(full.bytes.begin(), full.bytes.begin() + (secondImageEnd - 17));
    EXPECT_EQ(ParseGifStream(cut, index), 1);
}

TEST(GifStreamParser, ColourTableNeedsOneByteBeyondIt)
{
    GifBuilder global;
    global.header("GIF89a", 10, 10, 2);  // the table's last byte is the stream's last byte
    GifStreamIndex index;
    EXPECT_EQ(parse(global, index), 0);
    EXPECT_EQ(index.ColorTables[0][ColorCountSlot], 0u) << "the table is not read";
    global.raw({0x3B});
    EXPECT_EQ(parse(global, index), 0);
    EXPECT_EQ(index.ColorTables[0][ColorCountSlot], 4u);

    GifBuilder local = twoFrames();
    local.raw({0x2C}).word(0).word(0).word(1).word(1).raw({0x80}).table(1);
    ASSERT_EQ(parse(local, index), 2) << "a local table ending the data ends parsing";
}

TEST(GifStreamParser, SubBlockRunningPastTheEndKeepsTheFrameClipped)
{
    GifBuilder gif;
    gif.header();
    const int imagePos = gif.pos();
    gif.raw({0x2C}).word(0).word(0).word(4).word(4).raw({0x00, 2, 200, 0x4C, 0x0A});
    GifStreamIndex index;
    ASSERT_EQ(parse(gif, index), 1);
    EXPECT_EQ(index.ImageBlocks[0].ImagePos, imagePos);
    EXPECT_EQ(index.ImageBlocks[0].ImagePos + index.ImageBlocks[0].ImageLength - 1,
              static_cast<int>(gif.bytes.size()));
}
