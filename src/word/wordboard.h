#pragma once
#include "platform/core/random.h"
#include "word/wordsolver.h"

#include <QString>
#include <Qt>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// WENDLO's rules without any window: fifteen letter tiles and one gap on a
// 4 by 4 board. Cells are numbered 0..15 row by row from the top left.
constexpr int BoardSide = 4;
constexpr int CellCount = BoardSide * BoardSide;
constexpr int TileCount = CellCount - 1;
// The bottom-right cell: where the gap stands at the start, and the cell a
// slogan's last letter passes over when the gap is there.
constexpr int LastCell = CellCount - 1;

// The letters the board starts with, tile k carrying letter k.
extern const char StartSlogan[TileCount + 1];

using platform::RandomSource;

// The moves, each plain data that can be kept and made again.
//
// The tile in cell From slides into the gap in cell To. A move read from a
// board is legal on that board as it stands.
struct TileSlide {
    int From = 0;
    int To = 0;
    friend bool operator==(const TileSlide&, const TileSlide&) = default;
};
// A character typed during slogan entry.
struct TypeLetter {
    char32_t Key = 0;
    friend bool operator==(const TypeLetter&, const TypeLetter&) = default;
};
// Every letter wiped, and a new slogan typed from cell 0.
struct ClearSlogan {
    friend bool operator==(const ClearSlogan&, const ClearSlogan&) = default;
};
// A new game: tile k to StartCell[k], the gap to StartCell[TileCount]. The
// cells are drawn when the move is read (ReadShuffle), so making it again
// draws nothing.
struct Shuffle {
    std::array<int, CellCount> StartCell{};
    friend bool operator==(const Shuffle&, const Shuffle&) = default;
};
using WordMove = std::variant<TileSlide, TypeLetter, ClearSlogan, Shuffle>;

// What a move changed, for the window to bring up to date; empty when the
// move was not legal on the board. Tiles are listed in ascending order.
struct WordChange {
    std::vector<int> Moved;    // tiles now in another cell
    std::vector<int> Lettered; // tiles with another letter
    bool Gap = false;          // the gap is in another cell
    bool Score = false;        // MoveCount changed
    // Slogan entry began or ended, or the next letter goes to another cell.
    bool Entry = false;

    // Everything, for a window showing a board for the first time.
    static WordChange Everything();
    explicit operator bool() const {
        return !Moved.empty() || !Lettered.empty() || Gap || Score || Entry;
    }
    friend bool operator==(const WordChange&, const WordChange&) = default;
};

// Where the tiles and the gap stand, and the score: all that slides change.
// The letters and the slogan do not change between slides, so this is what
// taking a slide back must bring back.
struct WordPosition {
    std::array<int, TileCount> Tag{};
    int GapCell = LastCell;
    int MoveCount = 0;
    friend bool operator==(const WordPosition&, const WordPosition&) = default;
};

// The state of the game: where each tile stands, its letter, the gap, the
// score and whether a slogan is being typed. Plain data, so that a board can
// be copied, compared and set up by hand.
struct WordBoard {
    // The cell each tile stands in. Every cell but GapCell holds exactly one
    // tile. The one record of where the tiles are: a window shows it.
    int Tag[TileCount];
    // Each tile's letter; 0 is a tile without a letter.
    char32_t Letter[TileCount];
    // The arrangement PlaceTiles applies: tile k goes to StartCell[k], and
    // the entry after the tiles' (StartCell[TileCount]) is the gap.
    int StartCell[CellCount];
    // While typing a slogan, the cell that takes the next letter, unless
    // that is the gap (LetterCell).
    int NextLetterCell = 0;
    int GapCell = LastCell;
    // Moves since the start or the last new game.
    int MoveCount = 0;
    bool SloganEntry = false;
    // Where each tile and the gap stood when the slogan was written (the
    // start, or the last ChangeText): the slogan reads there, whatever
    // letters the tiles carry now.
    int SloganCell[CellCount];

    WordBoard();

    // The start position: the slogan in reading order, the gap bottom right.
    void Start();
    // Tile k to cell StartCell[k].
    void PlaceTiles();
    // The tile standing in cell c, or -1 for the gap and cells off the board.
    int TileAt(int cell) const;
    // Whether cell t is the left, right, upper or lower neighbour of the gap.
    bool NextToGap(int t) const;
    // The cell the next typed letter goes to: NextLetterCell, passing over
    // the gap. CellCount when the letters have run past the last cell.
    int LetterCell() const;

    // The board as a search sees it: each cell's caption class, -1 for the
    // gap. Tiles with the same caption are one class, tiles without a
    // letter one more.
    SlidePosition Position() const;
    // The arrangement the slogan was written in, in the same classes: what
    // the board reads once the player has slid it back.
    SlidePosition SloganGoal() const;

    // Reading input into moves.
    //
    // The move a press on the tile in cell t makes: none during slogan entry
    // or when t is not beside the gap.
    std::optional<TileSlide> PressMove(int t) const;
    // The move a key makes: an arrow slides the tile on the far side of the
    // gap into it, the way the arrow points (Left takes the tile right of
    // the gap to the left). None for other keys, for arrows with Shift,
    // Ctrl, Alt or Meta, for an arrow with no tile on that side, and during
    // slogan entry.
    std::optional<TileSlide> KeyMove(int key, Qt::KeyboardModifiers modifiers) const;
    // A new game's arrangement, every tile and the gap drawn from random.
    // Re-seeding is the caller's.
    static Shuffle ReadShuffle(const RandomSource& random);
    // Whether a character may go onto a tile: everything but control codes.
    static bool IsAcceptedKey(char32_t key);
    // The character a key types, read from the key's text and modifiers, or
    // 0 when it types none a tile takes.
    static char32_t TypedCharacter(const QString& text, Qt::KeyboardModifiers modifiers);

    // Makes a move; every rule of the game is here. A slide is counted,
    // outside slogan entry; a typed letter goes onto the tile in LetterCell,
    // a..z upper-cased; a shuffle ends slogan entry and the score goes back
    // to 0. A move that is not legal here changes nothing and reports
    // nothing.
    WordChange Apply(const WordMove& move);

    // The tiles, the gap and the score as they stand.
    WordPosition Where() const;
    // Puts the tiles, the gap and the score where position has them (one
    // this board stood at: the letters stay as they are), and reports what
    // changed.
    WordChange PutAt(const WordPosition& position);

private:
    // The tile in cell from into the gap in cell to, uncounted; false when
    // that is not a slide on this board.
    bool Slide(int from, int to);
    void Make(const TileSlide& move);
    void Make(const TypeLetter& move);
    void Make(const ClearSlogan& move);
    void Make(const Shuffle& move);
    // What changed since the board was before, read off the two boards, so
    // that the report cannot miss what a rule touched.
    WordChange ChangeSince(const WordBoard& before) const;
};
