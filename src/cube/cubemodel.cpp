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

void CubeModel::ColumnUp(int c) {
    CopyFace(Up, Scratch);
    CopyColumn(Up, Front, c);
    CopyColumn(Front, Down, c);
    CopyColumn(Down, Back, c);
    CopyColumn(Back, Scratch, c);
    if (c == 0)
        TurnAnticlockwise(Left);
    else if (c == 2)
        TurnClockwise(Right);
}

void CubeModel::ColumnDown(int c) {
    CopyFace(Back, Scratch);
    CopyColumn(Back, Down, c);
    CopyColumn(Down, Front, c);
    CopyColumn(Front, Up, c);
    CopyColumn(Up, Scratch, c);
    if (c == 0)
        TurnClockwise(Left);
    else if (c == 2)
        TurnAnticlockwise(Right);
}

void CubeModel::RowLeft(int r) {
    CopyFace(Left, Scratch);
    CopyRow(Left, Front, r);
    CopyRow(Front, Right, r);
    CopyRowHalfTurned(Right, Back, r);
    CopyRowHalfTurned(Back, Scratch, 2 - r);
    if (r == 0)
        TurnClockwise(Up);
    else if (r == 2)
        TurnAnticlockwise(Down);
}

void CubeModel::RowRight(int r) {
    CopyFace(Right, Scratch);
    CopyRow(Right, Front, r);
    CopyRow(Front, Left, r);
    CopyRowHalfTurned(Left, Back, r);
    CopyRowHalfTurned(Back, Scratch, 2 - r);
    if (r == 0)
        TurnAnticlockwise(Up);
    else if (r == 2)
        TurnClockwise(Down);
}

void CubeModel::TurnCubeUp() {
    CopyFace(Up, Scratch);
    CopyFace(Front, Up);
    CopyFace(Down, Front);
    CopyFace(Back, Down);
    CopyFace(Scratch, Back);
    TurnAnticlockwise(Left);
    TurnClockwise(Right);
}

void CubeModel::TurnCubeDown() {
    CopyFace(Back, Scratch);
    CopyFace(Down, Back);
    CopyFace(Front, Down);
    CopyFace(Up, Front);
    CopyFace(Scratch, Up);
    TurnClockwise(Left);
    TurnAnticlockwise(Right);
}

// Back is stored upside down, so it is half-turned on its way to and from
// the sides.
void CubeModel::TurnCubeLeft() {
    CopyFace(Left, Scratch);
    CopyFace(Front, Left);
    CopyFace(Right, Front);
    CopyFace(Back, Right);
    TurnHalf(Right);
    CopyFace(Scratch, Back);
    TurnHalf(Back);
    TurnClockwise(Up);
    TurnAnticlockwise(Down);
}

void CubeModel::TurnCubeRight() {
    CopyFace(Right, Scratch);
    CopyFace(Front, Right);
    CopyFace(Left, Front);
    CopyFace(Back, Left);
    TurnHalf(Left);
    CopyFace(Scratch, Back);
    TurnHalf(Back);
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

namespace {

// The two directions of each of the nine layers, in the order of the draw;
// a scramble from a given seed depends on this order.
constexpr CubeMove RandomMoves[18] = {
    {CubeMove::LayerClockwise, 0},
    {CubeMove::LayerClockwise, 1},
    {CubeMove::LayerClockwise, 2},
    {CubeMove::LayerAnticlockwise, 0},
    {CubeMove::LayerAnticlockwise, 1},
    {CubeMove::LayerAnticlockwise, 2},
    {CubeMove::ColumnUp, 0},
    {CubeMove::ColumnDown, 0},
    {CubeMove::ColumnUp, 1},
    {CubeMove::ColumnDown, 1},
    {CubeMove::ColumnUp, 2},
    {CubeMove::ColumnDown, 2},
    {CubeMove::RowLeft, 0},
    {CubeMove::RowRight, 0},
    {CubeMove::RowLeft, 1},
    {CubeMove::RowRight, 1},
    {CubeMove::RowLeft, 2},
    {CubeMove::RowRight, 2},
};

} // namespace

CubeMove CubeModel::RandomMove(const RandomSource& random) {
    const CubeMove move = RandomMoves[random(18)];
    Apply(move);
    return move;
}
