#pragma once
// Hints for Quirlo: the shortest way from an arrangement of the chips back
// to the whole picture.
//
// Level 1 (any chip jumps into the gap) is sorting with a blank, solved
// exactly at once: each misplaced chip needs a jump of its own, and every
// cycle of misplaced chips that the gap is not in needs one jump more to
// let the gap in, so the fewest jumps are m + c.
//
// Level 2 (only the gap's eight neighbours move) has no formula. On 3x3
// every position is looked up in tables of exact distances; on 4x4 an IDA*
// search bounded by additive pattern databases (groups of chips, each
// group's table counting its own chips' moves alone) proves the shortest
// way, every time. Both sets of tables are built by Prepare. Elsewhere, or
// before they are built, an IDA* search with an admissible bound (the sum of
// the chips' king distances to their homes, or the level-1 count when that
// is larger) proves the shortest solution when it ends within its node
// budget; past the budget, the chips are put home one at a time, peeling
// rows and columns towards the gap chip's home, each chip taken home along
// the shortest way for it and the gap together, and the last 2x2 block
// (where any arrangement can be reached) solved exactly; with the 4x4
// tables built, the peeling stops at the last 4x4 block instead, which is
// then solved shortest. That way always arrives: every move either puts a
// chip home for good or shortens the way of the chip on its way.
//
// Plain data in and out; the tables are built once and then only read, so
// one solver may serve a worker thread while another thread prepares it.
#include "picture/chipboard.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The chips as the solver sees them. Locations and chip numbers run from 1,
// as on the board; ChipAt[L - 1] is the chip lying at location L.
struct ChipArrangement {
    int Cols = 0;
    int Rows = 0;
    bool Level2 = false;
    int GapChip = 0;
    std::vector<int> ChipAt;

    // The board in play as it stands (empty ChipAt before the gap is open).
    static ChipArrangement FromBoard(const ChipBoard& board);
    // A grid of 3..10 by 3..10, every chip once, a gap chip among them.
    bool Valid() const;
    int Count() const { return Cols * Rows; }
    int GapLocation() const;
    bool Solved() const;
    // Whether the chip at L may go into the gap at the level in force.
    bool CanMove(int L) const;
    // The chip at L goes into the gap; the caller checks CanMove.
    void Move(int L);
    friend bool operator==(const ChipArrangement&, const ChipArrangement&) = default;
};

struct ChipSolution {
    // Locations whose chip goes into the gap, in turn: each one is a
    // ChipPress{ChipPress::Move, L}. Empty when solved, invalid or cancelled.
    std::vector<int> Moves;
    // No shorter solution exists.
    bool Optimal = false;
    // The search was stopped through the cancel flag; Moves is empty.
    bool Cancelled = false;
    // No solution has fewer moves: the length itself when Optimal, else
    // what the search proved before it settled.
    int Bound = 0;
};

// What a run of hints follows: the solution the first of them chose, from
// where it started. The caller keeps one for each game it gives hints in.
struct ChipPlan {
    ChipArrangement Start;
    std::vector<int> Moves;
    // Proven shortest: a hint on it follows it without searching again.
    bool Optimal = false;
};

class ChipSolver {
public:
    // How long a level-2 search may try to prove a solution shortest before
    // it settles for the constructive one. Counted in nodes, not time, so
    // that the same position always gets the same answer. A node takes
    // about 60 ns, so with the constructive way the first hint from a
    // position costs up to about 0.4 s CPU on 10x10; a hint that follows a
    // plan already made only searches for a shorter way, with the smaller
    // budget (a few tens of ms).
    // With the 4x4 tables the search always proves the shortest way: the
    // first hint from a random board takes 0.07 to 0.09 s on the mean, the
    // hardest of 200 boards 1.5 to 4 s (a few 10^7 nodes), on one thread;
    // shared among eight, 0.05 s and 1.1 to 1.8 s (lost to the positions one
    // thread met and another does not know of). TableNodes
    // only guards against the unforeseen: past it the way home is built as
    // without the tables.
    struct Limits {
        std::int64_t SearchNodes = 4'000'000;
        std::int64_t PlanNodes = 500'000;
        std::int64_t TableNodes = 400'000'000;
        // For the last 4x4 block of a larger grid, each of the four ways
        // the constructive solution tries (about 0.1 s at most).
        std::int64_t FinishNodes = 1'500'000;
        // The threads the first 4x4 search shares its tree among: 0 for as
        // many as the machine has, up to eight. The answer is the same for
        // any number.
        int Threads = 0;
    };

    ChipSolver();
    explicit ChipSolver(Limits limits);
    ~ChipSolver();
    ChipSolver(const ChipSolver&) = delete;
    ChipSolver& operator=(const ChipSolver&) = delete;

    // Builds the level-2 tables: the 3x3 distances (about 1 MB, a third of
    // a second) and the 4x4 pattern databases (11.7 MB, about 3 s).
    // May run on a worker thread, at low priority; later calls do nothing.
    // Until a grid's tables are built, it is searched like any other grid.
    // Stopped through the cancel flag it answers false, so that a program
    // closing meanwhile does not wait for it; every table finished so far
    // is kept, and the next call goes on with the rest.
    bool Prepare(const std::atomic<bool>* cancel = nullptr);
    // The tables one grid uses: 3x3 its own, grids of 4x4 and more the 4x4
    // ones (nothing to build for grids of three rows or columns).
    bool Prepare(int cols, int rows, const std::atomic<bool>* cancel = nullptr);
    bool Prepared() const;
    bool Prepared(int cols, int rows) const;
    // The bytes the tables hold once prepared, all or one grid's.
    static std::size_t TableBytes();
    static std::size_t TableBytes(int cols, int rows);

    // The whole way home. The cancel flag, when given, is polled often
    // enough to stop within a few milliseconds.
    ChipSolution Solve(const ChipArrangement& arrangement,
                       const std::atomic<bool>* cancel = nullptr) const;

    // The next move of a solution, or nothing on a solved or invalid board
    // (or when cancelled). Consecutive hints follow the solution they first
    // chose, kept in plan, as long as the board keeps to it, so a run of
    // hints ends in the picture even where searches from different
    // positions would settle for different ways.
    std::optional<ChipPress> NextMove(const ChipArrangement& arrangement, ChipPlan& plan,
                                      const std::atomic<bool>* cancel = nullptr) const;
    // The same with a plan the solver keeps itself, for one game at a time.
    std::optional<ChipPress> NextMove(const ChipArrangement& arrangement,
                                      const std::atomic<bool>* cancel = nullptr);

private:
    struct Tables;
    // proofOnly: nothing unless the way is proven shortest.
    ChipSolution solve(const ChipArrangement& arrangement, const std::atomic<bool>* cancel,
                       bool proofOnly) const;
    bool prepare3x3(const std::atomic<bool>* cancel);
    bool prepare4x4(const std::atomic<bool>* cancel);
    Limits limits;
    // Made with the solver; each part is filled by Prepare alone and read
    // once its bit in ready is set, after which it never changes.
    std::unique_ptr<Tables> tables;
    std::atomic<unsigned> ready{0};
    std::mutex prepareMutex;
    // The plan of the NextMove that keeps its own.
    std::mutex planMutex;
    ChipPlan plan;
};
