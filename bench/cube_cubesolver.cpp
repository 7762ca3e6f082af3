// What the cube's hints cost and how short they are: the solver's tables
// (time to build on one core, memory); the first answer from seeded random
// positions (its CPU time and length); whether positions near the solved
// cube get a shortest solution, against a plain search written apart from
// the solver; and the length of a run of hints pressed one after another,
// with and without the solver searching on while the player looks.
//
// A run of hints: from a random position, NextMove, make the move, and again
// until solved. "With think time": after each move the solver's Improve runs
// for thinkMs of CPU time of its thread before the next press (as a window's
// background task would while the player looks at the move), then is called
// off; it ends sooner when its plan is known to be a shortest. CPU time, not
// the clock, so that a busy machine gives the same figures. The runs are
// shared among threads, each with its own plan and one solver for all.
// Every run is replayed on the game's model and must end solved.
// Last, how long a build called off part-way keeps its thread.
//
//   bench_cube_cubesolver [positions] [think ms] [threads] [near positions]
//                         [positions for the runs with think time]
// (defaults 1000, 500, 4, 300 and positions; the runs with think time take
// some thinkMs * 10 * positions / threads of the clock)
#include "../tests/cube/cubeoracle.h"
#include "cube/cubesolver.h"
#include "platform/core/random.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ThreadCpuMs() {
    return CpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// moves layer moves drawn as the game draws them, with a whole-cube turn
// now and then, so that the solver meets the cube in every orientation.
CubeModel Scrambled(int moves) {
    CubeModel cube;
    cube.SetStartColours();
    const platform::RandomSource random = platform::Random;
    for (int i = 0; i < moves; ++i) {
        cube.RandomMove(random);
        if (i % 10 == 0) cube.Apply({CubeMove::Kind(CubeMove::TurnCubeUp + platform::Random(4))});
    }
    return cube;
}

