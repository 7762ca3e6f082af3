#pragma once
#include "platform/core/pixelops.h"
#include "platform/core/random.h"

#include <QSize>
#include <array>
#include <cstdint>

using platform::RandomSource;

// Where a chip's image lies now, and where the next ApplyArrangement takes it.
struct TChip {
    std::int32_t Location = 0;
    std::int32_t Target = 0;
    friend bool operator==(const TChip&, const TChip&) = default;
};

// One change of the chip size read from a chip-size drag or its keys: the
// new count of columns (or rows), already clamped; it may equal the count
// it replaces.
struct GridChange {
    bool Rows = false;
    std::int32_t Count = 0;
    friend bool operator==(const GridChange&, const GridChange&) = default;
};

// What the player asks of the game: a press on the picture, or a key
// standing for one, read from the board as it stands (pictureinput.h)
// before anything changes, or a menu choice that changes the board. Plain
// data, so that a move can be kept and made again.
struct ChipPress {
    enum Kind {
        Nothing,        // no legal move: the gap itself, too far away at level 2,
                        // off the grid
        Mess,           // the first press: the chips are rearranged at random
        OpenGap,        // the second: the gap chip is taken out
        Move,           // the chip at Location goes into the gap
        NewGame,        // every chip home, the game ended
        Setup,          // the grid laid afresh over a picture of the size Picture,
                        // Cols by Rows (0 keeps the count in force)
        ChangeGrid,     // the count Grid says, then the grid laid afresh over Picture
        SetLevel,       // level 2 when On, level-1 rules otherwise
        SetChipSizeMode // the chip-size mode on or off (On)
    };
    Kind kind = Nothing;
    int Location = 0;
    GridChange Grid = {};
    std::int32_t Cols = 0;
    std::int32_t Rows = 0;
    QSize Picture = {};
    bool On = false;
    friend bool operator==(const ChipPress&, const ChipPress&) = default;
};

// What a press did to the game.
enum class PressResult {
    Ignored,   // nothing changed
    Messed,    // the chips were rearranged at random
    GapOpened, // the gap chip was taken out
    Moved,     // a chip went into the gap
    Solved,    // that move finished the picture; the gap chip is back
    PutBack,   // New Game: the gap chip back and every chip home
    SetUp,     // the grid was laid afresh; the picture as it is counts as whole
    Settings   // the level or the chip-size mode changed; no chip moved
};

// What a move changed, beside the board itself.
struct ChipChange {
    PressResult Result = PressResult::Ignored;
    // The score, and whether it changed (the caption shows it).
    bool ScoreChanged = false;
    std::int32_t Score = 0;
    friend bool operator==(const ChipChange&, const ChipChange&) = default;
};

// Where the chips are and how far the game has come: what a move changes
// and what taking it back brings back. The grid and the settings are not
// part of it; every change of the grid starts afresh.
struct ChipPlay {
    static constexpr int MaxChips = 100;

    // 0 idle, 1 messed, 2 and more playing with PlayState - 2 moves made.
    std::int32_t PlayState = 0;
    std::int32_t GapChip = 0;
    // During play, the chip whose image shows through the hatch of the
    // gap: the gap chip itself right after it is taken out, afterwards the
    // chip that last left the gap's place.
    std::int32_t GapUnder = 0;
    // Index 0 is unused, so that chip k is Chips[k].
    std::array<TChip, MaxChips + 1> Chips{};
    friend bool operator==(const ChipPlay&, const ChipPlay&) = default;
};

// The Quirlo chip board, plain data: the chips, the play, the grid and the
// settings the rules read. It holds no pixels; the window's canvas
// (chipcanvas.h) draws each change it reports. Locations and chip numbers
// run from 1 to GridCols * GridRows; entries past that keep whatever a
// larger grid left there and are never read.
class ChipBoard : public ChipPlay {
public:
    static constexpr int MinGrid = 3;
    static constexpr int MaxGrid = 10;

    std::int32_t GridCols = 0;
    std::int32_t GridRows = 0;
    std::int32_t ChipWidth = 0;
    std::int32_t ChipHeight = 0;
    std::array<platform::TRect, MaxChips + 1> ChipRects{};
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
    const ChipPlay& Play() const { return *this; }

    // Cuts a picture of this size into the grid in force and resets the
    // play.
    void SetupBoard(QSize picture);
    // Chooses a random arrangement (Targets) and a gap chip with draws from
    // random; moves nothing. Re-seeding is the caller's.
    void RandomArrangement(const RandomSource& random);
    bool TargetTaken(int k) const;
    // Takes every chip to its Target, as swapping two locations at a time.
    void ApplyArrangement();
    // The chip at location L, or 0 where none lies (L outside the grid).
    int ChipAt(int L) const;
    bool IsSolved() const;

    // The location under picture point (x, y), or 0 in the strips right of
    // and below the grid or outside the picture.
    int LocationAt(int x, int y) const;
    int GapLocation() const;

    // Makes a move: messes the chips up (drawing from random), opens the
    // gap, moves a chip into it, puts every chip back (New Game), lays the
    // grid afresh or changes a setting. A move that finishes the picture
    // ends the game (PlayState 0). Nothing, a move that does not fit the
    // play state, and any play in the chip-size mode change nothing.
    ChipChange Apply(const ChipPress& press, const RandomSource& random);

    // Puts the game at a position it had on this grid. False, and nothing
    // changed, when the position does not fit the grid (every location
    // holding one chip, the play state and the gap within range).
    bool Resume(const ChipPlay& play);

private:
    ChipChange move(int L);
    bool putBack();
};
