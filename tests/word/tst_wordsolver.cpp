// The shortest-way solver against oracles of its own: a plain breadth-first
// search over small positions, published optimal lengths of Korf's
// instances, and the parity rule. Solutions are replayed on the game's own
// board.
#include "word/wordboard.h"
#include "word/wordsolver.h"
#include "wordsupport.h"

#include <QtTest>
#include <array>
#include <map>
#include <random>
#include <unordered_set>

namespace {

// Classes are the captions' character codes; '_' is a tile left empty.
constexpr std::int8_t Empty = '_';

SlidePosition FromText(const char* text) {
    SlidePosition p;
    for (int c = 0; c < 16; ++c)
        p[c] = std::int8_t(text[c] == '.' ? -1 : text[c]);
    return p;
}

int GapOf(const SlidePosition& p) {
    return int(std::find(p.begin(), p.end(), -1) - p.begin());
}

bool Adjacent(int a, int b) {
    return std::abs(a / 4 - b / 4) + std::abs(a % 4 - b % 4) == 1;
}

// Neighbours of a cell, for the oracle and the scrambles.
const std::vector<int>& NeighboursOf(int cell) {
    static const auto table = [] {
        std::array<std::vector<int>, 16> out;
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b)
                if (Adjacent(a, b)) out[a].push_back(b);
        return out;
    }();
    return table[cell];
}

// The fewest slides from `from` to any position whose cells all hold the
// goal's classes: breadth-first over whole positions (four bits a cell),
// nothing shared with the solver.
int OracleDistance(const SlidePosition& from, const SlidePosition& goal) {
    std::map<int, std::uint64_t> code{{-1, 15}};
    for (int c = 0; c < 16; ++c)
        code.emplace(goal[c], code.size() - 1);
    auto pack = [&](const SlidePosition& p) {
        std::uint64_t key = 0;
        for (int c = 0; c < 16; ++c)
            key |= code.at(p[c]) << (4 * c);
        return key;
    };
    const std::uint64_t target = pack(goal);
    std::unordered_set<std::uint64_t> seen{pack(from)};
    std::vector<std::uint64_t> level{pack(from)};
    for (int d = 0; !level.empty(); ++d) {
        std::vector<std::uint64_t> next;
        for (const std::uint64_t key : level) {
            if (key == target) return d;
            int gap = 0;
            while (((key >> (4 * gap)) & 15) != 15)
                ++gap;
            for (int n : NeighboursOf(gap)) {
                const std::uint64_t tile = (key >> (4 * n)) & 15;
                const std::uint64_t moved =
                    key ^ ((tile ^ 15) << (4 * n)) ^ ((tile ^ 15) << (4 * gap));
                if (seen.insert(moved).second) next.push_back(moved);
            }
        }
        level.swap(next);
    }
    return -1;
}

// The position `moves` random slides away from the goal, never straight
// back.
SlidePosition Scramble(const SlidePosition& goal, int moves, std::mt19937& random) {
    SlidePosition p = goal;
    int previous = -1;
    for (int i = 0; i < moves; ++i) {
        const int gap = GapOf(p);
        auto options = NeighboursOf(gap);
        std::erase(options, previous);
        const int n = options[random() % options.size()];
        std::swap(p[gap], p[n]);
        previous = gap;
    }
    return p;
}

// The position laid out on a real board, its tiles captioned by class.
WordBoard BoardOf(const SlidePosition& p) {
    WordBoard b;
    int tile = 0;
    for (int c = 0; c < 16; ++c) {
        if (p[c] < 0) {
            b.GapCell = c;
            continue;
        }
        b.Tag[tile] = c;
        b.Letter[tile] = p[c] == Empty ? 0 : char32_t(p[c]);
        ++tile;
    }
    return b;
}

// What a board shows, in the classes' terms.
SlidePosition Shown(const WordBoard& b) {
    SlidePosition p;
    for (int c = 0; c < 16; ++c) {
        const int k = b.TileAt(c);
        p[c] = k < 0 ? -1 : b.Letter[k] == 0 ? Empty : std::int8_t(b.Letter[k]);
    }
    return p;
}

