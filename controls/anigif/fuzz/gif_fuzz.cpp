// Any bytes: the parser, the decoder and the encoder stay in bounds, and every frame the
// encoder writes decodes back to the same indices.
#include "framestrip.h"
#include "gifencoder.h"
#include "gifstream.h"
#include "lzwdecoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Declared sizes cost memory and time but find nothing new beyond this.
constexpr uint64_t MaxFuzzStripBytes = 1u << 18;
constexpr int MaxFramesEncoded = 4;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void roundTrip(const anigif::GifStreamIndex& index, const anigif::FrameStrip& strip, int frame)
{
    using namespace anigif;
    const std::vector<uint8_t> gif = EncodeFrameAsGif(index, strip, frame);
    check(!gif.empty());
    GifStreamIndex again;
    check(ParseGifStream(gif, again) == 1);
    FrameStrip back;
    check(CreateFrameStrip(again, 1, back));
    DecodeFrames(gif, again, back, 1, 1);
    const FrameInfo& f = index.Frames[size_t(frame - 1)];
    if (f.Width == 0)
        return;
    for (int y = 0; y < f.Height; ++y)
        check(std::memcmp(back.row(y), strip.row(y) + f.StartPos, size_t(f.Width)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace anigif;
    const std::span<const uint8_t> bytes(data, size);
    GifStreamIndex index;
    const int frames = ParseGifStream(bytes, index);
    check(frames == index.frameCount() && index.ImageBlocks.size() == index.Frames.size());
    if (frames == 0)
        return 0;
    for (const ImageBlock& block : index.ImageBlocks)
        check(block.ImagePos >= 1 && block.ImagePos - 1 + int64_t(block.ImageLength) <= int64_t(size));

    uint64_t width = 0, height = 0;
    for (const FrameInfo& f : index.Frames) {
        width += uint64_t(f.Width);
        height = std::max<uint64_t>(height, uint64_t(f.Height));
    }
    if (((width + 3) & ~uint64_t(3)) * height > MaxFuzzStripBytes)
        return 0;
    // No frame gives more pixels than the bound on its data says, which loads rely on.
    LzwFrameDecoder decoder;
    for (int k = 1; k <= frames; ++k) {
        const FrameInfo& f = index.Frames[size_t(k - 1)];
        const ImageBlock& b = index.ImageBlocks[size_t(k - 1)];
        const auto block = bytes.subspan(size_t(b.ImagePos - 1), size_t(b.ImageLength));
        std::vector<uint8_t> pixels(size_t(f.Width) * size_t(f.Height));
        check(decoder.DecodeImage(block, f.Width, f.Height, pixels.data(), size_t(f.Width)) <=
              MaxDecodablePixels(block));
    }
    FrameStrip strip;
    check(CreateFrameStrip(index, frames, strip));
    DecodeFrames(bytes, index, strip, 1, frames);
    for (int k = 1; k <= frames && k <= MaxFramesEncoded; ++k)
        roundTrip(index, strip, k);
    roundTrip(index, strip, frames);
    return 0;
}
