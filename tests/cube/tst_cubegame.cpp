#include "cube/cubegame.h"
#include "cubesupport.h"

#include <QtTest>

class TestCubeGame : public QObject {
    Q_OBJECT
private slots:
    void newGameScramblesTheSolvedCube();
    void apply_data();
    void apply();
    void scoreCaption();
    void undoRedo_data();
    void undoRedo();
    void newGameStartsANewHistory();
    void randomPlayUndoesNothing();
    void hintPosition();
};

void TestCubeGame::newGameScramblesTheSolvedCube() {
    CubeGame game;
    game.Cube.Front.fill(0x123456); // whatever the last game left
    game.MoveCount = 7;
    game.RandomPlay = true;
    // Each of the 18 layer moves once, in an order that is no pattern.
    const QList<int> draws = {17, 0, 9, 3, 12, 5, 16, 1, 8, 13, 4, 10, 2, 15, 6, 11, 7, 14};
    QList<int> asked;
    const CubeChange changed = game.NewGame([&](int n) {
        asked.append(n);
        return draws.at(asked.size() - 1);
    });
    QCOMPARE(asked, QList<int>(18, 18));
    // Worked out apart from this program, from the moves' tables of effects.
    QCOMPARE(cubetest::Letters(game.Cube), QString("LYYFWWWLF YFBRBRRFF FWWYRWBFR "
                                                   "YBYBLYWLB FRLWYLWBL RLRBFRBYL"));
    QCOMPARE(game.MoveCount, 0);
    QVERIFY(!game.RandomPlay);
    QCOMPARE(changed, (CubeChange{.Faces = true, .Score = true}));
}

// What each move does to a game in each state, from the solved cube with 3
// moves counted and the cursor shown on row 1. Expected faces are written
// by hand from the moves' tables of effects.
void TestCubeGame::apply_data() {
    QTest::addColumn<bool>("randomPlay");
    QTest::addColumn<CubeGameMove>("move");
    QTest::addColumn<CubeChange>("changed");
    QTest::addColumn<int>("moveCount");
    QTest::addColumn<QString>("faces"); // Up Front Down Back Left Right
    QTest::addColumn<QPoint>("dragStart");
    QTest::addColumn<CubeCursor>("cursor");
    const QString solved = "YYYYYYYYY RRRRRRRRR FFFFFFFFF WWWWWWWWW LLLLLLLLL BBBBBBBBB";
    const QString columnUp0 = "RYYRYYRYY FRRFRRFRR WFFWFFWFF YWWYWWYWW LLLLLLLLL BBBBBBBBB";
    const QString turnUp = "RRRRRRRRR FFFFFFFFF WWWWWWWWW YYYYYYYYY LLLLLLLLL BBBBBBBBB";
    const CubeMove columnUp{CubeMove::ColumnUp, 0}, turn{CubeMove::TurnCubeUp};
    const QPoint noDrag(-1, -1);
    const CubeCursor row1{.Shown = true, .Index = 1},
        column2{.Shown = true, .Columns = true, .Index = 2};
    const CubeChange faces{.Faces = true}, counted{.Faces = true, .Score = true}, none{};

    QTest::newRow("player's layer move counts")
        << false << CubeGameMove::ByPlayer(columnUp) << counted << 4 << columnUp0 << noDrag << row1;
    QTest::newRow("dropped layer move counts")
        << false << CubeGameMove::Dropped(columnUp) << counted << 4 << columnUp0 << noDrag << row1;
    QTest::newRow("whole-cube turn is no move")
        << false << CubeGameMove::ByPlayer(turn) << faces << 3 << turnUp << noDrag << row1;
    QTest::newRow("timer's move is not counted")
        << false << CubeGameMove::ByTimer(columnUp) << faces << 3 << columnUp0 << noDrag << row1;
    QTest::newRow("drag start") << false << CubeGameMove::DragFrom(100, 140)
                                << CubeChange{.DragBegun = true} << 3 << solved << QPoint(100, 140)
                                << row1;
    QTest::newRow("cursor moves") << false << CubeGameMove::Cursor(column2)
                                  << CubeChange{.Cursor = true} << 3 << solved << noDrag << column2;
    QTest::newRow("cursor stays") << false << CubeGameMove::Cursor(row1) << none << 3 << solved
                                  << noDrag << row1;

    // While the timer plays the player begins nothing.
    QTest::newRow("random play: player's move refused")
        << true << CubeGameMove::ByPlayer(columnUp) << none << 3 << solved << noDrag << row1;
    QTest::newRow("random play: turn refused")
        << true << CubeGameMove::ByPlayer(turn) << none << 3 << solved << noDrag << row1;
    QTest::newRow("random play: drag start refused")
        << true << CubeGameMove::DragFrom(100, 140) << none << 3 << solved << noDrag << row1;
    QTest::newRow("random play: cursor refused")
        << true << CubeGameMove::Cursor(column2) << none << 3 << solved << noDrag << row1;
    // A drag begun before random play lands, uncounted; the timer plays on.
    QTest::newRow("random play: drop lands uncounted")
        << true << CubeGameMove::Dropped(columnUp) << faces << 3 << columnUp0 << noDrag << row1;
    QTest::newRow("random play: timer's move")
        << true << CubeGameMove::ByTimer(columnUp) << faces << 3 << columnUp0 << noDrag << row1;
}

