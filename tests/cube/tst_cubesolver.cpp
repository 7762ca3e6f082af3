#include "cube/cubemodel.h"
#include "cube/cubesolver.h"
#include "cubeoracle.h"
#include "platform/core/random.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>

#include <atomic>
#include <thread>

namespace {

// Every face of one colour, told apart from the solver's own check.
bool AllFacesPlain(const CubeModel& cube) {
    for (const TFace* face :
         {&cube.Up, &cube.Front, &cube.Down, &cube.Back, &cube.Left, &cube.Right})
        if (std::count(face->begin(), face->end(), (*face)[4]) != 9) return false;
    return true;
}

CubeMove Layer(int i) {
    static constexpr CubeMove::Kind kinds[6] = {
        CubeMove::ColumnUp, CubeMove::ColumnDown,     CubeMove::RowLeft,
        CubeMove::RowRight, CubeMove::LayerClockwise, CubeMove::LayerAnticlockwise};
    return {kinds[i / 3], i % 3};
}

// Whether the 18 layer moves solve the cube in depth moves or fewer: a
// plain exhaustive search, deepened one move at a time by the caller.
bool SolvableWithin(const CubeModel& cube, int depth) {
    if (AllFacesPlain(cube)) return true;
    if (depth == 0) return false;
    for (int i = 0; i < 18; ++i) {
        CubeModel next = cube;
        next.Apply(Layer(i));
        if (SolvableWithin(next, depth - 1)) return true;
    }
    return false;
}

int ShortestByExhaustion(const CubeModel& cube) {
    for (int depth = 0;; ++depth)
        if (SolvableWithin(cube, depth)) return depth;
}

CubeModel Solved() {
    CubeModel cube;
    cube.SetStartColours();
    return cube;
}

CubeModel Scrambled(std::uint32_t seed, int moves) {
    platform::RandSeed = seed;
    CubeModel cube = Solved();
    for (int i = 0; i < moves; ++i) {
        cube.RandomMove(platform::Random);
        if (i % 7 == 0) cube.Apply({CubeMove::Kind(CubeMove::TurnCubeUp + platform::Random(4))});
    }
    return cube;
}

// One solver for the whole binary: its tables take most of a second.
CubeSolver& Solver() {
    static CubeSolver solver;
    solver.Prepare();
    return solver;
}

// The plain search near the solved cube, built once: some 600,000 positions.
const CubeOracle& Oracle() {
    static const CubeOracle oracle;
    return oracle;
}

// Hints pressed one after another until none comes; the moves made.
int HintRun(CubeModel& cube, CubeSolver::Plan& plan, CubeSolver::Options options = {}) {
    int hints = 0;
    while (const std::optional<CubeMove> move = Solver().NextMove(cube, plan, options)) {
        cube.Apply(*move);
        if (++hints > 60) break;
    }
    return hints;
}

} // namespace

class TestCubeSolver : public QObject {
    Q_OBJECT
private slots:
    void solvedCubeNeedsNoMove_data();
    void solvedCubeNeedsNoMove();
    void shortScramblesGetShortestSolutions_data();
    void shortScramblesGetShortestSolutions();
    void hintsFromSeededPositionsEndSolved();
    void hintsNearSolvedAreShortest_data();
    void hintsNearSolvedAreShortest();
    void improvedPlanIsFollowed();
    void improveNeverLengthensAndStopsOnCancel();
    void solutionsUseLayerMovesOnly();
    void unreachableColoursAreRefused_data();
    void unreachableColoursAreRefused();
    void cancelStopsTheSearch();
    void cancelledBuildKeepsNothing();
};

void TestCubeSolver::solvedCubeNeedsNoMove_data() {
    QTest::addColumn<QList<int>>("turns"); // whole-cube turns, CubeMove kinds
    QTest::newRow("as started") << QList<int>{};
    QTest::newRow("turned up") << QList<int>{CubeMove::TurnCubeUp};
    QTest::newRow("turned left and up")
        << QList<int>{CubeMove::TurnCubeLeft, CubeMove::TurnCubeUp, CubeMove::TurnCubeUp};
}

