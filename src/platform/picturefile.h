#pragma once
#include <QImage>
#include <QSize>
#include <QString>

// Reading picture files safely: a damaged, truncated or hostile file is a
// failure, never a crash, an abort, a hang, a huge allocation or a picture
// with garbage in it reported as success. Every image returned is
// QImage::Format_RGB32.
namespace platform {

// Decodes a JPEG at full size, keeping only the top-left part of at most
// maxSize pixels (an invalid maxSize keeps everything); only that part is
// decoded, so a huge photograph costs what a screen-sized one does.
// fullSize, if given, receives the picture's size before the crop.
bool DecodeJpeg(const QString& path, QImage& out, QSize maxSize = QSize(),
                QSize* fullSize = nullptr);

// Decodes a JPEG straight at a quarter of its width and height: a picture
// of W by H pixels gives (W + 3) / 4 by (H + 3) / 4, never decoded whole.
bool DecodeJpegQuarter(const QString& path, QImage& out);

// Reads a BMP file whole. Truncated or implausible files fail.
bool LoadBmp(const QString& path, QImage& out);

// A bitmap (e.g. from the clipboard) as a picture, or a null image when it
// cannot be used.
QImage ImportBitmap(const QImage& image);

} // namespace platform
