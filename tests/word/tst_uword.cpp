// The WENDLO window driven as a player drives it: clicks, keys and menu items.
#include "heldwork.h"
#include "keynames.h"
#include "platform/core/pixelops.h"
#include "preparing.h"
#include "testsupport.h"
#include "word/uword.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QtTest>

namespace {

const QString Warning = QStringLiteral("The slogan will be deleted\n\rThen type a new one");

QColor Rgb(quint32 bgr) {
    return QColor::fromRgb(platform::FromColour(bgr));
}

// Top-left corner of cell c on the board: 90-pixel cells inside two
// 5-pixel bevels.
QPoint Origin(int cell) {
    return QPoint(10 + 90 * (cell % 4), 10 + 90 * (cell / 4));
}

// What is on the board, found by position as the player sees it: captions
// row by row, '.' for the gap, '_' for an empty caption, '!' for a tile
// that stands elsewhere than its board says.
QString Reading(const Tfword& w) {
    QString s;
    for (int c = 0; c < CellCount; ++c) {
        const QPoint o = Origin(c);
        auto* tile = qobject_cast<Tmypanel*>(w.Panel->childAt(o + QPoint(45, 45)));
        const int k = w.Board.TileAt(c);
        if (!tile)
            s += '.';
        else if (k < 0 || tile != w.Tiles[k] || tile->pos() != o)
            s += '!';
        else if (tile->Caption().isEmpty())
            s += '_';
        else
            s += tile->Caption();
    }
    return s;
}

Tmypanel* TileIn(const Tfword& w, int cell) {
    return qobject_cast<Tmypanel*>(w.Panel->childAt(Origin(cell) + QPoint(45, 45)));
}

// The fewest slides from a board reading `from` to one reading `to`:
// breadth-first over what the player reads, so that equal letters are
// alike.
int SlidesBetween(const QString& from, const QString& to) {
    QHash<QString, int> distance{{from, 0}};
    QStringList queue{from};
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const QString board = queue[i];
        if (board == to) return distance[board];
        const int gap = int(board.indexOf('.'));
        const int column = gap % 4;
        for (const int cell :
             {gap - 4, gap + 4, column > 0 ? gap - 1 : -1, column < 3 ? gap + 1 : -1}) {
            if (cell < 0 || cell >= CellCount) continue;
            QString next = board;
            std::swap(next[gap], next[cell]);
            if (!distance.contains(next)) {
                distance.insert(next, distance[board] + 1);
                queue.append(next);
            }
        }
    }
    return -1;
}

// A control that keeps every key it is given, as a text field would.
class KeyEater : public QWidget {
public:
    explicit KeyEater(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<int> eaten;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        eaten.append(event->key());
        event->accept();
    }
};

} // namespace

class TestWordWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void builtBeforeFirstShow();
    void tilesLookLikeTiles();
    void clicks_data();
    void clicks();
    void firstTwoMovesFromStart();
    void newGame();
    void changeText_data();
    void changeText();
    void realWarningBoxEscape();
    void typeSlogan();
    void keys_data();
    void keys();
    void keysOutsideEntry();
    void composedText_data();
    void composedText();
    void inputMethodOnlyDuringEntry();
    void inputMethodCursorOnNextCell();
    void hidingKeepsEverything();
    void keysMatchClicks_data();
    void keysMatchClicks();
    void arrowsWhereverTheFocusIs();
    void undoRedo_data();
    void undoRedo();
    void undoRedoAndHints();
    void hintKeyTypesDuringEntry();
    void hintWithNoWayBack();
    void closingWhileHintWaits();
    void tablesPreparedWhileShown();
    void endingWhileTablesArePrepared();
    void hintWaitsForTheTablesUnderWay();

private:
    Tfword* w = nullptr;
};

void TestWordWindow::init() {
    w = new Tfword;
}
void TestWordWindow::cleanup() {
    delete w;
    w = nullptr;
}