void TestCubeGame::apply() {
    QFETCH(bool, randomPlay);
    QFETCH(CubeGameMove, move);
    QFETCH(CubeChange, changed);
    QFETCH(int, moveCount);
    QFETCH(QString, faces);
    QFETCH(QPoint, dragStart);
    QFETCH(CubeCursor, cursor);
    CubeGame game;
    game.Cube.SetStartColours();
    game.MoveCount = 3;
    game.RandomPlay = randomPlay;
    game.DragStartX = game.DragStartY = -1;
    game.Cursor = {.Shown = true, .Index = 1};
    QCOMPARE(game.Apply(move), changed);
    QCOMPARE(game.MoveCount, moveCount);
    QCOMPARE(cubetest::Letters(game.Cube), faces);
    QCOMPARE(QPoint(game.DragStartX, game.DragStartY), dragStart);
    QCOMPARE(game.Cursor, cursor);
    QCOMPARE(game.RandomPlay, randomPlay);
}

void TestCubeGame::scoreCaption() {
    CubeGame game;
    game.MoveCount = 12;
    QCOMPARE(game.ScoreCaption(), QString("Score: 12"));
    QCOMPARE(game.StartRandomPlay(), CubeChange{.Score = true});
    QCOMPARE(game.ScoreCaption(), QString());
}

namespace {

CubeModel SolvedCube() {
    CubeModel cube;
    cube.SetStartColours();
    return cube;
}

// The faces after the moves, made one after another on a model of their own.
QString AfterMoves(const QList<CubeMove>& moves) {
    CubeModel cube = SolvedCube();
    for (const CubeMove& m : moves)
        cube.Apply(m);
    return cubetest::Letters(cube);
}

} // namespace

