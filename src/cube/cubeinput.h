#pragma once
#include "cube/cubelayout.h"
#include "cube/cubemodel.h"

#include <QList>

// The reading of the player's input into moves. Each function only reads:
// the window applies what it returns, counts and draws.

// What a press on the cube's paint box does: on the cube it begins a drag,
// in one of the four regions beside the cube it turns the whole cube (the
// turn is in `turn`), anywhere else nothing.
struct CubePress {
    enum Kind { Nothing, BeginDrag, Turn };
    Kind kind = Nothing;
    CubeMove turn{CubeMove::TurnCubeUp};
};
CubePress ReadPress(const CubeLayout& layout, int x, int y);

// The moves of a drag from (startX, startY) to (x, y), in the order they are
// made; each counts as one move of the game, however many steps it takes.
// One drag may make two moves, or none. A drag that begins or ends off the
// cube's outline makes none.
QList<CubeMove> ReadDrop(const CubeLayout& layout, int startX, int startY, int x, int y);
