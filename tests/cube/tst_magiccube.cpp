#include "colours.h"
#include "cube/umagiccube.h"
#include "cubesupport.h"
#include "heldwork.h"
#include "platform/core/pixelops.h"
#include "platform/widgets/announcer.h"
#include "preparing.h"
#include "testsupport.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using cubetest::Letters;
using Moves = QList<CubeMove>;

QRgb Gray() {
    return qRgb(0x80, 0x80, 0x80);
}
QRgb Black() {
    return qRgb(0, 0, 0);
}

// Front, Up and Right cells each in a colour of their own.
Colour CellColour(int face, int cell) {
    return Colour((face + 1) * 40) | (Colour(cell * 25) << 8) | (0x30u << 16);
}

// Every face of one colour, told apart from the solver's own check.
bool AllFacesPlain(const CubeModel& cube) {
    for (const TFace* face :
         {&cube.Up, &cube.Front, &cube.Down, &cube.Back, &cube.Left, &cube.Right})
        if (std::count(face->begin(), face->end(), (*face)[4]) != 9) return false;
    return true;
}

bool SolvableWithin(const CubeModel& cube, int depth) {
    if (AllFacesPlain(cube)) return true;
    if (depth == 0) return false;
    for (const CubeMove& m : RandomMoves) { // the 18 layer moves
        CubeModel next = cube;
        next.Apply(m);
        if (SolvableWithin(next, depth - 1)) return true;
    }
    return false;
}

// The fewest layer moves that solve the cube, by trying every sequence.
int FewestLayerMoves(const CubeModel& cube) {
    for (int depth = 0;; ++depth)
        if (SolvableWithin(cube, depth)) return depth;
}

} // namespace

class TestMagicCube : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void window();
    void firstShowingScramblesFromTheClock();
    void resizeRecomputesTheLayout();
    void drawing();
    void drawingWhenCellIsNotAMultipleOfThree();
    void hitTestsAgreeWithTheDrawing_data();
    void hitTestsAgreeWithTheDrawing();
    void drags_data();
    void drags();
    void dropOutsideTheOutlineOrWindowDoesNothing_data();
    void dropOutsideTheOutlineOrWindowDoesNothing();
    void pointerDuringDrag();
    void escapeCancelsDrag();
    void otherButtonDuringDragIsIgnored();
    void turnPresses_data();
    void turnPresses();
    void doubleClickBesideTurnsTwice();
    void tinyClientKeepsACube();
    void menu();
    void randomPlay();
    void delays();
    void returnAndShowAgain();
    void titleBarCloseLeavesTimerRunning();
    void showingAVisibleWindowStartsNoGame();
    void keysMatchTheMouse_data();
    void keysMatchTheMouse();
    void keyboardCursor();
    void keysDuringRandomPlayDoNothing();
    void menuAccessKeysStillWork();
    void undoRedo_data();
    void undoRedo();
    void newGameStartsANewHistory();
    void randomPlayUndoesNothing();
    void undoRedoAndHints();
    void tablesPreparedWhileShown();
    void endingWhileTablesArePrepared();
    void hintWaitsForTheTablesUnderWay();

private:
    // Plays the steps of the undo tests (see undoRedo_data).
    void PlaySteps(const QString& steps);
    QString Heard() const { return w->PaintBox1->findChild<platform::Announcer*>()->Said(); }
    void Drag(QPoint from, const QList<QPoint>& path, Qt::MouseButton button = Qt::LeftButton);
    QImage Grab() const { return w->PaintBox1->grab().toImage(); }
    QImage GrabNumberedCells();

    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<Tfmagiccube> w;
};

void TestMagicCube::init() {
    clock = std::make_unique<FixedClock>(45296789u);
    w = std::make_unique<Tfmagiccube>();
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

void TestMagicCube::cleanup() {
    w.reset();
    clock.reset();
}

void TestMagicCube::Drag(QPoint from, const QList<QPoint>& path, Qt::MouseButton button) {
    QTest::mousePress(w->PaintBox1, button, {}, from);
    for (QPoint p : path)
        QTest::mouseMove(w->PaintBox1, p);
    QTest::mouseRelease(w->PaintBox1, button, {}, path.isEmpty() ? from : path.last());
}

void TestMagicCube::window() {
    QCOMPARE(w->windowTitle(), QString("A Simulation of the Magic Cube"));
    QCOMPARE(w->pos(), QPoint(335, 137));
    QCOMPARE(w->Border(), platform::BorderStyle::Sizeable);
    QVERIFY(w->minimumSize() != w->maximumSize());
    QCOMPARE(QSize(w->ClientWidth(), w->ClientHeight()), QSize(320, 320));
    QVERIFY(w->menuBar()->isVisible());
    // Every item, a four-digit score too, fits beside the others at 320 wide.
    w->Score1->setText("Score: 1000");
    for (QAction* a : w->menuBar()->actions())
        QVERIFY2(w->menuBar()->rect().contains(w->menuBar()->actionGeometry(a)),
                 qPrintable(a->text()));
    QCOMPARE(w->PaintBox1->geometry(), w->Client()->rect());
    QVERIFY(!w->windowIcon().isNull());
}

// The scrambles below were worked out apart from this program, from the
// generator's recurrence and the moves' tables of effects.
void TestMagicCube::firstShowingScramblesFromTheClock() {
    // The clock reads 45296789: draws 8, 4, 6, 0, 12, 8, 1, 9, 14, 1, 2, 17,
    // 16, 17, 16, 4, 2, 11.
    QCOMPARE(Letters(w->Game.Cube), QString("FWWLBWLBY RFWRFLRRY BBBFLBRRR "
                                            "LLBYYYWYL BWFBRFYLF LFFYWRWWY"));
    CubeModel solved;
    solved.SetStartColours();
    QVERIFY(!(w->Game.Cube == solved));
}

void TestMagicCube::resizeRecomputesTheLayout() {
    QCOMPARE(w->Layout.OriginX, 80);
    w->SetClientSize(400, 320);
    QTRY_COMPARE(w->PaintBox1->size(), QSize(400, 320));
    QCOMPARE(w->Layout.CellSize, 40);
    QCOMPARE(w->Layout.OriginX, 120);
    w->resize(w->width() - 100, w->height() - 100); // the player drags the frame
    QTRY_COMPARE(w->PaintBox1->size(), QSize(300, 220));
    QCOMPARE(w->Layout.CellSize, 27);
    QCOMPARE(w->Layout.OriginX, 150 - 54);
    QCOMPARE(w->Layout.OriginY, 110 - 27);
}

// Every visible cell in a colour of its own (CellColour), painted and grabbed.
QImage TestMagicCube::GrabNumberedCells() {
    for (int i = 0; i < 9; ++i) {
        w->Game.Cube.Front[i] = CellColour(0, i);
        w->Game.Cube.Up[i] = CellColour(1, i);
        w->Game.Cube.Right[i] = CellColour(2, i);
    }
    w->InvalidateCube();
    return Grab();
}

void TestMagicCube::drawing() {
    const QImage img = GrabNumberedCells();
    QCOMPARE(img.size(), QSize(320, 320));
    auto colourAt = [&](int x, int y) { return ToColour(img.pixel(x, y)); };

    // Every visible cell where the view puts it (C 40, D 13, ox 80, oy 120).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            QCOMPARE(colourAt(80 + j * 40 + 20, 120 + i * 40 + 20), CellColour(0, 3 * i + j));
            const int yk = 119 - i * 13; // Up row next to Front first
            QCOMPARE(colourAt(80 + j * 40 + i * 13 + 26, yk - 6), CellColour(1, 3 * (2 - i) + j));
            const int x0 = 200 + i * 13, y0 = 120 + j * 40 - i * 13; // Right column i
            QCOMPARE(colourAt(x0 + 6, y0 + 14), CellColour(2, 3 * j + i));
        }

    // The corners of the worked example.
    const QList<QPoint> corners = {
        {80, 119},  {93, 106},  {133, 106}, {120, 119}, // Up cell 6
        {186, 93},  {199, 80},  {239, 80},  {226, 93},  // Up cell 2
        {200, 120}, {213, 107}, {213, 147}, {200, 160}, // Right cell 0
        {226, 174}, {239, 161}, {239, 201}, {226, 214}, // Right cell 8
    };
    for (QPoint p : corners)
        QVERIFY2(img.pixel(p) == Black(), qPrintable(QString("%1, %2").arg(p.x()).arg(p.y())));
    for (QPoint p : {QPoint(79, 119), QPoint(240, 80), QPoint(240, 201), QPoint(226, 215)})
        QCOMPARE(img.pixel(p), Gray());

    // Front cell 0, (80, 120) to (120, 160): a 3-pixel outline centred on its
    // left and top edges, corners rounded by a 10 by 10 ellipse.
    QCOMPARE(img.pixel(78, 140), Gray());
    QCOMPARE(img.pixel(79, 140), Black());
    QCOMPARE(img.pixel(81, 140), Black());
    QCOMPARE(colourAt(82, 140), CellColour(0, 0));
    QCOMPARE(img.pixel(100, 121), Black());
    QCOMPARE(colourAt(100, 122), CellColour(0, 0));
    QCOMPARE(img.pixel(80, 120), Black());
    QCOMPARE(img.pixel(79, 121), Gray()); // a square corner would be black here
    // Front cell 8, (160, 200) to (200, 240): its last row and column of
    // pixels carry the centre of the outline.
    QCOMPARE(img.pixel(180, 240), Black());
    QCOMPARE(img.pixel(180, 241), Gray());
    QCOMPARE(colourAt(180, 237), CellColour(0, 8));
    QCOMPARE(img.pixel(199, 239), Gray());
    // Between two Front cells the two outlines make one line of 4 pixels.
    QCOMPARE(colourAt(117, 140), CellColour(0, 0));
    for (int x = 118; x <= 121; ++x)
        QCOMPARE(img.pixel(x, 140), Black());
    QCOMPARE(colourAt(122, 140), CellColour(0, 1));

    QCOMPARE(img.pixel(5, 5), Gray());
    QCOMPARE(img.pixel(300, 300), Gray());
}

