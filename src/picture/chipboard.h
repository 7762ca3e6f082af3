#pragma once
#include "platform/core/history.h"
#include "platform/core/pixelops.h"
#include "platform/core/random.h"

#include <QImage>
#include <QList>
#include <array>
#include <cstdint>

using platform::RandomSource;

// Where a chip's image lies now, and where the next ApplyArrangement takes it.
struct TChip {
    std::int32_t Location = 0;
    std::int32_t Target = 0;
};

// A move on the board: what a press on the picture, or a key standing for
// one, asks of the game. Read from the board as it stands (pictureinput.h)
// before anything changes; plain data, so that a move can be kept and made
// again.
struct ChipPress {
    enum Kind {
        Nothing, // no legal move: the gap itself, too far away at level 2,
                 // off the grid
        Mess,    // the first press: the chips are rearranged at random
        OpenGap, // the second: the gap chip is taken out
        Move,    // the chip at Location goes into the gap
        Undo,    // the last move that stands is taken back
        Redo     // the last move taken back is made again
    };
    Kind kind = Nothing;
    int Location = 0;
    friend bool operator==(const ChipPress&, const ChipPress&) = default;
};

// What a press did to the game.
enum class PressResult {
    Ignored,   // nothing changed
    Messed,    // the chips were rearranged at random
    GapOpened, // the gap chip was taken out
    Moved,     // a chip went into the gap
    Solved,    // that move finished the picture; the gap chip is back
    Undone,    // a move was taken back: its chip is where it was
    Redone     // a move taken back was made again
};

// What a move changed, for the window to repaint exactly that.
struct ChipChange {
    PressResult Result = PressResult::Ignored;
    // The whole picture changed (the mess), or only the locations in Chips
    // (0 where fewer changed): the gap opened, or the chip moved and the new gap.
    bool Whole = false;
    std::array<int, 2> Chips{};
    // The score, and whether it changed (the caption shows it).
    bool ScoreChanged = false;
    std::int32_t Score = 0;
    // With ScoreChanged: no score is shown any more, the caption is the
    // picture's name again (the first move of a game taken back when the
    // caption showed none before it).
    bool NoScore = false;
    friend bool operator==(const ChipChange&, const ChipChange&) = default;
};

// The keyboard's cursor on the chips, during play only. It stays hidden
// until the player uses a key in play, and goes on a mouse press, so that
// the mouse player's view never changes. It is drawn over the picture,
// never into its pixels: chips carry their pixels when they move.
struct ChipCursor {
    bool Shown = false;
    int Location = 1;
    friend bool operator==(const ChipCursor&, const ChipCursor&) = default;
};

// A move as the history keeps it: the chip at From went into the gap at
// To. Under is the chip whose image showed through the gap's hatch before
// the move, so that taking the move back brings back the very same pixels.
struct ChipMove {
    int From = 0;
    int To = 0;
    int Under = 0;
    friend bool operator==(const ChipMove&, const ChipMove&) = default;
};

// One change of the chip size read from a chip-size drag: the new count of
// columns (or rows), already clamped; it may equal the count it replaces.
struct GridChange {
    bool Rows = false;
    std::int32_t Count = 0;
    friend bool operator==(const GridChange&, const GridChange&) = default;
};

// The Quirlo chip board. The picture itself is the board: chips move by
// copying pixels inside it, so every operation that moves a chip takes the
// picture. Locations and chip numbers run from 1 to GridCols * GridRows;
// entries past that keep whatever a larger grid left there and are never read.
class ChipBoard {
public:
    static constexpr int MaxChips = 100;
    static constexpr int MinGrid = 3;
    static constexpr int MaxGrid = 10;

