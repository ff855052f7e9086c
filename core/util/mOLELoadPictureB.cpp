/*
 * Decodes picture bytes into a QImage; empty bytes give a null image without calling the decoder.
 */
#include "core/util/mOLELoadPictureB.h"

namespace mOLELoadPictureB {
QImage LoadPictureFromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    return QImage::fromData(bytes);
}
}
