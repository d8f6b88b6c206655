#include "gifpicture.h"

#include "framestrip.h"
#include "gifcomposer.h"
#include "gifstream.h"

#include <QPainter>

GifPicture LoadPictureFromBytes(std::span<const uint8_t> bytes)
{
    using namespace anigif;
    GifStreamIndex index;
    FrameStrip strip;
    // Every size is checked before the strip and the image are made.
    if (bytes.size() > MaxGifBytes || ParseGifStream(bytes, index) == 0 ||
        KeepFramesTheDataCanFill(bytes, index) == 0 || index.Frames.front().Width <= 0 ||
        index.Frames.front().Height <= 0 || !CreateFrameStrip(index, 1, strip))
        return {};
    const FrameInfo& f = index.Frames.front();
    DecodeFrames(bytes, index, strip, 1, 1);
    GifPicture picture;
    picture.Data = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    picture.Image = QImage(index.ExtentWidth, index.ExtentHeight, QImage::Format_ARGB32_Premultiplied);
    picture.Image.fill(Qt::transparent);
    QPainter painter(&picture.Image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(f.Left, f.Top, FrameImage(index, strip, 1));
    return picture;
}

GifPicture LoadPictureFromBytes(const QByteArray& bytes)
{
    return LoadPictureFromBytes(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
}
