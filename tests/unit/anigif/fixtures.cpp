#include "fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <unistd.h>

const std::vector<ConvertFixture>& ConvertFixtures()
{
    static const std::vector<ConvertFixture> fixtures = {
        {"plasma_256", "-size 64x48 -seed 7 plasma:fractal -colors 256"},
        {"interlaced", "-size 97x61 -seed 1 plasma:fractal -interlace GIF"},
        {"interlaced_3_rows", "-size 5x3 -seed 2 plasma:fractal -interlace GIF"},
        {"interlaced_9_rows", "-size 11x9 -seed 2 plasma:fractal -colors 16 -interlace GIF"},
        {"local_tables", "-delay 10 -size 50x40 gradient:red-blue -size 50x40 gradient:green-yellow "
                         "-size 50x40 -seed 3 plasma:fractal -loop 3"},
        {"transparent", "-size 30x20 xc:none -fill red -draw \"circle 15,10 15,3\""},
        {"transparent_anim", "-delay 7 -dispose Background -size 24x16 xc:none -fill blue "
                             "-draw \"rectangle 2,2 12,9\" -dispose None -page +4+3 -size 9x5 xc:none "
                             "-fill green -draw \"point 2,2\""},
        {"disposals", "-delay 5 -dispose None -size 20x20 xc:red -dispose Background -page +3+4 "
                      "-size 10x7 xc:blue -dispose Previous -page +5+1 -size 9x9 xc:green "
                      "-dispose Undefined -page +0+0 -size 4x4 xc:yellow -loop 0"},
        {"one_pixel", "-size 1x1 xc:red"},
        {"wide_3_rows", "-size 257x3 gradient:white-black"},
        {"tall_1_column", "-size 1x300 gradient:red-blue"},
        {"odd_13x7", "-size 13x7 -seed 9 plasma:fractal -colors 5"},
        {"bits_1", "-size 37x23 -seed 3 plasma:fractal -colors 2"},
        {"bits_2", "-size 37x23 -seed 3 plasma:fractal -colors 4"},
        {"bits_3", "-size 37x23 -seed 3 plasma:fractal -colors 8"},
        {"bits_4", "-size 37x23 -seed 3 plasma:fractal -colors 16"},
        {"bits_5", "-size 37x23 -seed 3 plasma:fractal -colors 32"},
        {"bits_6", "-size 37x23 -seed 3 plasma:fractal -colors 64"},
        {"bits_7", "-size 37x23 -seed 3 plasma:fractal -colors 128"},
        {"bits_8", "-size 37x23 -seed 3 plasma:fractal -colors 256"},
        {"full_code_table", "-size 160x120 -seed 5 xc:gray +noise Random -colors 256"},
        {"flat_long_strings", "-size 400x300 xc:orange"},
    };
    return fixtures;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> FixtureBytes(const ConvertFixture& fixture)
{
    namespace fs = std::filesystem;
    const fs::path dir = ANIGIF_FIXTURE_DIR;
    const fs::path path = dir / (std::string(fixture.name) + ".gif");
    if (!fs::exists(path)) {
        fs::create_directories(dir);
        // Test processes may run side by side: each writes its own file, then renames it.
        const fs::path partial =
            dir / (std::string(fixture.name) + ".part" + std::to_string(::getpid()) + ".gif");
        const std::string command = std::string("/usr/bin/convert ") + fixture.arguments + " '" +
                                    partial.string() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return {};
        fs::rename(partial, path);
    }
    return ReadBytes(path.string());
}

namespace {

// GIF data sub-blocks of 255 bytes over an LSB-first bit stream.
class CodeWriter {
public:
    void put(int code, int width)
    {
        acc_ |= uint32_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            byte(uint8_t(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    std::vector<uint8_t> finish()
    {
        if (bits_ > 0)
            byte(uint8_t(acc_));
        flushBlock();
        out_.push_back(0);
        return out_;
    }

private:
    void byte(uint8_t b)
    {
        block_.push_back(b);
        if (block_.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (block_.empty())
            return;
        out_.push_back(uint8_t(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }
    uint32_t acc_ = 0;
    int bits_ = 0;
    std::vector<uint8_t> block_;
    std::vector<uint8_t> out_;
};

// Plain LZW over 8-bit indices: one clear code at the start, widths 9 to 12, and no clear code
// when the table is full; strings found after that only use the codes already there.
std::vector<uint8_t> encodeKeepingFullTable(const std::vector<uint8_t>& pixels, DeferredClearGif& gif)
{
    constexpr int Clear = 256, End = 257, MaxCodes = 4096;
    std::map<std::pair<int, int>, int> table;  // (prefix code, next index) -> code
    CodeWriter writer;
    int width = 9, next = End + 1;
    writer.put(Clear, width);
    gif.clearCodes = 1;
    int prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int c = pixels[i];
        if (const auto found = table.find({prefix, c}); found != table.end()) {
            prefix = found->second;
            continue;
        }
        writer.put(prefix, width);
        if (next < MaxCodes) {
            table[{prefix, c}] = next++;
            if (next > (1 << width) && width < 12)
                ++width;
        } else {
            ++gif.codesAfterFullTable;
        }
        prefix = c;
    }
    writer.put(prefix, width);
    writer.put(End, width);
    return writer.finish();
}

}  // namespace

DeferredClearGif DeferredClearFixture(int side, int colours)
{
    DeferredClearGif gif;
    const uint8_t sideLow = uint8_t(side), sideHigh = uint8_t(side >> 8);
    std::mt19937 random(21);
    for (int i = 0; i < side * side; ++i)
        gif.pixels.push_back(uint8_t(random() % unsigned(colours)));
    std::vector<uint8_t>& out = gif.bytes;
    const uint8_t head[] = {'G', 'I', 'F', '8', '9', 'a', sideLow, sideHigh, sideLow, sideHigh, 0xF7, 0, 0};
    out.assign(std::begin(head), std::end(head));
    for (int i = 0; i < 256; ++i)
        out.insert(out.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(7 * i)});
    const uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, sideLow, sideHigh, sideLow, sideHigh, 0, 8};
    out.insert(out.end(), std::begin(descriptor), std::end(descriptor));
    const std::vector<uint8_t> data = encodeKeepingFullTable(gif.pixels, gif);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0x3B);

    namespace fs = std::filesystem;
    fs::create_directories(ANIGIF_FIXTURE_DIR);
    // Test processes may run side by side: each writes its own file, then renames it.
    const fs::path dir = ANIGIF_FIXTURE_DIR;
    const std::string name = "deferred_clear_" + std::to_string(side) + "_" + std::to_string(colours);
    const fs::path partial = dir / (name + ".part" + std::to_string(::getpid()) + ".gif");
    std::ofstream(partial, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    gif.path = (dir / (name + ".gif")).string();
    fs::rename(partial, gif.path);
    return gif;
}