void TestWordWindow::builtBeforeFirstShow() {
    QVERIFY(!w->isVisible());
    QCOMPARE(w->windowTitle(), QString("WENDLO - A Word puzzle"));
    QCOMPARE(w->pos(), QPoint(311, 175));
    QCOMPARE(w->ClientWidth(), 380);
    QCOMPARE(w->ClientHeight(), 380);

    const QList<QAction*> items = w->menuBar()->actions();
    QCOMPARE(items.size(), 4);
    const QStringList names{"Return1", "New1", "Edit1", "Score1"};
    const QStringList captions{"&Return", "&New Game", "&ChangeText", "Score: 0"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), captions[i]);
        QVERIFY(!items[i]->menu()); // commands on the bar, not drop-downs
    }

    QCOMPARE(w->Panel->geometry(), QRect(0, 0, 380, 380));
    QCOMPARE(Reading(*w), QString("LESSRAINMORESUN."));
    QCOMPARE(w->TileWidth, 90);
    QCOMPARE(w->TileHeight, 90);
    for (int c = 0; c < CellCount; ++c)
        QCOMPARE(QPoint(w->CellOrigin[c].x, w->CellOrigin[c].y), Origin(c));
    for (int k = 0; k < TileCount; ++k) {
        QCOMPARE(w->Tiles[k]->size(), QSize(90, 90));
        QCOMPARE(w->Tiles[k]->accessibleName(), QString(QChar(StartSlogan[k])));
    }
}

void TestWordWindow::tilesLookLikeTiles() {
    // The tile font is measured when the window is first shown.
    w->ShowForm();
    Tmypanel* tile = w->Tiles[0];
    const QFont font = tile->font();
    QCOMPARE(font.family(), QString("Courier New"));
    QVERIFY(font.bold());
    const QFontMetrics metrics(font);
    QVERIFY2(qAbs(metrics.ascent() + metrics.descent() - 90) <= 1,
             qPrintable(QString::number(metrics.ascent() + metrics.descent())));

    const QImage board = w->Panel->grab().toImage();
    const QColor light(255, 255, 255), dark(128, 128, 128);
    // The board is sunk twice over; each tile stands out twice over.
    QCOMPARE(board.pixelColor(2, 2), dark);
    QCOMPARE(board.pixelColor(7, 7), dark);
    QCOMPARE(board.pixelColor(377, 377), light);
    QCOMPARE(board.pixelColor(12, 12), light); // tile in cell 0, outer bevel
    QCOMPARE(board.pixelColor(17, 17), light); // inner bevel
    QCOMPARE(board.pixelColor(21, 21), Rgb(0x0000FF00));
    QCOMPARE(board.pixelColor(97, 97), dark);
    const QColor gap = board.pixelColor(280 + 45, 280 + 45);
    QCOMPARE(gap, w->Panel->palette().color(QPalette::Window));

    // The letter is drawn in fuchsia inside the tile's face.
    const QImage face = tile->grab().toImage().copy(10, 10, 70, 70);
    int fuchsia = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (face.pixelColor(x, y) == Rgb(0x00FF00FF)) ++fuchsia;
    QVERIFY2(fuchsia > 200, qPrintable(QString::number(fuchsia)));
}

void TestWordWindow::clicks_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("board");
    QTest::newRow("N, left button") << 14 << Qt::LeftButton << "LESSRAINMORESU.N";
    QTest::newRow("N, right button") << 14 << Qt::RightButton << "LESSRAINMORESU.N";
    QTest::newRow("E, middle button") << 11 << Qt::MiddleButton << "LESSRAINMOR.SUNE";
    QTest::newRow("diagonal") << 10 << Qt::LeftButton << "LESSRAINMORESUN.";
    QTest::newRow("two away") << 13 << Qt::LeftButton << "LESSRAINMORESUN.";
    QTest::newRow("two above") << 7 << Qt::RightButton << "LESSRAINMORESUN.";
}

void TestWordWindow::clicks() {
    QFETCH(int, cell);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, board);
    QTest::mouseClick(TileIn(*w, cell), button, {}, QPoint(45, 45));
    QCOMPARE(Reading(*w), board);
    const bool moved = board != "LESSRAINMORESUN.";
    QCOMPARE(w->Score1->text(), QString(moved ? "Score: 1" : "Score: 0"));
}

void TestWordWindow::firstTwoMovesFromStart() {
    QTest::mouseClick(TileIn(*w, 14), Qt::LeftButton, {}, QPoint(30, 60));
    QCOMPARE(Reading(*w), QString("LESSRAINMORESU.N"));
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    QTest::mouseClick(TileIn(*w, 15), Qt::LeftButton, {}, QPoint(80, 5));
    QCOMPARE(Reading(*w), QString("LESSRAINMORESUN."));
    QCOMPARE(w->Score1->text(), QString("Score: 2"));
}

