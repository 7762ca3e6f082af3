/*
 * Pixel-level drawing on QImage: copying, hatching, inverting an outline and scaling. The drawing
 * functions convert their target in place to Format_RGB32, so a pixel can be handled as one 32-bit
 * QRgb, and then cut the work to the image's bounds. TRect's Right and Bottom are exclusive, while
 * InvertOutline takes inclusive corners. A null image is left untouched.
 */
#include "platform/pixelops.h"

#include <cstring>
#include <vector>

namespace platform {

QImage ToWorkFormat(const QImage& image) {
    if (image.format() == QImage::Format_RGB32) return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {
// Clips a pair of equal rectangles against both images, moving them together.
bool clipPair(const QImage& dest, TRect& dst, const QImage& source, TRect& src) {
    int w = qMin(dst.Width(), src.Width());
    int h = qMin(dst.Height(), src.Height());
    // Moves both starts by the larger shortfall so the pixels stay paired: with a = -3, b = 2 and
    // len = 10, d is 3, giving 0, 5 and 7.
    auto shift = [&](int& a, int& b, int& len, int lowA, int lowB) {
        const int d = qMax(lowA - a, lowB - b);
        if (d > 0) {
            a += d;
            b += d;
            len -= d;
        }
    };
    shift(dst.Left, src.Left, w, 0, 0);
    shift(dst.Top, src.Top, h, 0, 0);
    w = qMin(w, qMin(dest.width() - dst.Left, source.width() - src.Left));
    h = qMin(h, qMin(dest.height() - dst.Top, source.height() - src.Top));
    if (w <= 0 || h <= 0) return false;
    dst.Right = dst.Left + w;
    dst.Bottom = dst.Top + h;
    src.Right = src.Left + w;
    src.Bottom = src.Top + h;
    return true;
}
} // namespace

void CopyRect(QImage& dest, const TRect& dstIn, const QImage& source, const TRect& srcIn) {
    if (dest.isNull() || source.isNull()) return;
    if (dest.format() != QImage::Format_RGB32) dest = ToWorkFormat(dest);
    // Two QImage objects may share one pixel buffer, so the data pointers are compared as well as
    // the addresses.
    const bool same = dest.constBits() == source.constBits() || &dest == &source;
    const QImage src = same ? QImage() : ToWorkFormat(source);
    const QImage& from = same ? dest : src;
    TRect dst = dstIn;
    TRect s = srcIn;
    if (!clipPair(dest, dst, from, s)) return;
    const int w = dst.Width();
    const int h = dst.Height();
    const size_t rowBytes = size_t(w) * 4;
    // Copy the source rows out first: the rectangles may overlap.
    std::vector<uchar> rows(rowBytes * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(rows.data() + rowBytes * size_t(y), from.constScanLine(s.Top + y) + s.Left * 4,
                    rowBytes);
    for (int y = 0; y < h; ++y)
        std::memcpy(dest.scanLine(dst.Top + y) + dst.Left * 4, rows.data() + rowBytes * size_t(y),
                    rowBytes);
}

// Diagonals in both directions, repeating every 8 pixels: (3, 5) is on one as 3 + 5 = 8, (9, 1) on
// the other as 9 - 1 = 8. Counting from the image's origin makes neighbouring fills join up.
bool IsHatchPixel(int x, int y) {
    return ((x + y) & 7) == 0 || ((x - y) & 7) == 0;
}

void HatchFill(QImage& image, const TRect& r, QRgb colour) {
    if (image.isNull()) return;
    if (image.format() != QImage::Format_RGB32) image = ToWorkFormat(image);
    const int left = qMax(0, r.Left), right = qMin(image.width(), r.Right);
    const int top = qMax(0, r.Top), bottom = qMin(image.height(), r.Bottom);
    const QRgb pixel = colour | 0xff000000u;
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = left; x < right; ++x)
            if (IsHatchPixel(x, y)) line[x] = pixel;
    }
}

// XOR makes a second call with the same corners restore the picture, provided each pixel is
// flipped exactly once per call.
void InvertOutline(QImage& image, int left, int top, int right, int bottom) {
    if (image.isNull()) return;
    if (image.format() != QImage::Format_RGB32) image = ToWorkFormat(image);
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    auto invert = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        line[x] ^= 0x00ffffffu;
    };
    for (int x = left; x <= right; ++x)
        invert(x, top);
    if (bottom != top)
        for (int x = left; x <= right; ++x)
            invert(x, bottom);
    // The corners were flipped with the top and bottom rows, so the sides leave them out.
    for (int y = top + 1; y < bottom; ++y) {
        invert(left, y);
        if (right != left) invert(right, y);
    }
}

void StretchDraw(QImage& dest, const TRect& r, const QImage& sourceIn) {
    if (dest.isNull() || sourceIn.isNull() || r.Width() <= 0 || r.Height() <= 0) return;
    if (dest.format() != QImage::Format_RGB32) dest = ToWorkFormat(dest);
    // When source and target are the same image, this shared copy keeps the old pixels, as the
    // first scanLine() on dest detaches it.
    const QImage source = ToWorkFormat(sourceIn);
    const int sw = source.width(), sh = source.height();
    for (int y = qMax(0, r.Top); y < qMin(dest.height(), r.Bottom); ++y) {
        // Nearest pixel, measured from the unclipped r so clipping doesn't shift the scale: 21
        // rows drawn 42 high map offset 41 to row 20.
        const int sy = int((qint64(y - r.Top) * sh) / r.Height());
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* to = reinterpret_cast<QRgb*>(dest.scanLine(y));
        for (int x = qMax(0, r.Left); x < qMin(dest.width(), r.Right); ++x)
            to[x] = from[int((qint64(x - r.Left) * sw) / r.Width())];
    }
}

} // namespace platform
