// Undo, redo and hints from the keyboard, driven on the real window.
#include "picture/upicture.h"
#include "picturesupport.h"
#include "platform/widgets/imagecontrol.h"
#include "preparing.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Everything the player sees of a game: the picture, what the screen shows
// of it, the caption and the popup's score line, and where the chips are.
struct Seen {
    QImage picture;
    QImage shown;
    QString caption;
    QString scoreLine;
    QList<int> chipAt;
};

Seen Look() {
    Seen seen{Picture(),
              fpicture->PuzzleImage->grab().toImage().convertToFormat(QImage::Format_RGB32),
              fpicture->windowTitle(),
              fpicture->scorep->text(),
              {}};
    for (int L = 1; L <= fpicture->Board.Count(); ++L)
        seen.chipAt << fpicture->Board.ChipAt(L);
    return seen;
}

#define COMPARE_SEEN(actual, expected)                                                             \
    do {                                                                                           \
        const Seen a_ = (actual), e_ = (expected);                                                 \
        QCOMPARE(a_.chipAt, e_.chipAt);                                                            \
        QCOMPARE(a_.caption, e_.caption);                                                          \
        QCOMPARE(a_.scoreLine, e_.scoreLine);                                                      \
        QVERIFY(a_.picture == e_.picture);                                                         \
        QVERIFY(a_.shown == e_.shown);                                                             \
    } while (0)

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(fpicture->PuzzleImage, key, modifiers);
}

// The fewest level-2 moves home from the board in play, breadth first over
// the 3x3 arrangements, each packed four bits a location.
int Level2Distance(const ChipBoard& board) {
    using State = std::uint64_t;
    auto chipAt = [](State s, int p) { return int((s >> (4 * p)) & 15); };
    State start = 0, goal = 0;
    for (int p = 0; p < 9; ++p) {
        start |= State(board.ChipAt(p + 1) - 1) << (4 * p);
        goal |= State(p) << (4 * p);
    }
    const int gapChip = board.GapChip - 1;
    std::unordered_map<State, int> dist{{start, 0}};
    std::vector<State> queue{start};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const State s = queue[i];
        if (s == goal) return dist[s];
        int g = 0;
        while (chipAt(s, g) != gapChip)
            ++g;
        for (int q = 0; q < 9; ++q) {
            if (q == g || std::abs(q % 3 - g % 3) > 1 || std::abs(q / 3 - g / 3) > 1) continue;
            const State moved = s & ~(State(15) << (4 * q)) & ~(State(15) << (4 * g));
            const State next = moved | State(chipAt(s, q)) << (4 * g) | State(gapChip) << (4 * q);
            if (dist.emplace(next, dist[s] + 1).second) queue.push_back(next);
        }
    }
    return -1;
}

// Presses H until the game is over, each hint's move awaited; the number of
// hints that made a move.
int HintsToTheEnd() {
    int hints = 0;
    for (int guard = 0; guard < 400 && fpicture->Board.Playing(); ++guard) {
        const int before = fpicture->Board.PlayState;
        Key(Qt::Key_H);
        // The search runs on a worker on a loaded machine: wait generously.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(fpicture->Board.PlayState != before, 60000); }();
        if (QTest::currentTestFailed()) return -1;
        ++hints;
    }
    return hints;
}

} // namespace

class TestPictureHints : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void undoAndRedoBringBackWhatWasSeen();
    void undoOutsideTheMovesOfAGameChangesNothing_data();
    void undoOutsideTheMovesOfAGameChangesNothing();
    void undoOfTheFirstMoveBringsBackTheCaption();
    void hintsPlayToTheGameOver_data();
    void hintsPlayToTheGameOver();
    void hintsThatHaveNothingToDo();
    void aMoveOrAClosedWindowDropsTheHint();
    void tablesArePreparedOnceShown();
    void closingStopsThePreparation();
    void theWindowsEndStopsThePreparation();

private:
    std::unique_ptr<PictureWindow> preparingWindow();
    std::unique_ptr<PictureWindow> w;
    std::unique_ptr<MessageRecorder> messages;
};

void TestPictureHints::init() {
    messages = std::make_unique<MessageRecorder>();
    w = std::make_unique<PictureWindow>();
    fpicture = w.get();
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Window shortcuts answer in the active window only.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
}

void TestPictureHints::cleanup() {
    fpicture = nullptr;
    w.reset();
    messages.reset();
}

