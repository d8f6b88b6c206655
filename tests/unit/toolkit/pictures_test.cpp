#include "pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QImage sample()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(4, 2, qRgba(0, 0, 255, 128));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace

// The kinds the program's pictures may come in read as they always did; what is not a
// picture, or only part of one, reads as no picture.
TEST(PictureFromBytes, ReadsEveryKindItDidAndNothingFromBrokenBytes)
{
    const QImage image = sample();
    for (const char* format : {"PNG", "BMP", "ICO", "JPG", "PPM"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = encoded(image, format);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(pictureFromBytes(bytes), QImage::fromData(bytes));
        EXPECT_EQ(pictureFromBytes(bytes).size(), image.size());
    }
    EXPECT_EQ(pictureFromBytes(encoded(image, "PNG")).pixel(4, 2), image.pixel(4, 2));  // alpha kept
    const QByteArray png = encoded(image, "PNG");
    for (const QByteArray& broken : {QByteArray(), png.left(8), png.left(png.size() / 2), QByteArray("not a picture"),
                                     QByteArray(2000, '\xff')}) {
        SCOPED_TRACE(broken.size());
        EXPECT_TRUE(pictureFromBytes(broken).isNull());
    }
}

TEST(OwnPicture, ReadsACompiledInPngAndNothingWhereThereIsNone)
{
    EXPECT_TRUE(ownPicture(":/nothing/here.png").isNull());
    const QString path = QDir::temp().filePath("zp-own-picture-test.png");
    ASSERT_TRUE(sample().save(path, "PNG"));
    const QPixmap read = ownPicture(path);
    QFile::remove(path);
    EXPECT_EQ(read.toImage().convertToFormat(QImage::Format_ARGB32), sample());
}
