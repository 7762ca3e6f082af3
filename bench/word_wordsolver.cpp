// What WENDLO's shortest hints cost: the tables' build time and size, and
// the CPU time of a whole optimal solve on Korf's 100 instances (fifteen
// different tiles, each length checked against the published optimum) and
// on 100 seeded shuffles of LESSRAINMORESUN (repeated letters); and the
// first H on a dealt board as the window makes it: tables, then one slide;
// and the tables' build with the process held to one core (the window
// builds them at the lowest priority while it is shown, and the machine may
// have no second core to give) for Korf's goal, the start slogan and the
// slowest goals a sweep of 664 random letter mixes and gap cells found.
//
//   bench_word_wordsolver [korf100.txt]
//   (default: the shared test data beside the source tree)
#include "word/wordboard.h"
#include "word/wordsolver.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <numeric>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A solve runs on the calling thread; the tables are built on two.
double threadCpuSeconds() {
    return seconds(CLOCK_THREAD_CPUTIME_ID);
}

struct Instance {
    SlidePosition cells;
    int length = 0;
};

std::vector<Instance> readKorf(const std::string& path) {
    std::vector<Instance> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Instance i;
        for (auto& c : i.cells) {
            int v;
            s >> v;
            c = std::int8_t(v == 0 ? -1 : v);
        }
        s >> i.length;
        if (s) out.push_back(i);
    }
    return out;
}

struct Figures {
    double build = 0;
    double buildWall = 0;
    std::size_t bytes = 0;
    std::vector<double> times;
    std::vector<int> lengths;
    int wrong = 0;
    int failed = 0;
};

double mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Plays the moves and tells whether they are legal and end on the goal.
bool replays(SlidePosition p, const std::vector<int>& moves, const SlidePosition& goal) {
    for (int m : moves) {
        const int gap = int(std::find(p.begin(), p.end(), -1) - p.begin());
        const int d = std::abs(m / 4 - gap / 4) + std::abs(m % 4 - gap % 4);
        if (m < 0 || m > 15 || d != 1) return false;
        std::swap(p[m], p[gap]);
    }
    return WordSolver::Reads(p, goal);
}

Figures run(const SlidePosition& goal, const std::vector<Instance>& cases, bool listed) {
    Figures f;
    WordSolver solver;
    const double t0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double w0 = seconds(CLOCK_MONOTONIC);
    solver.Prepare(goal);
    f.build = seconds(CLOCK_PROCESS_CPUTIME_ID) - t0;
    f.buildWall = seconds(CLOCK_MONOTONIC) - w0;
    f.bytes = solver.TableBytes();
    for (const Instance& i : cases) {
        const double s0 = threadCpuSeconds();
        const auto moves = solver.Solve(i.cells);
        f.times.push_back(threadCpuSeconds() - s0);
        if (!moves || !replays(i.cells, *moves, goal)) {
            ++f.failed;
            continue;
        }
        f.lengths.push_back(int(moves->size()));
        if (listed && int(moves->size()) != i.length) ++f.wrong;
    }
    return f;
}

void row(const char* measure, const std::string& value, const char* goal, bool met) {
    std::printf("| %s | %s | - | - | %s | %s |\n", measure, value.c_str(), goal,
                met ? "yes" : "no");
}

// Wall time of one build with the process held to a single core of those
// it may use, the affinity given back afterwards; negative when it cannot
// be held.
struct OneCore {
    double seconds = -1;
    std::size_t bytes = 0;
};

OneCore buildOnOneCore(const SlidePosition& goal) {
    OneCore out;
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return out;
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed))
        ++cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return out;
    WordSolver solver;
    const double w0 = seconds(CLOCK_MONOTONIC);
    const bool built = solver.Prepare(goal);
    const double wall = seconds(CLOCK_MONOTONIC) - w0;
    sched_setaffinity(0, sizeof allowed, &allowed);
    if (built) {
        out.seconds = wall;
        out.bytes = solver.TableBytes();
    }
    return out;
}

SlidePosition fromText(const char* text) {
    SlidePosition p;
    for (int c = 0; c < 16; ++c)
        p[c] = std::int8_t(text[c] == '.' ? -1 : text[c]);
    return p;
}