// Each key takes one move back or makes it again, and the window is then
// exactly as it was after that move: picture, screen, caption, score line.
void TestPictureHints::undoAndRedoBringBackWhatWasSeen() {
    FixedClock clock(70001234u);
    w->LoadStartPicture(StartPicture::Circles);
    Press(QPoint(120, 30)); // the mess
    Press(QPoint(120, 30)); // the gap
    QCOMPARE(fpicture->Board.PlayState, 2);
    QList<Seen> steps{Look()};
    QCOMPARE(steps[0].caption, QString("Quirlo"));
    for (int L : {6, 11, 16}) {
        Press(Centre(L == fpicture->Board.GapLocation() ? 1 : L));
        steps << Look();
    }
    QCOMPARE(w->windowTitle(), QString("Score: 3"));

    for (int step : {2, 1, 0}) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        COMPARE_SEEN(Look(), steps[step]);
    }
    Key(Qt::Key_Z, Qt::ControlModifier); // nothing more to take back
    COMPARE_SEEN(Look(), steps[0]);

    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    COMPARE_SEEN(Look(), steps[1]);
    Key(Qt::Key_Y, Qt::ControlModifier);
    COMPARE_SEEN(Look(), steps[2]);
    Key(Qt::Key_Y, Qt::ControlModifier);
    COMPARE_SEEN(Look(), steps[3]);
    Key(Qt::Key_Y, Qt::ControlModifier);
    COMPARE_SEEN(Look(), steps[3]);
    QVERIFY(messages->texts.isEmpty());

    // New Game starts afresh: nothing left to make again.
    w->NewGame1->trigger();
    const Seen whole = Look();
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    COMPARE_SEEN(Look(), whole);
}

// Only the moves of the game in play are taken back and made again: not
// before the gap is out, not the game's start, nothing of a game that is
// over or was put back or of a picture gone, and nothing in the chip-size
// mode, whose outline lies in the chips' pixels.
void TestPictureHints::undoOutsideTheMovesOfAGameChangesNothing_data() {
    QTest::addColumn<int>("presses"); // the mess, the gap, a move
    QTest::addColumn<QString>("then");
    QTest::newRow("idle") << 0 << "";
    QTest::newRow("messed") << 1 << "";
    QTest::newRow("gap out, no move yet") << 2 << "";
    QTest::newRow("game over") << 3 << "hints to the end";
    QTest::newRow("New Game") << 3 << "new game";
    QTest::newRow("a new picture") << 3 << "new picture";
    QTest::newRow("chip-size mode in play") << 3 << "chip-size mode";
}

void TestPictureHints::undoOutsideTheMovesOfAGameChangesNothing() {
    QFETCH(int, presses);
    QFETCH(QString, then);
    FixedClock clock(70001234u);
    w->LoadStartPicture(StartPicture::Glyph);
    for (int i = 0; i < presses; ++i) {
        const int G = fpicture->Board.GapLocation();
        Press(i < 2 ? QPoint(20, 20) : Centre(G == 1 ? 2 : 1));
    }
    if (then == "hints to the end") QVERIFY(HintsToTheEnd() > 0);
    if (then == "new game") w->NewGame1->trigger();
    if (then == "new picture") w->LoadStartPicture(StartPicture::Circles);
    if (then == "chip-size mode") w->ChangeGrid1->trigger();
    const Seen before = Look();
    for (QKeyCombination key :
         {Qt::ControlModifier | Qt::Key_Z, Qt::ControlModifier | Qt::Key_Y,
          Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, Qt::ControlModifier | Qt::Key_Z}) {
        Key(key.key(), key.keyboardModifiers());
        COMPARE_SEEN(Look(), before);
    }
}

// A game begun after another shows the last one's score until its first
// move, and again when that move is taken back. The level chosen in the
// middle stays chosen through undo and redo.
void TestPictureHints::undoOfTheFirstMoveBringsBackTheCaption() {
    FixedClock clock(70001234u);
    w->LoadStartPicture(StartPicture::Circles);
    Press(QPoint(20, 20));
    Press(QPoint(20, 20));
    QCOMPARE(HintsToTheEnd(), 14);
    Press(QPoint(20, 20));
    Press(QPoint(20, 20));
    const Seen before = Look();
    QCOMPARE(before.caption, QString("Score: 14"));
    QCOMPARE(before.scoreLine, QString("Score: 14"));
    const int G = fpicture->Board.GapLocation();
    Press(Centre(G == 1 ? 2 : 1));
    const Seen moved = Look();
    QCOMPARE(moved.caption, QString("Score: 1"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    COMPARE_SEEN(Look(), before);
    w->Level2->trigger();
    Key(Qt::Key_Y, Qt::ControlModifier);
    COMPARE_SEEN(Look(), moved);
    QVERIFY(w->Level2->isChecked());
    QVERIFY(w->Board.Level2);
}

// A run of hints ends in the game-over message with the fewest moves: at
// level 1 the seeded circles need 14 (the gap chip's cycle of 12 chips takes
// 11, the swap of chips 11 and 12 three more); at level 2 the built-in
// picture needs what a breadth-first search finds. A hint's move is the
// player's own: taken back, it costs nothing.
void TestPictureHints::hintsPlayToTheGameOver_data() {
    QTest::addColumn<bool>("circles");
    QTest::addColumn<bool>("level2");
    QTest::addColumn<uint>("clock");
    QTest::newRow("level 1, circles") << true << false << 70001234u;
    QTest::newRow("level 2, built-in") << false << true << 5551212u;
}

void TestPictureHints::hintsPlayToTheGameOver() {
    QFETCH(bool, circles);
    QFETCH(bool, level2);
    QFETCH(uint, clock);
    FixedClock fixed(clock);
    w->LoadStartPicture(circles ? StartPicture::Circles : StartPicture::Glyph);
    const QImage whole = Picture();
    if (level2) w->Level2->trigger();
    QCOMPARE(w->Board.Level2, level2);
    Press(QPoint(20, 20));
    Press(QPoint(20, 20));
    QVERIFY(!fpicture->Board.IsSolved());
    const int expected = level2 ? Level2Distance(fpicture->Board) : 14;
    QVERIFY(expected > 1);

    // The first hint, taken back and asked again.
    Key(Qt::Key_H);
    QTRY_COMPARE_WITH_TIMEOUT(fpicture->Board.Score(), 1, 60000);
    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fpicture->Board.Score(), 0);
    QCOMPARE(w->windowTitle(), QString("Quirlo"));

    QCOMPARE(HintsToTheEnd(), expected);
    const QString over = "Game over - Score: " + QString::number(expected);
    QCOMPARE(messages->texts, QStringList{over});
    QCOMPARE(Picture(), whole);
    QVERIFY(w->Options->isEnabled());
    // The game is over: there is nothing to take back.
    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Picture(), whole);
    QCOMPARE(fpicture->Board.PlayState, 0);
}

