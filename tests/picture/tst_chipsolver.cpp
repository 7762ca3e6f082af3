#include "picture/chipboard.h"
#include "picture/chipsolver.h"
#include "picture/pictureinput.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

// 3x3 arrangements as permutations of chips 0..8 (chip at position p), ranked
// by their Lehmer code: the test's own numbering, written the plain way.
constexpr int kCells = 9;
constexpr int kStates = 362880;
using Perm = std::array<int, kCells>;

constexpr std::array<int, kCells> kPlaceValue{40320, 5040, 720, 120, 24, 6, 2, 1, 1};

int RankOf(const Perm& p) {
    int rank = 0;
    for (int i = 0; i < kCells; ++i) {
        int smaller = 0;
        for (int j = i + 1; j < kCells; ++j)
            if (p[j] < p[i]) ++smaller;
        rank += smaller * kPlaceValue[i];
    }
    return rank;
}

Perm PermOf(int rank) {
    std::vector<int> left{0, 1, 2, 3, 4, 5, 6, 7, 8};
    Perm p{};
    for (int i = 0; i < kCells; ++i) {
        int f = 1;
        for (int k = 2; k < kCells - i; ++k)
            f *= k;
        p[i] = left[rank / f];
        left.erase(left.begin() + rank / f);
        rank %= f;
    }
    return p;
}

// Breadth first from the picture over every 3x3 arrangement with the gap
// chip gap (0-based): the fewest moves from each one home. At level 2 the
// gap swaps with its king neighbours, at level 1 with any chip.
std::vector<int> Distances(int gap, bool level2) {
    std::vector<int> dist(kStates, -1);
    Perm solved{0, 1, 2, 3, 4, 5, 6, 7, 8};
    dist[RankOf(solved)] = 0;
    std::vector<Perm> queue{solved};
    queue.reserve(kStates);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Perm p = queue[i];
        const int d = dist[RankOf(p)];
        const int g = int(std::find(p.begin(), p.end(), gap) - p.begin());
        for (int q = 0; q < kCells; ++q) {
            if (q == g) continue;
            if (level2 && (std::abs(q % 3 - g % 3) > 1 || std::abs(q / 3 - g / 3) > 1)) continue;
            std::swap(p[g], p[q]);
            const int r = RankOf(p);
            if (dist[r] < 0) {
                dist[r] = d + 1;
                queue.push_back(p);
            }
            std::swap(p[g], p[q]);
        }
    }
    return dist;
}

ChipArrangement Arrangement(int cols, int rows, bool level2, int gapChip, std::vector<int> chipAt) {
    return {.Cols = cols, .Rows = rows, .Level2 = level2, .GapChip = gapChip, .ChipAt = chipAt};
}

ChipArrangement From3x3(const Perm& p, int gap, bool level2) {
    std::vector<int> chips;
    for (int c : p)
        chips.push_back(c + 1);
    return Arrangement(3, 3, level2, gap + 1, chips);
}

// A seeded arrangement of a cols x rows grid.
ChipArrangement Shuffled(int cols, int rows, bool level2, int gapChip, unsigned seed) {
    std::vector<int> chips(std::size_t(cols * rows));
    for (std::size_t i = 0; i < chips.size(); ++i)
        chips[i] = int(i) + 1;
    std::mt19937 rng(seed);
    std::shuffle(chips.begin(), chips.end(), rng);
    return Arrangement(cols, rows, level2, gapChip, chips);
}

// The fewest level-2 moves home, by a plain IDA* of the test's own: the
// summed king distances of the chips to their homes as the bound, and no
// move that undoes the one before. Slow, so kept to shallow scrambles.
class KingIda {
public:
    explicit KingIda(const ChipArrangement& a)
        : cols(a.Cols), rows(a.Rows), gapChip(a.GapChip), at(a.ChipAt) {}

