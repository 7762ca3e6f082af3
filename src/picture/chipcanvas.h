#pragma once
#include "picture/chipboard.h"

#include <QImage>
#include <QList>

// The picture's pixels as the chip board has them: each location shows the
// image of one chip, and the gap shows the hatch over the image of the chip
// that left it (ChipPlay::GapUnder). The board itself holds no pixels; the
// canvas turns each change of the board into the copies and the hatch the
// game has always drawn, so that what the player sees stays exactly as it
// was, and so that any two positions of one game (a move, or one taken back)
// are drawn the same way: one permutation of the chips' rectangles, then the
// gap's hatch.
class ChipCanvas {
public:
    // The gap chip's image while a game is under way: it shows nowhere else.
    QImage ChipBuffer;

    // Draws on picture the change from the board before to the board now,
    // both on the same grid; the picture showed before. Answers the
    // locations whose pixels changed. A change of grid (a new set-up)
    // moves nothing: the picture as it stands is the new board's.
    QList<int> Show(QImage& picture, const ChipBoard& before, const ChipBoard& now);
    // The gap chip's image is no longer needed (the picture goes).
    void Clear() { ChipBuffer = QImage(); }

    // The grid: every chip's outline, inverted, on its first and last pixel
    // column and row; drawn again, it is gone.
    static void DrawGrid(QImage& picture, const ChipBoard& board);
    // The outline of the chip-size mode: chip 1's rectangle, one pixel
    // larger to the right and below than its grid outline.
    static void DrawFirstChipOutline(QImage& picture, const ChipBoard& board);
};
