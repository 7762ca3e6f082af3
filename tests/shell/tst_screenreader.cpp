// What a screen reader is told: WENDLO's board holds the keyboard and each
// move changes what it says of itself; Quirlo's picture is a picture. Each
// move is heard as the focus stepping onto an object named for it
// (platform/announcer.h); tst_orca_x11 hears it through Orca itself.
#include "cube/umagiccube.h"
#include "picturesupport.h"
#include "testsupport.h"
#include "word/uword.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

QString Letters(const Tfword& w) {
    QString s;
    for (int c = 0; c < CellCount; ++c) {
        const int k = w.Board.TileAt(c);
        s += k < 0 ? QChar('.') : QChar(char16_t(w.Board.Letter[k]));
    }
    return s;
}

// The name of the object a move put the focus on, or empty: the control
// that keeps the keyboard lists it last among its children, focused, and it
// knows the control as its parent (Orca passes over an object whose parent
// does not list it, and finds the window through the parents).
QString Spoken(QWidget* control) {
    QAccessibleInterface* owner = QAccessible::queryAccessibleInterface(control);
    const int n = owner->childCount();
    QAccessibleInterface* last = n > 0 ? owner->child(n - 1) : nullptr;
    if (!last || last->object() || !last->state().focused || last->parent() != owner ||
        owner->indexOfChild(last) != n - 1)
        return QString();
    return last->text(QAccessible::Name);
}

} // namespace

class TestScreenReader : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boardHasTheKeyboardFromTheStart();
    void moveIsToldOnTheFocusedBoard_data();
    void moveIsToldOnTheFocusedBoard();
    void composedTextReachesTheBoard();
    void pictureIsAnImage();
    void cubeMovesByMouseAreHeard();

private:
    std::unique_ptr<Tfword> w;
};

void TestScreenReader::init() {
    w = std::make_unique<Tfword>();
    fword = w.get();
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
}

void TestScreenReader::cleanup() {
    fword = nullptr;
    w.reset();
}

// Tab has nowhere else to go: the board keeps the keyboard and the tiles
// stay where they are.
void TestScreenReader::boardHasTheKeyboardFromTheStart() {
    QCOMPARE(QApplication::focusWidget(), w->Panel);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(w->Panel);
    QCOMPARE(board->role(), QAccessible::Grouping);
    QCOMPARE(board->text(QAccessible::Name), QString("Board"));
    QVERIFY(board->state().focused);
    for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(QApplication::focusWidget(), w->Panel);
    }
    QCOMPARE(Letters(*w), QString("LESSRAINMORESUN."));
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
}

// Keys pressed on the focused board move the tiles as before; the board,
// which keeps the focus, reports the gap's new place.
void TestScreenReader::moveIsToldOnTheFocusedBoard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("gap");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("right") << int(Qt::Key_Right) << "LESSRAINMORESU.N"
                           << "Gap in row 4, column 3"
                           << "N moved right; gap in row 4, column 3";
    QTest::newRow("down") << int(Qt::Key_Down) << "LESSRAINMOR.SUNE"
                          << "Gap in row 3, column 4"
                          << "E moved down; gap in row 3, column 4";
}

void TestScreenReader::moveIsToldOnTheFocusedBoard() {
    QFETCH(int, key);
    QFETCH(QString, letters);
    QFETCH(QString, gap);
    QFETCH(QString, spoken);
    QCOMPARE(Spoken(w->Panel), QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(Letters(*w), letters);
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    QCOMPARE(QApplication::focusWidget(), w->Panel);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(w->Panel);
    QCOMPARE(board->text(QAccessible::Description), gap);
    QCOMPARE(Spoken(w->Panel), spoken);
}

// During slogan entry an input method talks to the focused board; what it
// composes lands on the tiles, and its candidate list goes by the next
// cell, in the board's coordinates.
void TestScreenReader::composedTextReachesTheBoard() {
    MessageRecorder messages(true);
    w->Edit1->trigger();
    QVERIFY(w->Board.SloganEntry);
    QVERIFY(w->Panel->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle);
    QApplication::sendEvent(w->Panel, &query);
    QVERIFY(query.value(Qt::ImEnabled).toBool());
    const QRect cell = query.value(Qt::ImCursorRectangle).toRect();
    QCOMPARE(cell.topLeft(), QPoint(w->CellOrigin[0].x, w->CellOrigin[0].y));
    QCOMPARE(cell.size(), QSize(w->TileWidth, w->TileHeight));
    QInputMethodEvent typed;
    typed.setCommitString("TE");
    QApplication::sendEvent(w->Panel, &typed);
    QCOMPARE(Letters(*w).left(2), QString("TE"));
}

// Quirlo's picture is an image to a screen reader, named by what the
// cursor is on, and it holds the keyboard; what its keys do is heard.
void TestScreenReader::pictureIsAnImage() {
    MessageRecorder messages;
    PictureWindow picture;
    fpicture = &picture;
    picture.ShowForm();
    picture.LoadStartPicture(StartPicture::Glyph);
    QVERIFY(QTest::qWaitForWindowActive(&picture));
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(picture.PuzzleImage);
    QCOMPARE(image->role(), QAccessible::Graphic);
    QCOMPARE(image->text(QAccessible::Name), QString("Puzzle board"));
    QVERIFY(image->state().focused);
    QTest::keyClick(picture.PuzzleImage, Qt::Key_Space);
    QCOMPARE(Spoken(picture.PuzzleImage), QString("Chips messed up"));
    QTest::keyClick(picture.PuzzleImage, Qt::Key_Space);
    QVERIFY2(QRegularExpression("^Gap, row \\d+, column \\d+$")
                 .match(Spoken(picture.PuzzleImage))
                 .hasMatch(),
             qPrintable(Spoken(picture.PuzzleImage)));
    fpicture = nullptr;
}

// A turn by a click beside the cube, a column dragged up and the moves of
// random play are heard as the keys' moves are.
void TestScreenReader::cubeMovesByMouseAreHeard() {
    Tfmagiccube cube;
    cube.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&cube));
    QCOMPARE(cube.PaintBox1->size(), QSize(320, 320));
    QTest::mouseClick(cube.PaintBox1, Qt::LeftButton, {}, QPoint(40, 150));
    QCOMPARE(Spoken(cube.PaintBox1), QString("Cube turned left"));
    // The left column, from its bottom cell to its top one.
    QTest::mousePress(cube.PaintBox1, Qt::LeftButton, {}, QPoint(100, 220));
    QTest::mouseMove(cube.PaintBox1, QPoint(100, 180));
    QTest::mouseRelease(cube.PaintBox1, Qt::LeftButton, {}, QPoint(100, 140));
    QCOMPARE(Spoken(cube.PaintBox1), QString("Left column turned up"));
    // Random play: each move the timer makes.
    cube.movebyrandom1->trigger();
    cube.Timer1Timer();
    QVERIFY2(
        QRegularExpression("^Random move: .+ turned .+$").match(Spoken(cube.PaintBox1)).hasMatch(),
        qPrintable(Spoken(cube.PaintBox1)));
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