void TestMagicCube::drawingWhenCellIsNotAMultipleOfThree() {
    w->SetClientSize(320, 300);
    QTRY_COMPARE(w->PaintBox1->size(), QSize(320, 300));
    // C 37, D 12, ox 86, oy 113: Up is 36 pixels high, Right 36 wide.
    const QImage img = Grab();
    QCOMPARE(img.pixel(130, 76), Black());
    QCOMPARE(img.pixel(130, 75), Gray());
    QCOMPARE(img.pixel(233, 150), Black());
    QCOMPARE(img.pixel(234, 150), Gray());
}

void TestMagicCube::hitTestsAgreeWithTheDrawing_data() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("C 40, the design size") << QSize(320, 320);
    QTest::newRow("C 39, a multiple of 3") << QSize(312, 312);
    QTest::newRow("C 41, 2 over a multiple of 3") << QSize(328, 328);
    QTest::newRow("C 37, wide") << QSize(320, 300);
    QTest::newRow("C 25") << QSize(203, 200);
}

// Each pixel painted in a cell's colour, read back from the screen: the hit
// tests may leave it to no band (a band's bounds fall a pixel short of the
// drawn line at some sizes), but never name another cell for it, never take
// it off the cube, and name every Front cell's own row and column.
void TestMagicCube::hitTestsAgreeWithTheDrawing() {
    QFETCH(QSize, client);
    if (client != QSize(w->ClientWidth(), w->ClientHeight())) {
        w->SetClientSize(client.width(), client.height());
        QTRY_COMPARE(w->PaintBox1->size(), client);
    }
    const QImage img = GrabNumberedCells();
    QHash<Colour, QPair<int, int>> cellOf; // colour -> face, cell
    for (int face = 0; face < 3; ++face)
        for (int cell = 0; cell < 9; ++cell)
            cellOf.insert(CellColour(face, cell), {face, cell});
    const CubeLayout& l = w->Layout;
    int seen[3] = {};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const auto found = cellOf.constFind(ToColour(img.pixel(x, y)));
            if (found == cellOf.constEnd()) continue;
            const auto [face, cell] = *found;
            ++seen[face];
            const int row = cell / 3, column = cell % 3;
            const QString at =
                QString("face %1 cell %2 at %3, %4").arg(face).arg(cell).arg(x).arg(y);
            QVERIFY2(l.InCube(x, y), qPrintable(at));
            QVERIFY2(l.InFront(x, y) == (face == 0), qPrintable(at));
            if (face == 0) {
                QVERIFY2(l.FrontRowAt(y) == row && l.FrontColumnAt(x) == column, qPrintable(at));
            }
            for (int k = 0; k < 3; ++k) {
                QVERIFY2(!l.InUpRow(k, x, y) || (face == 1 && k == row), qPrintable(at));
                QVERIFY2(!l.InUpColumn(k, x, y) || (face == 1 && k == column), qPrintable(at));
                QVERIFY2(!l.InRightRow(k, x, y) || (face == 2 && k == row), qPrintable(at));
                QVERIFY2(!l.InRightColumn(k, x, y) || (face == 2 && k == column), qPrintable(at));
            }
        }
    // Every face was on the screen, so the loop above had pixels to check.
    for (int face = 0; face < 3; ++face)
        QVERIFY(seen[face] > 9 * 20);

    // No press on anything drawn, outlines included, turns the whole cube.
    const QRgb gray = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != gray)
                QVERIFY2(!l.TurnAt(x, y), qPrintable(QString("%1, %2").arg(x).arg(y)));

    // The keyboard's mark, wherever it points, lies where a press does
    // nothing at all.
    int marked = 0;
    for (bool columns : {false, true})
        for (int index = 0; index < 3; ++index) {
            w->Game.Cursor = {.Shown = true, .Columns = columns, .Index = index};
            w->InvalidateCube();
            const QImage withMark = Grab();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (withMark.pixel(x, y) != img.pixel(x, y)) {
                        ++marked;
                        QVERIFY2(!l.InCube(x, y) && !l.TurnAt(x, y),
                                 qPrintable(QString("%1, %2").arg(x).arg(y)));
                    }
        }
    QVERIFY(marked > 6 * 10);
}