void TestCubeSolver::solvedCubeNeedsNoMove() {
    QFETCH(QList<int>, turns);
    CubeModel cube = Solved();
    for (int kind : turns)
        cube.Apply({CubeMove::Kind(kind)});
    const CubeSolver::Result r = Solver().Solve(cube);
    QCOMPARE(r.status, CubeSolver::Status::Found);
    QCOMPARE(r.moves.size(), std::size_t(0));
    QVERIFY(!Solver().NextMove(cube));
}

void TestCubeSolver::shortScramblesGetShortestSolutions_data() {
    QTest::addColumn<QList<CubeMove>>("scramble");
    using M = CubeMove;
    QTest::newRow("one outer layer") << QList<M>{{M::ColumnUp, 2}};
    QTest::newRow("one middle layer") << QList<M>{{M::RowLeft, 1}};
    QTest::newRow("middle depth layer, cube turned")
        << QList<M>{{M::TurnCubeLeft}, {M::LayerAnticlockwise, 1}, {M::TurnCubeUp}};
    // Two opposite outer layers the same way: one middle move and a free
    // turn of the cube undo them.
    QTest::newRow("two opposite layers") << QList<M>{{M::ColumnUp, 0}, {M::ColumnUp, 2}};
    QTest::newRow("half turn of a middle layer") << QList<M>{{M::RowRight, 1}, {M::RowRight, 1}};
    QTest::newRow("three axes") << QList<M>{
        {M::ColumnDown, 1}, {M::RowLeft, 0}, {M::LayerClockwise, 2}};
    QTest::newRow("four, with turns")
        << QList<M>{{M::LayerClockwise, 0}, {M::TurnCubeDown},  {M::ColumnUp, 1},
                    {M::RowRight, 2},       {M::TurnCubeRight}, {M::ColumnDown, 0}};
    QTest::newRow("four, middle layers")
        << QList<M>{{M::RowLeft, 1}, {M::ColumnUp, 1}, {M::LayerAnticlockwise, 1}, {M::RowLeft, 1}};
}

void TestCubeSolver::shortScramblesGetShortestSolutions() {
    QFETCH(QList<CubeMove>, scramble);
    CubeModel cube = Solved();
    for (const CubeMove& m : scramble)
        cube.Apply(m);
    const int shortest = ShortestByExhaustion(cube);
    // No time limit: the search stops by its own rule (every short solution
    // ruled out), however slow the build, so the answer is always the same.
    CubeSolver::Options untimed;
    untimed.budgetMs = 3'600'000;
    const CubeSolver::Result r = Solver().Solve(cube, untimed);
    QCOMPARE(r.status, CubeSolver::Status::Found);
    QCOMPARE(int(r.moves.size()), shortest);
    for (const CubeMove& m : r.moves)
        cube.Apply(m);
    QVERIFY(AllFacesPlain(cube));
}

void TestCubeSolver::hintsFromSeededPositionsEndSolved() {
    // A small budget keeps the test quick; every hint is still the first
    // move of a whole solution. One position from a long scramble, one
    // from a short one that ends near the solved cube.
    CubeSolver::Options quick;
    quick.budgetMs = 1;
    for (auto [seed, moves] : {std::pair(1u, 100), std::pair(4096u, 9)}) {
        CubeModel cube = Scrambled(seed, moves);
        QVERIFY(!AllFacesPlain(cube));
        int hints = 0;
        while (const std::optional<CubeMove> move = Solver().NextMove(cube, quick)) {
            QVERIFY(!move->TurnsWholeCube());
            cube.Apply(*move);
            QVERIFY2(++hints <= 60, qPrintable(QString("seed %1").arg(seed)));
        }
        QVERIFY2(AllFacesPlain(cube), qPrintable(QString("seed %1").arg(seed)));
    }
}

void TestCubeSolver::hintsNearSolvedAreShortest_data() {
    QTest::addColumn<std::uint32_t>("seed");
    QTest::addColumn<int>("moves"); // random layer moves from solved
    // Fourteen random moves that come out twelve (seed 2) or eleven from
    // solved, and shorter scrambles that come out nearer (the plain search
    // tells; one of twelve takes it some seconds).
    for (std::uint32_t seed : {2u, 5u, 6u})
        QTest::addRow("14 moves, seed %u", seed) << seed << 14;
    for (std::uint32_t seed : {1u, 4u})
        QTest::addRow("12 moves, seed %u", seed) << seed << 12;
    QTest::addRow("9 moves") << 9u << 9;
}