void TestWordWindow::newGame() {
    FixedClock noon(43200000u);
    QTest::mouseClick(TileIn(*w, 14), Qt::LeftButton);
    platform::RandSeed = 99; // must not matter: New Game re-seeds
    w->New1->trigger();
    // Tile k goes to cell k of the noon permutation; the last entry is the gap.
    const int cells[CellCount] = {6, 12, 4, 11, 8, 2, 0, 15, 9, 3, 5, 10, 13, 14, 1, 7};
    QString expected(CellCount, '.');
    for (int k = 0; k < TileCount; ++k)
        expected[cells[k]] = QChar(StartSlogan[k]);
    QCOMPARE(Reading(*w), expected);
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
    // The shuffled board plays on from its own gap.
    QTest::mouseClick(TileIn(*w, 6), Qt::LeftButton);
    QCOMPARE(TileIn(*w, 7), w->Tiles[0]);
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
}

void TestWordWindow::changeText_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("board");
    QTest::newRow("OK") << true << "______________._";
    QTest::newRow("Cancel") << false << "LESSRAINMORESU.N";
}

void TestWordWindow::changeText() {
    QFETCH(bool, ok);
    QFETCH(QString, board);
    MessageRecorder boxes(ok);
    QTest::mouseClick(TileIn(*w, 14), Qt::LeftButton);
    w->Edit1->trigger();
    QCOMPARE(boxes.texts, QStringList{Warning});
    QCOMPARE(boxes.kinds.value(0), platform::MessageKind::WarningOkCancel);
    QCOMPARE(Reading(*w), board);
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    if (ok) {
        for (int k = 0; k < TileCount; ++k)
            QCOMPARE(w->Tiles[k]->accessibleName(), QString());
    }
    // Moves are refused during entry only.
    QTest::mouseClick(TileIn(*w, 13), Qt::LeftButton);
    QCOMPARE(w->Score1->text(), QString(ok ? "Score: 1" : "Score: 2"));
}

// Esc on the real box is Cancel.
void TestWordWindow::realWarningBoxEscape() {
    QString shown;
    QTimer::singleShot(0, this, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    w->Edit1->trigger();
    QCOMPARE(shown, Warning);
    QCOMPARE(Reading(*w), QString("LESSRAINMORESUN."));
    QVERIFY(!w->Board.SloganEntry);
}

void TestWordWindow::typeSlogan() {
    MessageRecorder boxes(true);
    QTest::mouseClick(TileIn(*w, 11), Qt::LeftButton); // gap to cell 11
    w->Edit1->trigger();
    QTest::keyClicks(w, "Wendlo puzzle");
    QCOMPARE(Reading(*w), QString("WENDLO PUZZ.LE__"));
    QTest::keyClicks(w->Tiles[3], "!"); // typed with the pointer anywhere
    QCOMPARE(Reading(*w), QString("WENDLO PUZZ.LE!_"));
    QTest::keyClicks(w, "?");
    QCOMPARE(Reading(*w), QString("WENDLO PUZZ.LE!?"));
    // Full: the next key lands nowhere and the tiles move again.
    QTest::keyClicks(w, "y");
    QCOMPARE(Reading(*w), QString("WENDLO PUZZ.LE!?"));
    QTest::mouseClick(TileIn(*w, 15), Qt::LeftButton);
    QCOMPARE(Reading(*w), QString("WENDLO PUZZ?LE!."));
    QCOMPARE(w->Score1->text(), QString("Score: 2"));
}

void TestWordWindow::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("shown"); // empty: the key is not typed
    const Qt::KeyboardModifiers none;
    QTest::newRow("small letter") << int(Qt::Key_A) << "a" << none << "A";
    QTest::newRow("a umlaut") << int(Qt::Key_Adiaeresis) << "ä" << none << "ä";
    QTest::newRow("capital e acute")
        << int(Qt::Key_Eacute) << "É" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "É";
    QTest::newRow("digit") << int(Qt::Key_7) << "7" << none << "7";
    QTest::newRow("keypad digit") << int(Qt::Key_5) << "5"
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier) << "5";
    QTest::newRow("space") << int(Qt::Key_Space) << " " << none << " ";
    QTest::newRow("euro sign") << int(Qt::Key_unknown) << "€" << none << "€";
    QTest::newRow("third level, Ctrl+Alt")
        << int(Qt::Key_Q) << "@" << (Qt::ControlModifier | Qt::AltModifier) << "@";
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << "\x01"
                            << Qt::KeyboardModifiers(Qt::ControlModifier) << "";
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << "1" << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "";
    QTest::newRow("Alt+x") << int(Qt::Key_X) << "x" << Qt::KeyboardModifiers(Qt::AltModifier) << "";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b" << none << "";
    QTest::newRow("tab") << int(Qt::Key_Tab) << "\t" << none << "";
    QTest::newRow("return") << int(Qt::Key_Return) << "\r" << none << "";
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b" << none << "";
    QTest::newRow("delete") << int(Qt::Key_Delete) << "\x7f" << none << "";
    QTest::newRow("arrow, no text") << int(Qt::Key_Left) << "" << none << "";
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << "" << none << "";
    QTest::newRow("two characters") << int(Qt::Key_unknown) << "ab" << none << "";
    QTest::newRow("line separator") << int(Qt::Key_unknown) << QString(QChar(0x2028)) << none << "";
    QTest::newRow("soft hyphen, invisible")
        << int(Qt::Key_unknown) << QString(QChar(0xAD)) << none << "";
}

