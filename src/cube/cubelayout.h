#pragma once

// Where the cube sits in the window and which part of it a point hits.
//
// The view is oblique: Front square-on, Up above it leaning right, Right
// beside it rising to the right. Everything scales with the smaller side of
// the client area, and the hit tests use exactly the same figures as the
// drawing, so a press always means what the player sees under the pointer.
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

    // The hexagonal outline of the drawn cube.
    bool InCube(int x, int y) const;
    bool InFront(int x, int y) const;
    // Bands of Up's stored rows (0 is the farthest from Front) and columns,
    // and of Right's rows and columns. They are meant for points inside
    // InCube and are unbounded where the outline ends.
    bool InUpRow(int r, int x, int y) const;
    bool InUpColumn(int c, int x, int y) const;
    bool InRightRow(int r, int x, int y) const;
    bool InRightColumn(int c, int x, int y) const;
};
