// Any bytes through the GIF control's own load path, as a window's code would use it: loaded
// from an array in run mode (every frame decoded and composed, stepped through, mirrored,
// re-coloured, exported as a picture) and from stored form data at design time. Nothing may
// crash, read out of bounds or allocate without bound.
#include "ucanigif.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int MaxFramesShown = 12;
// Declared sizes cost memory and time but find nothing new beyond these (the control's own
// limits on the strip and canvas are tested apart).
constexpr uint64_t MaxFuzzStripBytes = 1u << 20;
constexpr uint64_t MaxFuzzExtentPixels = 1u << 20;

bool affordable(const uint8_t* data, size_t size)
{
    anigif::GifStreamIndex index;
    anigif::ParseGifStream(std::span<const uint8_t>(data, size), index);
    uint64_t width = 0, height = 0;
    for (const anigif::FrameInfo& f : index.Frames) {
        width += uint64_t(f.Width);
        height = std::max<uint64_t>(height, uint64_t(f.Height));
    }
    return ((width + 3) & ~uint64_t(3)) * height <= MaxFuzzStripBytes &&
           uint64_t(index.ExtentWidth) * uint64_t(index.ExtentHeight) <= MaxFuzzExtentPixels;
}

QApplication* application = nullptr;

void draw(ucAniGIF& control, QImage& target)
{
    QPainter painter(&target);
    control.RenderCurrentFrame(painter);
}

void exercise(ucAniGIF& control, QImage& target)
{
    const int frames = control.FrameCount();
    for (int k = 0; k < frames && k < MaxFramesShown; ++k) {
        draw(control, target);
        control.setAction(3);
    }
    // A frame too large for a picture exports as nothing; any other exports, here it must not crash.
    const GifPicture picture = control.AnimatedGIF();
    if (!picture.isNull() && picture.Image.width() <= 0)
        std::abort();
    std::vector<uint32_t> palette;
    if (control.GetPalette(0, palette)) {
        for (uint32_t& c : palette)
            c ^= 0x00FFFFFF;
        control.SetPalette(0, palette);
    }
    control.setMirrored(3);
    control.setStretch(2);
    draw(control, target);
    control.setAction(4);
    control.setAction(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!affordable(data, size))
        return 0;
    QImage target(64, 48, QImage::Format_ARGB32_Premultiplied);
    {
        ucAniGIF control;
        control.loadProperties(PropertyBag{});
        control.resize(64, 48);
        control.setStretch(2);
        control.setDelayAnimation(0);
        control.LoadAnimatedGIF_Array(std::span<const uint8_t>(data, size));
        exercise(control, target);
    }
    {
        PropertyBag bag;
        bag.WritePropertyAlways("GIF", QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        ucAniGIF design;
        design.setAmbientUserMode(false);
        design.resize(64, 48);
        design.loadProperties(bag);
        draw(design, target);
        if (design.FrameCount() > 0 && design.saveProperties().ReadProperty("GIF").toByteArray().size() != qsizetype(size))
            std::abort();  // design mode keeps the stream it loaded, to store it
    }
    return 0;
}
