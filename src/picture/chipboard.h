#pragma once
#include "platform/pixelops.h"

#include <QImage>
#include <array>
#include <cstdint>

// Where a chip's image lies now, and where the next ApplyArrangement takes it.
struct TChip {
    std::int32_t Location = 0;
    std::int32_t Target = 0;
};

// What a press on the picture did to the game.
enum class PressResult {
    Ignored,   // no legal move: the gap itself, too far away at level 2, off the grid
    Messed,    // the chips were rearranged at random
    GapOpened, // the gap chip was taken out
    Moved,     // a chip went into the gap
    Solved     // that move finished the picture; the gap chip is back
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
    std::int32_t GapCol = 0;
    std::int32_t GapRow = 0;
    // The score after the last move; it outlives the game for the caption.
    std::int32_t LastScore = 0;
    // Index 0 is unused, so that chip k is Chips[k].
    std::array<TChip, MaxChips + 1> Chips{};
    std::array<platform::TRect, MaxChips + 1> ChipRects{};
    // The gap chip's image while a game is under way.
    QImage ChipBuffer;

    // n, the number of chips (0 before the first grid is set).
    int Count() const;
    int Score() const { return PlayState >= 2 ? PlayState - 2 : 0; }
    bool Playing() const { return PlayState >= 2; }

    // Cuts the picture into the grid in force and resets the play. The
    // picture's pixels are not touched.
    void SetupBoard(const QImage& picture);
    // Chooses a random arrangement (Targets) and a gap chip; moves nothing.
    void RandomArrangement();
    bool TargetTaken(int k) const;
    // Takes every chip to its Target by swapping two locations at a time.
    void ApplyArrangement(QImage& picture);
    int ChipAt(int L) const;
    bool IsSolved() const;

    // The location under picture point (x, y), or 0 in the strips right of
    // and below the grid or outside the picture.
    int LocationAt(int x, int y) const;
    int GapLocation() const;

    // A left press at (x, y): messes the chips up, opens the gap or moves a
    // chip into it, as the play state says. A move that finishes the picture
    // draws the gap chip back and ends the game (PlayState 0).
    PressResult Press(QImage& picture, int x, int y, bool level2);
    // New Game: the gap chip's image back over the hatch and every chip
    // home. False (and nothing changed) when no game was started.
    bool PutBack(QImage& picture);

private:
    void takeOutGap(QImage& picture);
    PressResult move(QImage& picture, int x, int y, bool level2);
    void hatch(QImage& picture, int location);
};