// What the window adds to the reading of a drop (tst_cubeinput has the
// whole table): it reads from where the drag began, applies the moves in the
// order read, counts each and shows the score, whatever the button, at the
// size the window has now. From the solved cube, so that each expected
// cube is worked out by hand from the moves' tables of effects.
void TestMagicCube::drags_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("faces"); // Up Front Down Back Left Right
    QTest::addColumn<int>("score");
    const QSize s(320, 320); // C 40, D 13, T 6, ox 80, oy 120
    const Qt::MouseButton left = Qt::LeftButton;
    const QString solved = "YYYYYYYYY RRRRRRRRR FFFFFFFFF WWWWWWWWW LLLLLLLLL BBBBBBBBB";
    QTest::newRow("press and release")
        << s << QPoint(100, 140) << QPoint(100, 140) << left << solved << 0;
    // Front's row 0 takes Left's, Left's takes Back's, Back's takes Right's.
    QTest::newRow("Front row 0 right")
        << s << QPoint(100, 140) << QPoint(114, 145) << left
        << "YYYYYYYYY LLLRRRRRR FFFFFFFFF WWWWWWBBB WWWLLLLLL RRRBBBBBB" << 1;
    QTest::newRow("Front row 0 right, right button")
        << s << QPoint(100, 140) << QPoint(114, 145) << Qt::RightButton
        << "YYYYYYYYY LLLRRRRRR FFFFFFFFF WWWWWWBBB WWWLLLLLL RRRBBBBBB" << 1;
    QTest::newRow("Front column 2 down")
        << s << QPoint(190, 130) << QPoint(194, 200) << left
        << "YYWYYWYYW RRYRRYRRY FFRFFRFFR WWFWWFWWF LLLLLLLLL BBBBBBBBB" << 1;
    // (100, 90) lies left of the outline's slanted side: no drop there.
    QTest::newRow("Front column 0 up, beyond the outline")
        << s << QPoint(100, 140) << QPoint(100, 90) << left << solved << 0;
    // The back layer, clockwise as seen from the front: Up's row 0 goes to
    // Right's column 2.
    QTest::newRow("Right column 2 down")
        << s << QPoint(230, 150) << QPoint(230, 180) << left
        << "LLLYYYYYY RRRRRRRRR FFFFFFBBB WWWWWWWWW FLLFLLFLL BBYBBYBBY" << 1;
    QTest::newRow("Up row 0 left")
        << s << QPoint(200, 85) << QPoint(180, 85) << left
        << "BBBYYYYYY RRRRRRRRR FFFFFFLLL WWWWWWWWW YLLYLLYLL BBFBBFBBF" << 1;
    // RowRight(0), then the front layer anticlockwise: the order shows.
    QTest::newRow("Right row and column at once")
        << s << QPoint(202, 150) << QPoint(210, 136) << left
        << "YYYYYYRBB LRRLRRLRR WLLFFFFFF WWWWWWBBB WWYLLYLLY FRRFBBFBB" << 2;
    // C 41, D 13, ox 82, oy 123: y = 109 lies in Up's rows 1 and 2, so the
    // middle layer turns clockwise, then the front one.
    QTest::newRow("two Up rows at once (328)")
        << QSize(328, 328) << QPoint(120, 109) << QPoint(140, 109) << left
        << "YYYLLLLLL RRRRRRRRR BBBBBBFFF WWWWWWWWW LFFLFFLFF YYBYYBYYB" << 2;
}

void TestMagicCube::drags() {
    QFETCH(QSize, client);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, faces);
    QFETCH(int, score);
    if (client != QSize(w->ClientWidth(), w->ClientHeight())) {
        w->SetClientSize(client.width(), client.height());
        QTRY_COMPARE(w->PaintBox1->size(), client);
    }
    w->Game.Cube.SetStartColours();
    // Through a point halfway, as a real pointer would pass.
    Drag(from, {(from + to) / 2, to}, button);
    QVERIFY(!w->Dragging());
    QCOMPARE(Letters(w->Game.Cube), faces);
    QCOMPARE(w->Game.MoveCount, score);
    QCOMPARE(w->Score1->text(), QString("Score: %1").arg(score));
}

void TestMagicCube::dropOutsideTheOutlineOrWindowDoesNothing_data() {
    QTest::addColumn<QList<QPoint>>("path");
    // From Front row 0 a long way down: ColumnDown(0) if it were dropped.
    QTest::newRow("below the cube") << QList<QPoint>{{100, 200}, {100, 280}};
    QTest::newRow("on the right side line") << QList<QPoint>{{170, 140}, {240, 140}};
    QTest::newRow("outside the window") << QList<QPoint>{{100, 200}, {100, 400}};
    QTest::newRow("left of the window") << QList<QPoint>{{20, 140}, {-30, 140}};
}

void TestMagicCube::dropOutsideTheOutlineOrWindowDoesNothing() {
    QFETCH(QList<QPoint>, path);
    const CubeModel before = w->Game.Cube;
    Drag(QPoint(100, 140), path);
    QVERIFY(!w->Dragging());
    QVERIFY(w->Game.Cube == before);
    QCOMPARE(w->Game.MoveCount, 0);
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
}

void TestMagicCube::pointerDuringDrag() {
    QVERIFY(!w->PaintBox1->testAttribute(Qt::WA_SetCursor)); // no drag pointer
    QTest::mousePress(w->PaintBox1, Qt::LeftButton, {}, QPoint(100, 140));
    QVERIFY(w->Dragging());
    QCOMPARE(w->PaintBox1->cursor().shape(), Qt::PointingHandCursor);
    const struct {
        QPoint p;
        Qt::CursorShape shape;
    } path[] = {
        {{100, 260}, Qt::ForbiddenCursor},    {{239, 100}, Qt::PointingHandCursor},
        {{240, 100}, Qt::ForbiddenCursor},    {{100, 100}, Qt::PointingHandCursor},
        {{99, 100}, Qt::ForbiddenCursor},     {{150, 240}, Qt::PointingHandCursor},
        {{150, 241}, Qt::ForbiddenCursor},    {{130, 80}, Qt::PointingHandCursor},
        {{130, 79}, Qt::ForbiddenCursor},     {{220, 220}, Qt::PointingHandCursor},
        {{221, 220}, Qt::ForbiddenCursor},    {{100, 500}, Qt::ForbiddenCursor},
        {{120, 140}, Qt::PointingHandCursor},
    };
    for (const auto& step : path) {
        QTest::mouseMove(w->PaintBox1, step.p);
        QCOMPARE(w->PaintBox1->cursor().shape(), step.shape);
    }
    QTest::mouseRelease(w->PaintBox1, Qt::LeftButton, {}, QPoint(120, 140));
    QVERIFY(!w->PaintBox1->testAttribute(Qt::WA_SetCursor)); // no drag pointer
    QCOMPARE(w->Game.MoveCount, 1); // (100, 140) to (120, 140): Front row 0 right
}

