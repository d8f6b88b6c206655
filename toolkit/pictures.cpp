#include "pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

QImage readPng(QIODevice* device)
{
    QImageReader reader(device, "png");
    reader.setAutoDetectImageFormat(false);  // with it on, even a named kind asks the plugins
    return reader.read();
}

}  // namespace

QPixmap ownPicture(const QString& pngPath)
{
    QFile file(pngPath);
    if (!file.open(QIODevice::ReadOnly))
        return QPixmap();
    return QPixmap::fromImage(readPng(&file));
}

QImage pictureFromBytes(const QByteArray& bytes)
{
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.isEmpty())
        return QImage();
    if (bytes.startsWith(pngSignature)) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return readPng(&buffer);
    }
    return QImage::fromData(bytes);
}
