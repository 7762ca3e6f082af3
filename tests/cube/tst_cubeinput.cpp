/*
 * Checks how mouse presses, finished drags and key strokes are read as cube moves, without a
 * window or a running game. Plain numbers go into ReadPress, ReadDrop and ReadKey, and the
 * returned values are compared with rows written by hand. The mouse tests first build a CubeLayout
 * from a client size, since every pixel in their rows has a meaning only at that size. The key
 * tests need no layout: they pass in the cursor as it was and expect the new cursor back along
 * with the moves, so no state carries over from one row to the next.
 */
#include "cube/cubeinput.h"
#include "cubesupport.h"

#include <QtTest>

using Moves = QList<CubeMove>;

namespace {

// Index counts rows of Front from the top, so the Up arrow takes Row(1) to Row(0).
CubeCursor Row(int r) {
    return {.Shown = true, .Columns = false, .Index = r};
}
// Index counts columns of Front from the left. Space turns Row(i) into Column(i) and back, so both
// helpers share one range, 0 to 2.
CubeCursor Column(int c) {
    return {.Shown = true, .Columns = true, .Index = c};
}

// A layout has to be recomputed for a client size before it is read. The pixel values in the
// tables hold for 320 by 320 unless a row gives another size; change the size here and the
// expected results no longer fit.
CubeLayout LayoutFor(QSize client) {
    CubeLayout layout;
    layout.Recompute(client.width(), client.height());
    return layout;
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a slot from the one of the same
// name ending in _data, so the two must be renamed together. Q_OBJECT in a .cpp file is why the
// .moc file is included at the end.
class TestCubeInput : public QObject {
    Q_OBJECT
private slots:
    void press_data();
    void press();
    void tinyClientPressesDoNothing();
    void drop_data();
    void drop();
    void key_data();
    void key();
};

// The cube's outline spans x 80 to 240 and y 80 to 240, with the corners above left and below
// right cut off by the slant. Up's far edge therefore runs from x 120 to 240, and Right's outer
// edge from y 80 to 200, which gives the ends of the regions above and to the right.
void TestCubeInput::press_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<CubePress::Kind>("kind");
    QTest::addColumn<CubeMove>("turn");
    // 320 by 320: C 40, D 13, ox 80, oy 120. Each region starts more than D
    // from the outline and is as long as the side it faces.
    const CubeMove up{CubeMove::TurnCubeUp}, down{CubeMove::TurnCubeDown},
        left{CubeMove::TurnCubeLeft}, right{CubeMove::TurnCubeRight};
    const CubePress::Kind turn = CubePress::Turn, nothing = CubePress::Nothing,
                          drag = CubePress::BeginDrag;
    // Most rows come in pairs one pixel apart, to pin which side of a limit is included. Above the
    // cube the limit is 80 - 13 = 67: y 66 turns, y 67 does nothing. The ends are excluded too: x
    // 120 and 240 do nothing, 121 and 239 turn. Up's far edge at y 80 still begins a drag, while
    // the line of the left side at x 80 does not.
    const struct {
        const char* name;
        QPoint p;
        CubePress::Kind kind;
        CubeMove turn;
    } rows[] = {
        {"on Front", {150, 150}, drag, up},
        {"on Up's far edge", {130, 80}, drag, up},
        {"on the cube's left side", {80, 150}, nothing, up},
        {"above", {150, 66}, turn, up},
        {"above, within D", {150, 67}, nothing, up},
        {"above, left end", {120, 50}, nothing, up},
        {"above, left end inside", {121, 50}, turn, up},
        {"above, right end inside", {239, 50}, turn, up},
        {"above, right end", {240, 50}, nothing, up},
        {"below", {150, 254}, turn, down},
        {"below, within D", {150, 253}, nothing, up},
        {"below, left end", {80, 260}, nothing, up},
        {"below, left end inside", {81, 260}, turn, down},
        {"below, right end inside", {199, 260}, turn, down},
        {"below, right end", {200, 260}, nothing, up},
        {"left", {66, 150}, turn, left},
        {"left, within D", {67, 150}, nothing, up},
        {"left, top end", {50, 120}, nothing, up},
        {"left, top end inside", {50, 121}, turn, left},
        {"left, bottom end inside", {50, 239}, turn, left},
        {"left, bottom end", {50, 240}, nothing, up},
        {"right", {254, 150}, turn, right},
        {"right, within D", {253, 150}, nothing, up},
        {"right, top end", {260, 80}, nothing, up},
        {"right, top end inside", {260, 81}, turn, right},
        {"right, bottom end inside", {260, 199}, turn, right},
        {"right, bottom end", {260, 200}, nothing, up},
        {"corner above left", {50, 50}, nothing, up},
        {"corner below right", {300, 300}, nothing, up},
        {"beside the slanted side, within D", {90, 100}, nothing, up},
    };
    for (const auto& r : rows)
        QTest::newRow(r.name) << r.p << r.kind << r.turn;
}

void TestCubeInput::press() {
    QFETCH(QPoint, point);
    QFETCH(CubePress::Kind, kind);
    QFETCH(CubeMove, turn);
    const CubePress press = ReadPress(LayoutFor({320, 320}), point.x(), point.y());
    QCOMPARE(press.kind, kind);
    // The turn is compared just for presses that turn the cube. Rows of the other kinds carry
    // TurnCubeUp merely to fill the column.
    if (kind == CubePress::Turn) QCOMPARE(press.turn, turn);
}

void TestCubeInput::tinyClientPressesDoNothing() {
    // The sizes cover a client small both ways, one too narrow, and one with no height at all.
    for (QSize client : {QSize(7, 7), QSize(7, 300), QSize(300, 0)}) {
        const CubeLayout layout = LayoutFor(client);
        // The scan goes 10 pixels past the client on each side. Without that margin a client of
        // height 0 would give an empty inner loop and test nothing; with it, y still runs from -10
        // to 9.
        for (int x = -10; x < client.width() + 10; ++x)
            for (int y = -10; y < client.height() + 10; ++y)
                QCOMPARE(ReadPress(layout, x, y).kind, CubePress::Nothing);
    }
}

// Front covers x 80 to 200 and y 120 to 240 in cells of 40, so y 140 is row 0 and x 190 is column
// 2. Limits are tested at the exact value and just beyond it, because the comparisons are strict:
// a drag of 13 is not more than D, and a stray of 6 is not less than T.
void TestCubeInput::drop_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Moves>("moves");
    const QSize s(320, 320); // C 40, D 13, T 6, ox 80, oy 120
    using M = CubeMove;
    // Front: a row follows a horizontal drag of more than D, a column a
    // vertical one, as long as the drag strays less than T across.
    QTest::newRow("press and release") << s << QPoint(100, 140) << QPoint(100, 140) << Moves{};
    // dx is 14, one more than D, and dy is 5, one less than T: the shortest drag and the widest
    // stray that still move a row.
    QTest::newRow("Front row right")
        << s << QPoint(100, 140) << QPoint(114, 145) << Moves{{M::RowRight, 0}};
    QTest::newRow("Front row, dx not more than D")
        << s << QPoint(100, 140) << QPoint(113, 140) << Moves{};
    QTest::newRow("Front row, dy not less than T")
        << s << QPoint(100, 140) << QPoint(114, 146) << Moves{};
    // y 160 is 120 + 40, the line between rows 0 and 1, and belongs to the row below it. The line
    // at y 120 differs: a drag from there moves nothing, as a later row shows.
    QTest::newRow("Front row 1 from its top line")
        << s << QPoint(100, 160) << QPoint(130, 160) << Moves{{M::RowRight, 1}};
    // dx is 75, far beyond D, yet the result is one move: a longer drag does not turn the layer
    // further.
    QTest::newRow("Front row 1, across two cells and onto the next row")
        << s << QPoint(85, 185) << QPoint(160, 180) << Moves{{M::RowRight, 1}};
    // A drag from Front may end on a neighbouring face. The row comes from Front, and x 205 is
    // already past Front's right edge at 200.
    QTest::newRow("Front row onto Right")
        << s << QPoint(170, 140) << QPoint(205, 140) << Moves{{M::RowRight, 0}};
    QTest::newRow("Front row 2 left")
        << s << QPoint(190, 230) << QPoint(150, 232) << Moves{{M::RowLeft, 2}};
    QTest::newRow("Front row left, dx -13") << s << QPoint(190, 230) << QPoint(177, 230) << Moves{};
    // The end point lies exactly on the slanted side, which runs from (80, 120) to (120, 80), and
    // still counts as on the cube.
    QTest::newRow("Front column up onto Up")
        << s << QPoint(100, 140) << QPoint(100, 100) << Moves{{M::ColumnUp, 0}};
    // (100, 90) lies beyond the outline's slanted side: the drop never comes.
    QTest::newRow("Front column up, beyond the outline")
        << s << QPoint(100, 140) << QPoint(100, 90) << Moves{};
    // dx is 4 and dy is -50, so this is a column drag although it ends on Right, just past x 200.
    QTest::newRow("Front column up onto Right")
        << s << QPoint(197, 200) << QPoint(201, 150) << Moves{{M::ColumnUp, 2}};
    QTest::newRow("Front column 2 down")
        << s << QPoint(190, 130) << QPoint(194, 200) << Moves{{M::ColumnDown, 2}};
    QTest::newRow("Front column 1 up onto Right, straying across")
        << s << QPoint(155, 230) << QPoint(205, 125) << Moves{};
    QTest::newRow("Front column, dx not less than T")
        << s << QPoint(190, 130) << QPoint(196, 200) << Moves{};
    QTest::newRow("diagonal on Front") << s << QPoint(100, 140) << QPoint(150, 190) << Moves{};
    QTest::newRow("from the cube's left side")
        << s << QPoint(80, 140) << QPoint(120, 140) << Moves{};
    QTest::newRow("from the line between Front and Up")
        << s << QPoint(100, 120) << QPoint(130, 120) << Moves{};
    QTest::newRow("ending below the cube") << s << QPoint(100, 200) << QPoint(100, 280) << Moves{};
    // dx is 70, more than enough for a row, but x 240 is the outline itself, and a drag ending
    // there gives no move.
    QTest::newRow("ending on the cube's right side")
        << s << QPoint(170, 140) << QPoint(240, 140) << Moves{};

