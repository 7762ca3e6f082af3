/*
 * Drives a MoveLoop over a toy game and checks undo and redo, hints, preparation of tables,
 * thinking ahead and the window that lists the keys. Counter supplies the position and reports its
 * moves to the loop; Gate stands for long work on another thread, held until the test opens it or
 * the loop tells it to stop. Most cases start the work, wait for the gate's started flag, then
 * move, hide the window or end the game, and look at which flag the gate set. Short fixed waits
 * give something that must not happen the time to happen.
 */
#include "platform/widgets/moveloop.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <memory>

using platform::MoveLoop;

// A game whose position is one number: what the loop must bring back is
// plain to see.
struct Counter {
    QWidget window;
    int value = 0;
    QStringList restored;
    MoveLoop<int>* loop = nullptr;
    Counter() {
        // The loop gets the window and two functions: one reads the position, the other puts one
        // back. Nothing here deletes it; it goes when the window does.
        loop = new MoveLoop<int>(&window, {.Current = [this] { return value; },
                                           .Restore =
                                               [this](const int& to, const QString& cause) {
                                                   // Set directly and not through move(), so that
                                                   // taking a move back is not itself recorded as a
                                                   // move.
                                                   value = to;
                                                   // The cause comes with its own colon and space, so
                                                   // going back to 2 is noted as "Undo: 2".
                                                   restored << cause + QString::number(to);
                                               }});
    }
    // Hands the loop the position that was left, not the new one, which Current already gives by
    // then. From 0, move(1) passes 0, and that is where an undo returns to.
    void move(int to) {
        const int before = value;
        value = to;
        loop->Made(before);
    }
};

// Holds work until the test opens it, or it is told to stop.
struct Gate {
    QSemaphore open;
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    // Set only when the gate was opened, never after a stop. The preparation tests also use it to
    // tell the loop that the tables are built.
    std::atomic<bool> finished{false};
    // Looks at the stop flag between tries of 2 ms, so it leaves soon after a stop. Exactly one of
    // sawStop and finished is set by each run, which lets a test tell how it ended.
    void Hold(const std::atomic<bool>& stop) {
        started = true;
        while (!open.tryAcquire(1, 2)) {
            if (stop.load()) {
                sawStop = true;
                return;
            }
        }
        finished = true;
    }
};

class TestMoveLoop : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoWalkThePositions_data();
    void undoAndRedoWalkThePositions();
    void keysReachTheLoop_data();
    void keysReachTheLoop();
    void anAnswerForAPositionLeftIsDropped();
    void preparationRunsWhileShownAndStopsWhenHidden();
    void aHintWaitsForThePreparation();
    void newTablesStopTheOnesUnderWay();
    void endingDuringPreparationStopsIt();
    void thinkingAheadStopsAtTheNextMove();
    void f1ShowsTheGamesKeysUntilEsc();
    void keysWindowFitsTheScreen();
};

// Moves to 1, 2, 3; then u (undo), r (redo) or a digit (a new move).
void TestMoveLoop::undoAndRedoWalkThePositions_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("restored");
    QTest::newRow("nothing to take back") << "" << 3 << "";
    QTest::newRow("back one") << "u" << 2 << "Undo: 2";
    // Three moves were made, so the fourth u finds nothing and adds no entry.
    QTest::newRow("back to the start and no further") << "uuuu" << 0 << "Undo: 2,Undo: 1,Undo: 0";
    QTest::newRow("back and again") << "uur" << 2 << "Undo: 2,Undo: 1,Redo: 2";
    QTest::newRow("nothing to make again") << "r" << 3 << "";
    // Two undos lead from 3 to 1; the move to 7 then drops 2 and 3, so the r has nothing to make
    // again.
    QTest::newRow("a new move drops what was taken back") << "uu7r" << 7 << "Undo: 2,Undo: 1";
    // The last u goes back to 1, the position 7 was made from, and not to the dropped 3.
    QTest::newRow("and is taken back itself") << "uu7u" << 1 << "Undo: 2,Undo: 1,Undo: 1";
}