// From up to 12 moves away, the first hint starts a shortest solution and the
// run of hints follows it: as many hints as the fewest moves, no more.
void TestCubeSolver::hintsNearSolvedAreShortest() {
    QFETCH(std::uint32_t, seed);
    QFETCH(int, moves);
    const CubeModel start = Scrambled(seed, moves);
    CubeModel cube = start;
    CubeSolver::Plan plan;
    const int hints = HintRun(cube, plan);
    QVERIFY(AllFacesPlain(cube));
    QVERIFY(hints <= std::min(moves, 12));
    QVERIFY2(hints == 0 || Oracle().Distance(start, hints - 1) == -1,
             qPrintable(QString("%1 hints, a shorter way exists").arg(hints)));
}

// A plan from the two-phase search alone (no shortest search first) that
// Improve makes a shortest one: the hints then follow it.
void TestCubeSolver::improvedPlanIsFollowed() {
    CubeSolver::Options twoPhaseOnly;
    twoPhaseOnly.shortestUpTo = 0;
    twoPhaseOnly.budgetMs = 1;
    for (std::uint32_t seed : {21u, 22u, 23u}) {
        CubeModel cube = Scrambled(seed, 12);
        CubeSolver::Plan plan;
        const std::optional<CubeMove> first = Solver().NextMove(cube, plan, twoPhaseOnly);
        QVERIFY(first);
        cube.Apply(*first);
        const int before = plan.MovesLeft(cube).value();
        // Within 14 moves a shortest plan is sought to the end, flag or none.
        QVERIFY(Solver().Improve(cube, plan, nullptr));
        QVERIFY(plan.IsShortest(cube));
        const int after = plan.MovesLeft(cube).value();
        QVERIFY(after <= before);
        const CubeModel improved = cube;
        QCOMPARE(HintRun(cube, plan, twoPhaseOnly), after);
        QVERIFY(AllFacesPlain(cube));
        QVERIFY2(after == 0 || Oracle().Distance(improved, after - 1) == -1,
                 qPrintable(
                     QString("seed %1: %2 moves left, a shorter way exists").arg(seed).arg(after)));
    }
}

void TestCubeSolver::improveNeverLengthensAndStopsOnCancel() {
    CubeModel cube = Scrambled(31, 100);
    CubeSolver::Plan plan;
    const std::optional<CubeMove> first = Solver().NextMove(cube, plan, {});
    QVERIFY(first);
    // Off the plan: nothing to improve, nothing changed.
    QVERIFY(!Solver().Improve(cube, plan, nullptr));
    cube.Apply(*first);
    const int before = plan.MovesLeft(cube).value();

    std::atomic<bool> cancel = true;
    QVERIFY(!Solver().Improve(cube, plan, &cancel));
    QCOMPARE(plan.MovesLeft(cube).value(), before);

    // Far from solved it never ends by itself: only the flag ends it.
    cancel = false;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    QVERIFY(!Solver().Improve(cube, plan, &cancel));
    canceller.join();
    const int after = plan.MovesLeft(cube).value();
    QVERIFY(after <= before);
    QVERIFY(!plan.IsShortest(cube));
    // The hints' own searches may shorten it further, never lengthen it.
    QVERIFY(HintRun(cube, plan) <= after);
    QVERIFY(AllFacesPlain(cube));
}

void TestCubeSolver::solutionsUseLayerMovesOnly() {
    for (std::uint32_t seed : {5u, 6u, 7u, 8u}) {
        CubeModel cube = Scrambled(seed, 100);
        const CubeSolver::Result r = Solver().Solve(cube);
        QCOMPARE(r.status, CubeSolver::Status::Found);
        for (const CubeMove& m : r.moves) {
            QVERIFY(!m.TurnsWholeCube());
            QVERIFY(m.index >= 0 && m.index <= 2);
            cube.Apply(m);
        }
        QVERIFY2(AllFacesPlain(cube), qPrintable(QString("seed %1").arg(seed)));
        // Twice God's number in quarter turns would mean the search is lost.
        QVERIFY(r.moves.size() <= 40);
    }
}

