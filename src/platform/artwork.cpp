/*
 * Loads PNG artwork and gathers its sizes into window icons; a failed load travels as a null
 * image, which the icon builder skips.
 */
#include "platform/artwork.h"

#include <QPixmap>

namespace platform {

const QList<int>& IconSizes() {
    static const QList<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage Artwork(const QString& path, QImage::Format format) {
    const QImage image(path, "PNG");
    // The files are palette PNGs; widening the palette is exact.
    return image.isNull() ? QImage() : image.convertToFormat(format);
}

QImage IconArtwork(const QString& stem, int size) {
    const QImage icon =
        Artwork(QStringLiteral("%1-%2.png").arg(stem).arg(size), QImage::Format_ARGB32);
    // A failed load is caught here too, since a null image measures 0 by 0.
    return icon.size() == QSize(size, size) ? icon : QImage();
}

// Needs a running QGuiApplication, because it makes pixmaps; if no size loads, the icon returned
// is null.
QIcon IconFromArtwork(const QString& stem) {
    QIcon icon;
    for (int size : IconSizes()) {
        const QImage image = IconArtwork(stem, size);
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace platform