void TestMagicCube::escapeCancelsDrag() {
    const CubeModel before = w->Game.Cube;
    QTest::mousePress(w->PaintBox1, Qt::LeftButton, {}, QPoint(100, 140));
    QTest::mouseMove(w->PaintBox1, QPoint(130, 140));
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(!w->Dragging());
    QTest::mouseRelease(w->PaintBox1, Qt::LeftButton, {}, QPoint(130, 140));
    QVERIFY(w->Game.Cube == before);
    QVERIFY(!w->PaintBox1->testAttribute(Qt::WA_SetCursor)); // no drag pointer
    QCOMPARE(w->Game.MoveCount, 0);

    // Esc typed into the paint box, which has the keyboard, reaches the
    // window as well.
    QTest::mousePress(w->PaintBox1, Qt::LeftButton, {}, QPoint(100, 140));
    QTest::mouseMove(w->PaintBox1, QPoint(130, 140));
    QTest::keyClick(w->PaintBox1, Qt::Key_Escape);
    QVERIFY(!w->Dragging());
    QTest::mouseRelease(w->PaintBox1, Qt::LeftButton, {}, QPoint(130, 140));
    QVERIFY(w->Game.Cube == before);
}

// A second button pressed during a drag neither turns the cube nor moves
// the drag's start; the first release ends the drag where it is.
void TestMagicCube::otherButtonDuringDragIsIgnored() {
    w->Game.Cube.SetStartColours();
    QTest::mousePress(w->PaintBox1, Qt::LeftButton, {}, QPoint(100, 140));
    QTest::mousePress(w->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(150, 40));
    QVERIFY(w->Dragging());
    QCOMPARE(w->Game.DragStartX, 100);
    QTest::mouseMove(w->PaintBox1, QPoint(120, 140));
    QTest::mouseRelease(w->PaintBox1, Qt::RightButton, {}, QPoint(120, 140));
    QVERIFY(!w->Dragging());
    QTest::mouseRelease(w->PaintBox1, Qt::LeftButton, {}, QPoint(120, 140)); // no second drop
    // Front row 0 right, and no turn of the whole cube before it.
    QCOMPARE(Letters(w->Game.Cube),
             QString("YYYYYYYYY LLLRRRRRR FFFFFFFFF WWWWWWBBB WWWLLLLLL RRRBBBBBB"));
    QCOMPARE(w->Game.MoveCount, 1);
}

// A press beside the cube turns the whole cube, as seen from the solved
// cube: each turn brings another face to the front.
void TestMagicCube::turnPresses_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QString>("faces"); // Up Front Down Back Left Right
    const QSize s(320, 320);
    const QString none = "YYYYYYYYY RRRRRRRRR FFFFFFFFF WWWWWWWWW LLLLLLLLL BBBBBBBBB";
    const QString up = "RRRRRRRRR FFFFFFFFF WWWWWWWWW YYYYYYYYY LLLLLLLLL BBBBBBBBB";
    const QString down = "WWWWWWWWW YYYYYYYYY RRRRRRRRR FFFFFFFFF LLLLLLLLL BBBBBBBBB";
    const QString left = "YYYYYYYYY BBBBBBBBB FFFFFFFFF LLLLLLLLL RRRRRRRRR WWWWWWWWW";
    const QString right = "YYYYYYYYY LLLLLLLLL FFFFFFFFF BBBBBBBBB WWWWWWWWW RRRRRRRRR";
    QTest::newRow("above") << s << QPoint(150, 66) << up;
    QTest::newRow("above, at oy - C - D") << s << QPoint(150, 67) << none;
    QTest::newRow("above and left") << s << QPoint(100, 40) << none;
    QTest::newRow("below") << s << QPoint(150, 254) << down;
    QTest::newRow("below, within D") << s << QPoint(150, 250) << none;
    QTest::newRow("left") << s << QPoint(66, 150) << left;
    QTest::newRow("left, in the corner") << s << QPoint(40, 260) << none;
    QTest::newRow("right") << s << QPoint(254, 150) << right;
    QTest::newRow("right, beyond its end") << s << QPoint(300, 200) << none;
    QTest::newRow("outside the outline, within D") << s << QPoint(90, 100) << none;
    // C 41, D 13, ox 82, oy 123
    QTest::newRow("above (328)") << QSize(328, 328) << QPoint(150, 68) << up;
    QTest::newRow("above, at oy - C - D (328)") << QSize(328, 328) << QPoint(150, 69) << none;
    QTest::newRow("right (328)") << QSize(328, 328) << QPoint(261, 200) << right;
}

void TestMagicCube::turnPresses() {
    QFETCH(QSize, client);
    QFETCH(QPoint, press);
    QFETCH(QString, faces);
    if (client != QSize(w->ClientWidth(), w->ClientHeight())) {
        w->SetClientSize(client.width(), client.height());
        QTRY_COMPARE(w->PaintBox1->size(), client);
    }
    w->Game.Cube.SetStartColours();
    QTest::mouseClick(w->PaintBox1, Qt::LeftButton, {}, press);
    QVERIFY(!w->Dragging());
    QCOMPARE(Letters(w->Game.Cube), faces);
    QCOMPARE(w->Game.MoveCount, 0); // a turn is no move
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
}

void TestMagicCube::doubleClickBesideTurnsTwice() {
    w->Game.Cube.SetStartColours();
    // A double click: press, release, then the second press as a double click.
    QTest::mouseClick(w->PaintBox1, Qt::LeftButton, {}, QPoint(40, 150));
    QTest::mouseDClick(w->PaintBox1, Qt::LeftButton, {}, QPoint(40, 150));
    // Two turns to the left: Back's face is in front.
    QCOMPARE(Letters(w->Game.Cube),
             QString("YYYYYYYYY WWWWWWWWW FFFFFFFFF RRRRRRRRR BBBBBBBBB LLLLLLLLL"));
}

// Asked for a client too small for a cube (the core's hit tests of such a
// client find nothing), the window keeps its least client area, where a
// drag still moves a row.
void TestMagicCube::tinyClientKeepsACube() {
    w->SetClientSize(7, 7);
    QTRY_COMPARE(w->PaintBox1->size(), QSize(96, 96));
    QCOMPARE(w->Layout.CellSize, 12);
    w->resize(20, 20);
    QTRY_COMPARE(w->PaintBox1->width(), 96);
    QVERIFY(w->PaintBox1->height() >= 96);
}

