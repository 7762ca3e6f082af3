#include "cube/cubegame.h"
#include "cubesupport.h"

#include <QtTest>

class TestCubeGame : public QObject {
    Q_OBJECT
private slots:
    void newGameScramblesTheSolvedCube();
    void countMove_data();
    void countMove();
};

void TestCubeGame::newGameScramblesTheSolvedCube() {
    CubeGame game;
    game.Cube.Front.fill(0x123456); // whatever the last game left
    game.MoveCount = 7;
    game.RandomPlay = true;
    // Each of the 18 layer moves once, in an order that is no pattern.
    const QList<int> draws = {17, 0, 9, 3, 12, 5, 16, 1, 8, 13, 4, 10, 2, 15, 6, 11, 7, 14};
    QList<int> asked;
    game.NewGame([&](int n) {
        asked.append(n);
        return draws.at(asked.size() - 1);
    });
    QCOMPARE(asked, QList<int>(18, 18));
    // Worked out apart from this program, from the moves' tables of effects.
    QCOMPARE(cubetest::Letters(game.Cube), QString("LYYFWWWLF YFBRBRRFF FWWYRWBFR "
                                                   "YBYBLYWLB FRLWYLWBL RLRBFRBYL"));
    QCOMPARE(game.MoveCount, 0);
    QVERIFY(!game.RandomPlay);
}

void TestCubeGame::countMove_data() {
    QTest::addColumn<bool>("randomPlay");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<int>("moveCount");
    QTest::newRow("player") << false << true << 4;
    QTest::newRow("random play") << true << false << 3;
}

void TestCubeGame::countMove() {
    QFETCH(bool, randomPlay);
    QFETCH(bool, counted);
    QFETCH(int, moveCount);
    CubeGame game;
    game.MoveCount = 3;
    game.RandomPlay = randomPlay;
    QCOMPARE(game.CountMove(), counted);
    QCOMPARE(game.MoveCount, moveCount);
}

QTEST_GUILESS_MAIN(TestCubeGame)
#include "tst_cubegame.moc"
