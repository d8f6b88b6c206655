// gif_bench [DIR]: decode and encode throughput of our codec and of giflib on the same files,
// made once with ImageMagick into DIR (default: the build folder). Prints megapixels per second,
// output sizes and our/giflib ratios (a speed ratio above 1 means we are faster).
#include "framestrip.h"
#include "gifencoder.h"
#include "gifstream.h"

#include <gif_lib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace anigif;
namespace fs = std::filesystem;

struct BenchFile {
    const char* name;
    const char* convertArguments;
};

const BenchFile Files[] = {
    {"large_single_frame", "-size 2400x1800 -seed 11 plasma:fractal -colors 256"},
    {"long_animation", "-size 160x9600 -seed 12 plasma:fractal -colors 256 -crop 160x120 +repage "
                       "-set delay 4 -loop 0"},
    {"interlaced", "-size 1600x1200 -seed 13 plasma:fractal -colors 256 -interlace GIF"},
};

std::vector<uint8_t> loadOrMake(const fs::path& dir, const BenchFile& file)
{
    const fs::path path = dir / (std::string(file.name) + ".gif");
    if (!fs::exists(path)) {
        fs::create_directories(dir);
        const std::string command = std::string("/usr/bin/convert ") + file.convertArguments + " '" +
                                    path.string() + "'";
        if (std::system(command.c_str()) != 0)
            return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seconds per run of ours and of the peer: the best of several rounds, each long enough to
// measure. The rounds alternate between the two so that both meet the same load on a shared
// machine.
struct SideBySide {
    double ours = 1e9;
    double peer = 1e9;
};

SideBySide secondsPerRun(const std::function<void()>& ours, const std::function<void()>& peer)
{
    using Clock = std::chrono::steady_clock;
    auto round = [](const std::function<void()>& run) {
        int runs = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            run();
            ++runs;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < 0.3);
        return elapsed / runs;
    };
    SideBySide best;
    for (int i = 0; i < 5; ++i) {
        best.ours = std::min(best.ours, round(ours));
        best.peer = std::min(best.peer, round(peer));
    }
    return best;
}

struct MemoryReader {
    const std::vector<uint8_t>* data;
    size_t pos = 0;
};

int readMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    const size_t n = std::min<size_t>(size_t(length), r->data->size() - r->pos);
    std::memcpy(buffer, r->data->data() + r->pos, n);
    r->pos += n;
    return int(n);
}

int writeMemory(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

void giflibDecode(const std::vector<uint8_t>& data)
{
    MemoryReader reader{&data};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readMemory, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK)
        std::fprintf(stderr, "giflib could not decode\n");
    DGifCloseFile(gif, &error);
}

struct Decoded {
    GifStreamIndex index;
    FrameStrip strip;
};

void ourDecode(const std::vector<uint8_t>& data, Decoded& d)
{
    const int frames = ParseGifStream(data, d.index);
    if (!CreateFrameStrip(d.index, frames, d.strip))
        std::fprintf(stderr, "strip could not be created\n");
    DecodeFrames(data, d.index, d.strip, 1, frames);
}

// The same frame through giflib: 256-entry global map (minimum code size 8), the transparency
// extension when the frame has one, the rows through EGifPutLine.
std::vector<uint8_t> giflibEncode(const Decoded& d, int frame, std::vector<uint8_t>& rows)
{
    const FrameInfo& f = d.index.Frames[size_t(frame - 1)];
    const ColorTable& table = d.index.ColorTables[size_t(f.ColorTableIndex)];
    GifColorType colors[256] = {};
    for (uint32_t i = 0; i < table[ColorCountSlot]; ++i)
        colors[i] = {GifByteType(table[i] >> 16), GifByteType(table[i] >> 8), GifByteType(table[i])};
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeMemory, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(256, colors);
    EGifPutScreenDesc(gif, f.Width, f.Height, 8, 0, map);
    if (f.Transparent) {
        const GifByteType control[4] = {1, 0, 0, f.TransparentIndex};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    EGifPutImageDesc(gif, 0, 0, f.Width, f.Height, false, nullptr);
    rows.resize(size_t(f.Width));
    for (int y = 0; y < f.Height; ++y) {
        std::memcpy(rows.data(), d.strip.row(y) + f.StartPos, size_t(f.Width));
        EGifPutLine(gif, rows.data(), f.Width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(GIF_BENCH_DIR);
    std::printf("%-20s %7s %6s | %10s %10s %6s | %10s %10s %6s | %10s %10s %6s\n", "file", "MPixel",
                "frames", "dec ours", "dec giflib", "ratio", "enc ours", "enc giflib", "ratio",
                "size ours", "size gif", "ratio");
    bool allMet = true;
    for (const BenchFile& file : Files) {
        const std::vector<uint8_t> data = loadOrMake(dir, file);
        if (data.empty()) {
            std::printf("%-20s could not be made with /usr/bin/convert\n", file.name);
            allMet = false;
            continue;
        }
        Decoded d;
        ourDecode(data, d);
        double pixels = 0;
        for (const FrameInfo& f : d.index.Frames)
            pixels += double(f.Width) * f.Height;
        const double megapixels = pixels / 1e6;

        const SideBySide decodeTime = secondsPerRun(
            [&] {
                Decoded fresh;
                ourDecode(data, fresh);
            },
            [&] { giflibDecode(data); });

        size_t ourBytes = 0, giflibBytes = 0;
        std::vector<uint8_t> rows;
        for (int k = 1; k <= d.index.frameCount(); ++k) {
            ourBytes += EncodeFrameAsGif(d.index, d.strip, k).size();
            giflibBytes += giflibEncode(d, k, rows).size();
        }
        const SideBySide encodeTime = secondsPerRun(
            [&] {
                for (int k = 1; k <= d.index.frameCount(); ++k)
                    EncodeFrameAsGif(d.index, d.strip, k);
            },
            [&] {
                for (int k = 1; k <= d.index.frameCount(); ++k)
                    giflibEncode(d, k, rows);
            });

        const double decodeRatio = decodeTime.peer / decodeTime.ours;
        const double encodeRatio = encodeTime.peer / encodeTime.ours;
        const double sizeRatio = double(ourBytes) / double(giflibBytes);
        allMet = allMet && decodeRatio >= 1 && encodeRatio >= 1 && sizeRatio <= 1.01;
        std::printf("%-20s %7.2f %6d | %10.1f %10.1f %6.2f | %10.1f %10.1f %6.2f | %10zu %10zu %6.4f\n",
                    file.name, megapixels, d.index.frameCount(), megapixels / decodeTime.ours,
                    megapixels / decodeTime.peer, decodeRatio, megapixels / encodeTime.ours,
                    megapixels / encodeTime.peer, encodeRatio, ourBytes, giflibBytes, sizeRatio);
    }
    std::printf("speeds in megapixels per second; speed ratio = giflib time / our time, "
                "size ratio = our bytes / giflib bytes\n");
    std::printf("goals (decode >= 1, encode >= 1, size <= 1.01) %s\n", allMet ? "met" : "NOT met");
    return 0;
}
