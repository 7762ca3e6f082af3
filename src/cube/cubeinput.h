#pragma once
#include "cube/cubelayout.h"
#include "cube/cubemodel.h"

#include <QList>
#include <QtCore/qnamespace.h>

// The reading of the player's input into moves. Each function only reads:
// the window hands what it returns to CubeGame::Apply.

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

// What a key does with the cursor where it is:
// - an arrow moves the cursor across its line (Up and Down between rows,
//   Left and Right between columns), stopping at the edge;
// - Space switches between rows and columns, keeping the index;
// - Shift with an arrow along the line moves that layer of Front: a row
//   left or right, a column up or down, as a drag on Front does;
// - Ctrl with an arrow turns the whole cube as a press beside it does
//   (Ctrl+Up as a press above it) and needs no cursor.
// While the cursor is hidden, the cursor keys only show it where it is, so
// nothing moves that the player has not seen chosen.
struct CubeKey {
    bool used = false; // one of the cube's keys; any other goes on
    CubeCursor cursor; // the cursor after the key
    QList<CubeMove> moves = {};
};
CubeKey ReadKey(const CubeCursor& cursor, int key, Qt::KeyboardModifiers modifiers);
