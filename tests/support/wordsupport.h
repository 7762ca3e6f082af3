#pragma once
// WENDLO's moves read and made in one step, as the window reads and makes
// them, for the tests of the board and of the solver.
#include "platform/core/random.h"
#include "word/wordboard.h"

#include <optional>

namespace wordtest {

// A press on cell t; true when a tile moved.
inline bool MoveFrom(WordBoard& b, int t) {
    const std::optional<TileSlide> move = b.PressMove(t);
    return move && b.Apply(*move);
}

inline void NewGame(WordBoard& b, const platform::RandomSource& random) {
    b.Apply(WordBoard::ReadShuffle(random));
}

inline void BeginSlogan(WordBoard& b) {
    b.Apply(ClearSlogan{});
}

// The tile that took the character, or -1: every tile is blank when a
// slogan begins, and nothing types a blank.
inline int TypeKey(WordBoard& b, char32_t key) {
    const WordChange change = b.Apply(TypeLetter{key});
    return change.Lettered.empty() ? -1 : change.Lettered.front();
}

} // namespace wordtest
