#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

// Reading picture files safely: a damaged, truncated or hostile file is a
// failure, never a crash, an abort, a hang, a huge allocation or a picture
// with garbage in it reported as success. Every image returned is
// QImage::Format_RGB32 with opaque pixels. On failure the output image is
// left as it was, so a caller can keep showing its previous picture.
namespace platform {

// Largest picture handed out, in pixels (256 MB at 4 bytes a pixel): room for
// an 8K screenshot (7680x4320) and more, not for a decompression bomb.
inline constexpr qint64 kMaxPicturePixels = qint64(1) << 26;
// Largest JPEG accepted, by the size its header declares. Only the part that
// survives a crop is decoded, so this may be well above kMaxPicturePixels.
inline constexpr qint64 kMaxJpegPixels = qint64(1) << 28;
// Ceiling on libjpeg's own working memory. Progressive files need a buffer
// for the whole image's coefficients (146 MB for 6000x4000, even when only
// a corner or a quarter-scale copy is wanted); larger ones are refused.
inline constexpr long kMaxJpegMemory = 384L << 20;
// Real progressive files have about ten scans; thousands of tiny scans
// only make every block be decoded again and again.
inline constexpr int kMaxJpegScans = 200;

// Set from another thread to stop a decode whose picture is no longer
// wanted; the decode then fails soon after.
using CancelFlag = std::atomic<bool>;

// Decodes a JPEG at full size, keeping only the top-left part of at most
// maxSize pixels (an invalid maxSize keeps everything); only that part is
// decoded, so a huge photograph costs what a screen-sized one does.
// fullSize, if given, receives the picture's size before the crop.
// Any warning from the decoder (premature end, corrupt data) is a failure.
bool DecodeJpeg(const QString& path, QImage& out, QSize maxSize = QSize(),
                QSize* fullSize = nullptr);
bool DecodeJpegData(const QByteArray& data, QImage& out, QSize maxSize = QSize(),
                    QSize* fullSize = nullptr);

// Decodes a JPEG straight at a quarter of its width and height: a picture
// of W by H pixels gives (W + 3) / 4 by (H + 3) / 4, never decoded whole.
bool DecodeJpegQuarter(const QString& path, QImage& out, const CancelFlag* cancel = nullptr);
bool DecodeJpegQuarterData(const QByteArray& data, QImage& out);

// Reads a BMP file whole. Truncated or implausible files, files above
// kMaxPicturePixels, pixels that name no colour of the file's table and
// files that are not BMPs whatever their name fail. Channels given by masks
// are scaled to 8 bits from whatever width they have. An alpha channel is
// ignored: the stored colours are shown.
bool LoadBmp(const QString& path, QImage& out, const CancelFlag* cancel = nullptr);
// The same, keeping only the top-left part of at most maxSize pixels (an
// invalid maxSize keeps everything). Only that part is read and decoded, a
// run-length stream is walked without storing the rest: a huge picture
// costs what a screen-sized one does. Damage outside the part kept may go
// unnoticed.
bool LoadBmp(const QString& path, QImage& out, QSize maxSize, const CancelFlag* cancel = nullptr);
bool LoadBmpData(const QByteArray& data, QImage& out, QSize maxSize = QSize());

// A bitmap (e.g. from the clipboard) as a picture, or a null image when it
// cannot be used.
QImage ImportBitmap(const QImage& image);

// Shrinks an RGB32 picture to `size` (no larger than the picture on either
// side) by averaging the block of pixels that each new pixel covers, keeping
// only the top-left `keep` of the result. Qt's smooth scaling crashes on
// extreme shapes such as 64 by 1,048,576; this costs one pass over the
// pixels kept, whatever the shape.
QImage ShrinkByAveraging(const QImage& source, QSize size, QSize keep);

// The extension of a file's name from its last dot on, dot included, with
// A..Z lower-cased ("" when the name has no dot): "C:/x/Photo.JPG" -> ".jpg".
QString LowerExtension(const QString& path);

} // namespace platform