    int Distance() {
        int h = 0;
        for (int p = 0; p < int(at.size()); ++p)
            h += cost(at[std::size_t(p)], p);
        gap = int(std::find(at.begin(), at.end(), gapChip) - at.begin());
        for (limit = h;; limit = next) {
            next = 1 << 30;
            if (search(0, h, -1)) return limit;
        }
    }

private:
    int cost(int chip, int p) const {
        if (chip == gapChip) return 0;
        return std::max(std::abs((chip - 1) % cols - p % cols),
                        std::abs((chip - 1) / cols - p / cols));
    }
    bool search(int g, int h, int from) {
        if (g + h > limit) {
            next = std::min(next, g + h);
            return false;
        }
        if (h == 0) return true;
        const int r = gap / cols, c = gap % cols;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int rr = r + dr, cc = c + dc;
                if ((dr == 0 && dc == 0) || rr < 0 || rr >= rows || cc < 0 || cc >= cols) continue;
                const int q = rr * cols + cc;
                if (q == from) continue;
                const int chip = at[std::size_t(q)];
                const int dh = cost(chip, gap) - cost(chip, q);
                const int was = gap;
                std::swap(at[std::size_t(q)], at[std::size_t(was)]);
                gap = q;
                if (search(g + 1, h + dh, was)) return true;
                gap = was;
                std::swap(at[std::size_t(q)], at[std::size_t(was)]);
            }
        return false;
    }

    int cols, rows, gapChip;
    std::vector<int> at;
    int gap = 0, limit = 0, next = 0;
};

// The picture scrambled by a seeded random walk of the gap at level 2.
ChipArrangement Scrambled(int cols, int rows, int gapChip, int steps, unsigned seed) {
    ChipArrangement a = Arrangement(cols, rows, true, gapChip, {});
    for (int k = 1; k <= cols * rows; ++k)
        a.ChipAt.push_back(k);
    std::mt19937 rng(seed);
    int before = 0;
    for (int i = 0; i < steps;) {
        const int L = int(rng() % unsigned(a.Count())) + 1;
        if (L == before || !a.CanMove(L)) continue;
        before = a.GapLocation();
        a.Move(L);
        ++i;
    }
    return a;
}

// The moves played through the arrangement's own rules: every one legal,
// ending in the picture. Empty when so, else what went wrong.
QString Replay(ChipArrangement a, const std::vector<int>& moves) {
    for (int L : moves) {
        if (!a.CanMove(L)) return QStringLiteral("illegal move %1").arg(L);
        a.Move(L);
    }
    return a.Solved() ? QString() : QStringLiteral("not solved after %1 moves").arg(moves.size());
}

// The board in play with the chips where the arrangement puts them.
ChipBoard BoardOf(const ChipArrangement& a, QImage& picture) {
    ChipBoard board;
    board.GridCols = a.Cols;
    board.GridRows = a.Rows;
    picture = QImage(a.Cols * 4, a.Rows * 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    board.SetupBoard(picture.size());
    for (int L = 1; L <= a.Count(); ++L)
        board.Chips[std::size_t(a.ChipAt[std::size_t(L - 1)])].Location = L;
    board.GapChip = a.GapChip;
    board.Level2 = a.Level2;
    board.PlayState = 2;
    return board;
}

} // namespace

// Scrambles for the 4x4 comparisons: how many, how deep.
constexpr unsigned kScrambles = 8;
constexpr int kScrambleSteps = 46;

class TestChipSolver : public QObject {
    Q_OBJECT
    ChipSolver prepared;
    // Prepared where they are used.
    ChipSolver single{ChipSolver::Limits{.Threads = 1}};
    ChipSolver split{ChipSolver::Limits{.Threads = 3}};
    // Level-2 breadth-first distances by gap chip, searched once.
    std::map<int, std::vector<int>> level2;
    const std::vector<int>& Level2Distances(int gap) {
        auto at = level2.find(gap);
        if (at == level2.end()) at = level2.emplace(gap, Distances(gap, true)).first;
        return at->second;
    }

private slots:
    void initTestCase() { prepared.Prepare(); }

