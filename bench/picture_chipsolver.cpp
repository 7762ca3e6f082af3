// What Quirlo's hints cost: the level-1 solve on 10x10, the level-2 3x3
// tables (built once) checked against a breadth-first search of our own over
// every arrangement, the level-2 4x4 pattern databases (their build, and the
// first hint from 200 boards, each of which must be proven shortest), and
// level 2 on larger grids, where the search proves a shortest way within its
// node budget or falls back to putting the chips home one by one, measured
// against the bound it proved. Arrangements are seeded random permutations
// with a random gap chip, as the mess makes them. Times are CPU times of this
// process, on one core, but for the 4x4 first hints on the threads the
// search may use, timed on the wall clock.
//
//   bench_picture_chipsolver
#include "picture/chipsolver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

double wallMsNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Only the difference of two readings means anything. Time spent waiting does not count, and the
// work of every thread of the process does.
double cpuMsNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Locations and chips both count from 1, while ChipAt counts from 0: the chip at location L is
// ChipAt[L - 1], and the picture is whole when that equals L everywhere.
ChipArrangement Random(int cols, int rows, std::mt19937& rng) {
    ChipArrangement a{.Cols = cols, .Rows = rows, .Level2 = true, .GapChip = 0, .ChipAt = {}};
    a.ChipAt.resize(std::size_t(cols * rows));
    for (std::size_t i = 0; i < a.ChipAt.size(); ++i)
        a.ChipAt[i] = int(i) + 1;
    std::shuffle(a.ChipAt.begin(), a.ChipAt.end(), rng);
    // The remainder is 0 to n - 1, so adding 1 gives a chip number from 1 to n. The gap chip is
    // drawn apart from the shuffle and can lie anywhere, its home included.
    a.GapChip = int(rng() % unsigned(cols * rows)) + 1;
    return a;
}

// Takes its own copy of the arrangement, so the caller's stays as it was for the bound or later
// checks. Each move is tested before it is made, and an empty list passes only if the picture is
// already whole.
bool Replays(ChipArrangement a, const std::vector<int>& moves) {
    for (int L : moves) {
        if (!a.CanMove(L)) return false;
        a.Move(L);
    }
    return a.Solved();
}

// A lower bound on level-2 moves, the larger of the summed king distances
// and the level-1 count m + c.
int LowerBound(const ChipArrangement& a) {
    const int n = a.Count();
    int cheb = 0;
    for (int L = 1; L <= n; ++L) {
        const int k = a.ChipAt[std::size_t(L - 1)];
        // The gap chip is left out because every move shifts it together with one other chip.
        // Counting only the others, a move shortens the sum by at most 1, which makes the sum a
        // lower bound.
        if (k == a.GapChip) continue;
        // King distance is the larger of the column and row differences. On 3 columns, chip 9 at
        // location 1 has differences 2 and 2, so it needs at least 2 moves, not 4.
        cheb += std::max(std::abs((L - 1) % a.Cols - (k - 1) % a.Cols),
                         std::abs((L - 1) / a.Cols - (k - 1) / a.Cols));
    }
    std::vector<char> seen(std::size_t(n + 1), 0);
    int jumps = 0;
    for (int L = 1; L <= n; ++L) {
        if (seen[std::size_t(L)] || a.ChipAt[std::size_t(L - 1)] == L) continue;
        int len = 0;
        bool gap = false;
        // Follows one cycle of the permutation, from a location to the home of the chip lying
        // there, until it meets a location already seen. Chips at home were skipped above and add
        // nothing.
        for (int q = L; !seen[std::size_t(q)]; q = a.ChipAt[std::size_t(q - 1)]) {
            seen[std::size_t(q)] = 1;
            ++len;
            gap = gap || a.ChipAt[std::size_t(q - 1)] == a.GapChip;
        }
        // A cycle holding the gap chip needs one move fewer than its length, since the last chip
        // home brings the gap home too. Any other cycle costs one more than its length, because
        // the gap must first enter it and then leave. Three chips in a cycle thus count 2 with the
        // gap among them and 4 without.
        jumps += gap ? len - 1 : len + 1;
    }
    return std::max(cheb, jumps);
}

