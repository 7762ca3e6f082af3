/*
 * Checks how mouse buttons and keys on a 3 by 3 chip board, and on some boards of other grids, are
 * read as inputs: a press for the game, a chip-size change, the popup, a refusal of a small
 * picture, or nothing. The readers get a board, a picture size and plain event values, so no
 * window is opened. Most tests put a board in a known play state, call one reader and compare the
 * whole answer with a table row. The key sequences go further: they feed each cursor back into the
 * next read and apply each input to the board, so later keys meet the state that earlier ones
 * left. Locations count from 1, row by row from the top left.
 */
#include "picture/pictureinput.h"

#include <QtTest>

namespace {

// The built-in picture's size and grid: 3 by 3 chips of 40 by 28.
const QSize BuiltIn(120, 84);

// A 3 by 3 board over a blank picture of the given size (the rules read
// only its size); in play with every chip at home and the gap at location
// gap when gap > 0, else in the play state given.
struct Fixture {
    QImage picture;
    ChipBoard board;
    Fixture(QSize size, int playState, int gap) : picture(size, QImage::Format_RGB32) {
        picture.fill(Qt::gray);
        // The grid goes in before SetupBoard, which is handed nothing but the picture's size.
        board.GridCols = board.GridRows = 3;
        board.SetupBoard(picture.size());
        // Chips are numbered from 1, so the loop runs 1 to 9 and leaves index 0 alone. Target k on
        // chip k is what puts each chip at home.
        for (int k = 1; k <= 9; ++k)
            board.Chips[k].Target = k;
        // A gap of 0 falls back to chip 1. The gap chip has to be set before the OpenGap below,
        // which opens the board at it.
        board.GapChip = gap > 0 ? gap : 1;
        // State 2 is not written directly: the board is first put in state 1, and the OpenGap
        // press then brings it into play by the game's own path. States 0 and 1 are set as given.
        board.PlayState = qMin(playState, 1);
        if (playState >= 2) board.Apply({ChipPress::OpenGap}, [](std::int32_t) { return 0; });
    }
};

// Wraps a chip press as the input that carries it. L stays 0 for the presses that name no
// location, such as Mess and OpenGap.
PictureInput Play(ChipPress::Kind kind, int L = 0) {
    return {PictureInput::Play, {kind, L}};
}

QPoint Centre(int location) {
    // Location 9 gives column 8 % 3 = 2 and row 8 / 3 = 2, so the point is (2 * 40 + 20, 2 * 28 +
    // 14) = (100, 70). This holds only for the 120 by 84 picture.
    return QPoint((location - 1) % 3 * 40 + 20, (location - 1) / 3 * 28 + 14);
}

} // namespace

// Qt Test runs each test slot once per row of the slot with the same name plus _data.
// chipSizeModePresses has no such table and loops over its two sizes itself.
class TestPictureInput : public QObject {
    Q_OBJECT
private slots:
    void presses_data();
    void presses();
    void level2Neighbourhood_data();
    void level2Neighbourhood();
    void chipSizeModePresses();
    void chipSizeModeKeys_data();
    void chipSizeModeKeys();
    void keys_data();
    void keys();
    void whenAHintHasAMoveToFind_data();
    void whenAHintHasAMoveToFind();
};

// Only a game in play that is not the picture already has a next move: the
// gap out at its home over a whole picture needs a move out and back, which
// no hint offers.
void TestPictureInput::whenAHintHasAMoveToFind_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("move");
    QTest::addColumn<bool>("sizing");
    QTest::addColumn<bool>("wanted");
    QTest::newRow("idle") << 0 << 0 << false << false;
    QTest::newRow("messed") << 1 << 0 << false << false;
    QTest::newRow("gap out over the whole picture") << 2 << 0 << false << false;
    QTest::newRow("after a move") << 2 << 1 << false << true;
    // The same board as in the row above, which wants a hint; the mode alone turns the answer to
    // false.
    QTest::newRow("chip-size mode") << 2 << 1 << true << false;
}