    std::int32_t GridCols = 0;
    std::int32_t GridRows = 0;
    std::int32_t ChipWidth = 0;
    std::int32_t ChipHeight = 0;
    // 0 idle, 1 messed, 2 and more playing with PlayState - 2 moves made.
    std::int32_t PlayState = 0;
    std::int32_t GapChip = 0;
    // Index 0 is unused, so that chip k is Chips[k].
    std::array<TChip, MaxChips + 1> Chips{};
    std::array<platform::TRect, MaxChips + 1> ChipRects{};
    // The gap chip's image while a game is under way.
    QImage ChipBuffer;
    // Where the next change of the chip size is measured from; both 0: not set.
    std::int32_t DragAnchorX = 0;
    std::int32_t DragAnchorY = 0;
    // The score after the last move; it outlives the game for the caption.
    std::int32_t LastScore = 0;
    // Whether the caption shows LastScore, or the picture's name (after the
    // set-up and New Game, until the first move).
    bool ScoreShown = false;
    // The chip whose image shows through the hatch of the gap, during play.
    std::int32_t GapUnder = 0;
    // The moves of the game in play, to take back and make again. Every
    // start of a game begins a new one: the set-up (a new picture or grid),
    // New Game, the mess and the gap; the end of a game closes it.
    platform::History<ChipMove> Moves;
    ChipCursor Cursor;
    // The settings the rules read. At level 2 only the gap's eight
    // neighbours move; otherwise any chip jumps into the gap.
    bool Level2 = false;
    // In the chip-size mode a left press sizes the chips instead of playing,
    // and no move is made.
    bool ChipSizeMode = false;

    // n, the number of chips (0 before the first grid is set).
    int Count() const;
    int Score() const { return PlayState >= 2 ? PlayState - 2 : 0; }
    bool Playing() const { return PlayState >= 2; }
    // The level, the grid and full view are kept from the moment the gap is
    // taken out until the game ends.
    bool OptionsLocked() const { return Playing(); }

    // Cuts the picture into the grid in force and resets the play and the
    // cursor. The picture's pixels are not touched.
    void SetupBoard(const QImage& picture);
    // Chooses a random arrangement (Targets) and a gap chip with draws from
    // random; moves nothing. Re-seeding is the caller's.
    void RandomArrangement(const RandomSource& random);
    bool TargetTaken(int k) const;
    // Takes every chip to its Target by swapping two locations at a time.
    void ApplyArrangement(QImage& picture);
    int ChipAt(int L) const;
    bool IsSolved() const;

    // The location under picture point (x, y), or 0 in the strips right of
    // and below the grid or outside the picture.
    int LocationAt(int x, int y) const;
    int GapLocation() const;

    // Makes a move: messes the chips up (drawing from random), opens the
    // gap, or moves a chip into it. A move that finishes the picture draws
    // the gap chip back and ends the game (PlayState 0). Nothing, a move
    // that does not fit the play state, and any move in the chip-size mode
    // change nothing.
    // Undo and Redo take back and make again the chip moves of the game in
    // play, the score with them, whatever the level says now: they only
    // bring back boards this game has had. Outside play (before the gap is
    // out, after the game is over) and with nothing to take back or make
    // again they change nothing.
    ChipChange Apply(QImage& picture, const ChipPress& press, const RandomSource& random);
    // New Game: the gap chip's image back over the hatch and every chip
    // home. False (and nothing changed) when no game was started.
    bool PutBack(QImage& picture);

    // The chip-size drag. A drag starts without an anchor; its first
    // position becomes the anchor, and every later one is read into the
    // changes it makes, columns first, moving the anchors. Each change is
    // made by ChangeGrid, so that the window can take the old outline away
    // before and lay the new board after it.
    void StartChipSizeDrag();
    QList<GridChange> ChipSizeDragOver(int X, int Y);
    void ChangeGrid(const GridChange& change);

private:
    ChipChange move(QImage& picture, int L);
    ChipChange undo(QImage& picture);
    ChipChange redo(QImage& picture);
    void hatch(QImage& picture, int location);
    // What the caption showed when the gap was taken out, for the game's
    // first move taken back.
    bool shownBeforePlay_ = false;
    std::int32_t scoreBeforePlay_ = 0;
};
