#include "platform/widgets/artwork.h"

#include "platform/core/artworkformat.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QResource>

namespace platform {

const QList<int>& IconSizes() {
    static const QList<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage Artwork(const QString& name, QImage::Format format) {
    const QResource resource(name + QStringLiteral(".art"));
    const QImage image = UnpackArtwork(resource.uncompressedData());
    // The palette widened: exact.
    return image.isNull() ? QImage() : image.convertToFormat(format);
}

QImage IconArtwork(const QString& stem, int size) {
    const QImage icon = Artwork(QStringLiteral("%1-%2").arg(stem).arg(size), QImage::Format_ARGB32);
    return icon.size() == QSize(size, size) ? icon : QImage();
}

namespace {

// An icon whose files are read only when a size of it is asked for: most
// windows are built at start-up and shown later or never, and reading every
// size of every icon then was a good part of what the program did before
// the launcher appeared.
class ArtworkIconEngine : public QIconEngine {
public:
    explicit ArtworkIconEngine(const QString& stem) : stem_(stem) {}

    // What a window offers its window manager: Qt converts and sends every
    // size listed here when the window is made, and again when it is shown.
    // Title bars and task bars draw 16 to 64 pixels; the larger pictures
    // (256 alone is three quarters of all the pixels) are asked for by
    // size, and the desktop finds them in the installed icon theme.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : IconSizes())
            if (size <= 64) sizes << QSize(size, size);
        return sizes;
    }

    // As Qt's own icons answer: the picture's size, never larger than asked.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = bestSide(size);
        if (side == 0) return QSize();
        QSize actual(side, side);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = bestSide(size);
        if (side == 0) return QPixmap();
        QPixmap& loaded = pixmaps_[side];
        // Read straight into the form a pixmap keeps: every pixel is opaque
        // or clear, so nothing changes, and the picture is converted once.
        if (loaded.isNull()) {
            const QImage icon = Artwork(QStringLiteral("%1-%2").arg(stem_).arg(side),
                                        QImage::Format_ARGB32_Premultiplied);
            if (icon.size() == QSize(side, side)) loaded = QPixmap::fromImage(icon);
        }
        if (loaded.isNull() || loaded.size() == size) return loaded;
        return loaded.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QIconEngine* clone() const override { return new ArtworkIconEngine(*this); }
    QString key() const override { return QStringLiteral("BrimzelArtwork"); }
    bool isNull() override { return false; }

private:
    // The smallest size that is at least as large as asked, else the largest.
    static int bestSide(const QSize& size) {
        const int wanted = qMax(size.width(), size.height());
        if (wanted <= 0) return 0;
        for (int side : IconSizes())
            if (side >= wanted) return side;
        return IconSizes().last();
    }

    QString stem_;
    QHash<int, QPixmap> pixmaps_;
};

} // namespace

QIcon IconFromArtwork(const QString& stem) {
    return QIcon(new ArtworkIconEngine(stem));
}

} // namespace platform