void TestPictureInput::whenAHintHasAMoveToFind() {
    QFETCH(int, state);
    QFETCH(int, move);
    QFETCH(bool, sizing);
    QFETCH(bool, wanted);
    Fixture f(BuiltIn, state, 5);
    // Location 1 touches the gap at 5 diagonally, so the move is legal at either level. The result
    // is checked so that a refused move cannot pass for a board without a hint.
    if (move)
        QCOMPARE(f.board.Apply({ChipPress::Move, move}, platform::Random).Result,
                 PressResult::Moved);
    // Set last, so that the opening and the move above are made outside the mode.
    f.board.ChipSizeMode = sizing;
    QCOMPARE(HintWanted(f.board), wanted);
}

void TestPictureInput::presses_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("level2");
    QTest::addColumn<PictureInput>("input");
    const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
    const PictureInput nothing{}, tooSmall{PictureInput::TooSmall};
    // Every button, on a picture that cannot be played.
    QTest::newRow("99 by 200, left")
        << QSize(99, 200) << 0 << 0 << left << QPoint(5, 5) << false << tooSmall;
    // The row above fails by width alone (99) and this one by height alone (49); 100 by 50 below
    // sits on both limits and passes.
    QTest::newRow("200 by 49, right")
        << QSize(200, 49) << 0 << 0 << right << QPoint(5, 5) << false << tooSmall;
    QTest::newRow("99 by 200, middle")
        << QSize(99, 200) << 0 << 0 << middle << QPoint(5, 5) << false << tooSmall;
    QTest::newRow("100 by 50 is playable")
        << QSize(100, 50) << 0 << 0 << left << QPoint(5, 5) << false << Play(ChipPress::Mess);
    QTest::newRow("right: the popup, also in play")
        << BuiltIn << 2 << 5 << right << Centre(1) << false << PictureInput{PictureInput::Popup};
    QTest::newRow("middle does nothing")
        << BuiltIn << 0 << 0 << middle << Centre(1) << false << nothing;
    QTest::newRow("idle: the mess")
        << BuiltIn << 0 << 0 << left << Centre(9) << false << Play(ChipPress::Mess);
    // The press lands on location 7, yet the expected input carries location 0: opening the gap
    // does not depend on which chip was hit.
    QTest::newRow("messed: the gap, wherever the press lands")
        << BuiltIn << 1 << 0 << left << Centre(7) << false << Play(ChipPress::OpenGap);
    QTest::newRow("a move at level 1")
        << BuiltIn << 2 << 1 << left << Centre(9) << false << Play(ChipPress::Move, 9);
    // From the gap at 5 (row 2, column 2), location 1 is one row and one column away, which level
    // 2 allows. In the next row 9 is two rows and two columns from the gap at 1, which it refuses.
    QTest::newRow("a diagonal neighbour at level 2")
        << BuiltIn << 2 << 5 << left << Centre(1) << true << Play(ChipPress::Move, 1);
    QTest::newRow("too far at level 2")
        << BuiltIn << 2 << 1 << left << Centre(9) << true << nothing;
    QTest::newRow("on the gap") << BuiltIn << 2 << 5 << left << Centre(5) << false << nothing;
    // 122 by 86 at 3 by 3 leaves two pixel columns and rows to no chip.
    QTest::newRow("strip, idle") << QSize(122, 86) << 0 << 0 << left << QPoint(121, 10) << false
                                 << nothing;
    QTest::newRow("strip, messed")
        << QSize(122, 86) << 1 << 0 << left << QPoint(10, 85) << false << nothing;
    QTest::newRow("strip, in play")
        << QSize(122, 86) << 2 << 5 << left << QPoint(120, 84) << false << nothing;
}

void TestPictureInput::presses() {
    QFETCH(QSize, size);
    QFETCH(int, state);
    QFETCH(int, gap);
    QFETCH(int, button);
    QFETCH(QPoint, at);
    QFETCH(bool, level2);
    QFETCH(PictureInput, input);
    Fixture f(size, state, gap);
    f.board.Level2 = level2;
    // The button travels through the table as an int and is cast back to Qt's enum here.
    QCOMPARE(ReadPress(f.board, f.picture.size(), Qt::MouseButton(button), at.x(), at.y()), input);
}