    // Right's rows move sideways with Front's row at their height, by more than T.
    QTest::newRow("Right row 0 right")
        << s << QPoint(205, 130) << QPoint(212, 130) << Moves{{M::RowRight, 0}};
    QTest::newRow("Right row, dx not more than T")
        << s << QPoint(205, 130) << QPoint(211, 130) << Moves{};
    QTest::newRow("Right row 1 left")
        << s << QPoint(210, 170) << QPoint(203, 170) << Moves{{M::RowLeft, 1}};
    QTest::newRow("Right row 1 left, dx not more than T")
        << s << QPoint(210, 170) << QPoint(204, 170) << Moves{};
    QTest::newRow("Right row 2 right")
        << s << QPoint(205, 200) << QPoint(215, 200) << Moves{{M::RowRight, 2}};
    // The lines between Right's rows slant upwards with the face, so that x + y stays constant
    // along them; between rows 0 and 1 it is 360. The drag goes from 353 to 367 and so changes
    // rows, although both heights lie within Front's row 0. A row move needs both ends in the same
    // row.
    QTest::newRow("Right, from row 0 into row 1")
        << s << QPoint(205, 148) << QPoint(215, 152) << Moves{};
    // Right's columns turn the layer parallel to Front, by more than D.
    QTest::newRow("Right column 0 up")
        << s << QPoint(205, 150) << QPoint(205, 136) << Moves{{M::LayerAnticlockwise, 0}};
    QTest::newRow("Right column, dy -13") << s << QPoint(205, 150) << QPoint(205, 137) << Moves{};
    QTest::newRow("Right column 0 down")
        << s << QPoint(205, 150) << QPoint(205, 170) << Moves{{M::LayerClockwise, 0}};
    // Right's three columns share a width of 40, about 13 each: x 205 is in column 0, 220 in
    // column 1 and 230 in column 2. The column number is the layer's depth behind Front.
    QTest::newRow("Right column 1 up")
        << s << QPoint(220, 200) << QPoint(220, 180) << Moves{{M::LayerAnticlockwise, 1}};
    QTest::newRow("Right column 2 down")
        << s << QPoint(230, 150) << QPoint(230, 180) << Moves{{M::LayerClockwise, 2}};
    // Up's row r lies in the layer at depth 2 - r, turned by more than D.
    QTest::newRow("Up row 0 right")
        << s << QPoint(150, 88) << QPoint(170, 88) << Moves{{M::LayerClockwise, 2}};
    QTest::newRow("Up row, dx 13") << s << QPoint(150, 88) << QPoint(163, 88) << Moves{};
    QTest::newRow("Up row 0 left")
        << s << QPoint(200, 85) << QPoint(180, 85) << Moves{{M::LayerAnticlockwise, 2}};
    QTest::newRow("Up row 1 right")
        << s << QPoint(130, 100) << QPoint(170, 100) << Moves{{M::LayerClockwise, 1}};
    QTest::newRow("Up row 2 left")
        << s << QPoint(170, 112) << QPoint(150, 112) << Moves{{M::LayerAnticlockwise, 0}};
    // Up's columns move with Front's column below them, by more than T.
    QTest::newRow("Up column 0 up")
        << s << QPoint(110, 115) << QPoint(110, 105) << Moves{{M::ColumnUp, 0}};
    QTest::newRow("Up column, dy -6") << s << QPoint(110, 115) << QPoint(110, 109) << Moves{};
    QTest::newRow("Up column 1 down")
        << s << QPoint(150, 95) << QPoint(155, 105) << Moves{{M::ColumnDown, 1}};
    QTest::newRow("Up column 2 down")
        << s << QPoint(200, 95) << QPoint(205, 105) << Moves{{M::ColumnDown, 2}};
    // Up's columns slant as well, with borders where x + y is 240 and 280. The drag goes from 315
    // to 297 and stays in column 2, although x 215 lies to the right of Front.
    QTest::newRow("Up column 2 up")
        << s << QPoint(215, 100) << QPoint(212, 85) << Moves{{M::ColumnUp, 2}};