void TestWordWindow::keys() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, shown);
    MessageRecorder boxes(true);
    w->Edit1->trigger();
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(key), text, modifiers);
    QCOMPARE(TileIn(*w, 0)->Caption(), shown);
    QCOMPARE(TileIn(*w, 0)->accessibleName(), shown);
    // Whatever the key was, the next letter goes where it belongs.
    QTest::keyClick(w, Qt::Key_B);
    QCOMPARE(TileIn(*w, shown.isEmpty() ? 0 : 1)->Caption(), QString("B"));
}

void TestWordWindow::keysOutsideEntry() {
    QTest::keyClicks(w, "hello there 42");
    QTest::keyClicks(w->Tiles[0], "x");
    QCOMPARE(Reading(*w), QString("LESSRAINMORESUN."));
    QVERIFY(!w->Board.SloganEntry);
}

// What an input method commits (a letter composed with a dead key or
// Compose, a word from IBus) fills the cells as typed keys would.
void TestWordWindow::composedText_data() {
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("board");
    const QString e = QString(QChar(0xE9)); // e acute
    QTest::newRow("e acute") << e << "" << e + "______________.";
    QTest::newRow("e and a combining acute")
        << QString("e") + QChar(0x301) << "" << e + "______________.";
    QTest::newRow("circumflex alone") << "^"
                                      << ""
                                      << "^______________.";
    QTest::newRow("small letter") << "a"
                                  << ""
                                  << "A______________.";
    QTest::newRow("several characters") << "ab c"
                                        << ""
                                        << "AB C___________.";
    QTest::newRow("control characters left out") << "\t\nx\x7f"
                                                 << ""
                                                 << "X______________.";
    QTest::newRow("composing, nothing committed")
        << "" << QString(QChar(0xB4)) << "_______________.";
    QTest::newRow("more than the board holds") << "abcdefghijklmnopq"
                                               << ""
                                               << "ABCDEFGHIJKLMNO.";
}

void TestWordWindow::composedText() {
    QFETCH(QString, commit);
    QFETCH(QString, preedit);
    QFETCH(QString, board);
    MessageRecorder boxes(true);
    w->Edit1->trigger();
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(w, &event);
    QCOMPARE(Reading(*w), board);
    if (!w->Board.SloganEntry) return;
    // Keys go on where the committed text stopped.
    QTest::keyClick(w, Qt::Key_Z);
    QCOMPARE(Reading(*w), QString(board).replace(board.indexOf('_'), 1, 'Z'));
}

// The window takes text from an input method only while a slogan is typed;
// at other times keys stay plain keys.
void TestWordWindow::inputMethodOnlyDuringEntry() {
    MessageRecorder boxes(true);
    const auto enabled = [this] {
        return w->testAttribute(Qt::WA_InputMethodEnabled) &&
               w->inputMethodQuery(Qt::ImEnabled).toBool();
    };
    QVERIFY(!enabled());
    QInputMethodEvent event;
    event.setCommitString("x");
    QApplication::sendEvent(w, &event);
    QCOMPARE(Reading(*w), QString("LESSRAINMORESUN."));
    w->Edit1->trigger();
    QVERIFY(enabled());
    QTest::keyClicks(w, "fifteen letters");
    QVERIFY(!w->Board.SloganEntry);
    QVERIFY(!enabled());
    w->Edit1->trigger();
    QVERIFY(enabled());
    w->New1->trigger();
    QVERIFY(!enabled());
}

