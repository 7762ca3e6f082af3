/*
 * Paints the glyph pixel by pixel from a small table of rectangles when it is first asked for.
 */
#include "picture/quirloglyph.h"

#include "platform/core/pixelops.h"

using platform::FromColour;

namespace {
QImage buildGlyph() {
    QImage glyph(30, 21, QImage::Format_RGB32);
    glyph.fill(FromColour(0x00C0C0C0)); // the frame
    glyph.setPixel(0, 20, FromColour(0x00800000));
    struct Block {
        int left, top, right, bottom; // inclusive
        quint32 colour;
    };
    // Columns 9, 10 and 9 wide and rows 6, 7 and 6 high leave a one-pixel frame. Colours read
    // 0x00BBGGRR, so 0x0000FFFF is yellow.
    const Block blocks[] = {
        {1, 1, 9, 6, 0x0000FFFF},   {10, 1, 19, 6, 0x00FFFFFF},   {20, 1, 28, 6, 0x00FF0000},
        {1, 7, 9, 13, 0x00FF0000},  {10, 7, 19, 13, 0x00FF00FF},  {20, 7, 28, 13, 0x00FFFF00},
        {1, 14, 9, 19, 0x000000FF}, {10, 14, 19, 19, 0x0000FF00}, {20, 14, 28, 19, 0x00000000},
    };
    for (const Block& b : blocks)
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                glyph.setPixel(x, y, FromColour(b.colour));
    return glyph;
}
} // namespace

const QImage& QuirloGlyph() {
    // Lives until the program ends, so callers may keep the reference.
    static const QImage glyph = buildGlyph();
    return glyph;
}
