// What a screen reader is told: WENDLO's board holds the keyboard and each
// move changes what it says of itself (Qt tells a screen reader of every
// change of a widget's description); Quirlo's picture is a picture.
#include "picturesupport.h"
#include "testsupport.h"
#include "word/uword.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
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
    QTest::newRow("right") << int(Qt::Key_Right) << "LESSRAINMORESU.N"
                           << "Gap in row 4, column 3";
    QTest::newRow("down") << int(Qt::Key_Down) << "LESSRAINMOR.SUNE"
                          << "Gap in row 3, column 4";
}

void TestScreenReader::moveIsToldOnTheFocusedBoard() {
    QFETCH(int, key);
    QFETCH(QString, letters);
    QFETCH(QString, gap);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(Letters(*w), letters);
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    QCOMPARE(QApplication::focusWidget(), w->Panel);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(w->Panel);
    QCOMPARE(board->text(QAccessible::Description), gap);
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
// cursor is on, and it holds the keyboard.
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
    fpicture = nullptr;
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
