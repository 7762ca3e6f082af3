/*
 * Draws the program's artwork in code, so no image files are read. Two kinds of canvas are used:
 * glyphs start as opaque images filled with the key colour and rely on their bottom-left pixel
 * keeping it, while window icons and the logo start fully transparent and carry real alpha.
 * Letters come from a small bitmap alphabet written pixel by pixel; the tile and cube helpers
 * paint shapes that several pictures share. Each window icon has a drawing function that takes a
 * size, which is called once per listed size to build a multi-size QIcon.
 */
#include "platform/icons.h"

#include "platform/pixelops.h"

#include <QPainter>
#include <QPolygon>
#include <QtMath>
#include <cstring>

using platform::FromColour;

namespace {

// The constants are written with blue in the high byte and red in the low one, so 0x000000FF is
// red; FromColour turns them into Qt's order.
const QRgb Black = FromColour(0x00000000);
const QRgb Navy = FromColour(0x00800000);
const QRgb Olive = FromColour(0x00008080);
const QRgb Green = FromColour(0x00008000);
const QRgb Gray = FromColour(0x00808080);
const QRgb Silver = FromColour(0x00C0C0C0);
const QRgb Red = FromColour(0x000000FF);
const QRgb Lime = FromColour(0x0000FF00);
const QRgb Yellow = FromColour(0x0000FFFF);
const QRgb Blue = FromColour(0x00FF0000);
const QRgb Fuchsia = FromColour(0x00FF00FF);
const QRgb Aqua = FromColour(0x00FFFF00);
const QRgb White = FromColour(0x00FFFFFF);

// The see-through colour of the launcher glyphs; none of them uses it for
// anything else.
const QRgb Key = Olive;

// A 5 by 7 pixel alphabet, enough for the words the artwork spells.
struct Letter {
    char ch;
    // Each row must hold at least five characters, because putLetter reads columns 0 to 4 without
    // checking the length.
    const char* rows[7];
};
// Holds just the letters the artwork uses. A new word may need new entries here, since putLetter
// draws nothing for a character it cannot find.
const Letter Alphabet[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'W', {"#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
};

// Draws ch with its top-left corner at (x, y), every font pixel a square of
// scale by scale image pixels.
void putLetter(QImage& image, char ch, int x, int y, int scale, QRgb colour) {
    for (const Letter& l : Alphabet) {
        if (l.ch != ch) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (l.rows[row][col] == '#')
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            const int px = x + col * scale + dx;
                            const int py = y + row * scale + dy;
                            // Pixels beyond the edge are dropped, so a letter may overhang the
                            // image; setPixel itself does not accept such coordinates.
                            if (image.rect().contains(px, py)) image.setPixel(px, py, colour);
                        }
        return;
    }
}

// A raised tile: light top and left, dark bottom and right, bevel pixels wide.
void drawTile(QImage& image, const QRect& r, int bevel, QRgb face) {
    // This painter ends when the function returns, which lets callers write pixels straight into
    // the same image afterwards.
    QPainter p(&image);
    p.fillRect(r, QColor(face));
    // Each pass draws a one-pixel ring further in. Gray goes on after white, so it wins at the
    // top-right and bottom-left corners.
    for (int i = 0; i < bevel; ++i) {
        p.fillRect(QRect(r.left() + i, r.top() + i, r.width() - 2 * i, 1), QColor(White));
        p.fillRect(QRect(r.left() + i, r.top() + i, 1, r.height() - 2 * i), QColor(White));
        p.fillRect(QRect(r.left() + i, r.bottom() - i, r.width() - 2 * i, 1), QColor(Gray));
        p.fillRect(QRect(r.right() - i, r.top() + i, 1, r.height() - 2 * i), QColor(Gray));
    }
}

// The cube as the cube window shows it: Front square-on with its top-left
// corner at (x, y), Up leaning right above it, Right rising beside it, every
// cell outlined in black. Front cells are cell pixels apart; the Up rows and
// Right columns are depth pixels deep.
void drawCube(QPainter& p, int x, int y, int cell, int depth) {
    // With a one-pixel pen a rectangle covers cell + 1 pixels each way, so neighbouring cells
    // share an outline. The whole cube is therefore 3 * cell + 3 * depth + 1 pixels wide and high,
    // and reaches 3 * depth above y.
    p.setPen(QPen(QColor(Black), 1));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            p.setBrush(QColor(Red));
            p.drawRect(QRect(x + j * cell, y + i * cell, cell, cell));
        }
    p.setBrush(QColor(Yellow));
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            // Row k = 0 touches the front; each further row moves depth pixels up and to the
            // right.
            const int yk = y - k * depth;
            const int x0 = x + j * cell + k * depth;
            p.drawPolygon(QPolygon({QPoint(x0, yk), QPoint(x0 + depth, yk - depth),
                                    QPoint(x0 + depth + cell, yk - depth), QPoint(x0 + cell, yk)}));
        }
    p.setBrush(QColor(Blue));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Column i = 0 touches the front's right edge; each further column moves depth pixels
            // right and up, in step with the Up rows.
            const int x0 = x + 3 * cell + i * depth;
            const int y0 = y + j * cell - i * depth;
            p.drawPolygon(QPolygon({QPoint(x0, y0), QPoint(x0 + depth, y0 - depth),
                                    QPoint(x0 + depth, y0 - depth + cell), QPoint(x0, y0 + cell)}));
        }
}