// An input method puts its candidates by the cell that takes the next
// letter, the gap passed over as typing passes it.
void TestWordWindow::inputMethodCursorOnNextCell() {
    MessageRecorder boxes(true);
    const auto cursor = [this] { return w->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    const auto cellRect = [this](int cell) {
        return QRect(w->Panel->mapTo(w, Origin(cell)), QSize(90, 90));
    };
    QTest::mouseClick(TileIn(*w, 11), Qt::LeftButton); // gap to cell 11
    w->Edit1->trigger();
    QCOMPARE(cursor(), cellRect(0));
    QTest::keyClicks(w, "abcdefghijk");
    QCOMPARE(w->Board.NextLetterCell, 11);
    QCOMPARE(cursor(), cellRect(12));
    QTest::keyClicks(w, "l");
    QCOMPARE(Reading(*w), QString("ABCDEFGHIJK.L___"));
    QCOMPARE(cursor(), cellRect(13));
}

void TestWordWindow::hidingKeepsEverything() {
    MessageRecorder boxes(true);
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(TileIn(*w, 14), Qt::LeftButton);
    w->Edit1->trigger();
    QTest::keyClicks(w, "abc");
    const QString before = Reading(*w);
    QCOMPARE(before, QString("ABC___________._"));
    w->Score1->trigger(); // only shows the score
    QCOMPARE(Reading(*w), before);
    QCOMPARE(w->Score1->text(), QString("Score: 1"));

    w->Return1->trigger();
    QVERIFY(!w->isVisible());
    w->ShowForm();
    QVERIFY(w->isVisible());
    QCOMPARE(Reading(*w), before);
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    QTest::keyClicks(w, "d"); // entry goes on where it stopped
    QCOMPARE(Reading(*w), QString("ABCD__________._"));
}

void TestWordWindow::keysMatchClicks_data() {
    QTest::addColumn<bool>("shuffled"); // after New Game at noon
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("clicks"); // the same moves, by the cell clicked
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("gap"); // the board's accessible description
    QTest::newRow("one slide") << false << ">" << QList<int>{14} << "LESSRAINMORESU.N"
                               << "Score: 1"
                               << "Gap in row 4, column 3";
    QTest::newRow("round a corner")
        << false << ">v<^" << QList<int>{14, 10, 11, 15} << "LESSRAINMOENSUR."
        << "Score: 4"
        << "Gap in row 4, column 4";
    // The fourth arrow finds no tile, like a click two cells away.
    QTest::newRow("against the edge")
        << false << ">>>>" << QList<int>{14, 13, 12, 14} << "LESSRAINMORE.SUN"
        << "Score: 3"
        << "Gap in row 4, column 1";
    // Noon's board reads INAO SRL. RMES ESUN.
    QTest::newRow("shuffled board") << true << "<>^<" << QList<int>{6, 10, 11} << "INAOSRELRMS.ESUN"
                                    << "Score: 3"
                                    << "Gap in row 3, column 4";
}

// The same moves by keys and by clicks end in the same board and score,
// and a screen reader finds each letter and the gap where they are.
void TestWordWindow::keysMatchClicks() {
    QFETCH(bool, shuffled);
    QFETCH(QString, keys);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, board);
    QFETCH(QString, score);
    QFETCH(QString, gap);
    FixedClock noon(43200000u);
    for (const QString by : {" by clicks", " by keys"}) {
        delete w;
        w = new Tfword;
        if (shuffled) w->New1->trigger();
        if (by == " by keys") {
            for (QChar c : keys)
                QTest::keyClick(w, KeyOf(c));
        } else {
            for (int cell : clicks)
                QTest::mouseClick(TileIn(*w, cell), Qt::LeftButton);
        }
        QCOMPARE(Reading(*w) + by, board + by);
        QCOMPARE(w->Score1->text() + by, score + by);
        QCOMPARE(w->Panel->accessibleDescription() + by, gap + by);
        for (int c = 0; c < CellCount; ++c) {
            if (board[c] == '.') continue;
            Tmypanel* tile = TileIn(*w, c);
            QCOMPARE(tile->accessibleName() + by, board[c] + by);
            const QString where = QStringLiteral("Row %1, column %2").arg(c / 4 + 1).arg(c % 4 + 1);
            QCOMPARE(tile->accessibleDescription() + by, where + by);
        }
    }
}

