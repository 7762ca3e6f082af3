#include "platform/picturefile.h"

// Placeholder implementations; the real decoders replace these.
namespace platform {

bool DecodeJpeg(const QString&, QImage&, QSize, QSize*) { return false; }
bool DecodeJpegQuarter(const QString&, QImage&) { return false; }
bool LoadBmp(const QString&, QImage&) { return false; }
QImage ImportBitmap(const QImage& image) {
    if (image.isNull()) return QImage();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace platform