// Milliseconds from raising the cancel flag, afterMs into a build, to the
// build's return; negative if the build was done first.
double CalledOffMs(int afterMs) {
    using Clock = std::chrono::steady_clock;
    CubeSolver solver;
    std::atomic<bool> cancel = false;
    Clock::time_point returned;
    std::thread build([&] {
        solver.Prepare(&cancel);
        returned = Clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    const Clock::time_point raised = Clock::now();
    cancel = true;
    build.join();
    if (solver.Prepared()) return -1;
    return std::chrono::duration<double, std::milli>(returned - raised).count();
}

struct Run {
    int length = 0;
    bool solved = false;
    double firstMs = 0; // CPU of the first press
};

// One run of hints from cube; with thinkMs > 0, Improve between presses for
// that much CPU time of this thread, called off by a watcher thread.
Run HintRun(const CubeSolver& solver, CubeModel cube, int thinkMs) {
    Run run;
    CubeSolver::Plan plan;
    clockid_t clock;
    pthread_getcpuclockid(pthread_self(), &clock);
    for (;;) {
        const double t0 = ThreadCpuMs();
        const std::optional<CubeMove> move = solver.NextMove(cube, plan, CubeSolver::Options{});
        if (run.length == 0) run.firstMs = ThreadCpuMs() - t0;
        if (!move) break;
        cube.Apply(*move);
        if (++run.length > 60) break;
        if (thinkMs <= 0 || plan.IsShortest(cube)) continue;
        std::atomic<bool> cancel = false, done = false;
        const double start = CpuMs(clock);
        std::thread watcher([&] {
            while (!done.load()) {
                if (CpuMs(clock) - start >= thinkMs) cancel = true;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        solver.Improve(cube, plan, &cancel);
        done = true;
        watcher.join();
    }
    run.solved = CubeSolver::IsSolved(cube);
    return run;
}

struct Runs {
    double meanLength = 0;
    int maxLength = 0, failures = 0;
    std::vector<Run> runs;
};

Runs HintRuns(const CubeSolver& solver, const std::vector<CubeModel>& cubes, int thinkMs,
              int threads) {
    Runs r;
    r.runs.resize(cubes.size());
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < cubes.size();)
                r.runs[i] = HintRun(solver, cubes[i], thinkMs);
        });
    for (std::thread& w : workers)
        w.join();
    for (const Run& run : r.runs) {
        r.meanLength += run.length;
        r.maxLength = std::max(r.maxLength, run.length);
        r.failures += !run.solved;
    }
    r.meanLength /= double(cubes.size());
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int positions = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int thinkMs = argc > 2 ? std::atoi(argv[2]) : 500;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 4;
    const int nearPositions = argc > 4 ? std::atoi(argv[4]) : 300;
    const int thinkPositions = argc > 5 ? std::atoi(argv[5]) : positions;

    CubeSolver solver;
    const double build0 = ProcessCpuMs();
    solver.Prepare();
    const double buildMs = ProcessCpuMs() - build0;
    const double tableMb = solver.TableBytes() / 1e6;
    std::printf("tables: %.0f ms CPU to build on one core (goal <= 10000), %.1f MB (goal <= 100)\n",
                buildMs, tableMb);

    // The first answer from random positions, as the first press gives it.
    platform::RandSeed = 20;
    std::vector<CubeModel> cubes;
    for (int n = 0; n < positions; ++n)
        cubes.push_back(Scrambled(100));
    std::vector<double> times;
    std::vector<int> lengths;
    int failures = 0;
    for (const CubeModel& start : cubes) {
        const double t0 = ThreadCpuMs();
        const CubeSolver::Result r = solver.Solve(start);
        times.push_back(ThreadCpuMs() - t0);
        const bool layerMovesOnly = std::none_of(
            r.moves.begin(), r.moves.end(), [](const CubeMove& m) { return m.TurnsWholeCube(); });
        if (r.status != CubeSolver::Status::Found || !CubeOracle::Solves(start, r.moves) ||
            !layerMovesOnly)
            ++failures;
        lengths.push_back(int(r.moves.size()));
    }
    double sumTime = 0, sumLength = 0;
    for (int i = 0; i < positions; ++i) {
        sumTime += times[i];
        sumLength += lengths[i];
    }
    const double meanMs = sumTime / positions, meanLength = sumLength / positions;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("first answer, %d seeded positions (100 random moves each), %d not solved:\n"
                "  length mean %.2f, max %d; CPU mean %.1f ms (goal <= 100), median %.1f, max "
                "%.1f ms\n",
                positions, failures, meanLength, *std::max_element(lengths.begin(), lengths.end()),
                meanMs, sorted[sorted.size() / 2], sorted.back());

    // Near the solved cube: 1 to 12 random moves, the first answer against
    // the plain search (none shorter, and it solves). Then 13 and 14 random
    // moves, which come out 11 or 12 from solved more often: those the
    // solver answers in at most 12 are checked the same way; the others are
    // only counted (the plain search cannot tell in good time that no 12
    // moves do).
    const CubeOracle oracle;
    struct Near {
        int positions = 0, checked = 0, shortest = 0, failures = 0, beyond = 0;
        std::vector<int> byLength = std::vector<int>(13), shortestByLength = std::vector<int>(13);
        double ms = 0, maxMs = 0;
    };
    const auto near = [&](int count, int fewest, int most) {
        Near n;
        for (int i = 0; i < count; ++i) {
            const CubeModel cube = Scrambled(fewest + i % (most - fewest + 1));
            const double t0 = ThreadCpuMs();
            const CubeSolver::Result r = solver.Solve(cube);
            const double ms = ThreadCpuMs() - t0;
            ++n.positions;
            n.ms += ms;
            n.maxMs = std::max(n.maxMs, ms);
            const int length = int(r.moves.size());
            if (!CubeOracle::Solves(cube, r.moves)) {
                ++n.failures;
                continue;
            }
            if (length > 12) {
                // Within 12 random moves, a failure; beyond, not known.
                if (most <= 12)
                    ++n.failures;
                else
                    ++n.beyond;
                continue;
            }
            ++n.checked;
            ++n.byLength[length];
            if (length == 0 || oracle.Distance(cube, length - 1) < 0) {
                ++n.shortest;
                ++n.shortestByLength[length];
            }
        }
        return n;
    };
    const auto print = [](const Near& n, const char* what) {
        std::printf("%d seeded positions %s: %d answered in at most 12 moves, %d of them "
                    "shortest; %d longer (not checked), %d failed; CPU mean %.1f ms, max %.1f "
                    "ms\n  shortest/all by length:",
                    n.positions, what, n.checked, n.shortest, n.beyond, n.failures,
                    n.ms / n.positions, n.maxMs);
        for (int l = 0; l <= 12; ++l)
            if (n.byLength[l]) std::printf(" %d:%d/%d", l, n.shortestByLength[l], n.byLength[l]);
        std::printf("\n");
    };
    platform::RandSeed = 12;
    const Near within = near(nearPositions, 1, 12);
    print(within, "1 to 12 random moves from solved");
    const Near further = near(nearPositions / 5, 13, 14);
    print(further, "13 or 14 random moves from solved");
    const int shortest = within.shortest + further.shortest;
    const int checked = within.checked + further.checked;
    const int nearFailures = within.failures + further.failures;
    const double shortestShare = checked ? 100.0 * shortest / checked : 0;

    const Runs quick = HintRuns(solver, cubes, 0, threads);
    std::printf("hint runs without think time: mean %.2f moves, max %d, %d not solved\n",
                quick.meanLength, quick.maxLength, quick.failures);
    const std::vector<CubeModel> thinkCubes(cubes.begin(),
                                            cubes.begin() + std::min(thinkPositions, positions));
    const Runs thought = HintRuns(solver, thinkCubes, thinkMs, threads);
    double quickSubset = 0;
    for (std::size_t i = 0; i < thinkCubes.size(); ++i)
        quickSubset += quick.runs[i].length;
    quickSubset /= double(thinkCubes.size());
    std::printf("hint runs with %d ms CPU of Improve between presses, first %zu positions: mean "
                "%.2f moves (goal <= 21; %.2f without think time), max %d, %d not solved\n",
                thinkMs, thinkCubes.size(), thought.meanLength, quickSubset, thought.maxLength,
                thought.failures);

    double worstCallOffMs = 0;
    std::printf("build called off after");
    for (int afterMs : {20, 300, 800, 1500, 2500}) {
        const double ms = CalledOffMs(afterMs);
        if (ms < 0)
            std::printf(" %d ms: done first;", afterMs);
        else
            std::printf(" %d ms: returns in %.1f ms;", afterMs, ms);
        worstCallOffMs = std::max(worstCallOffMs, ms);
    }
    std::printf("\n");

    const bool allSolved = failures == 0 && quick.failures == 0 && thought.failures == 0;
    std::vector<std::string> rows;
    char row[320];
    std::snprintf(row, sizeof row,
                  "| cube hint: run of hints, %d ms CPU of Improve between presses, %d random "
                  "positions | %.2f moves | - | - | <= 21 | %s |",
                  thinkMs, int(thinkCubes.size()), thought.meanLength,
                  thought.meanLength <= 21 && allSolved ? "yes" : "no");
    rows.push_back(row);
    std::snprintf(row, sizeof row,
                  "| cube hint: run of hints, no think time, %d random positions | %.2f moves | "
                  "- | - | - | - |",
                  positions, quick.meanLength);
    rows.push_back(row);
    std::snprintf(row, sizeof row,
                  "| cube hint: first answer shortest, %d positions up to 12 moves | %.1f %% | - "
                  "| - | 100 %% | %s |",
                  checked, shortestShare, shortest == checked && nearFailures == 0 ? "yes" : "no");
    rows.push_back(row);
    std::snprintf(row, sizeof row,
                  "| cube hint: first answer, mean CPU per position | %.1f ms | - | - | <= 100 ms "
                  "| %s |",
                  meanMs, meanMs <= 100 ? "yes" : "no");
    rows.push_back(row);
    std::snprintf(row, sizeof row, "| cube hint: table memory | %.1f MB | - | - | <= 100 MB | %s |",
                  tableMb, tableMb <= 100 ? "yes" : "no");
    rows.push_back(row);
    std::snprintf(row, sizeof row,
                  "| cube hint: tables ready (CPU, one core) | %.2f s | - | - | <= 10 s | %s |",
                  buildMs / 1e3, buildMs <= 10000 ? "yes" : "no");
    rows.push_back(row);
    std::snprintf(row, sizeof row,
                  "| cube hint: table build called off, worst wait (wall-clock) | %.1f ms | - | - "
                  "| <= 50 ms | %s |",
                  worstCallOffMs, worstCallOffMs <= 50 ? "yes" : "no");
    rows.push_back(row);
    std::printf(
        "\n| Measure | BRIMZEL | Floor | Ratio | Goal | Met |\n|---|---|---|---|---|---|\n");
    for (const std::string& r : rows)
        std::printf("%s\n", r.c_str());
    return allSolved && nearFailures == 0 ? 0 : 1;
}