// The window previews the keys: a control that keeps every key does not
// stop the arrows, and the menu's access keys still work.
void TestWordWindow::arrowsWhereverTheFocusIs() {
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* eater = new KeyEater(w->Client());
    eater->setGeometry(0, 0, 4, 4);
    eater->show();
    eater->setFocus();
    QCOMPARE(QApplication::focusWidget(), eater);

    QTest::keyClick(eater, Qt::Key_Right);
    QTest::keyClick(eater, Qt::Key_Down);
    QCOMPARE(Reading(*w), QString("LESSRAINMO.ESURN"));
    QCOMPARE(w->Score1->text(), QString("Score: 2"));
    QCOMPARE(eater->eaten, QList<int>());
    QTest::keyClick(eater, Qt::Key_Up, Qt::ShiftModifier); // not a move: the control's
    QCOMPARE(eater->eaten, (QList<int>{Qt::Key_Shift, Qt::Key_Up}));
    QCOMPARE(w->Score1->text(), QString("Score: 2"));

    // Alt on its own hands the keyboard to the menu bar, whose arrows walk
    // the menu; Esc gives it back.
    QTest::keyClick(eater, Qt::Key_Alt);
    QCOMPARE(QApplication::focusWidget(), w->menuBar());
    QTest::keyClick(w->menuBar(), Qt::Key_Right);
    QCOMPARE(w->Score1->text(), QString("Score: 2"));
    QTest::keyClick(w->menuBar(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), eater);

    FixedClock noon(43200000u);
    QTest::keyClick(eater, Qt::Key_N, Qt::AltModifier); // New Game
    QCOMPARE(Reading(*w), QString("INAOSRL.RMESESUN"));
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
}

void TestWordWindow::undoRedo_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("done");   // slides that could be taken back
    QTest::addColumn<int>("undone"); // slides that could be made again
    // Arrows slide, u is Ctrl+Z, r Ctrl+Y; n is New Game at noon (which
    // reads INAOSRL.RMESESUN); C begins a slogan, c begins one and types
    // a..o into it. ">v<^" walks the gap round the square
    // LESSRAINMORESU.N, LESSRAINMO.ESURN, LESSRAINMOE.SURN, LESSRAINMOENSUR.
    QTest::newRow("one slide taken back") << ">u"
                                          << "LESSRAINMORESUN." << 0 << 0 << 1;
    QTest::newRow("three of four taken back") << ">v<^uuu"
                                              << "LESSRAINMORESU.N" << 1 << 1 << 3;
    QTest::newRow("all taken back, one undo more does nothing")
        << ">v<^uuuuu"
        << "LESSRAINMORESUN." << 0 << 0 << 4;
    QTest::newRow("two back, one again") << ">v<^uur"
                                         << "LESSRAINMOE.SURN" << 3 << 3 << 1;
    QTest::newRow("all again, one redo more does nothing") << ">v<^uurrr"
                                                           << "LESSRAINMOENSUR." << 4 << 4 << 0;
    QTest::newRow("a new slide drops what was taken back") << ">v<^uu>r"
                                                           << "LESSRAINM.OESURN" << 3 << 3 << 0;
    QTest::newRow("an arrow that moves nothing is not kept") << ">>>>u"
                                                             << "LESSRAINMORES.UN" << 2 << 2 << 1;
    QTest::newRow("new game begins a new history") << ">vnuu"
                                                   << "INAOSRL.RMESESUN" << 0 << 0 << 0;
    QTest::newRow("new game, then a slide taken back") << ">vn>u"
                                                       << "INAOSRL.RMESESUN" << 0 << 0 << 1;
    // ChangeText keeps the score, so a slide after it is taken back to the
    // score it had.
    QTest::newRow("a new slogan begins a new history") << ">cu<u"
                                                       << "ABCDEFGHIJKLMN.O" << 1 << 0 << 1;
    QTest::newRow("nothing taken back or made again during entry")
        << ">v<Cur"
        << "___________.____" << 3 << 0 << 0;
}