// Breadth first over 3x3 level-2 arrangements from the picture, with the
// gap chip gap (0-based): every arrangement once, with its distance.
using Perm = std::array<std::int8_t, 9>;
// Element i of p is the chip at place i, both counted from 0, unlike ChipArrangement.
struct Reached {
    Perm p;
    int distance;
};
// A move is a swap and can be undone by the same swap, so the distance from the picture is also
// the length of the shortest solution. The queue is never popped: it serves as the result as well,
// in order of rising distance.
std::vector<Reached> Bfs3x3(int gap) {
    // Numbers the permutations from 0 to 362879 without gaps, so that seen can be a flat array.
    // Each place counts the smaller chips to its right and weighs them with the factorial of the
    // places remaining. The picture gives 0, the picture with its first two chips swapped gives 1
    // * 40320, and the full reversal gives 362879.
    auto rank = [](const Perm& p) {
        static constexpr int place[9] = {40320, 5040, 720, 120, 24, 6, 2, 1, 1};
        int r = 0;
        for (int i = 0; i < 9; ++i) {
            int smaller = 0;
            for (int j = i + 1; j < 9; ++j)
                smaller += p[std::size_t(j)] < p[std::size_t(i)];
            r += smaller * place[i];
        }
        return r;
    };
    std::vector<char> seen(362880, 0);
    std::vector<Reached> queue;
    queue.reserve(362880);
    Perm solved{0, 1, 2, 3, 4, 5, 6, 7, 8};
    seen[std::size_t(rank(solved))] = 1;
    queue.push_back({solved, 0});
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Perm p = queue[i].p;
        const int g = int(std::find(p.begin(), p.end(), gap) - p.begin());
        for (int q = 0; q < 9; ++q) {
            // Columns and rows are tested apart so that a move can't wrap round an edge: places 2
            // and 3 are neighbours in number, but their columns are 2 and 0.
            if (q == g || std::abs(q % 3 - g % 3) > 1 || std::abs(q / 3 - g / 3) > 1) continue;
            std::swap(p[std::size_t(g)], p[std::size_t(q)]);
            const int r = rank(p);
            // Marked when queued, not when taken out, so nothing enters twice, and the first
            // distance recorded is the shortest.
            if (!seen[std::size_t(r)]) {
                seen[std::size_t(r)] = 1;
                queue.push_back({p, queue[i].distance + 1});
            }
            // Undoes the swap, so that the next neighbour is tried from the same arrangement with
            // the gap still at g.
            std::swap(p[std::size_t(g)], p[std::size_t(q)]);
        }
    }
    return queue;
}

// The measure and goal are borrowed pointers that must stay valid until the table is printed at
// the end of main. Only the value is held in the row itself.
struct Row {
    const char* measure;
    char value[48];
    const char* goal;
    bool met;
};
std::vector<Row> rows;

// The format must take exactly one double, so counts are converted before they are passed.
void AddRow(const char* measure, const char* goal, bool met, const char* fmt, double v) {
    Row r{measure, {}, goal, met};
    std::snprintf(r.value, sizeof r.value, fmt, v);
    rows.push_back(r);
}

} // namespace

