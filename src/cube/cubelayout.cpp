#include "cube/cubelayout.h"

#include <algorithm>

void CubeLayout::Recompute(int clientWidth, int clientHeight) {
    clientWidth = std::max(0, clientWidth);
    clientHeight = std::max(0, clientHeight);
    CellSize = std::min(clientWidth, clientHeight) / 8;
    CellDepth = CellSize / 3;
    DragThreshold = CellSize / 6;
    CornerSize = CellSize / 4;
    OriginX = clientWidth / 2 - 2 * CellSize;
    OriginY = clientHeight / 2 - CellSize;
}

// The bounds below are written in CellSize and CellDepth as they stand, so
// when CellSize is not a multiple of 3 a band may miss the drawn cells by a
// pixel, and the lines between bands belong to none (or, where CellSize mod 3
// is 2, to two Up rows at once).

bool CubeLayout::InCube(int x, int y) const {
    const int C = CellSize, ox = OriginX, oy = OriginY;
    return ox < x && x < ox + 4 * C && oy - C <= y && y <= oy + 3 * C && x - ox >= oy - y &&
           x - ox - 3 * C <= oy + 3 * C - y;
}

bool CubeLayout::InFront(int x, int y) const {
    const int C = CellSize, ox = OriginX, oy = OriginY;
    return ox < x && x < ox + 3 * C && oy < y && y < oy + 3 * C;
}

bool CubeLayout::InUpRow(int r, int x, int y) const {
    const int C = CellSize, D = CellDepth, oy = OriginY;
    const int u = x - OriginX - 3 * C;
    if (!(u < oy - y)) return false;
    switch (r) {
    case 0:
        return y < oy - 2 * D;
    case 1:
        return oy - C + D < y && y < oy - D;
    case 2:
        return oy - C + 2 * D < y && y < oy;
    default:
        return false;
    }
}

bool CubeLayout::InUpColumn(int c, int x, int y) const {
    const int C = CellSize, ox = OriginX, oy = OriginY;
    if (!(y < oy)) return false;
    switch (c) {
    case 0:
        return x - ox - C < oy - y;
    case 1:
        return x - ox - C > oy - y && x - ox - 2 * C < oy - y;
    case 2:
        return x - ox - 2 * C > oy - y && x - ox - 3 * C < oy - y;
    default:
        return false;
    }
}

bool CubeLayout::InRightRow(int r, int x, int y) const {
    const int C = CellSize, oy = OriginY;
    const int u = x - OriginX - 3 * C;
    if (!(x > OriginX + 3 * C)) return false;
    switch (r) {
    case 0:
        return oy - y < u && u < oy + C - y;
    case 1:
        return oy + C - y < u && u < oy + 2 * C - y;
    case 2:
        return u > oy + 2 * C - y;
    default:
        return false;
    }
}

bool CubeLayout::InRightColumn(int c, int x, int y) const {
    const int C = CellSize, D = CellDepth, ox = OriginX, oy = OriginY;
    const int u = x - ox - 3 * C;
    if (!(u > oy - y)) return false;
    switch (c) {
    case 0:
        return ox + 3 * C < x && x < ox + 3 * C + D;
    case 1:
        return ox + 3 * C + D < x && x < ox + 3 * C + 2 * D;
    case 2:
        return x > ox + 4 * C - D;
    default:
        return false;
    }
}