// Undo and redo walk the board and its score back and forth over the
// slides, and what starts a game starts the history again.
void TestWordWindow::undoRedo() {
    QFETCH(QString, script);
    QFETCH(QString, board);
    QFETCH(int, score);
    QFETCH(int, done);
    QFETCH(int, undone);
    MessageRecorder boxes(true);
    FixedClock noon(43200000u);
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (const QChar c : script) {
        if (c == 'u') {
            QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        } else if (c == 'r') {
            QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
        } else if (c == 'n') {
            w->New1->trigger();
        } else if (c == 'C' || c == 'c') {
            w->Edit1->trigger();
            if (c == 'c') QTest::keyClicks(w, "abcdefghijklmno");
        } else {
            QTest::keyClick(w, KeyOf(c));
        }
    }
    QCOMPARE(Reading(*w), board);
    QCOMPARE(w->Score1->text(), QString("Score: %1").arg(score));
    int back = 0;
    for (; w->Loop->CanUndo() && back <= 100; ++back)
        w->UndoAction->trigger();
    QCOMPARE(back, done);
    int again = 0;
    for (; w->Loop->CanRedo() && again <= 100; ++again)
        w->RedoAction->trigger();
    QCOMPARE(again - back, undone);
}

// Undo and redo bring back exactly what was on the screen, and H, pressed
// until the slogan reads again, takes the fewest slides there are.
void TestWordWindow::undoRedoAndHints() {
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const auto shot = [this] { return w->grab().toImage(); };
    const auto ctrl = [this](Qt::Key key, Qt::KeyboardModifiers more = {}) {
        QTest::keyClick(w, key, Qt::ControlModifier | more);
    };
    QList<QImage> shots{shot()};
    QStringList scores{w->Score1->text()};
    for (const QChar c : QString(">v<")) {
        QTest::keyClick(w, KeyOf(c));
        shots << shot();
        scores << w->Score1->text();
    }
    QCOMPARE(scores.last(), QString("Score: 3"));
    for (int i = 2; i >= 0; --i) {
        ctrl(Qt::Key_Z);
        QCOMPARE(w->Score1->text(), scores[i]);
        QVERIFY2(shot() == shots[i], qPrintable(QString("undo to %1").arg(i)));
    }
    ctrl(Qt::Key_Z); // nothing left to take back
    QVERIFY(shot() == shots[0]);
    ctrl(Qt::Key_Z, Qt::ShiftModifier);
    QVERIFY(shot() == shots[1]);
    ctrl(Qt::Key_Y);
    ctrl(Qt::Key_Y);
    QVERIFY(shot() == shots[3]);
    ctrl(Qt::Key_Y); // nothing left to make again
    QVERIFY(shot() == shots[3]);
    QCOMPARE(w->Score1->text(), QString("Score: 3"));
    QCOMPARE(Reading(*w), QString("LESSRAINMOE.SURN"));

    // Eight more slides, then hints until the slogan reads again: fewer
    // than eleven, as equal letters may stand in for each other.
    for (const QChar c : QString(">^>v>v<<"))
        QTest::keyClick(w, KeyOf(c));
    QCOMPARE(w->Score1->text(), QString("Score: 11"));
    const QString slogan = "LESSRAINMORESUN.";
    const int shortest = SlidesBetween(Reading(*w), slogan);
    QVERIFY(shortest > 0);
    QImage beforeLast;
    for (int i = 1; i <= shortest; ++i) {
        beforeLast = shot();
        QTest::keyClick(w, Qt::Key_H);
        // The first hint waits for its tables: seconds, more on a loaded
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(w->Score1->text(), QString("Score: %1").arg(11 + i), 240000);
    }
    QCOMPARE(Reading(*w), slogan);
    QTest::keyClick(w, Qt::Key_H); // solved: nothing to do
    QCOMPARE(Reading(*w), slogan);
    QCOMPARE(w->Score1->text(), QString("Score: %1").arg(11 + shortest));
    // A hint's slide is taken back like the player's own.
    ctrl(Qt::Key_Z);
    QCOMPARE(w->Score1->text(), QString("Score: %1").arg(10 + shortest));
    QVERIFY(shot() == beforeLast);
}

