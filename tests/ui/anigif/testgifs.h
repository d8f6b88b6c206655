// GIFs and helpers shared by the GIF control's UI tests.
#pragma once

#include "gifbuilder.h"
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