QImage newGlyph(int width, int height) {
    // No alpha channel here: see-through parts are marked by the key colour alone.
    QImage glyph(width, height, QImage::Format_RGB32);
    glyph.fill(Key);
    return glyph;
}

QImage newIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    return icon;
}

// Draws every size afresh instead of scaling one picture, so outlines stay one pixel wide. QPixmap
// needs the GUI application object to exist first.
QIcon iconFrom(QImage (*draw)(int)) {
    QIcon icon;
    for (int size : IconSizes())
        icon.addPixmap(QPixmap::fromImage(draw(size)));
    return icon;
}

} // namespace

QImage CirclesGlyph() {
    QImage glyph = newGlyph(34, 26);
    // The generator's fill colours, outlined in black like its rings.
    const QRgb colours[] = {Red, Blue, Green, Yellow, Lime, Fuchsia, Aqua};
    QPainter p(&glyph);
    p.setPen(QColor(Black));
    const QPoint centre(-2, -2);
    int c = 0;
    // Largest first, so each smaller disc leaves a ring of the one before. Ten radii, 48 down to
    // 3, share seven colours, so radius 13 starts again at red. The far corner is about 44 pixels
    // from the centre, so the first disc covers the whole glyph.
    for (int radius = 48; radius > 0; radius -= 5) {
        p.setBrush(QColor(colours[c++ % 7]));
        p.drawEllipse(centre, radius, radius);
    }
    p.end();
    // The discs have painted over the bottom-left pixel, so the key colour is put back there;
    // otherwise a ring colour would become the see-through one.
    glyph.setPixel(0, glyph.height() - 1, Key);
    return glyph;
}

QImage WordGlyph() {
    QImage glyph = newGlyph(37, 37);
    // Four rows of 8 by 8 cells, one pixel apart; the last cell is the gap.
    const char* slogan = "LESSRAINMORESUN";
    // Cell k = 6 is column 2, row 1, so it starts at (19, 10). The last column ends at pixel 35,
    // leaving a one-pixel border of key colour that includes the bottom-left corner.
    for (int k = 0; k < 15; ++k) {
        const int x = 1 + (k % 4) * 9;
        const int y = 1 + (k / 4) * 9;
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                glyph.setPixel(x + dx, y + dy, Yellow);
        putLetter(glyph, slogan[k], x + 2, y + 1, 1, Black);
    }
    return glyph;
}

QImage MagicGlyph() {
    QImage glyph = newGlyph(26, 26);
    QPainter p(&glyph);
    // The cube spans x 1 to 25 and y 0 to 24, so the left column and bottom row keep the key
    // colour.
    drawCube(p, 1, 9, 5, 3);
    return glyph;
}

QImage ClockGlyph() {
    QImage glyph = newGlyph(32, 32);
    QPainter p(&glyph);
    const QPoint centre(15, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Navy));
    p.drawEllipse(centre, 15, 15);
    p.setBrush(QColor(White));
    // The smaller white disc leaves a navy rim about two pixels wide.
    p.drawEllipse(centre, 13, 13);
    // Hour marks, longer at the quarters.
    p.setPen(QPen(QColor(Black), 1));
    for (int h = 0; h < 12; ++h) {
        // Angles run clockwise from twelve, hence sine for x and a negated cosine for y, which
        // grows downwards. At h = 3 the mark runs from (23, 15) to (26, 15).
        const double a = h * M_PI / 6;
        const int inner = h % 3 == 0 ? 8 : 10;
        p.drawLine(centre + QPoint(qRound(inner * std::sin(a)), -qRound(inner * std::cos(a))),
                   centre + QPoint(qRound(11 * std::sin(a)), -qRound(11 * std::cos(a))));
    }
    // Ten past ten, with the second hand at six.
    p.setPen(QPen(QColor(Black), 2));
    p.drawLine(centre, centre + QPoint(-5, -3));
    p.drawLine(centre, centre + QPoint(7, -5));
    p.setPen(QPen(QColor(Red), 1));
    p.drawLine(centre, centre + QPoint(0, 10));
    return glyph;
}