int main(int argc, char** argv) {
    // --large: the larger grids alone.
    const bool largeOnly = argc > 1 && std::string(argv[1]) == "--large";
    std::mt19937 rng(20);

    // Level 1, 10x10.
    if (!largeOnly) {
        ChipSolver solver;
        double worst = 0, total = 0, moves = 0;
        const int runs = 1000;
        for (int i = 0; i < runs; ++i) {
            ChipArrangement a = Random(10, 10, rng);
            a.Level2 = false;
            const double t0 = cpuMsNow();
            const ChipSolution s = solver.Solve(a);
            const double ms = cpuMsNow() - t0;
            if (!Replays(a, s.Moves) || !s.Optimal) {
                std::printf("level 1: a solution failed\n");
                return 1;
            }
            total += ms;
            worst = std::max(worst, ms);
            moves += double(s.Moves.size());
        }
        std::printf(
            "Level 1 10x10, %d arrangements: mean %.3f ms, max %.3f ms CPU, mean %.1f moves "
            "(goal: instant, <= 1 ms)\n",
            runs, total / runs, worst, moves / runs);
        AddRow("Level 1 10x10 max CPU per solve", "<= 1 ms", worst <= 1.0, "%.3f ms", worst);
    }

    // Level 2, 3x3: the tables, then every arrangement for every gap chip.
    // One thread, so that the CPU times below are one core's.
    ChipSolver solver(ChipSolver::Limits{.Threads = 1});
    {
        const double t0 = cpuMsNow();
        solver.Prepare(3, 3);
        const double ms = cpuMsNow() - t0;
        const double mb = double(ChipSolver::TableBytes(3, 3)) / 1e6;
        std::printf("Level 2 3x3 tables: %.0f ms CPU to build, %.2f MB\n", ms, mb);
        AddRow("Level 2 3x3 table build CPU", "-", true, "%.0f ms", ms);
        AddRow("Level 2 3x3 table memory", "-", true, "%.2f MB", mb);
    }
    // Level 2, 4x4: the pattern databases, built as the window does, in one
    // call on one core.
    {
        const double t0 = cpuMsNow();
        solver.Prepare(4, 4);
        const double ms = cpuMsNow() - t0;
        const double mb = double(ChipSolver::TableBytes(4, 4)) / 1e6;
        std::printf("Level 2 4x4 tables: %.0f ms CPU to build, %.2f MB (goal: < 100 MB, "
                    "seconds)\n",
                    ms, mb);
        AddRow("Level 2 4x4 table build CPU", "<= 5 s", ms <= 5000, "%.0f ms", ms);
        AddRow("Level 2 4x4 table memory", "< 100 MB", mb < 100, "%.2f MB", mb);
    }
    // The first hint from each of 200 boards, with a plan of its own: every
    // one must be proven shortest, within a second. Once on one thread (CPU
    // time), once on the threads the machine gives the search (wall time,
    // which is what the player waits).
    for (const int threads : {1, 0}) {
        if (largeOnly) break;
        ChipSolver::Limits limits;
        limits.Threads = threads;
        ChipSolver hinter(limits);
        hinter.Prepare(4, 4);
        std::mt19937 boards(24);
        const int runs = 200;
        int proven = 0;
        double ms = 0, worst = 0, moves = 0;
        for (int i = 0; i < runs; ++i) {
            const ChipArrangement a = Random(4, 4, boards);
            ChipPlan plan;
            const double t0 = threads == 1 ? cpuMsNow() : wallMsNow();
            const auto press = std::as_const(hinter).NextMove(a, plan);
            const double t = (threads == 1 ? cpuMsNow() : wallMsNow()) - t0;
            if (!press || !Replays(a, plan.Moves)) {
                std::printf("level 2 4x4: a hint failed\n");
                return 1;
            }
            ms += t;
            worst = std::max(worst, t);
            proven += plan.Optimal;
            moves += double(plan.Moves.size());
        }
        const unsigned cores = std::thread::hardware_concurrency();
        const int used = threads == 1 ? 1 : std::clamp(int(cores), 1, 8);
        std::printf("Level 2 4x4 first hints, %d boards, %d thread(s): %d proven shortest (goal: "
                    "all), mean %.1f moves; mean %.0f ms, max %.0f ms %s per first hint (goal: "
                    "<= 1 s)\n",
                    runs, used, proven, moves / runs, ms / runs, worst,
                    threads == 1 ? "CPU" : "wall");
        static char names[2][3][64];
        char(&n)[3][64] = names[threads == 1 ? 0 : 1];
        std::snprintf(n[0], 64, "Level 2 4x4 first hints proven shortest, %d thread(s)", used);
        std::snprintf(n[1], 64, "Level 2 4x4 mean %s per first hint, %d thread(s)",
                      threads == 1 ? "CPU" : "wall", used);
        std::snprintf(n[2], 64, "Level 2 4x4 max %s per first hint, %d thread(s)",
                      threads == 1 ? "CPU" : "wall", used);
        AddRow(n[0], "100%", proven == runs, "%.1f%%", 100.0 * proven / runs);
        AddRow(n[1], "-", true, "%.0f ms", ms / runs);
        AddRow(n[2], "<= 1000 ms", worst <= 1000, "%.0f ms", worst);
    }
    if (!largeOnly) {
        long total = 0, optimal = 0, failed = 0;
        double ms = 0, worst = 0, moves = 0;
        int deepest = 0;
        for (int gap = 0; gap < 9; ++gap) {
            const std::vector<Reached> all = Bfs3x3(gap);
            for (const Reached& r : all) {
                ChipArrangement a{
                    .Cols = 3, .Rows = 3, .Level2 = true, .GapChip = gap + 1, .ChipAt = {}};
                for (auto c : r.p)
                    a.ChipAt.push_back(c + 1);
                const double t0 = cpuMsNow();
                const ChipSolution s = solver.Solve(a);
                const double t = cpuMsNow() - t0;
                ms += t;
                worst = std::max(worst, t);
                ++total;
                moves += r.distance;
                deepest = std::max(deepest, r.distance);
                if (int(s.Moves.size()) == r.distance && s.Optimal && Replays(a, s.Moves))
                    ++optimal;
                else
                    ++failed;
            }
        }
        std::printf(
            "Level 2 3x3, all %ld arrangements (9 gap chips x 9!): %ld optimal (breadth-first "
            "length), %ld not; mean %.1f moves, deepest %d; mean %.4f ms, max %.3f ms CPU "
            "(goal: every one optimal)\n",
            total, optimal, failed, moves / double(total), deepest, ms / double(total), worst);
        AddRow("Level 2 3x3 arrangements optimal", "all 3,265,920", failed == 0, "%.0f",
               double(optimal));
        AddRow("Level 2 3x3 max CPU per solve", "-", true, "%.3f ms", worst);
    }

    // Level 2, larger grids: the default budget.
    rng.seed(22);
    struct Grid {
        int cols, rows, runs;
    };
    for (const Grid g : {Grid{3, 4, 20}, Grid{4, 4, 20}, Grid{5, 5, 10}, Grid{10, 10, 5}}) {
        double ms = 0, worst = 0, moves = 0, bound = 0, optimalMoves = 0, optimalBound = 0;
        int proven = 0;
        for (int i = 0; i < g.runs; ++i) {
            const ChipArrangement a = Random(g.cols, g.rows, rng);
            const double t0 = cpuMsNow();
            const ChipSolution s = solver.Solve(a);
            const double t = cpuMsNow() - t0;
            if (!Replays(a, s.Moves)) {
                std::printf("level 2 %dx%d: a solution failed\n", g.cols, g.rows);
                return 1;
            }
            ms += t;
            worst = std::max(worst, t);
            moves += double(s.Moves.size());
            bound += std::max(LowerBound(a), s.Bound);
            if (s.Optimal) {
                ++proven;
                optimalMoves += double(s.Moves.size());
                optimalBound += LowerBound(a);
            }
        }
        std::printf(
            "Level 2 %dx%d, %d arrangements: %d proven optimal (mean %.1f moves, bound %.1f); "
            "all: mean %.1f moves against a mean proven lower bound of %.1f (%.2fx); mean %.0f ms, "
            "max %.0f ms CPU per solve\n",
            g.cols, g.rows, g.runs, proven, proven ? optimalMoves / proven : 0.0,
            proven ? optimalBound / proven : 0.0, moves / g.runs, bound / g.runs, moves / bound,
            ms / g.runs, worst);
        static char names[4][3][64];
        static int slot = 0;
        std::snprintf(names[slot][0], 64, "Level 2 %dx%d proven optimal", g.cols, g.rows);
        std::snprintf(names[slot][1], 64, "Level 2 %dx%d moves / proven bound", g.cols, g.rows);
        std::snprintf(names[slot][2], 64, "Level 2 %dx%d mean CPU per solve", g.cols, g.rows);
        AddRow(names[slot][0], "-", true, "%.0f%%", 100.0 * proven / g.runs);
        if (g.cols == 5 && g.rows == 5)
            AddRow(names[slot][1], "<= 1.15", moves / bound <= 1.15, "%.2f", moves / bound);
        else
            AddRow(names[slot][1], "-", true, "%.2f", moves / bound);
        AddRow(names[slot][2], "-", true, "%.0f ms", ms / g.runs);
        ++slot;
    }

    // Hints pressed until the picture is whole, as the player sees them:
    // the first costs a full search, the others follow the plan and only
    // look for a shorter way.
    rng.seed(23);
    for (const int size : {4, 5, 10}) {
        ChipPlan plan;
        ChipArrangement a = Random(size, size, rng);
        double ms = 0, worst = 0, first = 0;
        int hints = 0;
        const std::size_t planned = solver.Solve(a).Moves.size();
        while (!a.Solved()) {
            const double t0 = cpuMsNow();
            const auto press = std::as_const(solver).NextMove(a, plan);
            const double t = cpuMsNow() - t0;
            if (!press || !a.CanMove(press->Location) || hints > 100000) {
                std::printf("hints %dx%d: no way on\n", size, size);
                return 1;
            }
            a.Move(press->Location);
            if (hints == 0) first = t;
            ms += t;
            worst = std::max(worst, t);
            ++hints;
        }
        std::printf(
            "Level 2 %dx%d hints to the end: %d hints (first plan %zu moves); first %.0f ms, "
            "mean %.1f ms, max %.0f ms CPU per hint\n",
            size, size, hints, planned, first, ms / hints, worst);
        static char names[3][2][64];
        static int slot = 0;
        std::snprintf(names[slot][0], 64, "Level 2 %dx%d hints to the end", size, size);
        std::snprintf(names[slot][1], 64, "Level 2 %dx%d mean CPU per hint", size, size);
        AddRow(names[slot][0], "ends solved", true, "%.0f", double(hints));
        AddRow(names[slot][1], "-", true, "%.1f ms", ms / hints);
        ++slot;
    }

    std::printf(
        "\n| Measure | BRIMZEL | Floor | Ratio | Goal | Met |\n|---|---|---|---|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %s | - | - | %s | %s |\n", r.measure, r.value, r.goal,
                    r.goal[0] == '-' ? "-" : (r.met ? "yes" : "no"));
    return 0;
}