    void level1Cases_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("gapChip");
        QTest::addColumn<std::vector<int>>("chipAt");
        QTest::addColumn<int>("jumps");
        QTest::newRow("solved") << 3 << 3 << 5 << std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << 0;
        // The gap chip swapped with one other: that chip goes home, the gap is home.
        QTest::newRow("gap in a 2-cycle")
            << 3 << 3 << 5 << std::vector<int>{1, 2, 3, 4, 9, 6, 7, 8, 5} << 1;
        // Two chips swapped away from the gap: one jump more to let the gap in.
        QTest::newRow("2-cycle without the gap")
            << 3 << 3 << 5 << std::vector<int>{2, 1, 3, 4, 5, 6, 7, 8, 9} << 3;
        QTest::newRow("3-cycle with the gap")
            << 3 << 3 << 1 << std::vector<int>{2, 3, 1, 4, 5, 6, 7, 8, 9} << 2;
        QTest::newRow("two 2-cycles and a 3-cycle without the gap")
            << 3 << 3 << 9 << std::vector<int>{2, 1, 4, 3, 6, 7, 5, 8, 9} << 10;
        // Reversed 10x10: fifty 2-cycles; the gap chip 1 is in one of them.
        std::vector<int> reversed(100);
        for (int i = 0; i < 100; ++i)
            reversed[std::size_t(i)] = 100 - i;
        QTest::newRow("10x10 reversed") << 10 << 10 << 1 << reversed << 99 + 49;
        // 4x3: a 4-cycle without the gap (gap home).
        QTest::newRow("4x3 4-cycle")
            << 4 << 3 << 12 << std::vector<int>{4, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12} << 5;
    }
    void level1Cases() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, gapChip);
        QFETCH(std::vector<int>, chipAt);
        QFETCH(int, jumps);
        const ChipArrangement a = Arrangement(cols, rows, false, gapChip, chipAt);
        const ChipSolution s = prepared.Solve(a);
        QCOMPARE(int(s.Moves.size()), jumps);
        QVERIFY(s.Optimal);
        QCOMPARE(Replay(a, s.Moves), QString());
    }

    // Every 3x3 arrangement, against breadth first search at level 1.
    void level1MatchesBreadthFirst() {
        const int gap = 4;
        const std::vector<int> dist = Distances(gap, false);
        for (int r = 0; r < kStates; ++r) {
            const ChipArrangement a = From3x3(PermOf(r), gap, false);
            const ChipSolution s = prepared.Solve(a);
            if (int(s.Moves.size()) != dist[r] || !Replay(a, s.Moves).isEmpty())
                QFAIL(qPrintable(QStringLiteral("arrangement %1: %2 moves, %3 needed; %4")
                                     .arg(r)
                                     .arg(s.Moves.size())
                                     .arg(dist[r])
                                     .arg(Replay(a, s.Moves))));
        }
    }

    // Level 2 on 3x3: the tables and the search without tables, against
    // breadth first search, with the gap chip's home in each of the three
    // kinds of place, as the tables hold it and turned. Every 31st
    // arrangement and every one at the greatest depth through the tables;
    // every 1999th through the search.
    void level2ThreeByThreeOptimal_data() {
        QTest::addColumn<int>("gap");
        QTest::newRow("corner") << 0;
        QTest::newRow("edge") << 1;
        QTest::newRow("centre") << 4;
        QTest::newRow("corner turned") << 8;
        QTest::newRow("edge turned") << 5;
    }
    void level2ThreeByThreeOptimal() {
        QFETCH(int, gap);
        const std::vector<int>& dist = Level2Distances(gap);
        QVERIFY(std::find(dist.begin(), dist.end(), -1) == dist.end()); // all reachable
        const int deepest = *std::max_element(dist.begin(), dist.end());
        ChipSolver searching;
        QVERIFY(!searching.Prepared());
        for (int r = 0; r < kStates; ++r) {
            const bool sample = r % 31 == 0 || dist[r] == deepest;
            const bool searched = r % 1999 == 0;
            if (!sample && !searched) continue;
            const ChipArrangement a = From3x3(PermOf(r), gap, true);
            for (const ChipSolver* solver : {&prepared, &searching}) {
                if (solver == &searching && !searched) continue;
                const ChipSolution s = solver->Solve(a);
                if (int(s.Moves.size()) != dist[r] || !s.Optimal || !Replay(a, s.Moves).isEmpty())
                    QFAIL(qPrintable(QStringLiteral("arrangement %1 (%2): %3 moves, %4 needed; %5")
                                         .arg(r)
                                         .arg(solver == &prepared ? "tables" : "search")
                                         .arg(s.Moves.size())
                                         .arg(dist[r])
                                         .arg(Replay(a, s.Moves))));
            }
        }
    }

    // With no search budget to speak of, the chips are put home one by one:
    // the way must still be legal and end in the picture, wherever the gap
    // chip's home lies and whatever the grid's shape.
    void level2WithoutProof_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("gapChip");
        QTest::newRow("3x3 corner") << 3 << 3 << 1;
        QTest::newRow("3x3 centre") << 3 << 3 << 5;
        QTest::newRow("4x4 inner") << 4 << 4 << 6;
        QTest::newRow("4x4 last") << 4 << 4 << 16;
        QTest::newRow("5x5 centre") << 5 << 5 << 13;
        QTest::newRow("10x3 edge") << 10 << 3 << 25;
        QTest::newRow("3x10 left") << 3 << 10 << 16;
        QTest::newRow("10x10 first") << 10 << 10 << 1;
        QTest::newRow("10x10 inner") << 10 << 10 << 47;
    }
    void level2WithoutProof() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, gapChip);
        ChipSolver solver(ChipSolver::Limits{.SearchNodes = 10, .PlanNodes = 10});
        for (unsigned seed = 1; seed <= 5; ++seed) {
            const ChipArrangement a = Shuffled(cols, rows, true, gapChip, seed);
            const ChipSolution s = solver.Solve(a);
            QVERIFY(!s.Optimal);
            QCOMPARE(Replay(a, s.Moves), QString());
        }
    }

    // With the 4x4 tables a larger grid is peeled down to a 4x4 block
    // round the gap chip's home, which is then solved as a board of its
    // own: the way, mapped back, must be legal and end in the picture,
    // wherever that block lies and whatever the grid's shape.
    void level2WithTablesEndsSolved_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("gapChip");
        QTest::newRow("5x5 corner") << 5 << 5 << 25;
        QTest::newRow("5x5 centre") << 5 << 5 << 13;
        QTest::newRow("4x6 top") << 4 << 6 << 2;
        QTest::newRow("7x4 right") << 7 << 4 << 14;
        QTest::newRow("10x10 inner") << 10 << 10 << 47;
    }
    void level2WithTablesEndsSolved() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, gapChip);
        QVERIFY(prepared.Prepared(cols, rows));
        for (unsigned seed = 1; seed <= 2; ++seed) {
            const ChipArrangement a = Shuffled(cols, rows, true, gapChip, seed);
            const ChipSolution s = prepared.Solve(a);
            QVERIFY(!s.Optimal);
            QVERIFY(s.Bound > 0 && s.Bound < int(s.Moves.size()));
            QCOMPARE(Replay(a, s.Moves), QString());
        }
    }

    // Hints pressed one after another on the game's own board, at level 2
    // with a small search budget so that the plan is constructive and
    // searches keep trying to shorten it: the game must end within the first
    // plan's length.
    void level2HintsEndSolved_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("gapChip");
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("10x10 inner") << 10 << 10 << 34 << 8u;
        QTest::newRow("5x5 corner") << 5 << 5 << 25 << 7u;
        QTest::newRow("4x6 edge") << 4 << 6 << 2 << 9u;
    }
    void level2HintsEndSolved() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, gapChip);
        QFETCH(unsigned, seed);
        const ChipSolver::Limits limits{.SearchNodes = 2000, .PlanNodes = 500};
        ChipSolver solver(limits);
        const ChipArrangement start = Shuffled(cols, rows, true, gapChip, seed);
        const std::size_t bound = solver.Solve(start).Moves.size();
        QVERIFY(bound > 0);
        QImage picture;
        ChipBoard board = BoardOf(start, picture);
        PressResult result = PressResult::Moved;
        int score = 0;
        std::size_t hints = 0;
        while (result != PressResult::Solved) {
            QVERIFY2(hints < bound, "more hints than the first plan had moves");
            const auto press = solver.NextMove(ChipArrangement::FromBoard(board));
            QVERIFY(press);
            // What a press on that chip would read: the move is the game's own.
            QCOMPARE(ReadMove(board, press->Location), *press);
            const ChipChange change = board.Apply(*press, platform::Random);
            result = change.Result;
            score = change.Score;
            QVERIFY(result == PressResult::Moved || result == PressResult::Solved);
            ++hints;
        }
        QVERIFY(board.IsSolved());
        QCOMPARE(board.Score(), 0); // the game is over
        QCOMPARE(score, int(hints));
    }

    // On 3x3 the hints take exactly the shortest way (tables), and a move of
    // the player's own in between is taken into account.
    void hintsFollowTheShortestWay() {
        const std::vector<int>& dist = Level2Distances(0);
        const int r = int(std::max_element(dist.begin(), dist.end()) - dist.begin());
        ChipArrangement a = From3x3(PermOf(r), 0, true);
        QImage picture;
        ChipBoard board = BoardOf(a, picture);
        // A move of the player's own first: the chip right of the gap, or left.
        const int G = board.GapLocation();
        const int own = (G - 1) % 3 < 2 ? G + 1 : G - 1;
        QVERIFY(board.Apply(ReadMove(board, own), platform::Random).Result == PressResult::Moved);
        Perm now{};
        for (int L = 1; L <= 9; ++L)
            now[std::size_t(L - 1)] = board.ChipAt(L) - 1;
        const int needed = dist[RankOf(now)];
        int hints = 0, score = 0;
        while (board.Playing()) {
            const auto press = prepared.NextMove(ChipArrangement::FromBoard(board));
            QVERIFY(press);
            score = board.Apply(*press, platform::Random).Score;
            ++hints;
        }
        QCOMPARE(hints, needed);
        QCOMPARE(score, needed + 1);
    }

    // Level 2 on 4x4 through the pattern databases: the length against the
    // test's own IDA* on seeded scrambles of the picture (walks of 46 or 47
    // gap moves; their shortest ways, 18 to 27 moves, are what its plain
    // search still proves in milliseconds), with the gap chip's home in a
    // corner, on an edge and inside, where the databases split the chips
    // differently; on as many threads as the machine gives, on one, and on
    // three sharing the search, which must find the very moves one finds.
    void level2FourByFourOptimal_data() {
        QTest::addColumn<int>("gapChip");
        QTest::addColumn<int>("threads"); // 0: the machine's
        QTest::newRow("corner") << 16 << 0;
        QTest::newRow("corner first") << 1 << 0;
        QTest::newRow("edge") << 2 << 0;
        QTest::newRow("edge left") << 9 << 0;
        QTest::newRow("inner") << 6 << 0;
        QTest::newRow("inner lower") << 11 << 0;
        QTest::newRow("corner, one thread") << 16 << 1;
        QTest::newRow("edge, one thread") << 2 << 1;
        QTest::newRow("corner, three threads") << 4 << 3;
        QTest::newRow("edge, three threads") << 2 << 3;
        QTest::newRow("inner, three threads") << 6 << 3;
    }
    void level2FourByFourOptimal() {
        QFETCH(int, gapChip);
        QFETCH(int, threads);
        ChipSolver& solver = threads == 0 ? prepared : threads == 1 ? single : split;
        QVERIFY(solver.Prepare(4, 4));
        if (threads > 1) QVERIFY(single.Prepare(4, 4));
        for (unsigned seed = 1; seed <= kScrambles; ++seed) {
            // Odd and even lengths alike (a move is a transposition, so the
            // walk's parity is the shortest way's).
            const int steps = kScrambleSteps + int(seed % 2);
            const ChipArrangement a = Scrambled(4, 4, gapChip, steps, seed);
            const ChipSolution s = solver.Solve(a);
            if (threads > 1) QCOMPARE(s.Moves, single.Solve(a).Moves);
            const int needed = KingIda(a).Distance();
            if (int(s.Moves.size()) != needed || !s.Optimal || s.Bound != needed ||
                !Replay(a, s.Moves).isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1: %2 moves (bound %3), %4 needed; %5")
                                     .arg(seed)
                                     .arg(s.Moves.size())
                                     .arg(s.Bound)
                                     .arg(needed)
                                     .arg(Replay(a, s.Moves))));
        }
    }

    // Hints on 4x4 with a plan the caller keeps: pressed to the end they
    // take the shortest way, and a second game's plan beside it changes
    // nothing in the first.
    void fourByFourHintsTakeTheShortestWay() {
        const ChipArrangement start = Scrambled(4, 4, 4, kScrambleSteps, 77);
        const ChipArrangement other = Scrambled(4, 4, 13, kScrambleSteps, 78);
        const int needed = KingIda(start).Distance();
        ChipPlan plan, otherPlan;
        ChipArrangement a = start, b = other;
        int hints = 0;
        while (!a.Solved()) {
            const auto press = std::as_const(prepared).NextMove(a, plan);
            QVERIFY(press && a.CanMove(press->Location));
            a.Move(press->Location);
            ++hints;
            QVERIFY(hints <= needed);
            if (!b.Solved()) {
                const auto elsewhere = std::as_const(prepared).NextMove(b, otherPlan);
                QVERIFY(elsewhere && b.CanMove(elsewhere->Location));
                b.Move(elsewhere->Location);
            }
        }
        QCOMPARE(hints, needed);
        QVERIFY(plan.Optimal);
    }

    // Preparing stopped half way keeps what it built and goes on from there.
    void prepareStoppedAndResumed() {
        ChipSolver solver;
        std::atomic<bool> cancel{false};
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            cancel = true;
        });
        const bool done = solver.Prepare(4, 4, &cancel);
        stopper.join();
        QVERIFY2(!done, "built in under 0.2 s: the test cannot stop it half way");
        QVERIFY(!solver.Prepared(4, 4));
        QVERIFY(solver.Prepared(3, 5)); // nothing to build there
        // Meanwhile 4x4 is searched without the tables, and still correct.
        const ChipArrangement a = Scrambled(4, 4, 16, 12, 5);
        QCOMPARE(Replay(a, solver.Solve(a).Moves), QString());
        QVERIFY(solver.Prepare(4, 4));
        QVERIFY(solver.Prepared(4, 4));
        QVERIFY(!solver.Prepared(3, 3));
        const ChipSolution s = solver.Solve(a);
        QVERIFY(s.Optimal);
        QCOMPARE(int(s.Moves.size()), KingIda(a).Distance());
    }

    void nothingToDo() {
        ChipSolver solver;
        const ChipArrangement solved = Arrangement(3, 3, true, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        QVERIFY(solver.Solve(solved).Moves.empty());
        QVERIFY(!solver.NextMove(solved));
        // Before the gap is open there is no arrangement to play.
        ChipBoard board;
        board.GridCols = board.GridRows = 3;
        QImage picture(12, 12, QImage::Format_RGB32);
        board.SetupBoard(picture.size());
        QVERIFY(!ChipArrangement::FromBoard(board).Valid());
        QVERIFY(!solver.NextMove(ChipArrangement::FromBoard(board)));
        // A chip twice, a grid too small.
        QVERIFY(!Arrangement(3, 3, true, 1, {1, 1, 3, 4, 5, 6, 7, 8, 9}).Valid());
        QVERIFY(!Arrangement(2, 3, true, 1, {1, 2, 3, 4, 5, 6}).Valid());
    }

    // A cancelled search gives nothing, not a half way.
    void cancelled() {
        std::atomic<bool> cancel{true};
        ChipSolver solver;
        const ChipArrangement a = Shuffled(6, 6, true, 1, 3);
        const ChipSolution s = solver.Solve(a, &cancel);
        QVERIFY(s.Cancelled);
        QVERIFY(s.Moves.empty());
        QVERIFY(!solver.NextMove(a, &cancel));
        // Tables half built are no tables: the next preparation starts again.
        QVERIFY(!solver.Prepare(&cancel));
        QVERIFY(!solver.Prepared());
        QVERIFY(solver.Prepare());
        QVERIFY(solver.Prepared());
    }
};

QTEST_GUILESS_MAIN(TestChipSolver)
#include "tst_chipsolver.moc"
