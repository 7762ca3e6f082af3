#pragma once
#include <QImage>
#include <QRgb>

// Exact pixel operations on images. Qt's painter is close but not exact for
// these (overlapping copies, thin inverted outlines), so they are done by hand.
namespace platform {

// Left, Top, Right, Bottom; Right and Bottom lie one past the last pixel.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}

// A colour in the program's 0x00BBGGRR notation, as a Qt colour.
inline QRgb FromColour(quint32 bgr) {
    return qRgb(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

// The image in the 32-bit layout every pixel operation here works on.
QImage ToWorkFormat(const QImage& image);

// The image converted to format on the calling thread alone (a null image
// when there is no memory for it).
QImage ConvertedHere(const QImage& image, QImage::Format format);

// Copies source's rectangle src onto dest's rectangle dst, pixel for pixel
// (both of the same size; source and dest may be the same image, and the
// rectangles may overlap). Parts outside either image are left out.
void CopyRect(QImage& dest, const TRect& dst, const QImage& source, const TRect& src);

// Moves equal-sized rectangles of one image among themselves: afterwards
// rects[k] holds what rects[from[k]] held before, for k from 0 to n - 1
// (from is a permutation of 0 .. n - 1). The rectangles must not overlap.
// Every pixel is copied once, with no buffer larger than one pixel row.
void MoveRects(QImage& image, const TRect* rects, const int* from, int n);

// The diagonal cross-hatch: pixel (x, y) of the image is a hatch pixel when
// (x + y) or (x - y) is a multiple of 8, anchored to the image origin.
bool IsHatchPixel(int x, int y);
// Sets the hatch pixels inside r to colour and leaves the pixels between them.
void HatchFill(QImage& image, const TRect& r, QRgb colour);

// Inverts (XOR 0x00FFFFFF) every pixel of the closed outline through the
// inclusive corners (left, top) and (right, bottom), each exactly once, so
// that doing it again restores the image. Pixels outside the image are skipped.
void InvertOutline(QImage& image, int left, int top, int right, int bottom);

// Nearest-neighbour stretch of the whole source into dest's rectangle r.
void StretchDraw(QImage& dest, const TRect& r, const QImage& source);

} // namespace platform
