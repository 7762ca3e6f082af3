#include "picture/circles.h"
#include "scripteddraws.h"

#include <QtTest>

class TestCircles : public QObject {
    Q_OBJECT
private slots:
    void ringsFromScriptedDraws();
    void ringsFromTheGenerator_data();
    void ringsFromTheGenerator();
    void colourTable();
};

// A draw equal to the ring before is drawn again, however often it comes;
// the first ring takes whatever comes first.
void TestCircles::ringsFromScriptedDraws() {
    const QList<int> draws{0, 0, 0, 6, 6, 5, 5, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 6, 0, 1};
    ScriptedDraws script(draws);
    const std::array<int, CircleRings> rings = CircleRingColours(script.Source());
    QCOMPARE(script.next, draws.size());
    QCOMPARE(script.ranges, QList<int>(draws.size(), 7));
    QCOMPARE(QList<int>(rings.begin(), rings.end()),
             (QList<int>{0, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 0, 1}));
}

void TestCircles::ringsFromTheGenerator_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<int>>("rings");
    // Worked out from seed := seed * 134775813 + 1, draw := (seed * 7) >> 32.
    QTest::newRow("52000123") << 52000123u
                              << QList<int>{4, 3, 5, 3, 1, 4, 0, 3, 1, 3, 1, 2, 1, 2, 1, 0};
    QTest::newRow("noon") << 43200000u
                          << QList<int>{2, 5, 1, 2, 4, 3, 1, 0, 6, 2, 6, 4, 1, 0, 5, 2};
}

void TestCircles::ringsFromTheGenerator() {
    QFETCH(quint32, seed);
    QFETCH(QList<int>, rings);
    platform::RandSeed = seed;
    const std::array<int, CircleRings> got = CircleRingColours(platform::Random);
    QCOMPARE(QList<int>(got.begin(), got.end()), rings);
}

// The seven fill colours, in order, as 0x00BBGGRR: red, blue, green, yellow,
// lime, fuchsia, aqua.
void TestCircles::colourTable() {
    const QList<quint32> table(std::begin(CircleColors), std::end(CircleColors));
    QCOMPARE(table, (QList<quint32>{0x000000FF, 0x00FF0000, 0x00008000, 0x0000FFFF, 0x0000FF00,
                                    0x00FF00FF, 0x00FFFF00}));
}

QTEST_GUILESS_MAIN(TestCircles)
#include "tst_circles.moc"