void TestMagicCube::menu() {
    QStringList bar;
    for (QAction* a : w->menuBar()->actions())
        bar << a->objectName() + " " + a->text();
    QCOMPARE(bar, (QStringList{"Return1 &Return", "New1 &New Game", "movebyrandom1 &Random move",
                               "options &Delay", "Score1 Score: 0"}));
    QStringList delays;
    for (QAction* a : w->options->actions()) {
        delays << a->objectName() + " " + a->text();
        QVERIFY(a->isCheckable());
        QCOMPARE(a->actionGroup(), w->delay1->actionGroup());
    }
    QCOMPARE(delays, (QStringList{"delay05 0.5 sec", "delay1 1 sec", "delay25 2.5 sec",
                                  "delay5 5 sec", "delay10 10 sec"}));
    QVERIFY(w->delay1->actionGroup()->isExclusive());
    QVERIFY(w->delay1->isChecked());
    QCOMPARE(w->Timer1->interval(), 1000);
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->movebyrandom1->isEnabled());
    QVERIFY(!w->Game.RandomPlay);

    // Choosing the score does nothing.
    const CubeModel before = w->Game.Cube;
    w->Score1->trigger();
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
    QVERIFY(w->Game.Cube == before);

    // A new game scrambles afresh from the clock and forgets the score.
    Drag(QPoint(100, 140), {QPoint(120, 140)});
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    FixedClock other(1000u);
    w->New1->trigger();
    QCOMPARE(Letters(w->Game.Cube), QString("FRYWFWBBF RYLLBRRBB BWWFYFLRF "
                                            "YFWBLYRYL LLYRWYRLF WFWLRWYBB"));
    QCOMPARE(w->Game.MoveCount, 0);
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
}

void TestMagicCube::randomPlay() {
    Drag(QPoint(100, 140), {QPoint(120, 140)});
    QCOMPARE(w->Game.MoveCount, 1);
    FixedClock playClock(777u);
    w->movebyrandom1->trigger();
    QVERIFY(w->Game.RandomPlay);
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 1000);
    QVERIFY(!w->movebyrandom1->isEnabled());
    QCOMPARE(w->Score1->text(), QString());
    QCOMPARE(platform::RandSeed, 777u); // re-seeded

    // Each tick makes one random move, never counted: from 777 the draws are
    // 6 and 12, ColumnUp(0) and RowLeft(0), on the first scramble after
    // RowRight(0).
    w->Timer1Timer();
    w->Timer1Timer();
    QCOMPARE(Letters(w->Game.Cube), QString("RRBLBWLBY RFWFFLRRY LBBYLBFRR "
                                            "WLBWYYFFW BWFYRLLBY LFFYWRWWY"));
    QCOMPARE(w->Game.MoveCount, 1);

    // Presses do nothing: no drag on the cube, no turn beside it.
    const CubeModel before = w->Game.Cube;
    Drag(QPoint(100, 140), {QPoint(120, 140)});
    QTest::mouseClick(w->PaintBox1, Qt::LeftButton, {}, QPoint(150, 40));
    QVERIFY(w->Game.Cube == before);
    QCOMPARE(w->Score1->text(), QString());

    // Only a new game ends it.
    w->New1->trigger();
    QVERIFY(!w->Game.RandomPlay);
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->movebyrandom1->isEnabled());
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
    Drag(QPoint(100, 140), {QPoint(120, 140)});
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
}

void TestMagicCube::delays() {
    const struct {
        QAction* item;
        int interval;
    } items[] = {{w->delay05, 500},
                 {w->delay1, 1000},
                 {w->delay25, 2500},
                 {w->delay5, 5000},
                 {w->delay10, 10000}};
    for (const auto& d : items) {
        d.item->trigger();
        QCOMPARE(w->Timer1->interval(), d.interval);
        QVERIFY(!w->Timer1->isActive()); // choosing a delay starts nothing
        for (const auto& other : items)
            QCOMPARE(other.item->isChecked(), other.item == d.item);
        d.item->trigger(); // a radio item stays checked when chosen again
        QVERIFY(d.item->isChecked());
    }

    w->movebyrandom1->trigger();
    QCOMPARE(w->Timer1->interval(), 10000);
    QTRY_VERIFY(w->Timer1->remainingTime() < 9990);
    const int remaining = w->Timer1->remainingTime();
    w->delay10->trigger(); // the delay in force: the countdown goes on
    QVERIFY(w->Timer1->remainingTime() <= remaining);
    w->delay05->trigger(); // another: the countdown starts again
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 500);
    QVERIFY(w->Timer1->remainingTime() <= 500);
}

void TestMagicCube::returnAndShowAgain() {
    w->delay25->trigger();
    w->movebyrandom1->trigger();
    w->Return1->trigger();
    QVERIFY(!w->isVisible());
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->Game.RandomPlay); // until the next showing

    FixedClock showClock(4242u);
    w->ShowForm();
    QVERIFY(w->isVisible());
    QVERIFY(!w->Game.RandomPlay);
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->movebyrandom1->isEnabled());
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
    QCOMPARE(Letters(w->Game.Cube), QString("LBWBRBLFY FRWLFFRWR BYBYWYBLL "
                                            "YRFFYBRRF YFWLLWWRF LYBWBWYLR"));
    // The chosen delay stays in force, and its check mark with it.
    QVERIFY(w->delay25->isChecked());
    w->movebyrandom1->trigger();
    QCOMPARE(w->Timer1->interval(), 2500);
}

void TestMagicCube::titleBarCloseLeavesTimerRunning() {
    w->movebyrandom1->trigger();
    QTest::mousePress(w->PaintBox1, Qt::LeftButton, {}, QPoint(150, 40)); // nothing: random play
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(w->Timer1->isActive());
    w->ShowForm();
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(!w->Game.RandomPlay);

    // A window closed in the middle of a drag drops nothing and leaves no
    // drag pointer behind.
    QTest::mousePress(w->PaintBox1, Qt::LeftButton, {}, QPoint(100, 140));
    QVERIFY(w->Dragging());
    w->close();
    QVERIFY(!w->Dragging());
    QVERIFY(!w->PaintBox1->testAttribute(Qt::WA_SetCursor)); // no drag pointer
}

void TestMagicCube::showingAVisibleWindowStartsNoGame() {
    Drag(QPoint(100, 140), {QPoint(120, 140)});
    const CubeModel before = w->Game.Cube;
    w->ShowForm();
    QCOMPARE(w->Game.MoveCount, 1);
    QVERIFY(w->Game.Cube == before);
}

