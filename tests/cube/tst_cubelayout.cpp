/*
 * Checks the sizes that CubeLayout works out for a client area, and which regions of the drawn
 * cube hold at given points. The tests call Recompute with a width and height first, because the
 * fields and hit tests are read for that size. The table tests pair a _data slot, which adds the
 * rows, with a slot that Qt Test runs once per row. For a hit test, RegionsAt turns a point into a
 * sorted list of names, so one comparison catches both a missing region and an unwanted one.
 */
#include "cube/cubelayout.h"

#include <QtTest>

namespace {

// Names of every region that holds at (x, y).
QStringList RegionsAt(const CubeLayout& l, int x, int y) {
    QStringList in;
    if (l.InCube(x, y)) in << "cube";
    if (l.InFront(x, y)) in << "front";
    // There is no early exit, because regions overlap: a point may lie in the cube, a row and a
    // column at once, or in a band but outside the cube.
    for (int i = 0; i < 3; ++i) {
        if (l.InUpRow(i, x, y)) in << QString("uprow%1").arg(i);
        if (l.InUpColumn(i, x, y)) in << QString("upcol%1").arg(i);
        if (l.InRightRow(i, x, y)) in << QString("rightrow%1").arg(i);
        if (l.InRightColumn(i, x, y)) in << QString("rightcol%1").arg(i);
    }
    // Regions are found in the order of the calls above, which need not be the order in the
    // tables; sorting both sides leaves just membership to compare.
    in.sort();
    return in;
}

QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}

} // namespace

class TestCubeLayout : public QObject {
    Q_OBJECT
private slots:
    void metrics_data();
    void metrics();
    void hitTests_data();
    void hitTests();
    void tinyClientHitsNothing();
};

// The rows agree with C = min(width, height) / 8, D = C / 3, T = C / 6, corner = C / 4, ox = width
// / 2 - 2C and oy = height / 2 - C, all in whole numbers.
void TestCubeLayout::metrics_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QList<int>>("expected"); // C, D, T, corner, ox, oy
    QTest::newRow("design size") << QSize(320, 320) << QList<int>{40, 13, 6, 10, 80, 120};
    QTest::newRow("cell not a multiple of 3")
        << QSize(320, 300) << QList<int>{37, 12, 6, 9, 86, 113};
    QTest::newRow("wide") << QSize(400, 320) << QList<int>{40, 13, 6, 10, 120, 120};
    QTest::newRow("tall") << QSize(320, 500) << QList<int>{40, 13, 6, 10, 80, 210};
    QTest::newRow("smallest cell") << QSize(8, 8) << QList<int>{1, 0, 0, 0, 2, 3};
    QTest::newRow("under 8") << QSize(7, 100) << QList<int>{0, 0, 0, 0, 3, 50};
    QTest::newRow("empty") << QSize(0, 0) << QList<int>{0, 0, 0, 0, 0, 0};
}

void TestCubeLayout::metrics() {
    QFETCH(QSize, client);
    QFETCH(QList<int>, expected);
    CubeLayout l;
    l.Recompute(500, 500); // values from an earlier size must not linger
    l.Recompute(client.width(), client.height());
    const QList<int> actual = {l.CellSize,   l.CellDepth, l.DragThreshold,
                               l.CornerSize, l.OriginX,   l.OriginY};
    QCOMPARE(actual, expected);
}

