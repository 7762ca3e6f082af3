#pragma once
#include <cstddef>
#include <optional>
#include <vector>

namespace platform {

// The moves a player made since the game began, with a cursor between the
// ones that stand and the ones taken back. A game keeps one beside its
// board: taking a move back hands it out to be reversed on the board, and
// a new move drops whatever had been taken back, as every editor does.
template <class Move> class History {
public:
    void Clear() {
        moves_.clear();
        done_ = 0;
    }

    void Record(const Move& move) {
        moves_.resize(done_);
        moves_.push_back(move);
        done_ = moves_.size();
    }

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < moves_.size(); }

    // The last move that stands, now taken back; the caller reverses it.
    std::optional<Move> TakeUndo() {
        if (!CanUndo()) return std::nullopt;
        return moves_[--done_];
    }

    // The first move taken back, standing again; the caller makes it anew.
    std::optional<Move> TakeRedo() {
        if (!CanRedo()) return std::nullopt;
        return moves_[done_++];
    }

    // Moves that stand, and moves that could be made again.
    std::size_t Done() const { return done_; }
    std::size_t Undone() const { return moves_.size() - done_; }

private:
    std::vector<Move> moves_;
    std::size_t done_ = 0;
};

} // namespace platform
