#include "fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