// H before the mess, before the gap and in the chip-size mode does nothing.
void TestPictureHints::hintsThatHaveNothingToDo() {
    FixedClock clock(99u);
    w->LoadStartPicture(StartPicture::Glyph);
    const QImage whole = Picture();
    Key(Qt::Key_H);
    QVERIFY(!w->HintPending());
    QCOMPARE(Picture(), whole);
    Press(QPoint(20, 20)); // the mess
    const QImage messed = Picture();
    Key(Qt::Key_H);
    QVERIFY(!w->HintPending());
    w->ChangeGrid1->trigger();
    const QImage outlined = Picture();
    Key(Qt::Key_H);
    Key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!w->HintPending());
    QCOMPARE(Picture(), outlined);
    Key(Qt::Key_Return); // the chip-size mode ends
    QCOMPARE(Picture(), messed);
    QCOMPARE(fpicture->Board.PlayState, 1);
}

// The board the hint was looked for is gone: no move arrives for it, and
// closing the window with a search under way neither hangs nor crashes.
void TestPictureHints::aMoveOrAClosedWindowDropsTheHint() {
    FixedClock clock(5551212u);
    w->LoadStartPicture(StartPicture::Glyph);
    w->Level2->trigger();
    Press(QPoint(20, 20));
    Press(QPoint(20, 20));
    const int G = fpicture->Board.GapLocation();
    Key(Qt::Key_H);
    QVERIFY(w->HintPending());
    // The player's own move, before the hint can answer.
    Press(Centre(G == 5 ? 1 : 5));
    QCOMPARE(fpicture->Board.Score(), 1);
    QVERIFY(!w->HintPending());
    const QImage after = Picture();
    QTest::qWait(300);
    QCOMPARE(fpicture->Board.Score(), 1);
    QCOMPARE(Picture(), after);

    Key(Qt::Key_H);
    QVERIFY(w->HintPending());
    w->Return1->trigger();
    QVERIFY(!w->HintPending());
    QVERIFY(!w->PuzzleImage);
    w.reset(); // waits for the worker
    fpicture = nullptr;
}

// The level-2 tables are built while the window is shown once level 2 is
// chosen, never before: not for a hidden window, not at level 1.
void TestPictureHints::tablesArePreparedOnceShown() {
    PictureWindow hidden;
    hidden.Level2->trigger();
    QTest::qWait(200);
    QCOMPARE(PreparingThreads(), 0);
    QVERIFY(!w->HintTablesReady());
    w->Level2->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->HintTablesReady(), 60000);
    QVERIFY(!hidden.HintTablesReady());
}

// A window of its own, shown at level 2, whose tables are being prepared.
std::unique_ptr<PictureWindow> TestPictureHints::preparingWindow() {
    fpicture = nullptr;
    w.reset();
    auto fresh = std::make_unique<PictureWindow>();
    fresh->ShowForm();
    fresh->Level2->trigger();
    return fresh;
}

// Closing the window stops the tables' building at once (they take
// seconds): their thread ends and they never come; shown again, the window
// builds them afresh.
void TestPictureHints::closingStopsThePreparation() {
    auto fresh = preparingWindow();
    QTRY_COMPARE(PreparingThreads(), 1);
    fresh->Return1->trigger();
    QVERIFY(!fresh->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(PreparingThreads(), 0, 1000);
    QVERIFY(!fresh->HintTablesReady());
    fresh->ShowForm();
    QTRY_VERIFY_WITH_TIMEOUT(fresh->HintTablesReady(), 60000);
}

// The window's end (the program quitting) while the tables are being built
// stops them and waits for their thread: nothing runs after it.
void TestPictureHints::theWindowsEndStopsThePreparation() {
    auto fresh = preparingWindow();
    QTRY_COMPARE(PreparingThreads(), 1);
    QVERIFY(!fresh->HintTablesReady());
    fresh.reset();
    QCOMPARE(PreparingThreads(), 0);
}

QTEST_MAIN(TestPictureHints)
#include "tst_picturehints.moc"