void TestMoveLoop::undoAndRedoWalkThePositions() {
    QFETCH(QString, steps);
    Counter game;
    for (int v : {1, 2, 3})
        game.move(v);
    for (const QChar step : steps) {
        if (step == u'u')
            game.loop->UndoAction()->trigger();
        else if (step == u'r')
            game.loop->RedoAction()->trigger();
        else
            game.move(step.digitValue());
    }
    QTEST(game.value, "value");
    QTEST(game.restored.join(u','), "restored");
}

void TestMoveLoop::keysReachTheLoop_data() {
    // The game stands at 1 when the key is pressed: undo gives 0, redo gives 2, and a key that did
    // not arrive would leave 1.
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("value");
    QTest::newRow("Ctrl+Z") << QKeySequence(Qt::CTRL | Qt::Key_Z) << 0;
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) << 2;
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y) << 2;
}

void TestMoveLoop::keysReachTheLoop() {
    QFETCH(QKeySequence, key);
    Counter game;
    game.move(1);
    game.move(2);
    game.loop->UndoAction()->trigger(); // at 1, with 2 to make again
    game.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.window));
    // Shortcuts of a window work only while it is the active one.
    game.window.activateWindow();
    QTest::keySequence(&game.window, key);
    QTEST(game.value, "value");
}

void TestMoveLoop::anAnswerForAPositionLeftIsDropped() {
    Counter game;
    Gate gate;
    // Stays 0 as long as no answer is delivered; a late one would make it 5.
    int taken = 0;
    game.loop->Hint<int>(
        [&](const std::atomic<bool>& cancel) {
            gate.Hold(cancel);
            return 5;
        },
        [&](int answer) { taken = answer; });
    QTRY_VERIFY(gate.started);
    QVERIFY(game.loop->HintPending());
    game.move(1); // the player moves while the search runs
    // The hint is given up within the move itself, before the search has had to notice anything.
    QVERIFY(!game.loop->HintPending());
    gate.open.release();
    // The stop and the opened gate race each other here, so either end is accepted. The search
    // returns 5 both ways, and the answer must be dropped both ways.
    QTRY_VERIFY(gate.sawStop || gate.finished);
    QTest::qWait(50);
    QCOMPARE(taken, 0);

    // The same search for a game that stays where it is gives its answer.
    game.loop->Hint<int>([](const std::atomic<bool>&) { return 5; },
                         [&](int answer) { taken = answer; });
    QTRY_COMPARE(taken, 5);
}

void TestMoveLoop::preparationRunsWhileShownAndStopsWhenHidden() {
    Counter game;
    // Shared, because both functions given to the loop hold a copy and the loop outlives this
    // local: game is declared first and so destroyed last.
    auto gate = std::make_shared<Gate>();
    std::atomic<int> runs{0};
    // The first function builds, the second says whether the building is done. The loop asks the
    // second to decide whether showing the window calls for another run.
    game.loop->SetPreparation(
        [gate, &runs](const std::atomic<bool>& stop) {
            ++runs;
            gate->Hold(stop);
        },
        [gate] { return gate->finished.load(); });
    QTest::qWait(20);
    QCOMPARE(runs.load(), 0); // never before the window is shown
    game.window.show();
    QTRY_VERIFY(gate->started);
    game.window.hide();
    QTRY_VERIFY(gate->sawStop);

    // Shown again it starts again, and once built it is not built twice.
    gate->sawStop = false;
    // Opened before the window is shown, so the second run passes the gate at its first try.
    gate->open.release();
    game.window.show();
    QTRY_VERIFY(gate->finished);
    // One run that was stopped and one that finished.
    QCOMPARE(runs.load(), 2);
    game.window.hide();
    game.window.show();
    QTest::qWait(20);
    QCOMPARE(runs.load(), 2);
}