// A game from the solved cube at score 0 takes the moves in turn; the cube
// must then show exactly the moves that still stand, made afresh on a model
// of its own, with one point for each standing layer move.
void TestCubeGame::undoRedo_data() {
    QTest::addColumn<QList<CubeGameMove>>("moves");
    QTest::addColumn<QList<CubeMove>>("standing");
    QTest::addColumn<int>("score");
    QTest::addColumn<CubeChange>("lastChange");
    // What the last step made on the faces, as a screen reader is told it:
    // a move taken back as its reverse; none, or the move.
    QTest::addColumn<QList<CubeMove>>("lastMove");
    using G = CubeGameMove;
    const CubeMove a{CubeMove::ColumnUp, 0}, b{CubeMove::RowLeft, 1}, turn{CubeMove::TurnCubeUp},
        c{CubeMove::LayerClockwise, 2}, d{CubeMove::RowRight, 2};
    const G undo = G::TakeBack(), redo = G::MakeAgain();
    const CubeChange faces{.Faces = true}, counted{.Faces = true, .Score = true}, none{};

    QTest::newRow("a layer move taken back takes its point")
        << QList<G>{G::ByPlayer(a), undo} << QList<CubeMove>{} << 0 << counted
        << QList<CubeMove>{{CubeMove::ColumnDown, 0}};
    QTest::newRow("a turn taken back leaves the score")
        << QList<G>{G::ByPlayer(a), G::ByPlayer(turn), undo} << QList<CubeMove>{a} << 1 << faces
        << QList<CubeMove>{{CubeMove::TurnCubeDown}};
    QTest::newRow("back to the start, drops and keys alike")
        << QList<G>{G::ByPlayer(a), G::Dropped(b), G::ByPlayer(turn), G::Dropped(c), undo, undo,
                    undo,           undo}
        << QList<CubeMove>{} << 0 << counted << QList<CubeMove>{{CubeMove::ColumnDown, 0}};
    QTest::newRow("all taken back and made again")
        << QList<G>{G::ByPlayer(a), G::Dropped(b), G::ByPlayer(turn),
                    G::Dropped(c),  undo,          undo,
                    undo,           undo,          redo,
                    redo,           redo,          redo}
        << QList<CubeMove>{a, b, turn, c} << 3 << counted << QList<CubeMove>{c};
    QTest::newRow("a turn made again counts nothing")
        << QList<G>{G::ByPlayer(a), G::ByPlayer(turn), undo, undo, redo, redo}
        << QList<CubeMove>{a, turn} << 1 << faces << QList<CubeMove>{turn};
    QTest::newRow("some back, fewer again")
        << QList<G>{G::ByPlayer(a), G::Dropped(b), G::Dropped(c), undo, undo, undo, redo}
        << QList<CubeMove>{a} << 1 << counted << QList<CubeMove>{a};
    // Both moves of one drop count, and each is taken back on its own.
    QTest::newRow("a drop of two moves, one taken back")
        << QList<G>{G::Dropped(d), G::Dropped(c), undo} << QList<CubeMove>{d} << 1 << counted
        << QList<CubeMove>{{CubeMove::LayerAnticlockwise, 2}};

    // Nothing to take back or to make again.
    QTest::newRow("undo at the start")
        << QList<G>{undo} << QList<CubeMove>{} << 0 << none << QList<CubeMove>{};
    QTest::newRow("undo past the first move")
        << QList<G>{G::ByPlayer(a), undo, undo} << QList<CubeMove>{} << 0 << none
        << QList<CubeMove>{};
    QTest::newRow("redo with nothing taken back")
        << QList<G>{G::ByPlayer(a), redo} << QList<CubeMove>{a} << 1 << none << QList<CubeMove>{};
    QTest::newRow("redo past the last move")
        << QList<G>{G::ByPlayer(a), undo, redo, redo} << QList<CubeMove>{a} << 1 << none
        << QList<CubeMove>{};
    QTest::newRow("a new move drops what was taken back")
        << QList<G>{G::ByPlayer(a), G::ByPlayer(b), undo, G::Dropped(c), redo}
        << QList<CubeMove>{a, c} << 2 << none << QList<CubeMove>{};
    // The cursor and a drag's start change no colour and are not moves.
    QTest::newRow("cursor and drag start are not taken back")
        << QList<G>{G::ByPlayer(a), G::Cursor({.Shown = true, .Columns = true, .Index = 2}),
                    G::DragFrom(100, 140), undo, undo}
        << QList<CubeMove>{} << 0 << none << QList<CubeMove>{};
}

