/*
 * Checks the cube model's moves against effects written out as text, so that expected faces come
 * from a small parser and not from the model itself. Labelled gives a cube of distinct cells, Op
 * finds a move by name in the Operations table, Expected applies that move's effect text to a
 * copy, and CompareFaces reports the first cell that differs. Other tests check quarter turns and
 * line copies on single faces, moves that must cancel out, whole turns against three layer moves,
 * and random play. Test rows carry operation names as strings, so a name must match the table
 * exactly.
 */
#include "cube/cubemodel.h"
#include "cubesupport.h"
#include "platform/core/random.h"

#include <QtTest>

#include <map>

namespace {

// Cell i holds base + i, so after a copy or a turn the value tells where a cell came from: with
// base 10, a 13 came from cell 3. Two faces stay distinct only if their bases lie at least nine
// apart.
TFace Numbered(Colour base = 0) {
    TFace f;
    for (int i = 0; i < 9; ++i)
        f[i] = base + Colour(i);
    return f;
}

// Takes at most nine values, since the copy does not stop at the end of the face. Cells left out
// stay 0.
TFace Cells(std::initializer_list<Colour> cells) {
    TFace f{};
    std::copy(cells.begin(), cells.end(), f.begin());
    return f;
}

// Same order as the pointers in FaceOf. FaceIndex turns a name into a position here and FaceOf
// turns that position into a face, so reordering one list alone would mix up the faces.
const char* const FaceNames[] = {"Up", "Front", "Down", "Back", "Left", "Right"};

// Returns a reference into the cube, so callers can assign through it. It needs a cube that is not
// const, which is why callers holding a const one copy it first. i must be 0 to 5.
TFace& FaceOf(CubeModel& cube, int i) {
    TFace* faces[] = {&cube.Up, &cube.Front, &cube.Down, &cube.Back, &cube.Left, &cube.Right};
    return *faces[i];
}

// An unknown name ends the whole test program, as qFatal does not return; a mistyped face in an
// effect text therefore can't be taken for another face.
int FaceIndex(const QString& name) {
    for (int i = 0; i < 6; ++i)
        if (name == FaceNames[i]) return i;
    qFatal("no face %s", qPrintable(name));
}

// Every one of the 54 cells distinct, so that a move's effect on each cell
// can be told apart: face f, cell i holds 100 * (f + 1) + i.
CubeModel Labelled() {
    CubeModel cube;
    for (int f = 0; f < 6; ++f)
        FaceOf(cube, f) = Numbered(Colour(100 * (f + 1)));
    // Scratch gets 900 to 908, clear of the face labels 100 to 608, so a move that lets an old
    // Scratch cell reach a face shows up as a value in the 900s.
    cube.Scratch = Numbered(900);
    return cube;
}

// The name serves as lookup key for Op and as row label in the test output, so it must be unique:
// Op returns the first match.
struct Operation {
    const char* name;
    CubeMove move;
    // What the operation does, written as in the moves' tables of effects:
    // "Up 0,3,6 <- Front 0,3,6" moves cells in that order, "Up <- Front"
    // moves a whole face, "Right <- Back half" a whole face turned by half a
    // turn, "Left acw" / "Left cw" turns a face a quarter turn. Cells not
    // named keep their colours.
    const char* effect;
};

// Within one effect, each right-hand side means the face as it was before the move, so the parts
// may stand in any order. The row moves pair row r of Left, Front and Right with row 2 - r of Back
// read backwards: RowLeft(0) fills Right 0,1,2 from Back 8,7,6. Outer layers also turn the face
// they lie on, while middle layers turn none.
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> ops = {
        {"ColumnUp(0)",
         {CubeMove::ColumnUp, 0},
         "Up 0,3,6 <- Front 0,3,6; Front 0,3,6 <- Down 0,3,6; Down 0,3,6 <- Back 0,3,6; "
         "Back 0,3,6 <- Up 0,3,6; Left acw"},
        {"ColumnUp(1)",
         {CubeMove::ColumnUp, 1},
         "Up 1,4,7 <- Front 1,4,7; Front 1,4,7 <- Down 1,4,7; Down 1,4,7 <- Back 1,4,7; "
         "Back 1,4,7 <- Up 1,4,7"},
        {"ColumnUp(2)",
         {CubeMove::ColumnUp, 2},
         "Up 2,5,8 <- Front 2,5,8; Front 2,5,8 <- Down 2,5,8; Down 2,5,8 <- Back 2,5,8; "
         "Back 2,5,8 <- Up 2,5,8; Right cw"},
        {"ColumnDown(0)",
         {CubeMove::ColumnDown, 0},
         "Front 0,3,6 <- Up 0,3,6; Down 0,3,6 <- Front 0,3,6; Back 0,3,6 <- Down 0,3,6; "
         "Up 0,3,6 <- Back 0,3,6; Left cw"},
        {"ColumnDown(1)",
         {CubeMove::ColumnDown, 1},
         "Front 1,4,7 <- Up 1,4,7; Down 1,4,7 <- Front 1,4,7; Back 1,4,7 <- Down 1,4,7; "
         "Up 1,4,7 <- Back 1,4,7"},
        {"ColumnDown(2)",
         {CubeMove::ColumnDown, 2},
         "Front 2,5,8 <- Up 2,5,8; Down 2,5,8 <- Front 2,5,8; Back 2,5,8 <- Down 2,5,8; "
         "Up 2,5,8 <- Back 2,5,8; Right acw"},
        {"RowLeft(0)",
         {CubeMove::RowLeft, 0},
         "Left 0,1,2 <- Front 0,1,2; Front 0,1,2 <- Right 0,1,2; Right 0,1,2 <- Back 8,7,6; "
         "Back 6,7,8 <- Left 2,1,0; Up cw"},
        {"RowLeft(1)",
         {CubeMove::RowLeft, 1},
         "Left 3,4,5 <- Front 3,4,5; Front 3,4,5 <- Right 3,4,5; Right 3,4,5 <- Back 5,4,3; "
         "Back 3,4,5 <- Left 5,4,3"},
        {"RowLeft(2)",
         {CubeMove::RowLeft, 2},
         "Left 6,7,8 <- Front 6,7,8; Front 6,7,8 <- Right 6,7,8; Right 6,7,8 <- Back 2,1,0; "
         "Back 0,1,2 <- Left 8,7,6; Down acw"},
        {"RowRight(0)",
         {CubeMove::RowRight, 0},
         "Right 0,1,2 <- Front 0,1,2; Front 0,1,2 <- Left 0,1,2; Left 0,1,2 <- Back 8,7,6; "
         "Back 6,7,8 <- Right 2,1,0; Up acw"},
        {"RowRight(1)",
         {CubeMove::RowRight, 1},
         "Right 3,4,5 <- Front 3,4,5; Front 3,4,5 <- Left 3,4,5; Left 3,4,5 <- Back 5,4,3; "
         "Back 3,4,5 <- Right 5,4,3"},
        {"RowRight(2)",
         {CubeMove::RowRight, 2},
         "Right 6,7,8 <- Front 6,7,8; Front 6,7,8 <- Left 6,7,8; Left 6,7,8 <- Back 2,1,0; "
         "Back 0,1,2 <- Right 8,7,6; Down cw"},
        {"TurnCubeUp",
         {CubeMove::TurnCubeUp},
         "Up <- Front; Front <- Down; Down <- Back; Back <- Up; Left acw; Right cw"},
        {"TurnCubeDown",
         {CubeMove::TurnCubeDown},
         "Back <- Down; Down <- Front; Front <- Up; Up <- Back; Left cw; Right acw"},
        {"TurnCubeLeft",
         {CubeMove::TurnCubeLeft},
         "Left <- Front; Front <- Right; Right <- Back half; Back <- Left half; Up cw; Down acw"},
        {"TurnCubeRight",
         {CubeMove::TurnCubeRight},
         "Right <- Front; Front <- Left; Left <- Back half; Back <- Right half; Up acw; Down cw"},
        {"front layer clockwise",
         {CubeMove::LayerClockwise, 0},
         "Right 0,3,6 <- Up 6,7,8; Down 0,1,2 <- Right 6,3,0; Left 2,5,8 <- Down 0,1,2; "
         "Up 6,7,8 <- Left 8,5,2; Front cw"},
        {"middle layer clockwise",
         {CubeMove::LayerClockwise, 1},
         "Right 1,4,7 <- Up 3,4,5; Down 3,4,5 <- Right 7,4,1; Left 1,4,7 <- Down 3,4,5; "
         "Up 3,4,5 <- Left 7,4,1"},
        {"back layer clockwise",
         {CubeMove::LayerClockwise, 2},
         "Right 2,5,8 <- Up 0,1,2; Down 6,7,8 <- Right 8,5,2; Left 0,3,6 <- Down 6,7,8; "
         "Up 0,1,2 <- Left 6,3,0; Back acw"},
        {"front layer anticlockwise",
         {CubeMove::LayerAnticlockwise, 0},
         "Left 2,5,8 <- Up 8,7,6; Down 0,1,2 <- Left 2,5,8; Right 0,3,6 <- Down 2,1,0; "
         "Up 6,7,8 <- Right 0,3,6; Front acw"},
        {"middle layer anticlockwise",
         {CubeMove::LayerAnticlockwise, 1},
         "Left 1,4,7 <- Up 5,4,3; Down 3,4,5 <- Left 1,4,7; Right 1,4,7 <- Down 5,4,3; "
         "Up 3,4,5 <- Right 1,4,7"},
        {"back layer anticlockwise",
         {CubeMove::LayerAnticlockwise, 2},
         "Left 0,3,6 <- Up 2,1,0; Down 6,7,8 <- Left 0,3,6; Right 2,5,8 <- Down 8,7,6; "
         "Up 0,1,2 <- Right 2,5,8; Back cw"},
    };
    return ops;
}