void TestMoveLoop::aHintWaitsForThePreparation() {
    Counter game;
    auto gate = std::make_shared<Gate>();
    game.loop->SetPreparation([gate](const std::atomic<bool>& stop) { gate->Hold(stop); },
                              [gate] { return gate->finished.load(); });
    game.window.show();
    QTRY_VERIFY(gate->started);
    // Written by the search on its own thread at the moment it begins: true if the tables were not
    // finished by then.
    std::atomic<bool> searchedBeforeReady{false};
    int taken = 0;
    game.loop->Hint<int>(
        [&, gate](const std::atomic<bool>&) {
            searchedBeforeReady = !gate->finished;
            return 9;
        },
        [&](int answer) { taken = answer; });
    // With the gate still shut, time enough for a hint that did not wait to deliver its 9.
    QTest::qWait(30);
    QCOMPARE(taken, 0);
    gate->open.release();
    QTRY_COMPARE(taken, 9);
    QVERIFY(!searchedBeforeReady);
}

// The game needs other tables now (a new slogan): what was built for the
// old ones stops, the new ones are built, and a hint waits for those.
void TestMoveLoop::newTablesStopTheOnesUnderWay() {
    Counter game;
    auto old = std::make_shared<Gate>();
    game.loop->SetPreparation([old](const std::atomic<bool>& stop) { old->Hold(stop); },
                              [old] { return old->finished.load(); });
    game.window.show();
    QTRY_VERIFY(old->started);
    auto now = std::make_shared<Gate>();
    game.loop->SetPreparation([now](const std::atomic<bool>& stop) { now->Hold(stop); },
                              [now] { return now->finished.load(); });
    // Checked without waiting: the old work must have stopped by the time SetPreparation returns.
    QVERIFY(old->sawStop);
    QTRY_VERIFY(now->started);
    std::atomic<bool> searchedBeforeReady{false};
    int taken = 0;
    game.loop->Hint<int>(
        [&, now](const std::atomic<bool>&) {
            searchedBeforeReady = !now->finished;
            return 4;
        },
        [&](int answer) { taken = answer; });
    QTest::qWait(30);
    QCOMPARE(taken, 0);
    now->open.release();
    QTRY_COMPARE(taken, 4);
    QVERIFY(!searchedBeforeReady);
    // The old gate was never opened, so the hint cannot have been waiting for the old tables.
    QVERIFY(!old->finished);

    // Hidden, nothing is built; shown again, only the new tables are.
    game.window.hide();
    auto third = std::make_shared<Gate>();
    std::atomic<int> runs{0};
    game.loop->SetPreparation(
        [third, &runs](const std::atomic<bool>& stop) {
            ++runs;
            third->Hold(stop);
        },
        [third] { return third->finished.load(); });
    QTest::qWait(20);
    QCOMPARE(runs.load(), 0);
    // Opened in advance, so the single run expected below goes straight through once the window is
    // shown.
    third->open.release();
    game.window.show();
    QTRY_VERIFY(third->finished);
    QCOMPARE(runs.load(), 1);
}

void TestMoveLoop::endingDuringPreparationStopsIt() {
    auto gate = std::make_shared<Gate>();
    {
        Counter game;
        game.loop->SetPreparation([gate](const std::atomic<bool>& stop) { gate->Hold(stop); },
                                  [gate] { return gate->finished.load(); });
        game.window.show();
        QTRY_VERIFY(gate->started);
        // A hint waits for the preparation; the end must not wait for both.
        game.loop->Hint<int>([](const std::atomic<bool>&) { return 1; }, [](int) {});
    }
    // Read straight after the game is gone, so its end must have waited for the work to leave the
    // gate. The gate is declared outside the block to be readable here.
    QVERIFY(gate->sawStop);
    QVERIFY(!gate->finished);
}

