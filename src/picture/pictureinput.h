#pragma once
#include "picture/chipboard.h"

#include <QList>
#include <QSize>
#include <QtCore/qnamespace.h>

// The reading of the player's input. Each function only reads the board:
// a move goes to ChipBoard::Apply, what only the window does stays with it.

// The keyboard's cursor on the chips, during play only. It stays hidden
// until the player uses a key in play, and goes on a mouse press, so that
// the mouse player's view never changes. It is drawn over the picture,
// never into its pixels: chips carry their pixels when they move.
struct ChipCursor {
    bool Shown = false;
    int Location = 1;
    friend bool operator==(const ChipCursor&, const ChipCursor&) = default;
};

// A chip-size drag as the window follows it. A drag starts without an
// anchor; its first position becomes the anchor, and every later one is
// read into the changes it makes, columns first, moving the anchors.
struct ChipSizeDrag {
    // Where the next change of the chip size is measured from; both 0: not set.
    std::int32_t DragAnchorX = 0;
    std::int32_t DragAnchorY = 0;

    void Start() { DragAnchorX = DragAnchorY = 0; }
    // The changes a drag to (X, Y) over the board makes; each one is made
    // through ChipBoard::Apply (ChangeGrid), so that the window can take the
    // old outline away before and lay the new board after it.
    QList<GridChange> Over(const ChipBoard& board, int X, int Y);
};

// Whether a picture of this size can be played at all.
bool PlayableSize(QSize picture);

// What a press or a key asks for: a move on the board, or one of the
// window's own actions.
struct PictureInput {
    enum Kind {
        None,         // nothing at all
        Play,         // press, a move for the board
        TooSmall,     // the picture cannot be played: the player is told so
        Popup,        // the window's menu
        ChipSizeDrag, // a chip-size drag begins
        ChipSize,     // the chip size changes by one step (grid)
        EndChipSize   // the chip-size mode ends, as at a drag's end
    };
    Kind kind = None;
    ChipPress press = {};
    GridChange grid = {};
    friend bool operator==(const PictureInput&, const PictureInput&) = default;
};

// What a press of button at picture point (x, y) asks for. In the
// chip-size mode the left button begins a chip-size drag. Otherwise every
// button on a picture too small to play is TooSmall; the right button opens
// the popup, the middle does nothing; the left messes the chips up, opens
// the gap or moves the chip pressed, as the play state says. A press in the
// strips beside the grid lies on no chip and does nothing.
PictureInput ReadPress(const ChipBoard& board, QSize picture, Qt::MouseButton button, int x, int y);

// Whether a hint has a move to look for: only in play, outside the
// chip-size mode, on a board that is not the picture already (the gap
// chip's own place hatched over a whole picture).
bool HintWanted(const ChipBoard& board);

// The move a left press on location L makes during play: none on the gap,
// and at level 2 none farther from the gap than its eight neighbours.
ChipPress ReadMove(const ChipBoard& board, int L);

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
// In the chip-size mode the arrows size the chips one step at a time by the
// drag's rule (Right and Down make them wider and taller, so fewer fit), and
// Enter ends the mode; no other key is the game's there (Esc opens the popup
// menu, as it does everywhere).
struct ChipKey {
    bool used = false;       // one of the game's keys; any other goes on
    ChipCursor cursor;       // the cursor after the key
    PictureInput input = {}; // what the key presses, if anything
};
ChipKey ReadKey(const ChipBoard& board, const ChipCursor& cursor, QSize picture, int key,
                Qt::KeyboardModifiers modifiers);