void TestMagicCube::keysMatchTheMouse_data() {
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QList<QLine>>("mouse"); // press at the start, release at the end
    QTest::addColumn<int>("score");
    const auto shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const Qt::Key up = Qt::Key_Up, down = Qt::Key_Down, left = Qt::Key_Left, right = Qt::Key_Right,
                  space = Qt::Key_Space;
    // The first key shows the cursor on the middle row and moves nothing.
    QTest::newRow("rows") << QList<QKeyCombination>{up, shift | left, up, shift | right}
                          << QList<QLine>{{180, 180, 120, 180}, {100, 140, 130, 140}} << 2;
    QTest::newRow("columns") << QList<QKeyCombination>{space, space, shift | up, right,
                                                       shift | down}
                             << QList<QLine>{{140, 200, 140, 150}, {180, 140, 180, 200}} << 2;
    QTest::newRow("whole-cube turns")
        << QList<QKeyCombination>{ctrl | up, ctrl | right, ctrl | down, ctrl | left}
        << QList<QLine>{{150, 40, 150, 40},
                        {280, 150, 280, 150},
                        {150, 280, 150, 280},
                        {40, 150, 40, 150}}
        << 0;
    // The layer behind Front, by turning the cube to reach it: one move, as
    // a drag down Right's far column is.
    QTest::newRow("back layer") << QList<QKeyCombination>{ctrl | left, down,         space,
                                                          right,       shift | down, ctrl | right}
                                << QList<QLine>{{230, 150, 230, 180}} << 1;
}

void TestMagicCube::keysMatchTheMouse() {
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QList<QLine>, mouse);
    QFETCH(int, score);
    const QString scramble = Letters(w->Game.Cube);
    for (QKeyCombination k : keys)
        QTest::keyClick(w->PaintBox1, k.key(), k.keyboardModifiers());
    const QString byKeys = Letters(w->Game.Cube);
    QVERIFY(byKeys != scramble);
    QCOMPARE(w->Game.MoveCount, score);
    QCOMPARE(w->Score1->text(), QString("Score: %1").arg(score));

    w->New1->trigger(); // the same clock: the same scramble
    QCOMPARE(Letters(w->Game.Cube), scramble);
    for (QLine line : mouse)
        Drag(line.p1(), {line.p2()});
    QCOMPARE(Letters(w->Game.Cube), byKeys);
    QCOMPARE(w->Game.MoveCount, score);
    QCOMPARE(w->Score1->text(), QString("Score: %1").arg(score));
}

// The cursor is drawn only once a cursor key was used, beside Front where it
// covers no cell, leaves nothing behind when it moves, and goes when the
// player takes the mouse. A screen reader hears the layer it is on.
void TestMagicCube::keyboardCursor() {
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->PaintBox1));
    auto name = [this] {
        return QAccessible::queryAccessibleInterface(w->PaintBox1)->text(QAccessible::Name);
    };
    QCOMPARE(name(), QString("Front, middle row"));
    const QImage mouseView = Grab();
    // Every pixel that differs from the mouse player's view lies in box.
    auto onlyDiffersIn = [&](const QImage& img, QRect box) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != mouseView.pixel(x, y) && !box.contains(x, y)) return false;
        return true;
    };
    const QRgb white = qRgb(255, 255, 255);

    // C 40, D 13, ox 80, oy 120: row 1's arrowhead points at (77, 180).
    QTest::keyClick(w->PaintBox1, Qt::Key_Down);
    QImage img = Grab();
    QCOMPARE(img.pixel(75, 180), white);
    QCOMPARE(img.pixel(77, 180), Black());
    QCOMPARE(img.pixel(78, 180), Gray());
    QVERIFY(onlyDiffersIn(img, QRect(QPoint(69, 172), QPoint(77, 188))));
    QCOMPARE(name(), QString("Front, middle row"));

    QTest::keyClick(w->PaintBox1, Qt::Key_Down);
    img = Grab();
    QCOMPARE(img.pixel(75, 180), Gray());
    QCOMPARE(img.pixel(75, 220), white);
    QVERIFY(onlyDiffersIn(img, QRect(QPoint(69, 212), QPoint(77, 228))));
    QCOMPARE(name(), QString("Front, bottom row"));

    // Column 2's arrowhead points up at (180, 242), below Front's outline.
    QTest::keyClick(w->PaintBox1, Qt::Key_Space);
    img = Grab();
    QCOMPARE(img.pixel(180, 244), white);
    QCOMPARE(img.pixel(180, 241), Gray());
    QVERIFY(onlyDiffersIn(img, QRect(QPoint(172, 242), QPoint(188, 250))));
    QCOMPARE(name(), QString("Front, right column"));

    // A layer moved by key counts like a drag; the cells change, the cursor stays.
    QTest::keyClick(w->PaintBox1, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    QCOMPARE(Grab().pixel(180, 244), white);

    // A press, even one that does nothing else, takes the cursor away.
    QTest::mouseClick(w->PaintBox1, Qt::LeftButton, {}, QPoint(10, 10));
    img = Grab();
    for (int y = 242; y <= 250; ++y)
        for (int x = 172; x <= 188; ++x)
            QCOMPARE(img.pixel(x, y), Gray());
    QTest::keyClick(w->PaintBox1, Qt::Key_Down, Qt::ShiftModifier); // only shows it again
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    QCOMPARE(Grab().pixel(180, 244), white);
}

void TestMagicCube::keysDuringRandomPlayDoNothing() {
    w->movebyrandom1->trigger();
    const CubeModel before = w->Game.Cube;
    const QImage view = Grab();
    for (QKeyCombination k : {QKeyCombination(Qt::Key_Up), Qt::ShiftModifier | Qt::Key_Left,
                              Qt::ControlModifier | Qt::Key_Up, QKeyCombination(Qt::Key_Space)})
        QTest::keyClick(w->PaintBox1, k.key(), k.keyboardModifiers());
    QVERIFY(w->Game.Cube == before);
    QCOMPARE(Grab(), view); // no cursor either
    QCOMPARE(w->Score1->text(), QString());
}