// In the chip-size mode the left button sizes the chips, on any picture,
// and the right still opens the popup.
void TestPictureInput::chipSizeModePresses() {
    for (const QSize size : {BuiltIn, QSize(99, 200)}) {
        // State 1 makes the left press telling: outside the mode, on a playable picture, it would
        // open the gap.
        Fixture f(size, 1, 0);
        f.board.ChipSizeMode = true;
        QCOMPARE(ReadPress(f.board, size, Qt::LeftButton, 5, 5),
                 PictureInput{PictureInput::ChipSizeDrag});
        // The mode lifts the size limit for the left button only. A right press on the 99 by 200
        // picture still reads as TooSmall.
        QCOMPARE(ReadPress(f.board, size, Qt::RightButton, 5, 5).kind,
                 size == BuiltIn ? PictureInput::Popup : PictureInput::TooSmall);
    }
}

// The arrows size the chips as a drag the same way does: right and down
// make them larger (fewer columns or rows), within 3 to 10.
void TestPictureInput::chipSizeModeKeys_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<PictureInput>("input");
    // The first value of grid tells rows (true) from columns (false); the second is the new count,
    // not the change.
    auto size = [](bool rows, int count) {
        return PictureInput{.kind = PictureInput::ChipSize, .grid = {rows, count}};
    };
    const PictureInput end{PictureInput::EndChipSize}, none{};
    QTest::newRow("Right: wider") << 4 << 4 << QKeyCombination(Qt::Key_Right) << size(false, 3);
    QTest::newRow("Left: narrower") << 4 << 4 << QKeyCombination(Qt::Key_Left) << size(false, 5);
    // Columns and rows differ here, so a reader that took the wrong count would show: 5 rows
    // become 4, while 4 columns would become 3.
    QTest::newRow("Down: taller") << 4 << 5 << QKeyCombination(Qt::Key_Down) << size(true, 4);
    QTest::newRow("Up: lower") << 4 << 5 << QKeyCombination(Qt::Key_Up) << size(true, 6);
    // At the limit the key still gives a ChipSize input with the count unchanged, 3 rather than 2,
    // and so still counts as used. The same holds for 10 in the next row.
    QTest::newRow("3 is the least") << 3 << 3 << QKeyCombination(Qt::Key_Right) << size(false, 3);
    QTest::newRow("10 is the most") << 10 << 10 << QKeyCombination(Qt::Key_Up) << size(true, 10);
    QTest::newRow("Enter ends") << 4 << 4 << QKeyCombination(Qt::Key_Return) << end;
    QTest::newRow("Esc is the popup's, not the mode's")
        << 4 << 4 << QKeyCombination(Qt::Key_Escape) << none;
    // Enter and Space do the same in the game, but in this mode only Enter is taken.
    QTest::newRow("Space is not the mode's") << 4 << 4 << QKeyCombination(Qt::Key_Space) << none;
    QTest::newRow("Shift+Right is not the mode's")
        << 4 << 4 << QKeyCombination(Qt::ShiftModifier | Qt::Key_Right) << none;
}

void TestPictureInput::chipSizeModeKeys() {
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(QKeyCombination, key);
    QFETCH(PictureInput, input);
    ChipBoard board;
    board.GridCols = cols;
    board.GridRows = rows;
    board.SetupBoard(QSize(400, 400));
    board.ChipSizeMode = true;
    const ChipKey read = ReadKey(board, {}, QSize(400, 400), key.key(), key.keyboardModifiers());
    QCOMPARE(read.input, input);
    // In this mode a key is used exactly when it gives an input. That is not so in play, where an
    // arrow is used though it only moves the cursor.
    QCOMPARE(read.used, input.kind != PictureInput::None);
}

void TestPictureInput::level2Neighbourhood_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QList<int>>("movable");
    QTest::newRow("3x3 centre") << 3 << 5 << QList<int>{1, 2, 3, 4, 6, 7, 8, 9};
    QTest::newRow("3x3 top-left") << 3 << 1 << QList<int>{2, 4, 5};
    QTest::newRow("3x3 bottom-right") << 3 << 9 << QList<int>{5, 6, 8};
    // The gap at 8 is in row 2, at the right edge. Location 9 is next in number but starts row 3,
    // and 5 and 13 are likewise at the far left, so a rule built on number differences alone would
    // wrongly let them move.
    QTest::newRow("4x4 right edge") << 4 << 8 << QList<int>{3, 4, 7, 11, 12};
}