QImage AboutLogo() {
    QImage logo(174, 32, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    // Seven letter tiles, 24 wide and one pixel apart, like the word puzzle's.
    const char* name = "BRIMZEL";
    const QRgb faces[] = {Yellow, Lime, Aqua, Fuchsia, Yellow, Lime, Aqua};
    for (int k = 0; k < 7; ++k) {
        // Seven tiles at a pitch of 25 end at pixel 173, exactly filling the width of 174.
        const QRect tile(k * 25, 2, 24, 28);
        drawTile(logo, tile, 2, faces[k]);
        putLetter(logo, name[k], tile.left() + 5, tile.top() + 4, 3, Black);
    }
    return logo;
}

const QList<int>& IconSizes() {
    static const QList<int> sizes = {16, 24, 32, 48, 64, 128};
    return sizes;
}

QImage DrawAppIcon(int size) {
    QImage icon = newIcon(size);
    // A sliding board of coloured chips with the bottom-right one taken out.
    const QRgb chips[] = {Yellow, White, Blue, Blue, Fuchsia, Aqua, Red, Lime};
    // The division rounds down and the remainder is split around the board: size 32 gives chips of
    // 10 and an origin of 1.
    const int chip = size / 3;
    const int origin = (size - 3 * chip) / 2;
    QPainter p(&icon);
    p.setPen(QColor(Black));
    for (int k = 0; k < 8; ++k) {
        p.setBrush(QColor(chips[k]));
        // The pen adds one pixel to width and height, so chip - 1 makes each square fill exactly
        // chip pixels without overlapping the next.
        p.drawRect(origin + (k % 3) * chip, origin + (k / 3) * chip, chip - 1, chip - 1);
    }
    return icon;
}

QImage DrawPictureIcon(int size) {
    QImage icon = newIcon(size);
    const int frame = qMax(1, size / 16);
    const QRect outer(0, size / 8, size, size - 2 * (size / 8));
    // One pixel for the black outline plus frame pixels of silver on each side. At size 16 this
    // leaves 12 by 8 pixels from (2, 4).
    const QRect inner = outer.adjusted(frame + 1, frame + 1, -frame - 1, -frame - 1);
    QPainter p(&icon);
    // A framed landscape: sky, sun and a green hill.
    p.setPen(QColor(Black));
    p.setBrush(QColor(Silver));
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    p.fillRect(inner, QColor(Aqua));
    // The hill's centre lies below the picture and its ellipse is wider than what shows; clipping
    // keeps it off the frame.
    p.setClipRect(inner);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Yellow));
    const int sun = qMax(2, inner.height() / 4);
    p.drawEllipse(QPoint(inner.left() + inner.width() / 4, inner.top() + inner.height() / 3), sun,
                  sun);
    p.setBrush(QColor(Green));
    p.drawEllipse(QPoint(inner.left() + inner.width() * 2 / 3, inner.bottom() + inner.height() / 2),
                  inner.width() * 3 / 4, inner.height() * 4 / 5);
    // Cut into chips, the last one out and hatched.
    const int cols = size >= 32 ? 3 : 2;
    const int cw = inner.width() / cols;
    const int ch = inner.height() / cols;
    // The gap runs to the picture's far edges and so takes up the division remainder: at size 48
    // the picture is 40 wide, cw is 13 and the gap is 14.
    const QRect gap(inner.left() + (cols - 1) * cw, inner.top() + (cols - 1) * ch,
                    inner.right() - (inner.left() + (cols - 1) * cw) + 1,
                    inner.bottom() - (inner.top() + (cols - 1) * ch) + 1);
    // The hatch brush paints only its lines, so white must go under it to hide the landscape.
    p.fillRect(gap, QColor(White));
    p.fillRect(gap, QBrush(QColor(Black), Qt::DiagCrossPattern));
    p.setPen(QColor(Navy));
    for (int i = 1; i < cols; ++i) {
        p.drawLine(inner.left() + i * cw, inner.top(), inner.left() + i * cw, inner.bottom());
        p.drawLine(inner.left(), inner.top() + i * ch, inner.right(), inner.top() + i * ch);
    }
    return icon;
}

QImage DrawWordIcon(int size) {
    QImage icon = newIcon(size);
    // One letter tile of the word puzzle.
    const int bevel = qMax(1, size / 16);
    drawTile(icon, QRect(0, 0, size, size), bevel, Yellow);
    // The seven-row height limits the scale: size 32 gives (32 - 4 - 4) / 7 = 3. At 16 the formula
    // would give 1, so 2 is used, and the 14-pixel letter just fits between the bevels.
    const int scale = size <= 16 ? 2 : (size - 2 * bevel - size / 8) / 7;
    putLetter(icon, 'W', (size - 5 * scale) / 2, (size - 7 * scale) / 2, scale, Black);
    return icon;
}

QImage DrawCubeIcon(int size) {
    QImage icon = newIcon(size);
    // The front takes about two thirds of the side, and depth shares out what is left. Size 32
    // gives cell 6, depth 4 and extent 31; the 1 is the closing outline.
    const int cell = (size - 1) * 2 / 9;
    const int depth = (size - 1 - 3 * cell) / 3;
    const int extent = 3 * cell + 3 * depth + 1;
    const int left = (size - extent) / 2;
    // drawCube expects the front's corner, so the height of the Up face is added.
    const int top = (size - extent) / 2 + 3 * depth;
    QPainter p(&icon);
    drawCube(p, left, top, cell, depth);
    return icon;
}

QIcon AppIcon() {
    return iconFrom(DrawAppIcon);
}
QIcon PictureIcon() {
    return iconFrom(DrawPictureIcon);
}
QIcon WordIcon() {
    return iconFrom(DrawWordIcon);
}
QIcon CubeIcon() {
    return iconFrom(DrawCubeIcon);
}