// The reference points into the static table, so it stays valid for the rest of the run. A name
// not in the table stops the program.
const Operation& Op(const QString& name) {
    for (const Operation& op : Operations())
        if (name == op.name) return op;
    qFatal("no operation %s", qPrintable(name));
}

// Empty text stands for a whole face, which lets Expected treat "Up <- Front" as a line copy of
// nine cells.
QList<int> CellList(const QString& text) {
    if (text.isEmpty()) return {0, 1, 2, 3, 4, 5, 6, 7, 8};
    QList<int> cells;
    for (const QString& n : text.split(','))
        cells.append(n.toInt());
    return cells;
}

// The faces after an operation, worked out from its effect text alone.
CubeModel Expected(const CubeModel& before, const QString& effect) {
    CubeModel after = before;
    // Reads go to this untouched copy and writes to after. With a single cube, the ring of four
    // lines in ColumnUp(0) would go wrong at its last part: Back would take the Up cells already
    // overwritten from Front.
    CubeModel source = before;
    // Entry i names the cell that moves to cell i. Clockwise, cell 0 gets old cell 6 and cell 2
    // gets old cell 0, so the left column read upwards becomes the top row; cell 4, the centre,
    // stays.
    static const int clockwise[9] = {6, 3, 0, 7, 4, 1, 8, 5, 2};
    static const int anticlockwise[9] = {2, 5, 8, 1, 4, 7, 0, 3, 6};
    for (QString part : effect.split(';')) {
        const QStringList words = part.trimmed().split(' ', Qt::SkipEmptyParts);
        // Only a face turn has two words, as in "Left acw"; a copy has at least three, as in "Up
        // <- Front".
        if (words.size() == 2 && (words[1] == "cw" || words[1] == "acw")) {
            const int f = FaceIndex(words[0]);
            const int* map = words[1] == "cw" ? clockwise : anticlockwise;
            for (int i = 0; i < 9; ++i)
                FaceOf(after, f)[i] = FaceOf(source, f)[map[i]];
            continue;
        }
        // The arrow's position tells whether target cells were given: "Right 0,1,2 <- Back 8,7,6"
        // has it at 2, "Right <- Back half" at 1.
        const int arrow = words.indexOf("<-");
        Q_ASSERT(arrow == 1 || arrow == 2);
        const int to = FaceIndex(words[0]);
        const int from = FaceIndex(words[arrow + 1]);
        const QList<int> toCells = CellList(arrow == 2 ? words[1] : QString());
        // The word after the source face is either a cell list or "half". In the second case, or
        // with no such word, the whole face is taken.
        QList<int> fromCells = CellList(
            words.size() > arrow + 2 && words[arrow + 2] != "half" ? words[arrow + 2] : QString());
        // Reversing 0 to 8 pairs cell i with cell 8 - i, which is a half turn of the face: "Right
        // <- Back half" puts Back cell 8 into Right cell 0.
        if (words.last() == "half") std::reverse(fromCells.begin(), fromCells.end());
        Q_ASSERT(toCells.size() == fromCells.size());
        // Cells pair up by position in the two lists. For "Right 0,1,2 <- Back 8,7,6" on a
        // Labelled cube, Right cell 0 becomes 408, cell 1 becomes 407 and cell 2 becomes 406.
        for (int k = 0; k < toCells.size(); ++k)
            FaceOf(after, to)[toCells[k]] = FaceOf(source, from)[fromCells[k]];
    }
    return after;
}