void TestPictureInput::level2Neighbourhood() {
    QFETCH(int, cols);
    QFETCH(int, gap);
    QFETCH(QList<int>, movable);
    ChipBoard board;
    board.GridCols = board.GridRows = cols;
    board.SetupBoard(QSize(cols * 40, cols * 30));
    board.GapChip = gap;
    board.PlayState = 2;
    // The loop takes in the gap's own location, which no movable list contains, so it must read as
    // Nothing at both levels.
    for (int L = 1; L <= cols * cols; ++L) {
        const ChipPress expected =
            movable.contains(L) ? ChipPress{ChipPress::Move, L} : ChipPress{ChipPress::Nothing};
        board.Level2 = true;
        QCOMPARE(ReadMove(board, L), expected);
        // At level 1 every chip but the gap moves.
        board.Level2 = false;
        QCOMPARE(ReadMove(board, L).kind, L == gap ? ChipPress::Nothing : ChipPress::Move);
    }
}

// Key sequences on a 3 by 3 board, each key read and, if it presses, made
// as the window makes it: the presses made and where the cursor ends.
void TestPictureInput::keys_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("gap");
    QTest::addColumn<bool>("level2");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<int>("unused"); // keys that are not the game's
    QTest::addColumn<QList<PictureInput>>("presses");
    QTest::addColumn<ChipCursor>("cursor");
    const Qt::Key up = Qt::Key_Up, down = Qt::Key_Down, left = Qt::Key_Left, right = Qt::Key_Right,
                  space = Qt::Key_Space, enter = Qt::Key_Return;
    const auto shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, pad = Qt::KeypadModifier;
    // Also what a default ChipCursor must equal, since keys() starts from one and some rows never
    // show it.
    const ChipCursor hidden{.Shown = false, .Location = 1};
    auto on = [](int L) { return ChipCursor{.Shown = true, .Location = L}; };
    auto move = [](int L) { return Play(ChipPress::Move, L); };

    QTest::newRow("idle: Enter messes, arrows wait for play")
        << BuiltIn << 0 << 0 << false << QList<QKeyCombination>{left, down, enter} << 2
        << QList<PictureInput>{Play(ChipPress::Mess)} << hidden;
    // The second Space is read after the mess has been applied, so the same key now means OpenGap.
    // The cursor it returns is already on the gap, chip 1.
    QTest::newRow("idle: Space messes, then opens the gap and shows the cursor on it")
        << BuiltIn << 0 << 0 << false << QList<QKeyCombination>{space, space} << 0
        << QList<PictureInput>{Play(ChipPress::Mess), Play(ChipPress::OpenGap)} << on(1);
    QTest::newRow("too small: Enter says so, arrows are not the game's")
        << QSize(99, 200) << 0 << 0 << false << QList<QKeyCombination>{enter, up} << 1
        << QList<PictureInput>{{PictureInput::TooSmall}} << hidden;
    QTest::newRow("play: the first key only shows the cursor, on the gap")
        << BuiltIn << 2 << 5 << false << QList<QKeyCombination>{enter} << 0 << QList<PictureInput>{}
        << on(5);
    // The first Up only shows the cursor on 5. The next goes to 2, the third is stopped there,
    // Left goes to 1 and the last Left is stopped. Stopped arrows still count as used.
    QTest::newRow("arrows stop at the top and left edges")
        << BuiltIn << 2 << 5 << false << QList<QKeyCombination>{up, up, up, left, left} << 0
        << QList<PictureInput>{} << on(1);
    QTest::newRow("arrows stop at the bottom and right edges")
        << BuiltIn << 2 << 5 << false << QList<QKeyCombination>{down, down, down, right, right} << 0
        << QList<PictureInput>{} << on(9);
    // The cursor shows on 5, goes to 6 and then 9, where Enter moves the chip and 9 becomes the
    // gap. Two Ups then lead from there to 6 and 3.
    QTest::newRow("Enter moves the chip under the cursor; the cursor stays on the new gap")
        << BuiltIn << 2 << 5 << false << QList<QKeyCombination>{down, right, down, enter, up, up}
        << 0 << QList<PictureInput>{move(9)} << on(3);
    QTest::newRow("Space on the gap does nothing")
        << BuiltIn << 2 << 5 << false << QList<QKeyCombination>{space, space} << 0
        << QList<PictureInput>{} << on(5);
    QTest::newRow("level 1: the far corner")
        << BuiltIn << 2 << 1 << false
        << QList<QKeyCombination>{down, down, down, right, right, enter} << 0
        << QList<PictureInput>{move(9)} << on(9);
    // The cursor shows on 1 and goes to 2 and 3. Enter there is used but makes no press, as 3 is
    // two columns from the gap; Left goes back to 2, which may move.
    QTest::newRow("level 2: two away is refused, a neighbour moves")
        << BuiltIn << 2 << 1 << true
        << QList<QKeyCombination>{right, right, right, enter, left, enter} << 0
        << QList<PictureInput>{move(2)} << on(2);
    QTest::newRow("level 2: diagonals move")
        << BuiltIn << 2 << 5 << true << QList<QKeyCombination>{up, up, left, space} << 0
        << QList<PictureInput>{move(1)} << on(1);
    // The pad's Enter is a key code of its own, Key_Enter, unlike the main Key_Return, and the
    // pad's keys carry KeypadModifier, which must not count as a modifier such as Shift.
    QTest::newRow("the number pad's keys are the same keys")
        << BuiltIn << 2 << 5 << false
        << QList<QKeyCombination>{pad | Qt::Key_Up, pad | Qt::Key_Up, pad | Qt::Key_Enter} << 0
        << QList<PictureInput>{move(2)} << on(2);
    // The plain Right shows the cursor on 5; the four keys with modifiers must then leave it
    // there.
    QTest::newRow("keys with Shift or Ctrl are not the game's")
        << BuiltIn << 2 << 5 << false
        << QList<QKeyCombination>{right, shift | right, ctrl | right, ctrl | enter, shift | space}
        << 4 << QList<PictureInput>{} << on(5);
    QTest::newRow("other keys are not the game's")
        << BuiltIn << 2 << 5 << false
        << QList<QKeyCombination>{Qt::Key_A, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Home} << 4
        << QList<PictureInput>{} << ChipCursor{.Shown = false, .Location = 1};
}