void TestMagicCube::menuAccessKeysStillWork() {
    QTest::keyClick(w->PaintBox1, Qt::Key_Left);
    QTest::keyClick(w->PaintBox1, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    QTest::keyClick(w->PaintBox1, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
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
    return Letters(cube);
}

} // namespace

// a: Front's left column dragged up; b: its middle row dragged left; d: its
// bottom row dragged right; c: the back layer turned clockwise (Right's far
// column dragged down); D: one drag on Right's corner cell that moves its
// top row right and turns the front layer anticlockwise; t: Ctrl+Up; k: an
// arrow that shows the cursor; p: a press and release on the cube; u:
// Ctrl+Z; r: Ctrl+Y.
void TestMagicCube::PlaySteps(const QString& steps) {
    for (const QChar step : steps) {
        switch (step.unicode()) {
        case 'a':
            Drag(QPoint(100, 220), {QPoint(100, 160)});
            break;
        case 'b':
            Drag(QPoint(180, 180), {QPoint(120, 180)});
            break;
        case 'd':
            Drag(QPoint(100, 220), {QPoint(160, 220)});
            break;
        case 'c':
            Drag(QPoint(230, 150), {QPoint(230, 180)});
            break;
        case 'D':
            Drag(QPoint(202, 150), {QPoint(210, 136)});
            break;
        case 't':
            QTest::keyClick(w->PaintBox1, Qt::Key_Up, Qt::ControlModifier);
            break;
        case 'k':
            QTest::keyClick(w->PaintBox1, Qt::Key_Right);
            break;
        case 'p':
            Drag(QPoint(100, 140), {});
            break;
        case 'u':
            QTest::keyClick(w->PaintBox1, Qt::Key_Z, Qt::ControlModifier);
            break;
        case 'r':
            QTest::keyClick(w->PaintBox1, Qt::Key_Y, Qt::ControlModifier);
            break;
        }
    }
}

// A game from the solved cube at score 0 takes the steps in turn; the cube
// must then show exactly the moves that still stand, made afresh on a model
// of its own, with one point for each standing layer move.
void TestMagicCube::undoRedo_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<CubeMove>>("standing");
    QTest::addColumn<int>("score");
    QTest::addColumn<CubeChange>("lastChange");
    // What the last step made on the faces, as a screen reader is told it:
    // a move taken back as its reverse; empty where it made none.
    QTest::addColumn<QString>("heard");
    const CubeMove a{CubeMove::ColumnUp, 0}, b{CubeMove::RowLeft, 1}, turn{CubeMove::TurnCubeUp},
        c{CubeMove::LayerClockwise, 2}, d{CubeMove::RowRight, 2}, topRight{CubeMove::RowRight, 0};
    const CubeChange faces{.Faces = true}, counted{.Faces = true, .Score = true}, none{};

    QTest::newRow("a layer move taken back takes its point")
        << "au" << QList<CubeMove>{} << 0 << counted << "Undo: left column turned down";
    QTest::newRow("a turn taken back leaves the score")
        << "atu" << QList<CubeMove>{a} << 1 << faces << "Undo: cube turned down";
    QTest::newRow("back to the start, drops and keys alike")
        << "abtcuuuu" << QList<CubeMove>{} << 0 << counted << "Undo: left column turned down";
    QTest::newRow("all taken back and made again")
        << "abtcuuuurrrr" << QList<CubeMove>{a, b, turn, c} << 3 << counted
        << "Redo: back layer turned clockwise";
    QTest::newRow("a turn made again counts nothing")
        << "atuurr" << QList<CubeMove>{a, turn} << 1 << faces << "Redo: cube turned up";
    QTest::newRow("some back, fewer again")
        << "abcuuur" << QList<CubeMove>{a} << 1 << counted << "Redo: left column turned up";
    QTest::newRow("two drops, one taken back")
        << "dcu" << QList<CubeMove>{d} << 1 << counted << "Undo: back layer turned anticlockwise";
    // Both moves of one drop count, and each is taken back on its own.
    QTest::newRow("a drop of two moves, one taken back")
        << "Du" << QList<CubeMove>{topRight} << 1 << counted
        << "Undo: front layer turned clockwise";

    // Nothing to take back or to make again.
    QTest::newRow("undo at the start") << "u" << QList<CubeMove>{} << 0 << none << "";
    QTest::newRow("undo past the first move") << "auu" << QList<CubeMove>{} << 0 << none << "";
    QTest::newRow("redo with nothing taken back") << "ar" << QList<CubeMove>{a} << 1 << none << "";
    QTest::newRow("redo past the last move") << "aurr" << QList<CubeMove>{a} << 1 << none << "";
    QTest::newRow("a new move drops what was taken back")
        << "abucr" << QList<CubeMove>{a, c} << 2 << none << "";
    // The cursor and a drag's start change no colour and are not moves.
    QTest::newRow("cursor and drag start are not taken back")
        << "akpuu" << QList<CubeMove>{} << 0 << none << "";
}

void TestMagicCube::undoRedo() {
    QFETCH(QString, steps);
    QFETCH(QList<CubeMove>, standing);
    QFETCH(int, score);
    QFETCH(CubeChange, lastChange);
    QFETCH(QString, heard);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->PaintBox1));
    w->New1->trigger();
    w->Game.Cube = SolvedCube();
    w->InvalidateCube();
    PlaySteps(steps.chopped(1));
    const CubeModel before = w->Game.Cube;
    const QString caption = w->Score1->text();
    const QString heardBefore = Heard();
    PlaySteps(steps.right(1));
    const CubeChange changed{.Faces = !(w->Game.Cube == before),
                             .Score = w->Score1->text() != caption};
    QCOMPARE(changed, lastChange);
    QCOMPARE(Letters(w->Game.Cube), AfterMoves(standing));
    QCOMPARE(w->Game.MoveCount, score);
    QCOMPARE(w->Score1->text(), QString("Score: %1").arg(score));
    QCOMPARE(Heard(), heard.isEmpty() ? heardBefore : heard);
}

void TestMagicCube::newGameStartsANewHistory() {
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->New1->trigger();
    const QString scramble = Letters(w->Game.Cube);
    PlaySteps("atu");   // something to make again, too
    w->New1->trigger(); // the same scramble: the clock stands
    PlaySteps("ur");
    QCOMPARE(Letters(w->Game.Cube), scramble);
    QCOMPARE(w->Game.MoveCount, 0);
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
}

// Random play is no game of the player's: nothing is taken back or made
// again while it runs, and what the player did before it is forgotten.
void TestMagicCube::randomPlayUndoesNothing() {
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->New1->trigger();
    w->Game.Cube = SolvedCube();
    PlaySteps("abu");
    // A drag begun before random play lands during it.
    QTest::mousePress(w->PaintBox1, Qt::LeftButton, {}, QPoint(180, 180));
    w->movebyrandom1->trigger();
    w->Timer1Timer();
    const std::optional<CubeMove> random = w->Game.LastMove;
    QVERIFY(random);
    QTest::mouseRelease(w->PaintBox1, Qt::LeftButton, {}, QPoint(120, 180));
    QCOMPARE(Letters(w->Game.Cube),
             AfterMoves({{CubeMove::ColumnUp, 0}, *random, {CubeMove::RowLeft, 1}}));
    const CubeModel played = w->Game.Cube;
    PlaySteps("uru");
    QVERIFY(w->Game.Cube == played);
    QCOMPARE(w->Game.MoveCount, 1);
    QCOMPARE(w->Score1->text(), QString());

    // Not even what random play began after.
    w->Timer1->stop();
    w->Game.RandomPlay = false;
    PlaySteps("ur");
    QVERIFY(w->Game.Cube == played);
}

