// What the cube's hints cost: the solver's tables (time to build, memory)
// and, over seeded random positions, the length of its solutions in the
// game's own moves and the CPU time of each search. Every solution is
// replayed on the game's model and must end with each face one colour.
// Last, how long a build called off part-way keeps its thread: the
// program's end waits that long when it comes during the first hint.
//
//   bench_cube_cubesolver [positions] [budget ms] [good-enough length]
#include "cube/cubesolver.h"
#include "platform/core/random.h"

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

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// 100 layer moves drawn as the game draws them, with a whole-cube turn
// now and then, so that the solver meets the cube in every orientation.
CubeModel Scrambled() {
    CubeModel cube;
    cube.SetStartColours();
    const platform::RandomSource random = platform::Random;
    for (int i = 0; i < 100; ++i) {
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

} // namespace

int main(int argc, char** argv) {
    const int positions = argc > 1 ? std::atoi(argv[1]) : 1000;
    CubeSolver::Options options;
    if (argc > 2) options.budgetMs = std::atoi(argv[2]);
    if (argc > 3) options.goodEnough = std::atoi(argv[3]);

    CubeSolver solver;
    const double build0 = ProcessCpuMs();
    solver.Prepare();
    const double buildMs = ProcessCpuMs() - build0;
    const double tableMb = solver.TableBytes() / 1e6;
    std::printf("tables: %.0f ms CPU to build (goal <= 10000), %.1f MB (goal <= 100)\n", buildMs,
                tableMb);
    std::printf("search: stops at %d moves or after %d ms CPU\n", options.goodEnough,
                options.budgetMs);

    platform::RandSeed = 20;
    std::vector<double> times;
    std::vector<int> lengths;
    int failures = 0;
    for (int n = 0; n < positions; ++n) {
        CubeModel cube = Scrambled();
        const double t0 = ThreadCpuMs();
        const CubeSolver::Result r = solver.Solve(cube, options);
        times.push_back(ThreadCpuMs() - t0);
        for (const CubeMove& m : r.moves)
            cube.Apply(m);
        const bool layerMovesOnly = std::none_of(
            r.moves.begin(), r.moves.end(), [](const CubeMove& m) { return m.TurnsWholeCube(); });
        if (r.status != CubeSolver::Status::Found || !CubeSolver::IsSolved(cube) || !layerMovesOnly)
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
    std::vector<int> histogram(64);
    for (int l : lengths)
        ++histogram[std::min(l, 63)];
    std::printf("%d seeded positions (100 random moves each), %d not solved\n", positions,
                failures);
    std::printf("solution length: mean %.2f (goal <= 24), max %d\n", meanLength,
                *std::max_element(lengths.begin(), lengths.end()));
    std::printf("lengths:");
    for (int l = 0; l < 64; ++l)
        if (histogram[l]) std::printf(" %d:%d", l, histogram[l]);
    std::printf("\nCPU per position: mean %.1f ms (goal <= 100), median %.1f ms, max %.1f ms\n",
                meanMs, sorted[sorted.size() / 2], sorted.back());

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

    std::vector<std::string> rows;
    char row[256];
    std::snprintf(
        row, sizeof row,
        "| cube hint: mean solution length, %d random positions | %.2f | - | - | <= 24 | %s |",
        positions, meanLength, meanLength <= 24 && failures == 0 ? "yes" : "no");
    rows.push_back(row);
    std::snprintf(row, sizeof row,
                  "| cube hint: mean CPU per position | %.1f ms | - | - | <= 100 ms | %s |", meanMs,
                  meanMs <= 100 ? "yes" : "no");
    rows.push_back(row);
    std::snprintf(row, sizeof row, "| cube hint: table memory | %.1f MB | - | - | <= 100 MB | %s |",
                  tableMb, tableMb <= 100 ? "yes" : "no");
    rows.push_back(row);
    std::snprintf(row, sizeof row,
                  "| cube hint: tables ready (CPU) | %.2f s | - | - | <= 10 s | %s |",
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
    return failures == 0 ? 0 : 1;
}
