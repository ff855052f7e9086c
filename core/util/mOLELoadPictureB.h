#pragma once
#include <QByteArray>
#include <QImage>

// Pictures held as bytes (the identity card's photo).
namespace mOLELoadPictureB {
// The picture in the bytes (any format the image readers know, JPEG as a rule); a null image
// for no bytes or bytes that are no picture.
QImage LoadPictureFromBytes(const QByteArray& bytes);
}
