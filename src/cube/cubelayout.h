#pragma once
#include "cube/cubemodel.h"

#include <QPolygon>
#include <QRect>
#include <optional>

// The keyboard's cursor: one row or one column of Front. It is hidden until
// the player first uses a cursor key, so the mouse player's picture never
// changes, and it starts on the middle row.
struct CubeCursor {
    bool Shown = false;
    bool Columns = false; // on a column of Front, else on a row
    int Index = 1;        // 0..2, from the top or from the left
    friend bool operator==(const CubeCursor&, const CubeCursor&) = default;
};

// Where the cube sits in the window: the one place that knows the view's
// geometry. The drawing takes its cells and the cursor's mark from here, and
// the reading of input its hit tests and the regions beside the cube.
//
// The view is oblique: Front square-on, Up above it leaning right, Right
// beside it rising to the right. Everything scales with the smaller side of
// the client area.
class CubeLayout {
public:
    // All 0 until the window first has a size.
    int CellSize = 0;      // side of one Front cell
    int CellDepth = 0;     // height of an Up row, width of a Right column
    int DragThreshold = 0; // least movement across a band that counts
    int CornerSize = 0;    // size of the ellipse that rounds a Front cell
    int OriginX = 0;       // left edge of Front
    int OriginY = 0;       // top edge of Front

    void Recompute(int clientWidth, int clientHeight);

    // The drawn cells. A Front cell as the pixels it owns: its left and top
    // edges are its own, its right and bottom ones its neighbours'. Up's
    // stored row 0 is the farthest from Front; an Up or Right cell is the
    // parallelogram whose corners are drawn, outline included.
    QRect FrontCell(int row, int column) const;
    QPolygon UpCell(int row, int column) const;
    QPolygon RightCell(int row, int column) const;

    // The keyboard cursor's mark: an arrowhead beside Front pointing at the
    // chosen row from the left or at the chosen column from below, in the
    // strip beside the outline where no press does anything. Empty while the
    // cursor is hidden or the window is too small to keep it clear of the
    // cube.
    QPolygon CursorMark(const CubeCursor& cursor) const;

    // The hexagonal outline of the drawn cube.
    bool InCube(int x, int y) const;
    bool InFront(int x, int y) const;
    // Front's row and column at a point of InFront.
    int FrontRowAt(int y) const;
    int FrontColumnAt(int x) const;
    // Bands of Up's stored rows and columns, and of Right's rows and
    // columns. They are meant for points inside InCube and are unbounded
    // where the outline ends. Their bounds are stated in CellSize and
    // CellDepth, not read off the cells, so at some sizes a pixel next to a
    // drawn line lies in no band (at the design size x = 227, in Right's far
    // column) and a line between two Up rows may lie in both. A pixel painted
    // in one cell's colour never lies in another cell's band.
    bool InUpRow(int r, int x, int y) const;
    bool InUpColumn(int c, int x, int y) const;
    bool InRightRow(int r, int x, int y) const;
    bool InRightColumn(int c, int x, int y) const;

    // The whole-cube turn that a press at (x, y) beside the cube makes: one
    // region faces each side of the outline, is as long as that side and
    // keeps more than CellDepth away from it.
    std::optional<CubeMove> TurnAt(int x, int y) const;
};