    // Unlike a drag from Front, one that begins on Up or Right must end on the same face.
    QTest::newRow("Up onto Right") << s << QPoint(150, 100) << QPoint(220, 140) << Moves{};
    QTest::newRow("Right onto Up") << s << QPoint(210, 130) << QPoint(150, 100) << Moves{};

    // Where two bands overlap one drag moves both, in the order the bands
    // are tested: Right's rows, Right's columns, Up's rows, Up's columns.
    QTest::newRow("Right row and column at once")
        << s << QPoint(202, 150) << QPoint(210, 136)
        << Moves{{M::RowRight, 0}, {M::LayerAnticlockwise, 0}};
    QTest::newRow("Up row and column at once") << s << QPoint(110, 115) << QPoint(130, 108)
                                               << Moves{{M::LayerClockwise, 0}, {M::ColumnUp, 0}};
    // C 41, D 13, ox 82, oy 123: y = 109 lies in Up's rows 1 and 2.
    QTest::newRow("two Up rows at once (328)")
        << QSize(328, 328) << QPoint(120, 109) << QPoint(140, 109)
        << Moves{{M::LayerClockwise, 1}, {M::LayerClockwise, 0}};
    QTest::newRow("Front row right (328)")
        << QSize(328, 328) << QPoint(100, 140) << QPoint(114, 145) << Moves{{M::RowRight, 0}};
}

