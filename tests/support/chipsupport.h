#pragma once
// Where a test presses to hit a chip: the middle of its rectangle, so that
// the grid's edges and strips never decide which chip it is.
#include "picture/chipboard.h"

#include <QPoint>

inline QPoint Centre(const ChipBoard& board, int location) {
    const platform::TRect& r = board.ChipRects[location];
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}
