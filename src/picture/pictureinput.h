#pragma once
#include "picture/chipboard.h"

#include <QSize>
#include <QtCore/qnamespace.h>

// The reading of the player's presses. Each function only reads the board:
// the window hands what it returns to ChipBoard::Apply and draws.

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
