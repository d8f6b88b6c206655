#pragma once
// Pictures read without asking the image plugins what they are. Finding out a picture's
// kind has the toolkit load every image plugin it has, with their libraries (for JPEG,
// TIFF, ...), and ask each in turn, even when the kind is named; the program's own pictures
// are PNG and are read as PNG directly.

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

// One of the program's own compiled-in PNG pictures.
QPixmap ownPicture(const QString& pngPath);
// Picture bytes of any kind the toolkit reads: PNG ones directly, others through the plugins.
// A null image when they cannot be read.
QImage pictureFromBytes(const QByteArray& bytes);
