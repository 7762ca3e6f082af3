#include "platform/clipboard.h"

#include "platform/picturefile.h"
#include "platform/waitcursor.h"

#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QMimeData>

namespace platform {

namespace {

// Qt's name for a picture that lives in this program's memory. Qt also adds
// it to another program's list whenever that list holds an image format, and
// asking for it then asks the other program for every image format in turn.
const QString kQtImage = QStringLiteral("application/x-qt-image");

// The one image format to ask for: the ones read by our own decoders first,
// lossless before lossy, then whatever else Qt can read.
QString chooseFormat(const QStringList& offered) {
    static const char* const preferred[] = {"image/png", "image/bmp", "image/x-bmp",
                                            "image/x-ms-bmp", "image/jpeg"};
    for (const char* format : preferred)
        if (offered.contains(QLatin1String(format))) return QLatin1String(format);
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& format : offered)
        if (readable.contains(format.toLatin1())) return format;
    return QString();
}

// Decodes through Qt's reader after asking it for the size, into a picture
// we allocate ourselves: the reader's own allocation limit (128 MB, counted
// at 4 bytes a pixel) would refuse pictures well within our bound.
QImage readImage(const QByteArray& data, const QString& mimeType) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer);
    const QList<QByteArray> names = QImageReader::imageFormatsForMimeType(mimeType.toLatin1());
    if (!names.isEmpty()) reader.setFormat(names.first());
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.width() <= 0 || size.height() <= 0 || format == QImage::Format_Invalid)
        return QImage();
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 bytes =
        pixels * std::max<qint64>(32, QImage::toPixelFormat(format).bitsPerPixel()) / 8;
    if (pixels > kMaxPicturePixels || bytes > kMaxPicturePixels * 4) return QImage();
    QImage image(size, format);
    if (image.isNull()) return QImage();
    image.fill(0);
    if (!reader.read(&image) || image.size() != size) return QImage();
    return image;
}

QImage decode(const QByteArray& data, const QString& mimeType, QSize maxSize) {
    QImage image;
    if (data.isEmpty()) return image;
    if (mimeType == QLatin1String("image/jpeg")) {
        DecodeJpegData(data, image, maxSize);
    } else if (mimeType.contains(QLatin1String("bmp"))) {
        LoadBmpData(data, image, maxSize);
    } else {
        image = readImage(data, mimeType);
    }
    return ImportBitmap(image);
}

} // namespace

ClipboardPicture ReadClipboardPicture(QImage& out, QSize maxSize) {
    const WaitCursor wait;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return ClipboardPicture::None;
    const QStringList offered = mime->formats();
    const QString format = chooseFormat(offered);
    QImage picture;
    if (!format.isEmpty()) {
        picture = decode(mime->data(format), format, maxSize);
    } else if (offered.contains(kQtImage)) {
        // A picture held in this program's memory: nothing to decode.
        picture = ImportBitmap(qvariant_cast<QImage>(mime->imageData()));
    } else {
        return ClipboardPicture::None;
    }
    if (picture.isNull()) return ClipboardPicture::Unreadable;
    out = picture;
    return ClipboardPicture::Read;
}

} // namespace platform