// Replays the moves as presses on the board: every press must move a tile
// and the board must end up reading the goal.
void CheckReplay(const SlidePosition& from, const std::vector<int>& moves,
                 const SlidePosition& goal) {
    WordBoard b = BoardOf(from);
    for (int m : moves)
        QVERIFY2(wordtest::MoveFrom(b, m), qPrintable(QString("press on cell %1").arg(m)));
    QCOMPARE(Shown(b), goal);
}

// Korf's goal: gap top left, tile t on cell t (classes 1..15).
SlidePosition KorfGoal() {
    SlidePosition g;
    for (int c = 0; c < 16; ++c)
        g[c] = std::int8_t(c == 0 ? -1 : c);
    return g;
}

SlidePosition KorfInstance(const std::array<int, 16>& cells) {
    SlidePosition p;
    for (int c = 0; c < 16; ++c)
        p[c] = std::int8_t(cells[c] == 0 ? -1 : cells[c]);
    return p;
}

// Tables are built once per goal and per test binary.
const WordSolver& SolverFor(const SlidePosition& goal) {
    static std::map<SlidePosition, std::unique_ptr<WordSolver>> solvers;
    auto& s = solvers[goal];
    if (!s) {
        s = std::make_unique<WordSolver>();
        if (!s->Prepare(goal)) qFatal("no tables for a valid goal");
    }
    return *s;
}

} // namespace

Q_DECLARE_METATYPE(SlidePosition)

class TestWordSolver : public QObject {
    Q_OBJECT
private slots:
    void shortestAgainstBreadthFirst_data();
    void shortestAgainstBreadthFirst();
    void korfInstances_data();
    void korfInstances();
    void reachability_data();
    void reachability();
    void solvedAndUnsolvable();
    void cancelled();
};

void TestWordSolver::shortestAgainstBreadthFirst_data() {
    QTest::addColumn<SlidePosition>("goal");
    QTest::addColumn<int>("moves");
    // Fifteen different tiles (Korf's goal, gap top left); the start slogan,
    // gap bottom right; repeats with the gap inside the board; a short typed
    // slogan whose empty tiles are all alike, and no letter at all (only the
    // gap has to go home).
    QTest::newRow("distinct") << KorfGoal() << 14;
    QTest::newRow("start slogan") << FromText("LESSRAINMORESUN.") << 15;
    QTest::newRow("gap inside") << FromText("ABAB.ABABCDCDCDC") << 16;
    QTest::newRow("typed HI") << FromText("HI_____________.") << 22;
    QTest::newRow("nothing typed") << FromText("_______________.") << 9;
}

void TestWordSolver::shortestAgainstBreadthFirst() {
    QFETCH(SlidePosition, goal);
    QFETCH(int, moves);
    const WordSolver& solver = SolverFor(goal);
    std::mt19937 random(2020);
    for (int run = 0; run < 6; ++run) {
        const SlidePosition from = Scramble(goal, moves - run % 3, random);
        const int expected = OracleDistance(from, goal);
        const auto solution = solver.Solve(from);
        QVERIFY(solution.has_value());
        QCOMPARE(int(solution->size()), expected);
        CheckReplay(from, *solution, goal);
        if (!solution->empty())
            QCOMPARE(solver.NextMove(from), std::optional<int>(solution->front()));
    }
}

void TestWordSolver::korfInstances_data() {
    QTest::addColumn<SlidePosition>("from");
    QTest::addColumn<int>("length");
    // The shortest of Korf's 100 (his numbers 55, 16, 42 and 79) with the
    // published optimal lengths.
    QTest::newRow("55") << KorfInstance({13, 8, 14, 3, 9, 1, 0, 7, 15, 5, 4, 10, 12, 2, 6, 11})
                        << 41;
    QTest::newRow("16") << KorfInstance({1, 3, 2, 5, 10, 9, 15, 6, 8, 14, 13, 11, 12, 4, 7, 0})
                        << 42;
    QTest::newRow("42") << KorfInstance({4, 5, 7, 2, 9, 14, 12, 13, 0, 3, 6, 11, 8, 1, 15, 10})
                        << 42;
    QTest::newRow("79") << KorfInstance({0, 1, 9, 7, 11, 13, 5, 3, 14, 12, 4, 2, 8, 6, 10, 15})
                        << 42;
}

