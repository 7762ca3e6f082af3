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

// Up's rows are drawn from the one next to Front, which sits one pixel above
// Front's top edge, each further row on the top edge of the one before.
QPolygon CubeLayout::UpCell(int row, int column) const {
    const int C = CellSize, D = CellDepth;
    const int k = 2 - row; // rows away from Front
    const int y = OriginY - 1 - k * D;
    const int x0 = OriginX + column * C + k * D;
    return QPolygon(
        {QPoint(x0, y), QPoint(x0 + D, y - D), QPoint(x0 + D + C, y - D), QPoint(x0 + C, y)});
}

// Right's column 0 begins on Front's right edge, with no pixel between.
QPolygon CubeLayout::RightCell(int row, int column) const {
    const int C = CellSize, D = CellDepth;
    const int x0 = OriginX + 3 * C + column * D;
    const int y0 = OriginY + row * C - column * D;
    return QPolygon(
        {QPoint(x0, y0), QPoint(x0 + D, y0 - D), QPoint(x0 + D, y0 - D + C), QPoint(x0, y0 + C)});
}

QRect CubeLayout::FrontCell(int row, int column) const {
    return QRect(OriginX + column * CellSize, OriginY + row * CellSize, CellSize, CellSize);
}

int CubeLayout::FrontRowAt(int y) const {
    const int fromTop = y - OriginY;
    return fromTop < CellSize ? 0 : fromTop < 2 * CellSize ? 1 : 2;
}

int CubeLayout::FrontColumnAt(int x) const {
    const int fromLeft = x - OriginX;
    return fromLeft < CellSize ? 0 : fromLeft < 2 * CellSize ? 1 : 2;
}

QPolygon CubeLayout::CursorMark(const CubeCursor& cursor) const {
    const int C = CellSize;
    // Front's 3-pixel outline reaches one pixel outside it; keep one pixel of
    // background between the outline and the tip, and stay clear of the
    // regions beside the cube that begin D out.
    const int size = CellDepth - 5;
    if (!cursor.Shown || size < 2) return {};
    const int middle = cursor.Index * C + C / 2;
    if (cursor.Columns) {
        const QPoint tip(OriginX + middle, OriginY + 3 * C + 2);
        return QPolygon({tip, tip + QPoint(-size, size), tip + QPoint(size, size)});
    }
    const QPoint tip(OriginX - 3, OriginY + middle);
    return QPolygon({tip, tip + QPoint(-size, -size), tip + QPoint(-size, size)});
}

std::optional<CubeMove> CubeLayout::TurnAt(int x, int y) const {
    const int C = CellSize, D = CellDepth, ox = OriginX, oy = OriginY;
    if (y < oy - C - D && ox + C < x && x < ox + 4 * C) return CubeMove{CubeMove::TurnCubeUp};
    if (y > oy + 3 * C + D && ox < x && x < ox + 3 * C) return CubeMove{CubeMove::TurnCubeDown};
    if (x < ox - D && oy < y && y < oy + 3 * C) return CubeMove{CubeMove::TurnCubeLeft};
    if (x > ox + 4 * C + D && oy - C < y && y < oy + 2 * C)
        return CubeMove{CubeMove::TurnCubeRight};
    return std::nullopt;
}

// The hit tests below are written in CellSize and CellDepth as they stand
// (see the header): the drawing's outlines, a pixel wide, fall on the lines
// between bands.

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