void TestCubeSolver::unreachableColoursAreRefused_data() {
    QTest::addColumn<int>("case_");
    QTest::newRow("one corner twisted") << 0;
    QTest::newRow("one edge flipped") << 1;
    QTest::newRow("two edges swapped") << 2;
    QTest::newRow("a colour no cube has") << 3;
}

void TestCubeSolver::unreachableColoursAreRefused() {
    QFETCH(int, case_);
    CubeModel cube = Scrambled(99, 30);
    // Cells of one corner and of two edges of the cube, found by moving
    // single layers: Up cell 8 with Front cell 2 and Right cell 0 is the
    // corner where Up, Front and Right meet.
    switch (case_) {
    case 0: {
        const Colour u = cube.Up[8];
        cube.Up[8] = cube.Front[2];
        cube.Front[2] = cube.Right[0];
        cube.Right[0] = u;
        break;
    }
    case 1:
        std::swap(cube.Up[7], cube.Front[1]);
        break;
    case 2:
        std::swap(cube.Up[7], cube.Up[5]);
        std::swap(cube.Front[1], cube.Right[1]);
        break;
    case 3:
        cube.Left[3] = 0x00123456;
        break;
    }
    const CubeSolver::Result r = Solver().Solve(cube);
    QCOMPARE(r.status, CubeSolver::Status::NotReachable);
    QVERIFY(r.moves.empty());
}

void TestCubeSolver::cancelStopsTheSearch() {
    // Never content and never out of time: only the flag can end it.
    CubeSolver::Options endless;
    endless.goodEnough = 0;
    endless.budgetMs = 1000 * 1000;
    const CubeModel cube = Scrambled(3, 100);

    std::atomic<bool> cancel = true;
    QCOMPARE(Solver().Solve(cube, endless, &cancel).status, CubeSolver::Status::Cancelled);

    cancel = false;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    const CubeSolver::Result r = Solver().Solve(cube, endless, &cancel);
    canceller.join();
    QCOMPARE(r.status, CubeSolver::Status::Cancelled);
    QVERIFY(r.moves.empty());
}

// The tables take seconds: a program that ends meanwhile must not wait for
// them, and a build called off must leave no half-made tables behind.
void TestCubeSolver::cancelledBuildKeepsNothing() {
    CubeSolver solver;
    const CubeModel cube = Scrambled(11, 30);
    std::atomic<bool> cancel = true;
    QVERIFY(!solver.Prepare(&cancel));
    QCOMPARE(solver.Solve(cube, &cancel).status, CubeSolver::Status::Cancelled);
    QVERIFY(!solver.NextMove(cube, &cancel));

    // Called off in the middle of the build, from another thread.
    cancel = false;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cancel = true;
    });
    QVERIFY(!solver.Prepare(&cancel));
    canceller.join();
    QVERIFY(!solver.Prepared());
    QCOMPARE(solver.TableBytes(), std::size_t(0));

    // Asked again, it builds them whole.
    QElapsedTimer whole;
    whole.start();
    QVERIFY(solver.Prepare());
    const qint64 wholeMs = whole.elapsed();
    QVERIFY(solver.Prepared());
    const CubeSolver::Result r = solver.Solve(cube);
    QCOMPARE(r.status, CubeSolver::Status::Found);
    CubeModel solved = cube;
    for (const CubeMove& m : r.moves)
        solved.Apply(m);
    QVERIFY(AllFacesPlain(solved));

    // Called off at any stage of the build (each table is made from those
    // before it): spread over the middle of a whole build's time.
    for (int eighth = 2; eighth <= 5; ++eighth) {
        CubeSolver fresh;
        std::atomic<bool> stop = false;
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(wholeMs * eighth / 8));
            stop = true;
        });
        const bool built = fresh.Prepare(&stop);
        stopper.join();
        QCOMPARE(fresh.Prepared(), built);
        if (!built) QCOMPARE(fresh.TableBytes(), std::size_t(0));
    }
}

QTEST_GUILESS_MAIN(TestCubeSolver)
#include "tst_cubesolver.moc"
