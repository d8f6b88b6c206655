// gifdump: looks into GIF files with the control's own codec.
//   gifdump FILE                 the index: frames, extent, loops, one line per frame
//   gifdump --pgm DIR FILE       each frame's colour indices as DIR/frame-K.pgm
//   gifdump --encode K OUT FILE  frame K written as a single-image GIF to OUT
// Exit codes: 0 done, 1 the file holds no usable GIF or cannot be read/written, 2 usage.
#include "framestrip.h"
#include "gifencoder.h"
#include "gifstream.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace anigif;

int usage()
{
    std::fprintf(stderr, "usage: gifdump FILE\n"
                         "       gifdump --pgm DIR FILE\n"
                         "       gifdump --encode K OUT FILE\n");
    return 2;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const std::string& head, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

void printIndex(const GifStreamIndex& index)
{
    std::printf("frames %d extent %d %d loops %d\n", index.frameCount(), index.ExtentWidth,
                index.ExtentHeight, index.Loops);
    for (int k = 1; k <= index.frameCount(); ++k) {
        const FrameInfo& f = index.Frames[static_cast<size_t>(k - 1)];
        const std::string transparent = f.Transparent ? std::to_string(f.TransparentIndex) : "none";
        std::printf("%d %d %d %d %d %d %d %s %d\n", k, f.Left, f.Top, f.Width, f.Height, f.DelayMs,
                    f.Disposal, transparent.c_str(), f.ColorTableIndex);
    }
}

bool decodeAll(const std::vector<uint8_t>& data, GifStreamIndex& index, FrameStrip& strip)
{
    if (!CreateFrameStrip(index, index.frameCount(), strip)) {
        std::fprintf(stderr, "gifdump: the frames are too large to decode\n");
        return false;
    }
    DecodeFrames(data, index, strip, 1, index.frameCount());
    return true;
}

int writePgms(const std::string& dir, const std::vector<uint8_t>& data, GifStreamIndex& index)
{
    FrameStrip strip;
    if (!decodeAll(data, index, strip))
        return 1;
    for (int k = 1; k <= index.frameCount(); ++k) {
        const FrameInfo& f = index.Frames[static_cast<size_t>(k - 1)];
        std::vector<uint8_t> pixels;
        pixels.reserve(size_t(f.Width) * size_t(f.Height));
        for (int y = 0; y < f.Height && f.Width > 0; ++y)
            pixels.insert(pixels.end(), strip.row(y) + f.StartPos, strip.row(y) + f.StartPos + f.Width);
        const std::string head = "P5\n" + std::to_string(f.Width) + " " + std::to_string(f.Height) + "\n255\n";
        const std::string path = dir + "/frame-" + std::to_string(k) + ".pgm";
        if (!writeFile(path, head, pixels.data(), pixels.size())) {
            std::fprintf(stderr, "gifdump: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

int writeEncoded(const std::string& frameText, const std::string& outPath,
                 const std::vector<uint8_t>& data, GifStreamIndex& index)
{
    int frame = 0;
    try {
        frame = std::stoi(frameText);
    } catch (const std::exception&) {
        return usage();
    }
    if (frame < 1 || frame > index.frameCount()) {
        std::fprintf(stderr, "gifdump: no frame %s\n", frameText.c_str());
        return 1;
    }
    FrameStrip strip;
    if (!decodeAll(data, index, strip))
        return 1;
    const std::vector<uint8_t> gif = EncodeFrameAsGif(index, strip, frame);
    if (gif.empty() || !writeFile(outPath, {}, gif.data(), gif.size())) {
        std::fprintf(stderr, "gifdump: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}

int run(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool pgm = args.size() == 3 && args[0] == "--pgm";
    const bool encode = args.size() == 4 && args[0] == "--encode";
    if (!pgm && !encode && (args.size() != 1 || args[0].starts_with("--")))
        return usage();

    std::vector<uint8_t> data;
    if (!readFile(args.back(), data)) {
        std::fprintf(stderr, "gifdump: cannot read %s\n", args.back().c_str());
        return 1;
    }
    GifStreamIndex index;
    if (ParseGifStream(data, index) == 0) {
        std::fprintf(stderr, "gifdump: %s holds no usable GIF\n", args.back().c_str());
        if (!pgm && !encode)
            printIndex(index);
        return 1;
    }
    if (pgm)
        return writePgms(args[1], data, index);
    if (encode)
        return writeEncoded(args[1], args[2], data, index);
    printIndex(index);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gifdump: %s\n", e.what());
        return 1;
    }
}