void TestMoveLoop::thinkingAheadStopsAtTheNextMove() {
    Counter game;
    Gate gate;
    // The limit of 60000 is far beyond the length of this test, so only the move can be what stops
    // the work.
    game.loop->ThinkAhead([&](const std::atomic<bool>& cancel) { gate.Hold(cancel); }, 60000);
    QTRY_VERIFY(gate.started);
    QVERIFY(!game.loop->HintPending()); // nobody waits for it
    game.move(1);
    QTRY_VERIFY(gate.sawStop);

    // Left alone, it stops when its time is up.
    Gate alone;
    game.loop->ThinkAhead([&](const std::atomic<bool>& cancel) { alone.Hold(cancel); }, 50);
    QTRY_VERIFY(alone.started);
    // Nobody moves and nobody opens this gate: the limit of 50 has to raise the same stop flag
    // that a move does.
    QTRY_VERIFY(alone.sawStop);
    QVERIFY(!alone.finished);
}

void TestMoveLoop::f1ShowsTheGamesKeysUntilEsc() {
    Counter game;
    game.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.window));
    game.window.activateWindow();
    QTest::keyClick(&game.window, Qt::Key_F1);
    QVERIFY(!game.window.findChild<platform::KeysWindow*>()); // a game that tells no keys

    // Gives the window's title, the game's own keys and the text for the H line; the loop adds the
    // remaining lines itself.
    game.loop->SetKeys(QStringLiteral("Counter keys"),
                       {{QStringLiteral("+"), QStringLiteral("counts one up")}},
                       QStringLiteral("counts the rest of the way"));
    QTest::keyClick(&game.window, Qt::Key_F1);
    auto* keys = game.window.findChild<platform::KeysWindow*>();
    QVERIFY(keys);
    QTRY_VERIFY(keys->isVisible());
    QCOMPARE(keys->windowTitle(), QStringLiteral("Counter keys"));
    auto* list = keys->findChild<QListWidget*>(QStringLiteral("KeyList"));
    QVERIFY(list);
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    // The game's own keys come first, then the ones every loop has. The third argument of SetKeys
    // turns up behind "H: ".
    QCOMPARE(lines, QStringList({"+: counts one up", "Ctrl+Z: takes the last move back",
                                 "Ctrl+Shift+Z or Ctrl+Y: makes the move taken back again",
                                 "H: counts the rest of the way",
                                 "Alt+letter: the menu item with that underlined letter; where "
                                 "two items share it, each press lights the next and Enter "
                                 "chooses it",
                                 "F1: this list; Esc closes it"}));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    // Becomes null when the window is deleted, so the last check proves that Esc destroys it and
    // does not merely hide it. The plain pointer would dangle by then.
    QPointer<platform::KeysWindow> gone = keys;
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!gone);
}

// A line longer than the screen is wide (a large font, a scale of 2) is
// wrapped: the window and its Close button stay on the screen.
void TestMoveLoop::keysWindowFitsTheScreen() {
    Counter game;
    game.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.window));
    game.window.activateWindow();
    // The text is built from 320 x's: splitting at them leaves 321 empty pieces, and joining those
    // puts "one up " in 320 times. That makes 2240 characters, with spaces where the line can be
    // wrapped.
    game.loop->SetKeys(QStringLiteral("Counter keys"),
                       {{QStringLiteral("+"), QString(40, u'x').repeated(8).split(u'x').join(
                                                  QStringLiteral("one up "))}},
                       QStringLiteral("counts the rest of the way"));
    game.loop->KeysAction()->trigger();
    auto* keys = game.window.findChild<platform::KeysWindow*>();
    QVERIFY(keys);
    QTRY_VERIFY(keys->isVisible());
    // The available part of the screen leaves out areas such as a taskbar, and the frame is
    // counted in the window's width below.
    const QRect room = game.window.screen()->availableGeometry();
    QVERIFY2(keys->frameGeometry().width() <= room.width(),
             qPrintable(QString::number(keys->frameGeometry().width())));
    auto* close = keys->findChild<QPushButton*>(QStringLiteral("Close"));
    QVERIFY(close);
    // The corner is turned into screen coordinates first, since the button's own rectangle starts
    // at 0, 0. If the lines did not wrap, this corner would lie beyond the right edge.
    QVERIFY(room.contains(close->mapToGlobal(close->rect().bottomRight())));
}

QTEST_MAIN(TestMoveLoop)
#include "tst_moveloop.moc"