void TestPictureInput::keys() {
    QFETCH(QSize, size);
    QFETCH(int, state);
    QFETCH(int, gap);
    QFETCH(bool, level2);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(int, unused);
    QFETCH(QList<PictureInput>, presses);
    QFETCH(ChipCursor, cursor);
    Fixture f(size, state, gap);
    // The mess keeps every chip at home with the gap chip 1: draws of 0, 1, 2, ...
    int draw = 0;
    // The counter is captured by reference so that it runs on from one draw to the next. The range
    // asked for is ignored; after 8 the draws start again at 0.
    const RandomSource inOrder = [&draw](std::int32_t) { return draw++ % 9; };
    int notTaken = 0;
    QList<PictureInput> made;
    f.board.Level2 = level2;
    ChipCursor shown;
    for (QKeyCombination k : keys) {
        const ChipKey read =
            ReadKey(f.board, shown, f.picture.size(), k.key(), k.keyboardModifiers());
        // A key that is not used must carry no input, and its cursor is not taken over, so such a
        // key can neither show nor move the cursor.
        if (!read.used) {
            ++notTaken;
            QCOMPARE(read.input, PictureInput{});
            continue;
        }
        // Kept before the check for an input, since arrows and the first key in play change only
        // the cursor.
        shown = read.cursor;
        if (read.input.kind == PictureInput::None) continue;
        made.append(read.input);
        // The board changes before the next key is read. A TooSmall input comes this way too, with
        // its press left at the default.
        f.board.Apply(read.input.press, inOrder);
    }
    QCOMPARE(notTaken, unused);
    QCOMPARE(made, presses);
    QCOMPARE(shown, cursor);
}

// A core application is enough: the tests pass sizes, buttons and key codes, and QImage needs no
// GUI application.
QTEST_GUILESS_MAIN(TestPictureInput)
#include "tst_pictureinput.moc"