// Many points come in pairs on either side of a border, so that a shift of one pixel fails a row.
// At 320 by 320 Front spans x 80 to 200 and y 120 to 240, and the outline reaches 40 further right
// and up.
void TestCubeLayout::hitTests_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QStringList>("regions");
    const QSize s320(320, 320);
    // C 40, D 13, ox 80, oy 120: the left and right sides of the outline
    // are outside it, the four slanted and level sides inside.
    QTest::newRow("left side") << s320 << QPoint(80, 150) << QStringList{};
    QTest::newRow("just inside left") << s320 << QPoint(81, 150) << QStringList{"cube", "front"};
    // Bands are not clipped to the outline: at x = 240 InCube is false, yet two Right bands hold.
    // Code that wants a hit on the cube itself has to ask InCube as well.
    QTest::newRow("right side") << s320 << QPoint(240, 100)
                                << QStringList{"rightrow0", "rightcol2"};
    QTest::newRow("just inside right")
        << s320 << QPoint(239, 100) << QStringList{"cube", "rightrow0", "rightcol2"};
    // This slant runs from (80, 120) to (120, 80), where x + y = 200; 100 + 100 lies on it and
    // counts as inside, 99 + 100 does not.
    QTest::newRow("top-left slant")
        << s320 << QPoint(100, 100) << QStringList{"cube", "uprow1", "upcol0"};
    QTest::newRow("beyond top-left slant")
        << s320 << QPoint(99, 100) << QStringList{"upcol0", "uprow1"};
    QTest::newRow("top edge") << s320 << QPoint(130, 80) << QStringList{"cube", "uprow0", "upcol0"};
    QTest::newRow("above top edge") << s320 << QPoint(130, 79) << QStringList{"uprow0", "upcol0"};
    QTest::newRow("bottom edge") << s320 << QPoint(150, 240) << QStringList{"cube"};
    QTest::newRow("below bottom edge") << s320 << QPoint(150, 241) << QStringList{};
    QTest::newRow("bottom-right slant")
        << s320 << QPoint(220, 220) << QStringList{"cube", "rightrow2", "rightcol1"};
    QTest::newRow("beyond bottom-right slant")
        << s320 << QPoint(221, 220) << QStringList{"rightrow2", "rightcol1"};
    // Front's own edges belong to no face.
    QTest::newRow("Front's top edge") << s320 << QPoint(81, 120) << QStringList{"cube"};
    QTest::newRow("Front's right edge") << s320 << QPoint(200, 150) << QStringList{"cube"};
    QTest::newRow("Front inside") << s320 << QPoint(120, 140) << QStringList{"cube", "front"};
    // Up rows: y <= 93, 94 to 106, 107 to 119.
    QTest::newRow("Up row 0 last")
        << s320 << QPoint(150, 93) << QStringList{"cube", "uprow0", "upcol1"};
    QTest::newRow("Up row 1 first")
        << s320 << QPoint(150, 94) << QStringList{"cube", "uprow1", "upcol1"};
    QTest::newRow("Up row 1 last")
        << s320 << QPoint(150, 106) << QStringList{"cube", "uprow1", "upcol1"};
    QTest::newRow("Up row 2 first")
        << s320 << QPoint(150, 107) << QStringList{"cube", "uprow2", "upcol1"};
    QTest::newRow("Up row 2 last")
        << s320 << QPoint(150, 119) << QStringList{"cube", "uprow2", "upcol1"};
    // Up's column lines slant with the depth: at y = 100, 20 above Front, they are shifted 20 to
    // the right, so the line between columns 0 and 1 is at 80 + 40 + 20 = 140.
    QTest::newRow("between Up columns")
        << s320 << QPoint(140, 100) << QStringList{"cube", "uprow1"};
    QTest::newRow("Up column 2") << s320 << QPoint(200, 100)
                                 << QStringList{"cube", "uprow1", "upcol2"};
    QTest::newRow("between Up and Right") << s320 << QPoint(210, 110) << QStringList{"cube"};
    // Right columns: 201 to 212, 214 to 225, from 228 on.
    QTest::newRow("Right column 0")
        << s320 << QPoint(212, 130) << QStringList{"cube", "rightrow0", "rightcol0"};
    QTest::newRow("between Right columns 0 and 1")
        << s320 << QPoint(213, 130) << QStringList{"cube", "rightrow0"};
    QTest::newRow("Right column 1")
        << s320 << QPoint(214, 130) << QStringList{"cube", "rightrow0", "rightcol1"};
    QTest::newRow("between Right columns 1 and 2")
        << s320 << QPoint(226, 130) << QStringList{"cube", "rightrow0"};
    QTest::newRow("Right column 2")
        << s320 << QPoint(228, 130) << QStringList{"cube", "rightrow0", "rightcol2"};
    // Right's row lines climb with x: at x = 210, 10 past Front's edge at 200, the line under row
    // 0 has risen from 160 to 150.
    QTest::newRow("between Right rows 0 and 1")
        << s320 << QPoint(210, 150) << QStringList{"cube", "rightcol0"};
    QTest::newRow("Right row 1") << s320 << QPoint(210, 151)
                                 << QStringList{"cube", "rightrow1", "rightcol0"};
    QTest::newRow("between Right rows 1 and 2")
        << s320 << QPoint(210, 190) << QStringList{"cube", "rightcol0"};
    QTest::newRow("Right row 2") << s320 << QPoint(210, 191)
                                 << QStringList{"cube", "rightrow2", "rightcol0"};
    // C 41 (C mod 3 = 2), D 13, ox 82, oy 123: two lines lie in two Up rows.
    const QSize s328(328, 328);
    QTest::newRow("328: y = oy - D - 1")
        << s328 << QPoint(120, 109) << QStringList{"cube", "uprow1", "uprow2", "upcol0"};
    QTest::newRow("328: y = oy - 2D - 1")
        << s328 << QPoint(160, 96) << QStringList{"cube", "uprow0", "uprow1", "upcol1"};
    QTest::newRow("328: Front corner") << s328 << QPoint(83, 124) << QStringList{"cube", "front"};
    // C 37, D 12, ox 86, oy 113: the Right bands follow C and D, not the drawing.
    const QSize s300(320, 300);
    QTest::newRow("300: Right column 0 last")
        << s300 << QPoint(208, 130) << QStringList{"cube", "rightrow0", "rightcol0"};
    QTest::newRow("300: between columns 0 and 1")
        << s300 << QPoint(209, 130) << QStringList{"cube", "rightrow0"};
    QTest::newRow("300: Right column 2 first")
        << s300 << QPoint(223, 120) << QStringList{"cube", "rightrow0", "rightcol2"};
    QTest::newRow("300: between columns 1 and 2")
        << s300 << QPoint(222, 120) << QStringList{"cube", "rightrow0"};
}

void TestCubeLayout::hitTests() {
    QFETCH(QSize, client);
    QFETCH(QPoint, point);
    QFETCH(QStringList, regions);
    CubeLayout l;
    l.Recompute(client.width(), client.height());
    QCOMPARE(RegionsAt(l, point.x(), point.y()), Sorted(regions));
}

// Each size has a side under 8, which makes the cell 0. The scan goes 10 pixels beyond the client,
// so that negative and outer points are tried too; InCube alone is checked.
void TestCubeLayout::tinyClientHitsNothing() {
    for (QSize client : {QSize(7, 7), QSize(7, 300), QSize(300, 0)}) {
        CubeLayout l;
        l.Recompute(client.width(), client.height());
        for (int x = -10; x < client.width() + 10; ++x)
            for (int y = -10; y < client.height() + 10; ++y)
                QVERIFY(!l.InCube(x, y));
    }
}

// Runs the slots under a QCoreApplication, with no display needed. The moc include has to come
// after the class, whose definition it relies on.
QTEST_GUILESS_MAIN(TestCubeLayout)
#include "tst_cubelayout.moc"
