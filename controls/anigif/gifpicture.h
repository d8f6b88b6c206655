// A picture made from GIF bytes by our own decoder: no picture loader of the system is involved,
// so none has to be trusted with the bytes.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <span>

struct GifPicture {
    QByteArray Data;  // the GIF file the picture was made from
    QImage Image;     // its first frame over the frames' extent, clear where transparent
    bool isNull() const { return Image.isNull(); }
};

// The first image of a GIF stream as a picture; a null picture when the bytes hold no usable GIF.
GifPicture LoadPictureFromBytes(std::span<const uint8_t> bytes);
GifPicture LoadPictureFromBytes(const QByteArray& bytes);