// Undo and redo by their keys bring back exactly the picture and the score
// each move left; hints, asked for by H, end on the solved cube in the
// fewest moves there are, each counted and taken back like the player's own.
void TestMagicCube::undoRedoAndHints() {
    struct Seen {
        QImage picture;
        QString score;
    };
    auto seen = [this] { return Seen{Grab(), w->Score1->text()}; };
    auto key = [this](QKeyCombination k) {
        QTest::keyClick(w->PaintBox1, k.key(), k.keyboardModifiers());
    };
    const QKeyCombination undo = Qt::ControlModifier | Qt::Key_Z,
                          redo = Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z,
                          redoToo = Qt::ControlModifier | Qt::Key_Y;
    auto same = [&](const Seen& expected) {
        const Seen now = seen();
        return now.picture == expected.picture && now.score == expected.score;
    };

    // Layer moves and whole-cube turns, by mouse and by key.
    QList<Seen> states = {seen()};
    const QList<std::function<void()>> moves = {
        [&] { Drag(QPoint(100, 140), {QPoint(120, 140)}); }, // Front row 0 right
        [&] { QTest::mouseClick(w->PaintBox1, Qt::LeftButton, {}, QPoint(150, 40)); }, // turn up
        [&] { Drag(QPoint(140, 200), {QPoint(140, 150)}); }, // Front column 1 up
        [&] { key(Qt::ControlModifier | Qt::Key_Left); },    // turn left
        [&] { Drag(QPoint(230, 150), {QPoint(230, 180)}); }, // the back layer
    };
    for (const auto& move : moves) {
        move();
        states.append(seen());
    }
    QCOMPARE(states.last().score, QString("Score: 3"));

    for (int i = states.size() - 2; i >= 0; --i) {
        key(undo);
        QVERIFY2(same(states[i]), qPrintable(QString("undone to state %1").arg(i)));
    }
    key(undo); // nothing left to take back
    QVERIFY(same(states[0]));
    for (int i = 1; i < states.size(); ++i) {
        key(i % 2 ? redo : redoToo);
        QVERIFY2(same(states[i]), qPrintable(QString("made again to state %1").arg(i)));
    }
    key(redoToo); // nothing left to make again
    QVERIFY(same(states.last()));

    // Showing the window again starts a new game with nothing to take back.
    w->Return1->trigger();
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(w.get())); // the keys go to the active window
    const Seen shown = seen();
    QCOMPARE(shown.score, QString("Score: 0"));
    key(undo);
    QVERIFY(same(shown));

    CubeModel solved;
    solved.SetStartColours();
    auto setCube = [&](const QList<CubeMove>& scramble) {
        w->New1->trigger();
        w->Game.Cube = solved;
        for (const CubeMove& m : scramble)
            w->Game.Cube.Apply(m);
        w->InvalidateCube();
    };

    // The first hint waits for the tables under the wait cursor; a move of
    // the player meanwhile calls it off, and only the hint asked for after
    // it makes a move.
    auto held = std::make_unique<HeldWork>(); // the tables stay under way until let go
    setCube({{CubeMove::ColumnUp, 0}});
    key(Qt::Key_H);
    Drag(QPoint(100, 140), {QPoint(100, 200)}); // Front column 0 down: solved
    QVERIFY(AllFacesPlain(w->Game.Cube));
    Drag(QPoint(180, 180), {QPoint(120, 180)}); // Front row 1 left
    QCOMPARE(w->Score1->text(), QString("Score: 2"));
    key(Qt::Key_H);
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::overrideCursor() &&
                                 QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor,
                             60000);
    QCOMPARE(w->Score1->text(), QString("Score: 2"));
    held.reset();
    QTRY_COMPARE_WITH_TIMEOUT(w->Score1->text(), QString("Score: 3"), 120000);
    QVERIFY(AllFacesPlain(w->Game.Cube));
    QVERIFY(!QGuiApplication::overrideCursor());

    // A run of hints from a position a few moves away.
    const QList<CubeMove> scramble = {{CubeMove::RowLeft, 1},
                                      {CubeMove::ColumnUp, 0},
                                      {CubeMove::TurnCubeUp},
                                      {CubeMove::LayerClockwise, 2},
                                      {CubeMove::RowRight, 2}};
    setCube(scramble);
    const CubeModel start = w->Game.Cube;
    const int fewest = FewestLayerMoves(start);
    QCOMPARE(fewest, 4);
    const Seen before = seen();
    for (int n = 1; n <= fewest; ++n) {
        key(Qt::Key_H);
        QTRY_COMPARE_WITH_TIMEOUT(w->Score1->text(), QString("Score: %1").arg(n), 30000);
    }
    QVERIFY(AllFacesPlain(w->Game.Cube));
    key(Qt::Key_H); // on a solved cube: nothing
    QTest::qWait(200);
    QCOMPARE(w->Score1->text(), QString("Score: %1").arg(fewest));

    // The hints' moves are taken back like any other.
    for (int n = 0; n < fewest; ++n)
        key(undo);
    QVERIFY(w->Game.Cube == start);
    QVERIFY(same(before));
}

// The hint's tables are built while the window is shown, never before it
// is (the window is made at start-up), and closing it stops the building.
void TestMagicCube::tablesPreparedWhileShown() {
    w.reset();
    w = std::make_unique<Tfmagiccube>();
    CheckPreparedWhileShown(w.get(), w->Return1);
    if (QTest::currentTestFailed()) return;
    // Built: a hint answers from them.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->New1->trigger();
    w->Game.Cube = SolvedCube();
    PlaySteps("a");
    QTest::keyClick(w->PaintBox1, Qt::Key_H);
    QTRY_COMPARE_WITH_TIMEOUT(w->Score1->text(), QString("Score: 2"), 30000);
    QVERIFY(AllFacesPlain(w->Game.Cube));
}

// The program ends (its windows destroyed) while the tables are built: the
// building ends with the window, and nothing goes on after it.
void TestMagicCube::endingWhileTablesArePrepared() {
    QTRY_VERIFY(PreparingThreads() > 0); // since init showed the window
    w.reset();
    QCOMPARE(PreparingThreads(), 0);
}

// H while the tables are still being built waits for them, under the wait
// cursor, and then makes its move.
void TestMagicCube::hintWaitsForTheTablesUnderWay() {
    HeldWork held; // the tables stay under way until the test has pressed H
    QTRY_VERIFY(PreparingThreads() > 0);
    w->New1->trigger();
    w->Game.Cube = SolvedCube();
    w->Game.Cube.Apply({CubeMove::RowLeft, 1});
    w->Hint1->trigger();
    QTRY_VERIFY(QGuiApplication::overrideCursor());
    QVERIFY(PreparingThreads() > 0);
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
    held.Release();
    QTRY_COMPARE_WITH_TIMEOUT(w->Score1->text(), QString("Score: 1"), 240000);
    QVERIFY(AllFacesPlain(w->Game.Cube));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(PreparingThreads(), 0);
}

QTEST_MAIN(TestMagicCube)
#include "tst_magiccube.moc"