// Looks at the six faces only, so what a move leaves in Scratch does not count. QFAIL records the
// failure and returns from this helper, not from the test that called it, so statements after the
// call still run.
void CompareFaces(const CubeModel& actual, const CubeModel& expected) {
    CubeModel a = actual, e = expected;
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 9; ++i)
            if (FaceOf(a, f)[i] != FaceOf(e, f)[i])
                QFAIL(qPrintable(QString("%1 cell %2: %3, expected %4")
                                     .arg(FaceNames[f])
                                     .arg(i)
                                     .arg(FaceOf(a, f)[i])
                                     .arg(FaceOf(e, f)[i])));
}

// The column name "op" must match the QFETCH in the tests that use these rows.
void addOperationRows() {
    QTest::addColumn<QString>("op");
    for (const Operation& op : Operations())
        QTest::newRow(op.name) << QString(op.name);
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a test from the slot of the same
// name with _data added, so renaming one of a pair separates them.
class TestCubeModel : public QObject {
    Q_OBJECT
private slots:
    void startColours();
    void quarterTurns_data();
    void quarterTurns();
    void quarterTurnsComeBack();
    void lineCopies_data();
    void lineCopies();
    void halfTurnedRowInPlace();
    void netEffect_data() { addOperationRows(); }
    void netEffect();
    void fourEqualMovesComeBack_data() { addOperationRows(); }
    void fourEqualMovesComeBack();
    void inversePairs_data();
    void inversePairs();
    void wholeTurnIsThreeLayerMoves_data();
    void wholeTurnIsThreeLayerMoves();
    void randomMoveRows_data();
    void randomMoveRows();
    void randomPlayKeepsNineOfEachColour();
};

void TestCubeModel::startColours() {
    CubeModel cube;
    for (int f = 0; f < 6; ++f)
        QCOMPARE(FaceOf(cube, f), TFace{}); // black before any game
    // Recognisable values in Scratch let the last check show that setting the start colours leaves
    // it alone.
    cube.Scratch = Numbered(77);
    cube.SetStartColours();
    const Colour start[6] = {clYellow, clRed, clFuchsia, clWhite, clLime, clBlue};
    for (int f = 0; f < 6; ++f) {
        TFace uniform;
        uniform.fill(start[f]);
        QCOMPARE(FaceOf(cube, f), uniform);
    }
    QCOMPARE(cube.Scratch, Numbered(77));
}

void TestCubeModel::quarterTurns_data() {
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<TFace>("expected");
    // The turned face starts as 0 to 8, so each expected value is the number of the cell that
    // lands there.
    const TFace cw = Cells({6, 3, 0, 7, 4, 1, 8, 5, 2});
    const TFace acw = Cells({2, 5, 8, 1, 4, 7, 0, 3, 6});
    QTest::newRow("clockwise") << true << false << cw;
    QTest::newRow("clockwise in place") << true << true << cw;
    QTest::newRow("anticlockwise") << false << false << acw;
    QTest::newRow("anticlockwise in place") << false << true << acw;
}

void TestCubeModel::quarterTurns() {
    QFETCH(bool, clockwise);
    QFETCH(bool, inPlace);
    QFETCH(TFace, expected);
    TFace source = Numbered();
    // Starts at 50 so that a cell the turn fails to write stands out from the source values 0 to
    // 8.
    TFace destination = Numbered(50);
    // For the in-place rows source and target are the same face, so a turn that overwrote cells
    // before reading them would give a wrong result.
    TFace& target = inPlace ? source : destination;
    if (clockwise)
        RotateFaceClockwise(source, target);
    else
        RotateFaceAnticlockwise(source, target);
    QCOMPARE(target, expected);
}

void TestCubeModel::quarterTurnsComeBack() {
    const TFace start = Numbered();
    TFace f = start;
    for (int i = 0; i < 4; ++i) {
        RotateFaceClockwise(f, f);
        // The centre is its own image in a quarter turn, so it must hold 4 after each step and not
        // just after the fourth.
        QCOMPARE(f[4], Colour(4));
    }
    QCOMPARE(f, start);
    for (int i = 0; i < 4; ++i)
        RotateFaceAnticlockwise(f, f);
    QCOMPARE(f, start);
    RotateFaceClockwise(f, f);
    RotateFaceAnticlockwise(f, f);
    QCOMPARE(f, start);
}

void TestCubeModel::lineCopies_data() {
    QTest::addColumn<int>("kind"); // 0 CopyColumn, 1 CopyRow, 2 CopyRowHalfTurned
    QTest::addColumn<int>("index");
    QTest::addColumn<TFace>("expected");
    // destination 0..8, source 10..18
    QTest::newRow("column 0") << 0 << 0 << Cells({10, 1, 2, 13, 4, 5, 16, 7, 8});
    QTest::newRow("column 1") << 0 << 1 << Cells({0, 11, 2, 3, 14, 5, 6, 17, 8});
    QTest::newRow("column 2") << 0 << 2 << Cells({0, 1, 12, 3, 4, 15, 6, 7, 18});
    QTest::newRow("row 0") << 1 << 0 << Cells({10, 11, 12, 3, 4, 5, 6, 7, 8});
    QTest::newRow("row 1") << 1 << 1 << Cells({0, 1, 2, 13, 14, 15, 6, 7, 8});
    QTest::newRow("row 2") << 1 << 2 << Cells({0, 1, 2, 3, 4, 5, 16, 17, 18});
    // A half-turned copy reads the source from the opposite row, backwards: cell i gets source
    // cell 8 - i. Row 0 thus gets 18, 17, 16, and row 1 gets its own row reversed.
    QTest::newRow("half-turned row 0") << 2 << 0 << Cells({18, 17, 16, 3, 4, 5, 6, 7, 8});
    QTest::newRow("half-turned row 1") << 2 << 1 << Cells({0, 1, 2, 15, 14, 13, 6, 7, 8});
    QTest::newRow("half-turned row 2") << 2 << 2 << Cells({0, 1, 2, 3, 4, 5, 12, 11, 10});
}

void TestCubeModel::lineCopies() {
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(TFace, expected);
    TFace destination = Numbered();
    const TFace source = Numbered(10);
    if (kind == 0)
        CopyColumn(destination, source, index);
    else if (kind == 1)
        CopyRow(destination, source, index);
    else
        CopyRowHalfTurned(destination, source, index);
    QCOMPARE(destination, expected);
}

void TestCubeModel::halfTurnedRowInPlace() {
    TFace f = Numbered();
    // Row 1 is its own source here, so the copy has to read cell 3 before overwriting it;
    // otherwise the row would come out as 5, 4, 5.
    CopyRowHalfTurned(f, f, 1);
    QCOMPARE(f, Cells({0, 1, 2, 5, 4, 3, 6, 7, 8}));
    // Row 0 takes its cells from row 2, which must itself stay 6, 7, 8.
    f = Numbered();
    CopyRowHalfTurned(f, f, 0);
    QCOMPARE(f, Cells({8, 7, 6, 3, 4, 5, 6, 7, 8}));
}

void TestCubeModel::netEffect() {
    QFETCH(QString, op);
    const CubeModel before = Labelled();
    CubeModel cube = before;
    cube.Apply(Op(op).move);
    CompareFaces(cube, Expected(before, Op(op).effect));
}

void TestCubeModel::fourEqualMovesComeBack() {
    QFETCH(QString, op);
    const CubeModel before = Labelled();
    CubeModel cube = before;
    // After one, two or three quarter turns the cube must still differ, so a move that does
    // nothing can't pass by ending where it began.
    for (int i = 0; i < 3; ++i) {
        cube.Apply(Op(op).move);
        QVERIFY(!(cube == before));
    }
    cube.Apply(Op(op).move);
    CompareFaces(cube, before);
}

void TestCubeModel::inversePairs_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const char* pairs[][2] = {
        {"ColumnUp(0)", "ColumnDown(0)"},
        {"ColumnUp(1)", "ColumnDown(1)"},
        {"ColumnUp(2)", "ColumnDown(2)"},
        {"RowLeft(0)", "RowRight(0)"},
        {"RowLeft(1)", "RowRight(1)"},
        {"RowLeft(2)", "RowRight(2)"},
        {"TurnCubeUp", "TurnCubeDown"},
        {"TurnCubeLeft", "TurnCubeRight"},
        {"front layer clockwise", "front layer anticlockwise"},
        {"middle layer clockwise", "middle layer anticlockwise"},
        {"back layer clockwise", "back layer anticlockwise"},
    };
    // Each pair is added in both orders, so the eleven pairs give 22 rows and each operation comes
    // first once.
    for (auto& p : pairs) {
        QTest::addRow("%s, %s", p[0], p[1]) << QString(p[0]) << QString(p[1]);
        QTest::addRow("%s, %s", p[1], p[0]) << QString(p[1]) << QString(p[0]);
    }
}