// During slogan entry every key types, H and Ctrl+Z among them.
void TestWordWindow::hintKeyTypesDuringEntry() {
    MessageRecorder boxes(true);
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Right);
    w->Edit1->trigger();
    QTest::keyClick(w, Qt::Key_H);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_H);
    QCOMPARE(Reading(*w), QString("HH____________._"));
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    QCOMPARE(boxes.texts, QStringList{Warning});
    // Once the slogan is written, Ctrl+Z has nothing from before it to
    // take back.
    QTest::keyClicks(w, "abcdefghijklm");
    QVERIFY(!w->Board.SloganEntry);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Reading(*w), QString("HHABCDEFGHIJKL.M"));
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
}

// Fifteen different letters and a deal of the wrong parity: no slide
// brings the slogan back, and H says so instead of moving.
void TestWordWindow::hintWithNoWayBack() {
    MessageRecorder boxes(true);
    w->Edit1->trigger();
    QTest::keyClicks(w, "hijklmnopqrstuv");
    QCOMPARE(Reading(*w), QString("HIJKLMNOPQRSTUV."));
    FixedClock clock(43200002u);
    w->New1->trigger();
    // Tiles 0..14 to cells 7 1 6 3 15 9 2 4 10 0 13 12 8 14 11, the gap to
    // cell 5: cycles of 6, 2 and 6 cells (11 swaps, odd), the gap four
    // steps from home (even).
    const QString dealt = "QINKO.JHTMPVSRUL";
    QCOMPARE(Reading(*w), dealt);
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_H);
    QCOMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.texts.last(), QString("This board cannot be brought back to its slogan."));
    QCOMPARE(boxes.kinds.last(), platform::MessageKind::Plain);
    QCOMPARE(Reading(*w), dealt);
    QCOMPARE(w->Score1->text(), QString("Score: 0"));
    // The player can still play it.
    QTest::keyClick(w, Qt::Key_Left);
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
}

// The first hint waits for its tables under the wait cursor; the window
// answers meanwhile, and closing it ends the work rather than waiting it
// out.
void TestWordWindow::closingWhileHintWaits() {
    HeldWork held; // every H here is still awaited when the test looks
    FixedClock noon(43200000u);
    w->New1->trigger();
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_H);
    QTRY_VERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    w->Return1->trigger(); // a hidden window waits for no hint
    QVERIFY(!QGuiApplication::overrideCursor());
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_H);
    QTRY_VERIFY(QGuiApplication::overrideCursor());
    QTest::keyClick(w, Qt::Key_Right); // the player's move drops the hint
    QCOMPARE(w->Score1->text(), QString("Score: 1"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QTest::keyClick(w, Qt::Key_H);
    QTRY_VERIFY(QGuiApplication::overrideCursor());
    delete w;
    w = nullptr;
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The hint's tables are built while the window is shown, never before it
// is (the window is made at start-up), and closing it stops the building.
void TestWordWindow::tablesPreparedWhileShown() {
    CheckPreparedWhileShown(w, w->Return1);
    if (QTest::currentTestFailed()) return;
    // Built: a hint answers from them.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Right);
    QTest::keyClick(w, Qt::Key_H);
    QTRY_COMPARE(Reading(*w), QString("LESSRAINMORESUN."));
}

// The program ends (its windows destroyed) while the tables are built: the
// building ends with the window, and nothing goes on after it.
void TestWordWindow::endingWhileTablesArePrepared() {
    w->ShowForm();
    QTRY_VERIFY(PreparingThreads() > 0);
    delete w;
    w = nullptr;
    QCOMPARE(PreparingThreads(), 0);
}

// H while the tables are still being built waits for them, under the wait
// cursor, and then makes its slide.
void TestWordWindow::hintWaitsForTheTablesUnderWay() {
    HeldWork held; // the tables stay under way until the test has pressed H
    w->ShowForm();
    QTRY_VERIFY(PreparingThreads() > 0);
    QVERIFY(w->ArrowKeyDown(Qt::Key_Down, {}));
    QVERIFY(w->ArrowKeyDown(Qt::Key_Right, {}));
    QCOMPARE(Reading(*w), QString("LESSRAINMO.RSUNE"));
    w->HintAction->trigger();
    QTRY_VERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(w->Score1->text(), QString("Score: 2"));
    held.Release();
    QTRY_COMPARE_WITH_TIMEOUT(w->Score1->text(), QString("Score: 3"), 240000);
    QCOMPARE(Reading(*w), QString("LESSRAINMOR.SUNE"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(PreparingThreads(), 0);
}

QTEST_MAIN(TestWordWindow)
#include "tst_uword.moc"
