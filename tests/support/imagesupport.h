#pragma once
// Pictures for tests: made, encoded, written to files and compared.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

inline QImage Solid(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// The bytes of a file of that format; quality as QImage::save takes it.
inline QByteArray ImageBytes(const QImage& img, const char* format, int quality = -1) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, quality);
    return out;
}

// A PNG in grey of more pixels than Qt converts on one thread, which a
// paste converts to be played.
inline QByteArray LargeGreyPng() {
    QImage picture(600, 500, QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.scanLine(y)[x] = uchar((x + y) & 255);
    return ImageBytes(picture, "PNG");
}

// Writes the file and extends it by a hole of `hole` bytes, which a large
// file for a bomb needs and which costs no disk. The path, or empty when
// the file could not be written.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data,
                         qint64 hole = 0) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) return QString();
    if (hole > 0 && !f.resize(data.size() + hole)) return QString();
    return path;
}

// For 32-bit pictures: the puzzle has no use for transparency, so a
// decoder must hand over none.
inline bool AllOpaque(const QImage& img) {
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

// The largest difference of any channel between two pictures of one size.
inline int MaxDiff(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = qMax(worst, qMax(qAbs(qRed(p) - qRed(q)),
                                     qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    return worst;
}

// For colours that went through JPEG or an averaging shrink.
inline bool Near(QRgb a, QRgb b, int tolerance) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}
