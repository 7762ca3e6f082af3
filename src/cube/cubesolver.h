#pragma once
#include "cube/cubemodel.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Short solutions for the cube in its own moves: the 18 layer quarter turns,
// a middle layer counting one like an outer one, whole-cube turns free.
//
// Relative to the centres, a middle-layer quarter turn is the two outer
// layers of its axis turning together the other way. So the search runs in
// the frame that keeps the centres still, over 18 generators: the twelve
// outer quarter turns and the six turns of an opposite pair. It is a
// two-phase search: first to the positions whose edges and corners are all
// oriented with the middle layer's edges in that layer (reachable from the
// solved cube by Up, Down and half turns), then to the solved cube within
// them, going on with longer first phases while the total keeps shrinking.
// Six such searches take turns: along each of the three axes, for the
// position and for its inverse.
//
// Before it, every solution of up to twelve moves is searched for whole, by
// iterative deepening bounded by the corners' distance and the first
// phase's along all three axes: a cube that near the solved one gets a
// shortest solution, in milliseconds.
//
// Tables are built once per solver by Prepare (or by the first Solve); after
// that one solver may be used from several threads at once.
class CubeSolver {
public:
    struct Options {
        // Every solution of up to this many moves is searched for first, so
        // that a cube this near the solved one gets a shortest solution.
        int shortestUpTo = 12;
        // The two-phase search stops at the first solution this short or
        // shorter, once every first phase of up to eight moves has been
        // ruled out...
        int goodEnough = 20;
        // ... or after this much CPU time of the searching thread, with the
        // shortest solution found so far (the first one is always waited for).
        int budgetMs = 95;
        // Second phases longer than this are not searched (until the budget
        // is spent without any solution).
        int phase2Cap = 60;
    };

    enum class Status {
        Found,
        Cancelled,
        // The colours are no cube the game's moves and turns can reach.
        NotReachable,
    };

    struct Result {
        Status status = Status::NotReachable;
        // Layer moves only, to be applied in order; empty on a solved cube.
        std::vector<CubeMove> moves;
        // No solution is shorter.
        bool shortest = false;
    };

    // What a run of hints follows from one position to the next, and what
    // Improve shortens meanwhile. Its calls may come from any thread.
    class Plan {
    public:
        // The moves the plan still has from this position; none when the
        // position is not where the plan has come to.
        std::optional<int> MovesLeft(const CubeModel& position) const;
        // Whether the plan is known to be a shortest from this position.
        bool IsShortest(const CubeModel& position) const;

    private:
        friend class CubeSolver;
        std::optional<CubeMove> TakeNext();
        bool ShortestNow() const { return int(moves_.size()) <= shortestLeft_; }
        mutable std::mutex lock_;
        CubeModel from_;
        std::vector<CubeMove> moves_;
        // The rest of the plan is a shortest once no more moves are left.
        int shortestLeft_ = -1;
    };

    CubeSolver();
    ~CubeSolver();
    CubeSolver(const CubeSolver&) = delete;
    CubeSolver& operator=(const CubeSolver&) = delete;

    // Builds the tables (some 77 MB, about six seconds); later calls return at
    // once. Safe to call from any thread: a second caller waits for the
    // first one's build. Whether the tables are ready: with a cancel flag,
    // a build stops within a few milliseconds of the flag being raised,
    // keeps nothing, and may be asked for again.
    bool Prepare(const std::atomic<bool>* cancel = nullptr) const;
    bool Prepared() const;
    // Bytes held by the tables once prepared.
    std::size_t TableBytes() const;

    // A solution that ends with every face of one colour, in whatever
    // orientation the cube then has. The cancel flag is polled often enough
    // for the search to stop within a millisecond or two.
    Result Solve(const CubeModel& cube, const std::atomic<bool>* cancel = nullptr) const;
    Result Solve(const CubeModel& cube, Options options,
                 const std::atomic<bool>* cancel = nullptr) const;

    // The next move of a solution; none on a solved cube, when cancelled or
    // when the cube cannot be reached. Hints follow one plan: a search's
    // answer replaces it only where the cube is not where the plan left it,
    // or where the answer is shorter than what is left of the plan, so a run
    // of hints comes one move nearer the solved cube each time and always
    // ends. A plan known to be a shortest is followed without a search.
    std::optional<CubeMove> NextMove(const CubeModel& cube, Plan& plan, Options options,
                                     const std::atomic<bool>* cancel = nullptr) const;
    // The same with the solver's own plan.
    std::optional<CubeMove> NextMove(const CubeModel& cube,
                                     const std::atomic<bool>* cancel = nullptr);
    std::optional<CubeMove> NextMove(const CubeModel& cube, Options options,
                                     const std::atomic<bool>* cancel = nullptr);

    // Searches on for a plan shorter than the one kept for this position
    // (the one the last NextMove left it at) and keeps each shorter one as
    // soon as it is found, so that the next NextMove from there follows it.
    // Runs until the flag is raised or the plan is known to be a shortest:
    // whether it is. Does nothing for a position off the plan. Meant for the
    // time the player looks at a hint's move, raised when he moves. With
    // more than 14 moves left it seeks with the two-phase search, which
    // seldom ends by itself; with fewer, a shortest plan, in a few tenths of
    // a second at most.
    bool Improve(const CubeModel& position, Plan& plan, const std::atomic<bool>* cancel) const;
    bool Improve(const CubeModel& position, const std::atomic<bool>* cancel);

    // The solver's own plan, for what it says of a position.
    const Plan& OwnPlan() const { return plan_; }

    // Every face of one colour.
    static bool IsSolved(const CubeModel& cube);

    struct Tables;

private:
    struct Answer : Result {
        // Nothing shorter than was asked for (moves is empty).
        bool none = false;
    };
    // A solution shorter than below moves, each better one also told as it
    // is found.
    Answer Seek(const CubeModel& cube, Options options, int below, const std::atomic<bool>* cancel,
                const std::function<void(const Result&)>& better) const;

    mutable std::mutex buildLock_;
    mutable std::unique_ptr<const Tables> tables_;
    mutable std::atomic<bool> ready_ = false;
    Plan plan_;
};