void TestCubeGame::undoRedo() {
    QFETCH(QList<CubeGameMove>, moves);
    QFETCH(QList<CubeMove>, standing);
    QFETCH(int, score);
    QFETCH(CubeChange, lastChange);
    QFETCH(QList<CubeMove>, lastMove);
    CubeGame game;
    game.Cube.SetStartColours();
    CubeChange changed;
    for (const CubeGameMove& m : moves)
        changed = game.Apply(m);
    QCOMPARE(changed, lastChange);
    QCOMPARE(game.LastMove ? QList<CubeMove>{*game.LastMove} : QList<CubeMove>{}, lastMove);
    QCOMPARE(cubetest::Letters(game.Cube), AfterMoves(standing));
    QCOMPARE(game.MoveCount, score);
    QCOMPARE(game.ScoreCaption(), QString("Score: %1").arg(score));
}

void TestCubeGame::newGameStartsANewHistory() {
    const platform::RandomSource firstDraws = [](int) { return 0; };
    const CubeMove a{CubeMove::ColumnUp, 0}, turn{CubeMove::TurnCubeLeft};
    CubeGame game;
    game.NewGame(firstDraws);
    const QString scramble = cubetest::Letters(game.Cube);
    game.Apply(CubeGameMove::ByPlayer(a));
    game.Apply(CubeGameMove::ByPlayer(turn));
    game.Apply(CubeGameMove::TakeBack()); // something to make again, too

    game.NewGame(firstDraws);
    QCOMPARE(game.Apply(CubeGameMove::TakeBack()), CubeChange{});
    QCOMPARE(game.Apply(CubeGameMove::MakeAgain()), CubeChange{});
    QCOMPARE(cubetest::Letters(game.Cube), scramble);
    QCOMPARE(game.MoveCount, 0);
}

// Random play is no game of the player's: nothing is taken back or made
// again while it runs, and what the player did before it is forgotten.
void TestCubeGame::randomPlayUndoesNothing() {
    const CubeMove a{CubeMove::ColumnUp, 0}, b{CubeMove::RowLeft, 1},
        c{CubeMove::LayerClockwise, 2};
    CubeGame game;
    game.Cube.SetStartColours();
    game.Apply(CubeGameMove::ByPlayer(a));
    game.Apply(CubeGameMove::ByPlayer(b));
    game.Apply(CubeGameMove::TakeBack());
    game.StartRandomPlay();
    game.Apply(CubeGameMove::ByTimer(c));
    game.Apply(CubeGameMove::Dropped(b)); // a drag begun before random play lands
    for (const CubeGameMove& m : {CubeGameMove::TakeBack(), CubeGameMove::MakeAgain()})
        QCOMPARE(game.Apply(m), CubeChange{});
    QCOMPARE(cubetest::Letters(game.Cube), AfterMoves({a, c, b}));
    QCOMPARE(game.MoveCount, 1);

    // Not even what random play began after.
    game.RandomPlay = false;
    QCOMPARE(game.Apply(CubeGameMove::TakeBack()), CubeChange{});
    QCOMPARE(game.Apply(CubeGameMove::MakeAgain()), CubeChange{});
    QCOMPARE(cubetest::Letters(game.Cube), AfterMoves({a, c, b}));
}

void TestCubeGame::hintPosition() {
    CubeGame game;
    game.Cube.SetStartColours();
    QVERIFY(!game.HintPosition());
    game.Apply(CubeGameMove::ByPlayer({CubeMove::TurnCubeRight}));
    QVERIFY(!game.HintPosition()); // still solved, only seen from elsewhere

    game.Apply(CubeGameMove::ByPlayer({CubeMove::RowLeft, 1}));
    const std::optional<CubeModel> position = game.HintPosition();
    QVERIFY(position);
    QVERIFY(cubetest::SameFaces(*position, game.Cube));

    game.StartRandomPlay();
    QVERIFY(!game.HintPosition());
}

QTEST_GUILESS_MAIN(TestCubeGame)
#include "tst_cubegame.moc"
