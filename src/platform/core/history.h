#pragma once
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// The positions a game went through since it began, as plain snapshots,
// with a cursor between those that stand and those taken back. The window's
// move loop keeps one: before a move that stands it records where the game
// was; taking a move back hands out that position and keeps the one it
// leaves, to be made again. A new move drops whatever had been taken back,
// as every editor does. A position is whatever plain state the game says
// it is (its board, its score): the history knows nothing of its rules.
template <class Position> class PositionHistory {
public:
    void Clear() {
        back_.clear();
        ahead_.clear();
    }

    // The game was at before and a move that stands took it on.
    void Record(Position before) {
        ahead_.clear();
        back_.push_back(std::move(before));
    }

    bool CanUndo() const { return !back_.empty(); }
    bool CanRedo() const { return !ahead_.empty(); }

    // Where the game was before its last move that stands; now is kept to
    // be made again.
    std::optional<Position> Undo(Position now) {
        if (back_.empty()) return std::nullopt;
        Position before = std::move(back_.back());
        back_.pop_back();
        ahead_.push_back(std::move(now));
        return before;
    }

    // Where the first move taken back led; now is kept to be taken back again.
    std::optional<Position> Redo(Position now) {
        if (ahead_.empty()) return std::nullopt;
        Position next = std::move(ahead_.back());
        ahead_.pop_back();
        back_.push_back(std::move(now));
        return next;
    }

private:
    std::vector<Position> back_;
    std::vector<Position> ahead_;
};

} // namespace platform
