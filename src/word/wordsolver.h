#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The caption class of each cell of the 4 by 4 board, row by row from the
// top left: tiles with the same caption are one class and interchangeable,
// -1 is the gap. Any non-negative numbers may name the classes.
using SlidePosition = std::array<std::int8_t, 16>;

// Shortest solutions for WENDLO: the fewest slides from a position to any
// arrangement that reads the goal. IDA* over additive pattern databases
// built for the goal's classes, so equal tiles are never told apart and the
// bound stays admissible however the captions repeat.
//
// Prepare and Solve may run on a worker thread; Solve only reads the
// tables, so several searches may share one prepared solver, but none may
// run while Prepare does.
class WordSolver {
public:
    WordSolver();
    ~WordSolver();
    WordSolver(const WordSolver&) = delete;
    WordSolver& operator=(const WordSolver&) = delete;

    // Builds the tables for one goal (the arrangement that reads the slogan,
    // gap included). Takes up to a few seconds: call it on a worker. False
    // when cancelled or when the goal is not a position (then the solver
    // holds no tables).
    bool Prepare(const SlidePosition& goal, const std::atomic<bool>* cancel = nullptr);
    // Whether the tables are built for exactly this goal.
    bool IsPreparedFor(const SlidePosition& goal) const;
    // Bytes the tables hold.
    std::size_t TableBytes() const;

    // Whether some arrangement reading the goal can be reached from a
    // position holding the same tiles: always when a class repeats (two
    // equal tiles swapped change the parity but not what the player reads),
    // otherwise by the parity of the permutation and of the gap's distance.
    static bool Reachable(const SlidePosition& from, const SlidePosition& goal);
    // Whether the position reads the goal: every cell holds the goal's class.
    static bool Reads(const SlidePosition& position, const SlidePosition& goal);

    // A shortest sequence of moves to the prepared goal, each the cell whose
    // tile slides into the gap; empty when the position reads the goal
    // already. nullopt when cancelled, when nothing is prepared, when the
    // position holds other tiles than the goal, or when the goal cannot be
    // reached.
    std::optional<std::vector<int>> Solve(const SlidePosition& from,
                                          const std::atomic<bool>* cancel = nullptr) const;
    // The first move of Solve, or nullopt as Solve gives nullopt or when the
    // position reads the goal.
    std::optional<int> NextMove(const SlidePosition& from,
                                const std::atomic<bool>* cancel = nullptr) const;

    // Nodes the last Solve visited (for the benchmark).
    std::uint64_t LastNodes() const { return lastNodes_.load(std::memory_order_relaxed); }

    struct Tables;

private:
    std::unique_ptr<Tables> tables_;
    mutable std::atomic<std::uint64_t> lastNodes_{0};
};