void TestCubeModel::inversePairs() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    const CubeModel before = Labelled();
    CubeModel cube = before;
    cube.Apply(Op(first).move);
    cube.Apply(Op(second).move);
    CompareFaces(cube, before);
    // Undo reverses a move by the same pairs.
    QCOMPARE(Op(first).move.Reversed(), Op(second).move);
}

void TestCubeModel::wholeTurnIsThreeLayerMoves_data() {
    QTest::addColumn<QString>("turn");
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QList<int>>("order");
    const char* turns[][2] = {{"TurnCubeUp", "ColumnUp"},
                              {"TurnCubeDown", "ColumnDown"},
                              {"TurnCubeLeft", "RowLeft"},
                              {"TurnCubeRight", "RowRight"}};
    for (auto& t : turns) {
        // next_permutation returns false once it has passed the last ordering, so starting from
        // the sorted list gives all six orders. With four turns that makes 24 rows.
        QList<int> order = {0, 1, 2};
        do {
            QTest::addRow("%s as %s %d %d %d", t[0], t[1], order[0], order[1], order[2])
                << QString(t[0]) << QString(t[1]) << order;
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

void TestCubeModel::wholeTurnIsThreeLayerMoves() {
    QFETCH(QString, turn);
    QFETCH(QString, layer);
    QFETCH(QList<int>, order);
    CubeModel turned = Labelled();
    CubeModel layered = turned;
    turned.Apply(Op(turn).move);
    // The three layers of one direction share no cells, so any order must give the whole turn. The
    // name built here, such as "ColumnUp(0)", has to match the table's spelling.
    for (int i : order)
        layered.Apply(Op(QString("%1(%2)").arg(layer).arg(i)).move);
    CompareFaces(layered, turned);
}

void TestCubeModel::randomMoveRows_data() {
    QTest::addColumn<int>("draw");
    QTest::addColumn<QString>("op");
    // The position in this list is the number drawn, so the order fixes which move each draw
    // makes: draw 0 is the front layer clockwise, draw 12 is RowLeft(0).
    const char* rows[18] = {"front layer clockwise",
                            "middle layer clockwise",
                            "back layer clockwise",
                            "front layer anticlockwise",
                            "middle layer anticlockwise",
                            "back layer anticlockwise",
                            "ColumnUp(0)",
                            "ColumnDown(0)",
                            "ColumnUp(1)",
                            "ColumnDown(1)",
                            "ColumnUp(2)",
                            "ColumnDown(2)",
                            "RowLeft(0)",
                            "RowRight(0)",
                            "RowLeft(1)",
                            "RowRight(1)",
                            "RowLeft(2)",
                            "RowRight(2)"};
    for (int n = 0; n < 18; ++n)
        QTest::addRow("%d %s", n, rows[n]) << n << rows[n];
}

void TestCubeModel::randomMoveRows() {
    QFETCH(int, draw);
    QFETCH(QString, op);
    const CubeModel before = Labelled();
    CubeModel cube = before;
    QList<int> asked;
    // Stands in for the random generator: it notes the bound asked for and returns the row's draw,
    // so the move made is known beforehand.
    const CubeMove made = cube.RandomMove([&](int n) {
        asked.append(n);
        return draw;
    });
    QCOMPARE(asked, QList<int>{18}); // exactly one draw
    QCOMPARE(made, Op(op).move);
    CompareFaces(cube, Expected(before, Op(op).effect));
}

void TestCubeModel::randomPlayKeepsNineOfEachColour() {
    CubeModel cube;
    cube.SetStartColours();
    // A fixed seed makes the 1000 steps the same on every run, so a failure can be repeated.
    platform::RandSeed = 99u;
    for (int i = 0; i < 1000; ++i) {
        cube.RandomMove(platform::Random);
        // Cases 4 and 5 have no branch, so in those steps the cube is not turned.
        switch (platform::Random(6)) { // now and then turn the whole cube too
        case 0:
            cube.TurnCubeUp();
            break;
        case 1:
            cube.TurnCubeLeft();
            break;
        case 2:
            cube.TurnCubeRight();
            break;
        case 3:
            cube.TurnCubeDown();
            break;
        }
    }
    // Moves only rearrange cells, so the counts must stay at nine. A cell copied over one of
    // another colour would make one count ten and the other eight, and a foreign colour would add
    // a key to the map.
    std::map<Colour, int> count;
    for (int f = 0; f < 6; ++f)
        for (Colour c : FaceOf(cube, f))
            ++count[c];
    const std::map<Colour, int> nine = {{clYellow, 9}, {clRed, 9},  {clFuchsia, 9},
                                        {clWhite, 9},  {clLime, 9}, {clBlue, 9}};
    QVERIFY(count == nine);
    CubeModel solved;
    solved.SetStartColours();
    // The counts alone would also hold if no move did anything, so the cube must have left its
    // start position.
    QVERIFY(!(cube == solved));
}

// Runs the tests without a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestCubeModel)
#include "tst_cubemodel.moc"
