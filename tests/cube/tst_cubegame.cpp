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
    void putAt();
    void playersMoves_data();
    void playersMoves();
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

// Undo and redo put back faces and score as they stood: what changed is
// what the window redraws.
void TestCubeGame::putAt() {
    CubeGame game;
    game.Cube.SetStartColours();
    game.MoveCount = 2;
    CubeModel turned = game.Cube;
    turned.Apply({CubeMove::ColumnUp, 0});
    QCOMPARE(game.PutAt(turned, 3), (CubeChange{.Faces = true, .Score = true}));
    QCOMPARE(cubetest::Letters(game.Cube),
             QString("RYYRYYRYY FRRFRRFRR WFFWFFWFF YWWYWWYWW LLLLLLLLL BBBBBBBBB"));
    QCOMPARE(game.MoveCount, 3);
    QCOMPARE(game.ScoreCaption(), QString("Score: 3"));
    QCOMPARE(game.PutAt(turned, 3), CubeChange{});
    // A work face left otherwise by a move is no other cube.
    turned.Scratch.fill(0x123456);
    QCOMPARE(game.PutAt(turned, 3), CubeChange{});
}

// The moves a player can take back: layer moves and whole-cube turns of
// the player's, not the timer's nor anything during random play.
void TestCubeGame::playersMoves_data() {
    QTest::addColumn<bool>("randomPlay");
    QTest::addColumn<CubeGameMove>("move");
    QTest::addColumn<bool>("players");
    const CubeMove columnUp{CubeMove::ColumnUp, 0}, turn{CubeMove::TurnCubeUp};
    QTest::newRow("layer move") << false << CubeGameMove::ByPlayer(columnUp) << true;
    QTest::newRow("dropped layer move") << false << CubeGameMove::Dropped(columnUp) << true;
    QTest::newRow("whole-cube turn") << false << CubeGameMove::ByPlayer(turn) << true;
    QTest::newRow("timer's move") << false << CubeGameMove::ByTimer(columnUp) << false;
    QTest::newRow("cursor") << false << CubeGameMove::Cursor({.Shown = true, .Index = 2}) << false;
    QTest::newRow("drag start") << false << CubeGameMove::DragFrom(100, 140) << false;
    QTest::newRow("random play: drop lands") << true << CubeGameMove::Dropped(columnUp) << false;
    QTest::newRow("random play: timer") << true << CubeGameMove::ByTimer(columnUp) << false;
    QTest::newRow("random play: refused") << true << CubeGameMove::ByPlayer(columnUp) << false;
}

void TestCubeGame::playersMoves() {
    QFETCH(bool, randomPlay);
    QFETCH(CubeGameMove, move);
    QFETCH(bool, players);
    CubeGame game;
    game.Cube.SetStartColours();
    game.RandomPlay = randomPlay;
    const CubeChange change = game.Apply(move);
    QCOMPARE(game.PlayersMove(move, change), players);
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
    QVERIFY(*position == game.Cube);

    game.StartRandomPlay();
    QVERIFY(!game.HintPosition());
}

QTEST_GUILESS_MAIN(TestCubeGame)
#include "tst_cubegame.moc"