void TestCubeInput::drop() {
    QFETCH(QSize, client);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Moves, moves);
    QCOMPARE(ReadDrop(LayoutFor(client), from.x(), from.y(), to.x(), to.y()), moves);
}

void TestCubeInput::key_data() {
    QTest::addColumn<CubeCursor>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("used");
    QTest::addColumn<CubeCursor>("after");
    QTest::addColumn<Moves>("moves");
    using M = CubeMove;
    // A default-made cursor is not shown. Rows that expect it back unchanged compare the whole
    // value, not just the Shown flag.
    const CubeCursor hidden; // where every game's cursor starts
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier,
                                ctrl = Qt::ControlModifier;
    const bool used = true, unused = false;

    // The first cursor key only shows the cursor, on the middle row.
    QTest::newRow("hidden, arrow")
        << hidden << int(Qt::Key_Up) << none << used << Row(1) << Moves{};
    // While the cursor is hidden, Shift with an arrow moves no layer, since the player cannot yet
    // see which one it would be.
    QTest::newRow("hidden, Shift+arrow")
        << hidden << int(Qt::Key_Left) << shift << used << Row(1) << Moves{};
    QTest::newRow("hidden, Space")
        << hidden << int(Qt::Key_Space) << none << used << Row(1) << Moves{};
    // Turning the whole cube depends on no line, so it works with the cursor hidden and leaves it
    // hidden.
    QTest::newRow("hidden, Ctrl+Up turns")
        << hidden << int(Qt::Key_Up) << ctrl << used << hidden << Moves{{M::TurnCubeUp}};

    // Arrows across the line move the cursor and stop at the edges; along
    // the line they do nothing.
    QTest::newRow("row 1, Up") << Row(1) << int(Qt::Key_Up) << none << used << Row(0) << Moves{};
    QTest::newRow("row 1, Down") << Row(1) << int(Qt::Key_Down) << none << used << Row(2)
                                 << Moves{};
    // At the edge the key still counts as used though nothing changes, so it is not passed on.
    QTest::newRow("row 0, Up") << Row(0) << int(Qt::Key_Up) << none << used << Row(0) << Moves{};
    QTest::newRow("row 2, Down") << Row(2) << int(Qt::Key_Down) << none << used << Row(2)
                                 << Moves{};
    QTest::newRow("row 1, Left") << Row(1) << int(Qt::Key_Left) << none << used << Row(1)
                                 << Moves{};
    QTest::newRow("column 0, Right")
        << Column(0) << int(Qt::Key_Right) << none << used << Column(1) << Moves{};
    QTest::newRow("column 0, Left")
        << Column(0) << int(Qt::Key_Left) << none << used << Column(0) << Moves{};
    QTest::newRow("column 2, Right")
        << Column(2) << int(Qt::Key_Right) << none << used << Column(2) << Moves{};
    QTest::newRow("column 1, Down")
        << Column(1) << int(Qt::Key_Down) << none << used << Column(1) << Moves{};
    // Space swaps between row and column and keeps the index: row 2 becomes column 2.
    QTest::newRow("row 2, Space") << Row(2) << int(Qt::Key_Space) << none << used << Column(2)
                                  << Moves{};
    QTest::newRow("column 0, Space")
        << Column(0) << int(Qt::Key_Space) << none << used << Row(0) << Moves{};

    // Shift with an arrow along the line moves that layer of Front.
    QTest::newRow("row 0, Shift+Left")
        << Row(0) << int(Qt::Key_Left) << shift << used << Row(0) << Moves{{M::RowLeft, 0}};
    QTest::newRow("row 2, Shift+Right")
        << Row(2) << int(Qt::Key_Right) << shift << used << Row(2) << Moves{{M::RowRight, 2}};
    // Shift with an arrow across the line neither moves a layer nor steps the cursor, yet the key
    // is used up.
    QTest::newRow("row 1, Shift+Up")
        << Row(1) << int(Qt::Key_Up) << shift << used << Row(1) << Moves{};
    QTest::newRow("column 2, Shift+Up")
        << Column(2) << int(Qt::Key_Up) << shift << used << Column(2) << Moves{{M::ColumnUp, 2}};
    QTest::newRow("column 0, Shift+Down") << Column(0) << int(Qt::Key_Down) << shift << used
                                          << Column(0) << Moves{{M::ColumnDown, 0}};
    QTest::newRow("column 1, Shift+Right")
        << Column(1) << int(Qt::Key_Right) << shift << used << Column(1) << Moves{};

    // Ctrl with an arrow turns the whole cube the way the arrow points.
    QTest::newRow("Ctrl+Down") << Row(1) << int(Qt::Key_Down) << ctrl << used << Row(1)
                               << Moves{{M::TurnCubeDown}};
    QTest::newRow("Ctrl+Left") << Column(2) << int(Qt::Key_Left) << ctrl << used << Column(2)
                               << Moves{{M::TurnCubeLeft}};
    QTest::newRow("Ctrl+Right") << Row(0) << int(Qt::Key_Right) << ctrl << used << Row(0)
                                << Moves{{M::TurnCubeRight}};

    // The number pad's arrows are the same keys.
    QTest::newRow("keypad Up") << Row(1) << int(Qt::Key_Up)
                               << Qt::KeyboardModifiers(Qt::KeypadModifier) << used << Row(0)
                               << Moves{};
    // The keypad flag comes on top of Shift, so the modifiers cannot simply be compared with Shift
    // alone; the flag has to be ignored first.
    QTest::newRow("keypad Shift+Left")
        << Row(1) << int(Qt::Key_Left) << (Qt::KeypadModifier | Qt::ShiftModifier) << used << Row(1)
        << Moves{{M::RowLeft, 1}};

    // Every other key goes on: the menu's access keys, Esc, typing.
    QTest::newRow("Alt+N") << Row(1) << int(Qt::Key_N) << Qt::KeyboardModifiers(Qt::AltModifier)
                           << unused << Row(1) << Moves{};
    QTest::newRow("Alt+Left") << Row(1) << int(Qt::Key_Left)
                              << Qt::KeyboardModifiers(Qt::AltModifier) << unused << Row(1)
                              << Moves{};
    // Ctrl and Shift each mean something with an arrow, but the two together are no command, and
    // neither meaning wins.
    QTest::newRow("Ctrl+Shift+Left")
        << Row(1) << int(Qt::Key_Left) << (Qt::ControlModifier | Qt::ShiftModifier) << unused
        << Row(1) << Moves{};
    QTest::newRow("Shift+Space") << Row(1) << int(Qt::Key_Space) << shift << unused << Row(1)
                                 << Moves{};
    QTest::newRow("Esc") << Row(1) << int(Qt::Key_Escape) << none << unused << Row(1) << Moves{};
    QTest::newRow("a letter, hidden")
        << hidden << int(Qt::Key_A) << none << unused << hidden << Moves{};
}

void TestCubeInput::key() {
    QFETCH(CubeCursor, before);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, used);
    QFETCH(CubeCursor, after);
    QFETCH(Moves, moves);
    // ReadKey returns the new cursor instead of changing the one passed in, so a key that is not
    // used must hand back the same cursor and no moves.
    const CubeKey read = ReadKey(before, key, modifiers);
    QCOMPARE(read.used, used);
    QCOMPARE(read.cursor, after);
    QCOMPARE(read.moves, moves);
}

// The guiless main starts no GUI application, so the tests run without a display. That is enough
// because points and key codes are passed directly and no window events are sent.
QTEST_GUILESS_MAIN(TestCubeInput)
#include "tst_cubeinput.moc"
