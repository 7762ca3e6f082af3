#pragma once
#include "picture/chipboard.h"

#include <QSize>
#include <QtCore/qnamespace.h>

// The reading of the player's input into presses. Each function only reads
// the board: the window hands what it returns to ChipBoard::Apply and draws.

// Whether a picture of this size can be played at all.
bool PlayableSize(QSize picture);

// What a press of button at picture point (x, y) asks for. Every button on
// a picture too small to play is TooSmall; the right button opens the popup,
// the middle does nothing; the left messes the chips up, opens the gap or
// moves the chip pressed, as the play state says. A press in the strips
// beside the grid lies on no chip and does nothing.
ChipPress ReadPress(const ChipBoard& board, QSize picture, Qt::MouseButton button, int x, int y,
                    bool level2);

// The move a left press on location L makes during play: none on the gap,
// and at level 2 none farther from the gap than its eight neighbours.
ChipPress ReadMove(const ChipBoard& board, int L, bool level2);

// What a key does. Keys take no part before play beyond Space and Enter,
// which do what the first and second left press do (opening the gap by key
// also shows the cursor on it). During play:
// - while the cursor is hidden, Space, Enter and the arrows only show it, on
//   the gap, so nothing moves that the player has not seen chosen;
// - the arrows move the cursor one chip, stopping at the grid's edge;
// - Space or Enter presses the chip under the cursor, as a left press there
//   does at the level in force.
// The arrows never move chips themselves, at either level. Keys with Shift,
// Ctrl, Alt or Meta are not the game's.
struct ChipKey {
    bool used = false;    // one of the game's keys; any other goes on
    ChipCursor cursor;    // the cursor after the key
    ChipPress press = {}; // what the key presses, if anything
};
ChipKey ReadKey(const ChipBoard& board, QSize picture, int key, Qt::KeyboardModifiers modifiers,
                bool level2);
