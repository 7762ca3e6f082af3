#include "cube/cubemodel.h"

void CopyFace(TFace source, TFace& destination) {
    destination = source;
}

void RotateFaceClockwise(TFace source, TFace& destination) {
    // (r, c) := source (2 - c, r)
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            destination[3 * r + c] = source[3 * (2 - c) + r];
}

void RotateFaceAnticlockwise(TFace source, TFace& destination) {
    // (r, c) := source (c, 2 - r)
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            destination[3 * r + c] = source[3 * c + (2 - r)];
}

void CopyColumn(TFace& destination, TFace source, int c) {
    for (int r = 0; r < 3; ++r)
        destination[3 * r + c] = source[3 * r + c];
}

void CopyRow(TFace& destination, TFace source, int r) {
    for (int k = 0; k < 3; ++k)
        destination[3 * r + k] = source[3 * r + k];
}

void CopyRowHalfTurned(TFace& destination, TFace source, int r) {
    for (int k = 0; k < 3; ++k)
        destination[3 * r + k] = source[3 * (2 - r) + (2 - k)];
}

void CubeModel::SetStartColours() {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int i = 3 * r + c;
            Up[i] = clYellow;
            Front[i] = clRed;
            Down[i] = clFuchsia;
            Back[i] = clWhite;
            Left[i] = clLime;
            Right[i] = clBlue;
        }
}

// A face turns in place through a temporary face.
void CubeModel::TurnClockwise(TFace& face) {
    TFace turned;
    RotateFaceClockwise(face, turned);
    CopyFace(turned, face);
}

void CubeModel::TurnAnticlockwise(TFace& face) {
    TFace turned;
    RotateFaceAnticlockwise(face, turned);
    CopyFace(turned, face);
}

void CubeModel::TurnHalf(TFace& face) {
    TurnAnticlockwise(face);
    TurnAnticlockwise(face);
}

// Each move carries four faces' cells one step around a band, the first
// face taking the second's, the last taking what the first had (kept in
// Scratch), and turns a face that lies wholly in the layer.

// Column col of four faces that meet without reversal: Up, Front, Down and
// Back in either order.
void CubeModel::CycleColumn(TFace& a, TFace& b, TFace& c, TFace& d, int col) {
    CopyFace(a, Scratch);
    CopyColumn(a, b, col);
    CopyColumn(b, c, col);
    CopyColumn(c, d, col);
    CopyColumn(d, Scratch, col);
}

// Row r of the band around the sides: a takes b's row and b takes c's; c
// and Back meet upside down, so Back's row 2 - r is half-turned on its way
// to c and from a.
void CubeModel::CycleRow(TFace& a, TFace& b, TFace& c, int r) {
    CopyFace(a, Scratch);
    CopyRow(a, b, r);
    CopyRow(b, c, r);
    CopyRowHalfTurned(c, Back, r);
    CopyRowHalfTurned(Back, Scratch, 2 - r);
}

void CubeModel::CycleFaces(TFace& a, TFace& b, TFace& c, TFace& d) {
    CopyFace(a, Scratch);
    CopyFace(b, a);
    CopyFace(c, b);
    CopyFace(d, c);
    CopyFace(Scratch, d);
}

// The whole band around the sides: a takes Front, Front takes c, and c and
// Back, stored upside down, are half-turned as they pass.
void CubeModel::CycleSides(TFace& a, TFace& c) {
    CopyFace(a, Scratch);
    CopyFace(Front, a);
    CopyFace(c, Front);
    CopyFace(Back, c);
    TurnHalf(c);
    CopyFace(Scratch, Back);
    TurnHalf(Back);
}

void CubeModel::ColumnUp(int c) {
    CycleColumn(Up, Front, Down, Back, c);
    if (c == 0)
        TurnAnticlockwise(Left);
    else if (c == 2)
        TurnClockwise(Right);
}

void CubeModel::ColumnDown(int c) {
    CycleColumn(Back, Down, Front, Up, c);
    if (c == 0)
        TurnClockwise(Left);
    else if (c == 2)
        TurnAnticlockwise(Right);
}

void CubeModel::RowLeft(int r) {
    CycleRow(Left, Front, Right, r);
    if (r == 0)
        TurnClockwise(Up);
    else if (r == 2)
        TurnAnticlockwise(Down);
}

void CubeModel::RowRight(int r) {
    CycleRow(Right, Front, Left, r);
    if (r == 0)
        TurnAnticlockwise(Up);
    else if (r == 2)
        TurnClockwise(Down);
}

void CubeModel::TurnCubeUp() {
    CycleFaces(Up, Front, Down, Back);
    TurnAnticlockwise(Left);
    TurnClockwise(Right);
}

void CubeModel::TurnCubeDown() {
    CycleFaces(Back, Down, Front, Up);
    TurnClockwise(Left);
    TurnAnticlockwise(Right);
}

void CubeModel::TurnCubeLeft() {
    CycleSides(Left, Right);
    TurnClockwise(Up);
    TurnAnticlockwise(Down);
}

void CubeModel::TurnCubeRight() {
    CycleSides(Right, Left);
    TurnAnticlockwise(Up);
    TurnClockwise(Down);
}

void CubeModel::LayerTurn(int k, Rotation rotation) {
    TurnCubeLeft();
    if (rotation == Rotation::Clockwise)
        ColumnDown(k);
    else
        ColumnUp(k);
    TurnCubeRight();
}

void CubeModel::Apply(CubeMove move) {
    const int i = move.index;
    switch (move.kind) {
    case CubeMove::ColumnUp:
        return ColumnUp(i);
    case CubeMove::ColumnDown:
        return ColumnDown(i);
    case CubeMove::RowLeft:
        return RowLeft(i);
    case CubeMove::RowRight:
        return RowRight(i);
    case CubeMove::LayerClockwise:
        return LayerTurn(i, Rotation::Clockwise);
    case CubeMove::LayerAnticlockwise:
        return LayerTurn(i, Rotation::Anticlockwise);
    case CubeMove::TurnCubeUp:
        return TurnCubeUp();
    case CubeMove::TurnCubeDown:
        return TurnCubeDown();
    case CubeMove::TurnCubeLeft:
        return TurnCubeLeft();
    case CubeMove::TurnCubeRight:
        return TurnCubeRight();
    }
}

CubeMove CubeMove::Reversed() const {
    // The opposite of each kind, in the order of the kinds.
    static constexpr Kind opposite[] = {
        ColumnDown,     ColumnUp,     RowRight,   RowLeft,       LayerAnticlockwise,
        LayerClockwise, TurnCubeDown, TurnCubeUp, TurnCubeRight, TurnCubeLeft,
    };
    return {opposite[kind], index};
}

CubeMove PickRandomMove(const RandomSource& random) {
    return RandomMoves[random(std::int32_t(RandomMoves.size()))];
}

CubeMove CubeModel::RandomMove(const RandomSource& random) {
    const CubeMove move = PickRandomMove(random);
    Apply(move);
    return move;
}
