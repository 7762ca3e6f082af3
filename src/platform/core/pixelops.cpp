#include "platform/core/pixelops.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

QImage ToWorkFormat(const QImage& image) {
    return ConvertedHere(image, QImage::Format_RGB32);
}

// Qt converts an image of more than 2^16 pixels in pieces on its global
// thread pool and waits for them. Where no thread can be started the pieces
// never run and the program waits for good, and each new thread takes a
// file descriptor, without which GLib ends the program (tst_threads_cgroup).
// Bands below that size Qt converts on the calling thread.
QImage ConvertedHere(const QImage& image, QImage::Format format) {
    if (image.isNull() || image.format() == format) return image;
    QImage out(image.size(), format);
    if (out.isNull()) return out;
    const int rows = std::max(1, 0xFFFF / std::max(1, image.width()));
    const QList<QRgb> colours = image.colorTable();
    for (int y = 0; y < image.height(); y += rows) {
        const int h = std::min(rows, image.height() - y);
        QImage band(image.constScanLine(y), image.width(), h, image.bytesPerLine(), image.format());
        if (!colours.isEmpty()) band.setColorTable(colours);
        const QImage converted = band.convertToFormat(format);
        if (converted.isNull()) return QImage();
        const std::size_t bytes =
            std::size_t(std::min(out.bytesPerLine(), converted.bytesPerLine()));
        for (int r = 0; r < h; ++r)
            std::memcpy(out.scanLine(y + r), converted.constScanLine(r), bytes);
    }
    return out;
}

namespace {
// Clips a pair of equal rectangles against both images, moving them together.
bool clipPair(const QImage& dest, TRect& dst, const QImage& source, TRect& src) {
    int w = qMin(dst.Width(), src.Width());
    int h = qMin(dst.Height(), src.Height());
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
    const bool same = dest.constBits() == source.constBits() || &dest == &source;
    const QImage src = same ? QImage() : ToWorkFormat(source);
    const QImage& from = same ? dest : src;
    TRect dst = dstIn;
    TRect s = srcIn;
    if (!clipPair(dest, dst, from, s)) return;
    const int h = dst.Height();
    const size_t rowBytes = size_t(dst.Width()) * 4;
    // Taking the bits first detaches dest if it shares them, so that the
    // source rows read below are the ones being written.
    uchar* const to = dest.bits();
    const qsizetype toStride = dest.bytesPerLine();
    const uchar* const fromBits = same ? to : from.constBits();
    const qsizetype fromStride = same ? toStride : from.bytesPerLine();
    // Within one image the rectangles may overlap: copying down the rows
    // from the bottom (and up from the top) reads each source row before
    // it is overwritten, and memmove copes with overlap inside a row.
    const bool bottomUp = same && dst.Top > s.Top;
    for (int i = 0; i < h; ++i) {
        const int y = bottomUp ? h - 1 - i : i;
        std::memmove(to + (dst.Top + y) * toStride + dst.Left * 4,
                     fromBits + (s.Top + y) * fromStride + s.Left * 4, rowBytes);
    }
}

void MoveRects(QImage& image, const TRect* rects, const int* from, int n) {
    if (image.isNull() || n <= 0) return;
    if (image.format() != QImage::Format_RGB32) image = ToWorkFormat(image);
    const int w = rects[0].Width(), h = rects[0].Height();
    bool usable = w > 0 && h > 0;
    std::vector<bool> seen(size_t(n), false);
    for (int k = 0; k < n && usable; ++k) {
        const TRect& r = rects[k];
        usable = r.Width() == w && r.Height() == h && r.Left >= 0 && r.Top >= 0 &&
                 r.Right <= image.width() && r.Bottom <= image.height() && from[k] >= 0 &&
                 from[k] < n && !seen[size_t(from[k])];
        if (usable) seen[size_t(from[k])] = true;
    }
    if (!usable) {
        // Not pieces of one grid inside the picture: copy each from a
        // snapshot, clipped as CopyRect clips.
        const QImage before = image.copy();
        for (int k = 0; k < n; ++k)
            CopyRect(image, rects[k], before, rects[from[k]]);
        return;
    }
    // The permutation as cycles k, from[k], from[from[k]], ...: the piece
    // at each place of a cycle takes what the next place holds, and the
    // last takes what the first held.
    std::vector<int> order;
    std::vector<size_t> ends;
    std::fill(seen.begin(), seen.end(), false);
    for (int k = 0; k < n; ++k) {
        if (seen[size_t(k)] || from[k] == k) continue;
        for (int c = k; !seen[size_t(c)]; c = from[c]) {
            seen[size_t(c)] = true;
            order.push_back(c);
        }
        ends.push_back(order.size());
    }
    if (order.empty()) return;
    // One pixel row of every piece at a time: all pieces' rows at the same
    // height lie in a few scanlines, which stay in the cache while they are
    // read and written, and every pixel is read and written once.
    const size_t rowBytes = size_t(w) * 4;
    std::vector<uchar> saved(rowBytes);
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto row = [&](int k, int y) { return bits + (rects[k].Top + y) * stride + rects[k].Left * 4; };
    for (int y = 0; y < h; ++y) {
        size_t first = 0;
        for (const size_t end : ends) {
            std::memcpy(saved.data(), row(order[first], y), rowBytes);
            for (size_t i = first; i + 1 < end; ++i)
                std::memcpy(row(order[i], y), row(order[i + 1], y), rowBytes);
            std::memcpy(row(order[end - 1], y), saved.data(), rowBytes);
            first = end;
        }
    }
}

bool IsHatchPixel(int x, int y) {
    return ((x + y) & 7) == 0 || ((x - y) & 7) == 0;
}

void HatchFill(QImage& image, const TRect& r, QRgb colour) {
    if (image.isNull()) return;
    if (image.format() != QImage::Format_RGB32) image = ToWorkFormat(image);
    const int left = qMax(0, r.Left), right = qMin(image.width(), r.Right);
    const int top = qMax(0, r.Top), bottom = qMin(image.height(), r.Bottom);
    const QRgb pixel = colour | 0xff000000u;
    // A row's hatch pixels are every eighth, on the two columns where a
    // diagonal crosses it (x + y and x - y divisible by 8): visit only those,
    // not every pixel of the gap, which at 8K is a third of a million.
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (const int column : {-y & 7, y & 7})
            for (int x = left + ((column - left) & 7); x < right; x += 8)
                line[x] = pixel;
    }
}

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
    for (int y = top + 1; y < bottom; ++y) {
        invert(left, y);
        if (right != left) invert(right, y);
    }
}

void StretchDraw(QImage& dest, const TRect& r, const QImage& sourceIn) {
    if (dest.isNull() || sourceIn.isNull() || r.Width() <= 0 || r.Height() <= 0) return;
    if (dest.format() != QImage::Format_RGB32) dest = ToWorkFormat(dest);
    const QImage source = ToWorkFormat(sourceIn);
    const int sw = source.width(), sh = source.height();
    for (int y = qMax(0, r.Top); y < qMin(dest.height(), r.Bottom); ++y) {
        const int sy = int((qint64(y - r.Top) * sh) / r.Height());
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* to = reinterpret_cast<QRgb*>(dest.scanLine(y));
        for (int x = qMax(0, r.Left); x < qMin(dest.width(), r.Right); ++x)
            to[x] = from[int((qint64(x - r.Left) * sw) / r.Width())];
    }
}

} // namespace platform
