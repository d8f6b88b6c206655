// GIFs and helpers shared by the GIF control's UI tests.
#pragma once

#include "gifbuilder.h"
#include "gifencoder.h"
#include "ucanigif.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <vector>

inline QByteArray BannerBytes()
{
    QFile file(BANNER_GIF);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline std::vector<uint8_t> toVector(const QByteArray& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// n frames of 2 x 1 pixels side by side on a screen of 2n x 1, global table of 2 colours (entry 1
// is (1, 2, 3)), each with its delay in hundredths; loops < 0 leaves out the loop extension.
inline std::vector<uint8_t> StripGif(int frames, int delay, int loops = 0, int disposal = 1)
{
    GifBuilder g;
    g.header("GIF89a", 2 * frames, 1, 1);
    if (loops >= 0)
        g.netscape("NETSCAPE2.0", 3, loops);
    for (int k = 0; k < frames; ++k)
        g.gce(disposal << 2, delay).image(2 * k, 0, 2, 1);
    return g.trailer().bytes;
}

// A control as a window's code makes it: run mode, default properties.
inline void PlaceDefault(ucAniGIF& control, int width = 146, int height = 33)
{
    control.loadProperties(PropertyBag{});
    control.resize(width, height);
}

// The picture as the control draws it, over a clear background.
inline QImage Rendered(ucAniGIF& control)
{
    QImage image(control.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    control.RenderCurrentFrame(painter);
    return image;
}

// GIFs that ask for more than the control gives one GIF: each must load nothing, quickly.
struct HostileGif {
    const char* name;
    std::vector<uint8_t> bytes;
};

// side x side pixels of index 0 as a complete image block with real LZW data.
inline std::vector<uint8_t> FlatImage(int left, int top, int side)
{
    std::vector<uint8_t> block = {0x2C, uint8_t(left), uint8_t(left >> 8), uint8_t(top), uint8_t(top >> 8),
                                  uint8_t(side), uint8_t(side >> 8), uint8_t(side), uint8_t(side >> 8), 0, 8};
    const std::vector<uint8_t> pixels(size_t(side) * size_t(side), 0);
    anigif::LzwEncoder(block).Compress(pixels.data(), size_t(side), side, side);
    block.push_back(0);
    return block;
}

// frames flat frames of side x side under a 256-colour table, delay 1/100 s each.
inline std::vector<uint8_t> FlatAnimation(int frames, int side)
{
    GifBuilder g;
    g.header("GIF89a", side, side, 8).netscape("NETSCAPE2.0", 3, 0);
    const std::vector<uint8_t> image = FlatImage(0, 0, side);
    for (int k = 0; k < frames; ++k) {
        g.gce(4, 1);
        g.bytes.insert(g.bytes.end(), image.begin(), image.end());
    }
    return g.trailer().bytes;
}

inline std::vector<HostileGif> HostileGifs()
{
    std::vector<HostileGif> gifs;
    // A few dozen bytes declaring one frame of 65532 x 16384 (a gigabyte) with 2 pixels of data.
    gifs.push_back({"one_huge_frame", GifBuilder().header("GIF89a", 65532, 16384).image(0, 0, 65532, 16384).trailer().bytes});
    GifBuilder sixteen;
    sixteen.header("GIF89a", 8192, 8192).netscape("NETSCAPE2.0", 3, 0);
    for (int k = 0; k < 16; ++k)
        sixteen.gce(4, 1).image(0, 0, 8192, 8192);
    gifs.push_back({"sixteen_8192_frames", sixteen.trailer().bytes});
    // One pixel whose place makes the image 2049 x 2049.
    gifs.push_back({"pixel_far_out", GifBuilder().header().image(2048, 2048, 1, 1).image(0, 0, 2, 1).trailer().bytes});
    // Real data, each frame within the extent limit, but 9 frames of 2048 x 2048 are 36 MiB.
    gifs.push_back({"frames_beyond_the_strip", FlatAnimation(9, 2048)});
    return gifs;
}
