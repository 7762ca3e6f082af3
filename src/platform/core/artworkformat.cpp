/*
 * Packs a picture into a header, a palette and one index byte a pixel, and unpacks it again.
 * Packing numbers the colours in the order they first appear, scanning row by row. Unpacking
 * checks the header, then the exact length, then each index, before it hands out a picture. Both
 * report failure by an empty result.
 */
#include "platform/core/artworkformat.h"

#include <QHash>
#include <QList>
#include <cstring>

namespace platform {

namespace {

constexpr char Magic[4] = {'B', 'Z', 'A', '1'};
constexpr int HeaderBytes = 10;

void put16(QByteArray& out, int value) {
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

int get16(const uchar* p) {
    return p[0] | (p[1] << 8);
}

} // namespace

QByteArray PackArtwork(const QImage& picture) {
    if (picture.isNull() || picture.width() > 0xffff || picture.height() > 0xffff) return {};
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> colours;
    QHash<QRgb, int> indexOf;
    QByteArray pixels;
    pixels.reserve(qsizetype(argb.width()) * argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            auto found = indexOf.constFind(line[x]);
            if (found == indexOf.constEnd()) {
                // The 257th distinct colour ends the packing, as an index must fit one byte.
                if (colours.size() == 256) return {};
                found = indexOf.insert(line[x], int(colours.size()));
                colours.append(line[x]);
            }
            pixels.append(char(found.value()));
        }
    }
    QByteArray out(Magic, sizeof Magic);
    put16(out, argb.width());
    put16(out, argb.height());
    put16(out, int(colours.size()));
    for (QRgb c : colours) {
        // Low half first gives a little-endian 32-bit value: 0xff102030 is stored as 30 20 10 ff.
        put16(out, int(c & 0xffff));
        put16(out, int(c >> 16));
    }
    return out + pixels;
}

QImage UnpackArtwork(const QByteArray& packed) {
    if (packed.size() < HeaderBytes || std::memcmp(packed.constData(), Magic, sizeof Magic) != 0)
        return {};
    const auto* p = reinterpret_cast<const uchar*>(packed.constData());
    const int width = get16(p + 4);
    const int height = get16(p + 6);
    const int count = get16(p + 8);
    if (width == 0 || height == 0 || count == 0 || count > 256) return {};
    const qsizetype paletteBytes = qsizetype(count) * 4;
    // The length must match exactly, so no read below can pass the end: 3 x 2 pixels in 2 colours
    // take 10 + 8 + 6 = 24 bytes.
    if (packed.size() != HeaderBytes + paletteBytes + qsizetype(width) * height) return {};
    QList<QRgb> colours(count);
    for (int i = 0; i < count; ++i) {
        const uchar* c = p + HeaderBytes + i * 4;
        colours[i] = QRgb(get16(c)) | (QRgb(get16(c + 2)) << 16);
    }
    const uchar* pixels = p + HeaderBytes + paletteBytes;
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull()) return {};
    image.setColorTable(colours);
    for (int y = 0; y < height; ++y) {
        const uchar* row = pixels + qsizetype(y) * width;
        // An index past the palette would read as a colour nobody drew.
        for (int x = 0; x < width; ++x)
            if (row[x] >= count) return {};
        // Copied by row because QImage pads its lines to four bytes: a row of 5 pixels is 5 bytes
        // packed but 8 in the image.
        std::memcpy(image.scanLine(y), row, size_t(width));
    }
    return image;
}

} // namespace platform
