#pragma once
#include "platform/random.h"

#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <optional>

// WENDLO's rules without any window: fifteen letter tiles and one gap on a
// 4 by 4 board. Cells are numbered 0..15 row by row from the top left.
constexpr int CellCount = 16;
constexpr int TileCount = 15;

// The letters the board starts with, tile k carrying letter k.
extern const char StartSlogan[TileCount + 1];

using platform::RandomSource;

// One move: the tile in cell From slides into the gap in cell To. A move
// read from a board is legal on that board as it stands.
struct TileSlide {
    int From = 0;
    int To = 0;
    friend bool operator==(const TileSlide&, const TileSlide&) = default;
};

// The state of the game: where each tile stands, its letter, the gap, the
// score and whether a slogan is being typed. Plain data, so that a board can
// be copied, compared and set up by hand.
struct WordBoard {
    // The cell each tile stands in. Every cell but GapCell holds exactly one
    // tile.
    int Tag[TileCount];
    // Each tile's letter; 0 is a tile without a letter.
    char32_t Letter[TileCount];
    // The arrangement PlaceTiles applies: tile k goes to StartCell[k], and
    // StartCell[15] is the gap. Left alone by moves.
    int StartCell[CellCount];
    // While typing a slogan, the cell that takes the next letter.
    int NextLetterCell = 0;
    int GapCell = 15;
    // Moves since the start or the last new game.
    int MoveCount = 0;
    bool SloganEntry = false;

    WordBoard();

    // The start position: the slogan in reading order, the gap bottom right.
    void Start();
    // Tile k to cell StartCell[k].
    void PlaceTiles();
    // Shuffles every tile and the gap with draws from random; ends slogan
    // entry and the score goes back to 0. Re-seeding is the caller's.
    void NewGame(const RandomSource& random);
    // The tile standing in cell c, or -1 for the gap and cells off the board.
    int TileAt(int cell) const;
    // Whether cell t is the left, right, upper or lower neighbour of the gap.
    bool NextToGap(int t) const;

    // The move a press on the tile in cell t makes: none during slogan entry
    // or when t is not beside the gap.
    std::optional<TileSlide> PressMove(int t) const;
    // The move a key makes: an arrow slides the tile on the far side of the
    // gap into it, the way the arrow points (Left takes the tile right of
    // the gap to the left). None for other keys, for arrows with Shift,
    // Ctrl, Alt or Meta, for an arrow with no tile on that side, and during
    // slogan entry.
    std::optional<TileSlide> KeyMove(int key, Qt::KeyboardModifiers modifiers) const;
    // Makes a move and counts it; a move that is not legal here changes
    // nothing and gives false.
    bool Apply(const TileSlide& move);
    // A press on cell t, read and made in one step; true when a tile moved.
    bool MoveFrom(int t);

    // Wipes every letter and starts typing a new slogan from cell 0.
    void BeginSlogan();
    // Whether a character may go onto a tile: everything but control codes.
    static bool IsAcceptedKey(char32_t key);
    // The character a key types, read from the key's text and modifiers, or
    // 0 when it types none a tile takes.
    static char32_t TypedCharacter(const QString& text, Qt::KeyboardModifiers modifiers);
    // A typed character. During slogan entry it goes onto the next tile,
    // a..z upper-cased. Returns the tile that took it, or -1.
    int TypeKey(char32_t key);
};
