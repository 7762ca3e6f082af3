#pragma once
#include "platform/core/random.h"

#include <array>
#include <cstdint>
#include <functional>

// The colours of the 54 visible squares of a 3 by 3 by 3 cube.
//
// Each face holds nine cells, cell = 3 * row + column. Up, Front, Down and
// Back form one band over the top, down the front, under and up the back:
// a column passes from one of them to the next without reversal. Left and
// Right have row 0 at the top. Back is stored upside down (half a turn from
// how it looks from behind), so every face, seen from outside, turns
// clockwise with one and the same cell mapping.

// 0x00BBGGRR, red in the low byte.
using Colour = std::uint32_t;
using TFace = std::array<Colour, 9>;

constexpr Colour clYellow = 0x0000FFFF;
constexpr Colour clRed = 0x000000FF;
constexpr Colour clFuchsia = 0x00FF00FF;
constexpr Colour clWhite = 0x00FFFFFF;
constexpr Colour clLime = 0x0000FF00;
constexpr Colour clBlue = 0x00FF0000;

// Face transforms. Each reads its whole source before it writes, so source
// and destination may be the same face. Indexes are 0, 1 or 2 and are not
// checked.
void CopyFace(TFace source, TFace& destination);
void RotateFaceClockwise(TFace source, TFace& destination);
void RotateFaceAnticlockwise(TFace source, TFace& destination);
void CopyColumn(TFace& destination, TFace source, int c);
void CopyRow(TFace& destination, TFace source, int r);
// Row r of the destination takes the source's row 2 - r in reverse order:
// how a row of Left, Front or Right meets the upside-down Back.
void CopyRowHalfTurned(TFace& destination, TFace source, int r);

using platform::RandomSource;

// Seen from in front of Front.
enum class Rotation { Clockwise, Anticlockwise };

// One change of the cube as plain data: what a drag, a press or a key asks
// for, applied by CubeModel::Apply.
struct CubeMove {
    enum Kind {
        ColumnUp,
        ColumnDown,
        RowLeft,
        RowRight,
        LayerClockwise, // the layer parallel to Front at depth index
        LayerAnticlockwise,
        TurnCubeUp,
        TurnCubeDown,
        TurnCubeLeft,
        TurnCubeRight,
    };
    Kind kind;
    int index = 0; // column, row or depth 0..2; whole-cube turns leave it 0

    // A turn of the whole cube moves no layer against another: it is no move
    // of the game and is never counted.
    bool TurnsWholeCube() const { return kind >= TurnCubeUp; }
    // The move that puts back what this one did: the same layer or turn the
    // other way.
    CubeMove Reversed() const;
    friend bool operator==(const CubeMove&, const CubeMove&) = default;
};

// The random move set: the two directions of each of the nine layers, so
// every layer quarter turn is equally likely and none leaves the whole cube
// turned. In the order of the draw: a scramble from a given seed depends on
// it.
inline constexpr std::array<CubeMove, 18> RandomMoves = {{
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
}};

// One move of the random move set, with a single draw of
// random(RandomMoves.size()): the timer's move, read before it is made.
CubeMove PickRandomMove(const RandomSource& random);

class CubeModel {
public:
    // All cells are black until the first SetStartColours.
    TFace Up{};
    TFace Front{};
    TFace Down{};
    TFace Back{};
    TFace Left{};
    TFace Right{};
    // Work face of the moves; its contents mean nothing between moves.
    TFace Scratch{};

    // The solved cube. Scratch is left as it is.
    void SetStartColours();

    // Quarter turns of one layer, named as seen from in front of Front:
    // column c of Front goes up or down, row r of Front goes left or right.
    void ColumnUp(int c);
    void ColumnDown(int c);
    void RowLeft(int r);
    void RowRight(int r);

    // Quarter turns of the whole cube, named by where Front goes.
    void TurnCubeUp();
    void TurnCubeDown();
    void TurnCubeLeft();
    void TurnCubeRight();

    // The layer parallel to Front at depth k (0 holds Front, 2 holds Back).
    // It has no move of its own: the cube turns so that Right faces the
    // viewer, column k moves, and the cube turns back.
    void LayerTurn(int k, Rotation rotation);

    void Apply(CubeMove move);

    // Makes PickRandomMove's move and returns it.
    CubeMove RandomMove(const RandomSource& random);

    // The six faces alike; Scratch is left out, as it means nothing.
    friend bool operator==(const CubeModel& a, const CubeModel& b) {
        return a.Up == b.Up && a.Front == b.Front && a.Down == b.Down && a.Back == b.Back &&
               a.Left == b.Left && a.Right == b.Right;
    }

private:
    void CycleColumn(TFace& a, TFace& b, TFace& c, TFace& d, int col);
    void CycleRow(TFace& a, TFace& b, TFace& c, int r);
    void CycleFaces(TFace& a, TFace& b, TFace& c, TFace& d);
    void CycleSides(TFace& a, TFace& c);
    static void TurnClockwise(TFace& face);
    static void TurnAnticlockwise(TFace& face);
    static void TurnHalf(TFace& face);
};