void TestWordSolver::korfInstances() {
    QFETCH(SlidePosition, from);
    QFETCH(int, length);
    const auto solution = SolverFor(KorfGoal()).Solve(from);
    QVERIFY(solution.has_value());
    QCOMPARE(int(solution->size()), length);
    SlidePosition p = from;
    for (int m : *solution) {
        const int gap = GapOf(p);
        QVERIFY(Adjacent(m, gap));
        std::swap(p[m], p[gap]);
    }
    QCOMPARE(p, KorfGoal());
}

void TestWordSolver::reachability_data() {
    QTest::addColumn<SlidePosition>("from");
    QTest::addColumn<SlidePosition>("goal");
    QTest::addColumn<bool>("reachable");
    // Parities worked out by hand: the permutation counts the gap as a
    // sixteenth tile, its home being the goal's gap.
    const SlidePosition distinct = FromText("ABCDEFGHIJKLMNO.");
    QTest::newRow("goal itself") << distinct << distinct << true;
    QTest::newRow("one slide away") << FromText("ABCDEFGHIJK.MNOL") << distinct << true;
    QTest::newRow("two tiles swapped") << FromText("BACDEFGHIJKLMNO.") << distinct << false;
    QTest::newRow("swapped, then a slide") << FromText("BACDEFGHIJK.MNOL") << distinct << false;
    QTest::newRow("gap swapped two cells away")
        << FromText("ABCDEFGHIJKLM.ON") << distinct << false;
    QTest::newRow("three tiles rotated") << FromText("BCADEFGHIJKLMNO.") << distinct << true;
    QTest::newRow("three-cycle through the gap, gap far")
        << FromText(".BCAEFGHIJKLMNOD") << distinct << true;
    QTest::newRow("gap and one tile swapped, gap far")
        << FromText(".BCAEFGHIJKLMNOD") << FromText("DBCAEFGHIJKLMNO.") << false;
    const SlidePosition slogan = FromText("LESSRAINMORESUN.");
    QTest::newRow("repeated letters, two swapped")
        << FromText("ELSSRAINMORESUN.") << slogan << true;
    QTest::newRow("repeated letters, gap far") << FromText(".LESSRAINMORESUN") << slogan << true;
    QTest::newRow("other tiles") << FromText("LESSRAINMORESUX.") << slogan << false;
    QTest::newRow("two gaps") << FromText("LESSRAINMORES.N.") << slogan << false;
}

void TestWordSolver::reachability() {
    QFETCH(SlidePosition, from);
    QFETCH(SlidePosition, goal);
    QFETCH(bool, reachable);
    QCOMPARE(WordSolver::Reachable(from, goal), reachable);
}

void TestWordSolver::solvedAndUnsolvable() {
    const SlidePosition goal = KorfGoal();
    const WordSolver& solver = SolverFor(goal);
    QCOMPARE(solver.Solve(goal), std::optional<std::vector<int>>(std::vector<int>{}));
    QCOMPARE(solver.NextMove(goal), std::nullopt);
    SlidePosition swapped = goal;
    std::swap(swapped[1], swapped[2]);
    QCOMPARE(solver.Solve(swapped), std::nullopt);
    SlidePosition other = goal;
    other[15] = 16;
    QCOMPARE(solver.Solve(other), std::nullopt);
    // Nothing prepared: nothing to search with.
    WordSolver bare;
    QCOMPARE(bare.Solve(goal), std::nullopt);
    QVERIFY(!bare.IsPreparedFor(goal));
    QVERIFY(solver.IsPreparedFor(goal));
    QVERIFY(!bare.Prepare(FromText("ABCDEFGHIJKLMNOP")));
    QVERIFY(!bare.Prepare(FromText("ABCDEFGHIJKLMN..")));
}

void TestWordSolver::cancelled() {
    const std::atomic<bool> stop{true};
    // Korf's 88, 65 moves: far more nodes than the flag is polled after.
    const SlidePosition hard = KorfInstance({15, 2, 12, 11, 14, 13, 9, 5, 1, 3, 8, 7, 0, 10, 6, 4});
    QCOMPARE(SolverFor(KorfGoal()).Solve(hard, &stop), std::nullopt);
    WordSolver solver;
    QVERIFY(!solver.Prepare(KorfGoal(), &stop));
    QVERIFY(!solver.IsPreparedFor(KorfGoal()));
}

QTEST_GUILESS_MAIN(TestWordSolver)
#include "tst_wordsolver.moc"