std::string fmt(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : std::string(__FILE__);
    if (argc <= 1) {
        path.erase(path.find_last_of('/') + 1);
        path += "../../shared/testdata/puzzles/korf100.txt";
    }
    const auto korf = readKorf(path);
    if (korf.size() != 100) {
        std::fprintf(stderr, "cannot read Korf's 100 instances from %s\n", path.c_str());
        return 1;
    }

    SlidePosition korfGoal;
    for (int c = 0; c < 16; ++c)
        korfGoal[c] = std::int8_t(c == 0 ? -1 : c);
    const Figures k = run(korfGoal, korf, true);
    const double kMax = *std::max_element(k.times.begin(), k.times.end());
    std::printf("Korf's 100, fifteen different tiles, gap home top left\n");
    std::printf("  tables: %.2f s CPU on two threads, %.2f s wall to build (goal: ready <= 3 s), "
                "%.1f MB (goal <= 64 MB)\n",
                k.build, k.buildWall, double(k.bytes) / 1e6);
    std::printf("  solve CPU per instance: mean %.4f s (goal <= 0.1 s), median %.4f s, max %.3f s "
                "(goal <= 2 s)\n",
                mean(k.times), median(k.times), kMax);
    std::printf("  optimal lengths: %d of 100 equal the listed ones, %d failed, mean %.2f moves\n",
                int(k.lengths.size()) - k.wrong, k.failed,
                k.lengths.empty() ? 0.0
                                  : std::accumulate(k.lengths.begin(), k.lengths.end(), 0.0) /
                                        double(k.lengths.size()));

    // The start position's goal: the slogan in reading order, gap bottom
    // right; shuffles from a fixed seed, every permutation being reachable
    // since letters repeat.
    SlidePosition sloganGoal;
    for (int c = 0; c < 15; ++c)
        sloganGoal[c] = std::int8_t(StartSlogan[c]);
    sloganGoal[15] = -1;
    std::mt19937 random(20);
    std::vector<Instance> shuffles(100);
    for (Instance& i : shuffles) {
        i.cells = sloganGoal;
        std::shuffle(i.cells.begin(), i.cells.end(), random);
    }
    const Figures s = run(sloganGoal, shuffles, false);
    const double sMax = *std::max_element(s.times.begin(), s.times.end());
    std::printf("100 seeded shuffles of %s, gap home bottom right\n", StartSlogan);
    std::printf("  tables: %.2f s CPU, %.2f s wall to build, %.1f MB\n", s.build, s.buildWall,
                double(s.bytes) / 1e6);
    std::printf("  solve CPU per shuffle: mean %.4f s (goal <= 0.1 s), median %.4f s, max %.3f s\n",
                mean(s.times), median(s.times), sMax);
    std::printf("  %d failed, mean %.2f moves\n", s.failed,
                s.lengths.empty() ? 0.0
                                  : std::accumulate(s.lengths.begin(), s.lengths.end(), 0.0) /
                                        double(s.lengths.size()));

    // The first hint after a seeded New Game, through the board's own view
    // of itself, as the window's worker runs it: from nothing to the slide.
    WordBoard board;
    platform::RandSeed = 20;
    board.Apply(WordBoard::ReadShuffle(platform::Random));
    const double h0 = seconds(CLOCK_MONOTONIC);
    const double hc0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    WordSolver hints;
    const bool prepared = hints.Prepare(board.SloganGoal());
    const auto slide = hints.NextMove(board.Position());
    const double firstHint = seconds(CLOCK_MONOTONIC) - h0;
    const double firstHintCpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - hc0;
    const bool slid = prepared && slide && board.Apply(TileSlide{*slide, board.GapCell});
    std::printf("First H after New Game (seed 20): %.2f s wall, %.2f s CPU, from nothing to the "
                "slide (goal: ready <= 3 s)%s\n",
                firstHint, firstHintCpu, slid ? "" : ", NO SLIDE");

    // One core: every goal built alone, so that no build's threads wait
    // for another's.
    struct Named {
        const char* name;
        SlidePosition goal;
    };
    const Named hard[] = {{"Korf's goal .ABCDEFGHIJKLMNO", korfGoal},
                          {"start slogan LESSRAINMORESUN.", sloganGoal},
                          {"BGFHIICE.JDDAKDK", fromText("BGFHIICE.JDDAKDK")},
                          {"ADEGFCBDCHEC.BDI", fromText("ADEGFCBDCHEC.BDI")},
                          {"BB.HFEAGAFDEDACF", fromText("BB.HFEAGAFDEDACF")}};
    double worstOneCore = 0;
    bool heldToOne = true;
    for (const Named& n : hard) {
        const OneCore o = buildOnOneCore(n.goal);
        if (o.seconds < 0) {
            heldToOne = false;
            std::printf("  one core, %s: could not be measured\n", n.name);
            continue;
        }
        worstOneCore = std::max(worstOneCore, o.seconds);
        std::printf("  one core, %s: %.2f s wall, %.1f MB\n", n.name, o.seconds,
                    double(o.bytes) / 1e6);
    }
    std::printf("WENDLO tables on one core: %.2f s (goal <= 3 s), the slowest of the goals above\n",
                worstOneCore);

    row("WENDLO Korf 100: optimal solutions",
        std::to_string(int(k.lengths.size()) - k.wrong) + "/100", "100/100",
        k.wrong == 0 && k.failed == 0);
    row("WENDLO Korf 100: mean CPU per solve", fmt("%.3f s", mean(k.times)), "<= 0.1 s",
        mean(k.times) <= 0.1);
    row("WENDLO Korf 100: max CPU per solve", fmt("%.2f s", kMax), "<= 2 s", kMax <= 2);
    row("WENDLO tables", fmt("%.1f MB", double(k.bytes) / 1e6), "<= 64 MB", k.bytes <= 64u << 20);
    row("WENDLO tables: build wall (CPU)", fmt("%.2f s", k.buildWall) + fmt(" (%.2f s)", k.build),
        "ready <= 3 s", k.buildWall <= 3);
    row("WENDLO tables on one core: slowest goal, wall", fmt("%.2f s", worstOneCore), "<= 3 s",
        heldToOne && worstOneCore <= 3);
    row("WENDLO LESSRAINMORESUN: mean CPU per solve", fmt("%.3f s", mean(s.times)), "<= 0.1 s",
        mean(s.times) <= 0.1 && s.failed == 0);
    row("WENDLO first H after New Game: wall (CPU)",
        fmt("%.2f s", firstHint) + fmt(" (%.2f s)", firstHintCpu), "<= 3 s",
        slid && firstHint <= 3);
    return 0;
}
