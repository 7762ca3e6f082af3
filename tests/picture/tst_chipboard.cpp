#include "chipsupport.h"
#include "picture/chipboard.h"
#include "picture/pictureinput.h"
#include "scripteddraws.h"

#include <QtTest>

using platform::Rect;
using platform::TRect;

namespace {

// Every pixel different from its neighbours and every chip different from
// every other, so that a misplaced pixel shows.
QImage NoisePicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, (x * 31 + y * 17 + (x >> 8) * 97) & 255));
    return image;
}

QImage Chip(const QImage& picture, const TRect& r) {
    return picture.copy(r.Left, r.Top, r.Width(), r.Height());
}

// A left press at (x, y), read and made as the window makes it; a mess
// draws from the process-wide generator as it stands.
PressResult Press(ChipBoard& board, QImage& picture, int x, int y, bool level2 = false) {
    board.Level2 = level2;
    const PictureInput input = ReadPress(board, picture.size(), Qt::LeftButton, x, y);
    return board.Apply(picture, input.press, platform::Random).Result;
}
PressResult PressLocation(ChipBoard& board, QImage& picture, int L, bool level2 = false) {
    const QPoint p = Centre(board, L);
    return Press(board, picture, p.x(), p.y(), level2);
}

// A board laid over a picture with every chip at home.
ChipBoard Board(const QImage& picture, int cols, int rows) {
    ChipBoard board;
    board.GridCols = cols;
    board.GridRows = rows;
    board.SetupBoard(picture);
    return board;
}

// Puts the board in play with every chip at home and the gap at gapChip.
void OpenGapAtHome(ChipBoard& board, QImage& picture, int gapChip) {
    const int n = board.Count();
    for (int k = 1; k <= n; ++k)
        board.Chips[k].Target = k;
    board.GapChip = gapChip;
    board.PlayState = 1;
    QCOMPARE(board.Apply(picture, {ChipPress::OpenGap}, platform::Random).Result,
             PressResult::GapOpened);
}

} // namespace

class TestChipBoard : public QObject {
    Q_OBJECT
private slots:
    void chipRects_data();
    void chipRects();
    void identityArrangementChangesNothing();
    void swapOfTwoLocations();
    void randomArrangementDrawsAgainForTakenTargets();
    void randomArrangementFromTheGenerator_data();
    void randomArrangementFromTheGenerator();
    void appliedArrangementPutsEachChipAtItsTarget();
    void stripsBesideTheGridNeverMove();
    void staleEntriesOfALargerGridAreNotRead();
    void gapIsHatchedOverTheChipImage();
    void pressesThatDoNotFitThePlayStateChangeNothing();
    void level1MovesTheFarCorner();
    void shortGames_data();
    void shortGames();
    void putBackInEachState_data();
    void putBackInEachState();
    void tinyOrUnsetBoardNeverIndexesOutside();
    void chipSizeDrag_data();
    void chipSizeDrag();
    void undoAndRedo_data();
    void undoAndRedo();
    void undoToTheStartBringsBackTheCaption();
    void undoAndRedoOutsidePlayDoNothing_data();
    void undoAndRedoOutsidePlayDoNothing();
    void everyStartBeginsANewHistory_data();
    void everyStartBeginsANewHistory();
};

void TestChipBoard::chipRects_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("location");
    QTest::addColumn<TRect>("rect");
    QTest::addColumn<QSize>("chip");
    QTest::newRow("built-in, chip 5")
        << QSize(120, 84) << 3 << 3 << 5 << Rect(40, 28, 80, 56) << QSize(40, 28);
    QTest::newRow("built-in, chip 9")
        << QSize(120, 84) << 3 << 3 << 9 << Rect(80, 56, 120, 84) << QSize(40, 28);
    QTest::newRow("circles, chip 16")
        << QSize(200, 200) << 4 << 4 << 16 << Rect(150, 150, 200, 200) << QSize(50, 50);
    QTest::newRow("641 wide, last column")
        << QSize(641, 479) << 3 << 3 << 9 << Rect(426, 318, 639, 477) << QSize(213, 159);
    QTest::newRow("5 by 7, chip 35")
        << QSize(300, 200) << 5 << 7 << 35 << Rect(240, 168, 300, 196) << QSize(60, 28);
}

void TestChipBoard::chipRects() {
    QFETCH(QSize, picture);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, location);
    QFETCH(TRect, rect);
    QFETCH(QSize, chip);
    ChipBoard board;
    board.GridCols = cols;
    board.GridRows = rows;
    board.PlayState = 5;
    board.Cursor = {.Shown = true, .Location = 7};
    const QImage image = NoisePicture(picture.width(), picture.height());
    board.SetupBoard(image);
    QCOMPARE(board.ChipWidth, chip.width());
    QCOMPARE(board.ChipHeight, chip.height());
    QCOMPARE(board.ChipRects[location], rect);
    QCOMPARE(board.ChipRects[1], Rect(0, 0, chip.width(), chip.height()));
    QCOMPARE(board.ChipBuffer.size(), chip);
    QCOMPARE(board.PlayState, 0);
    QVERIFY(!board.Cursor.Shown);
    QVERIFY(board.IsSolved());
}

void TestChipBoard::identityArrangementChangesNothing() {
    QImage picture = NoisePicture(203, 101);
    const QImage before = picture;
    ChipBoard board = Board(picture, 4, 4);
    for (int k = 1; k <= 16; ++k)
        board.Chips[k].Target = k;
    board.ApplyArrangement(picture);
    QCOMPARE(picture, before);
}

// Targets 2, 1, 3, 4, ... swap the images of locations 1 and 2 and nothing else.
void TestChipBoard::swapOfTwoLocations() {
    QImage picture = NoisePicture(120, 84);
    const QImage before = picture;
    ChipBoard board = Board(picture, 3, 3);
    for (int k = 1; k <= 9; ++k)
        board.Chips[k].Target = k;
    board.Chips[1].Target = 2;
    board.Chips[2].Target = 1;
    board.ApplyArrangement(picture);

    QCOMPARE(Chip(picture, Rect(0, 0, 40, 28)), Chip(before, Rect(40, 0, 80, 28)));
    QCOMPARE(Chip(picture, Rect(40, 0, 80, 28)), Chip(before, Rect(0, 0, 40, 28)));
    QCOMPARE(Chip(picture, Rect(80, 0, 120, 84)), Chip(before, Rect(80, 0, 120, 84)));
    QCOMPARE(Chip(picture, Rect(0, 28, 80, 84)), Chip(before, Rect(0, 28, 80, 84)));
    QCOMPARE(board.Chips[1].Location, 2);
    QCOMPARE(board.Chips[2].Location, 1);
    QCOMPARE(board.ChipAt(1), 2);
    QCOMPARE(board.ChipAt(2), 1);
    for (int k = 3; k <= 9; ++k)
        QCOMPARE(board.Chips[k].Location, k);
    QVERIFY(!board.IsSolved());
}

// Every draw is the board's to ask for: a target already taken is drawn
// again, the gap chip is one more draw, and nothing else is drawn.
void TestChipBoard::randomArrangementDrawsAgainForTakenTargets() {
    ChipBoard board = Board(NoisePicture(120, 84), 3, 3);
    // Chip 2 draws 3 (taken by chip 1), chip 3 draws 1 (taken by chip 2)
    // and chip 6 draws 3 again before each gets a free one.
    ScriptedDraws random({2, 2, 0, 0, 1, 8, 7, 2, 6, 5, 4, 3, 4});
    board.RandomArrangement(random.Source());
    QCOMPARE(random.next, 13);
    QCOMPARE(random.ranges, QList<int>(13, 9));
    const int targets[] = {3, 1, 2, 9, 8, 7, 6, 5, 4};
    for (int k = 1; k <= 9; ++k) {
        QCOMPARE(board.Chips[k].Target, targets[k - 1]);
        QCOMPARE(board.Chips[k].Location, k); // choosing moves nothing
    }
    QCOMPARE(board.GapChip, 5);
}

void TestChipBoard::randomArrangementFromTheGenerator_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<int>>("targets");
    QTest::addColumn<int>("gap");
    // Worked out from seed := seed * 134775813 + 1, draw := (seed * n) >> 32,
    // drawing again whenever the target is taken; at seed 0 the first two
    // draws are both 0 (seeds 1 and 134775814, times 9, stay below 2^32).
    QTest::newRow("3 by 3 at midnight")
        << 3 << 3 << 0u << QList<int>{1, 8, 2, 3, 7, 4, 5, 9, 6} << 1;
    QTest::newRow("4 by 4 at noon")
        << 4 << 4 << 43200000u << QList<int>{7, 13, 5, 12, 9, 3, 1, 16, 10, 4, 6, 11, 14, 15, 2, 8}
        << 15;
    QTest::newRow("5 by 7 before midnight")
        << 5 << 7 << 86399999u
        << QList<int>{26, 35, 12, 9,  6,  3, 30, 34, 23, 11, 29, 27, 25, 14, 15, 20, 1, 10,
                      5,  33, 2,  24, 19, 4, 18, 8,  16, 13, 28, 21, 7,  17, 31, 22, 32}
        << 6;
}

void TestChipBoard::randomArrangementFromTheGenerator() {
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(quint32, seed);
    QFETCH(QList<int>, targets);
    QFETCH(int, gap);
    ChipBoard board = Board(NoisePicture(cols * 20, rows * 20), cols, rows);
    platform::RandSeed = seed;
    board.RandomArrangement(platform::Random);
    for (int k = 1; k <= cols * rows; ++k)
        QCOMPARE(board.Chips[k].Target, targets[k - 1]);
    QCOMPARE(board.GapChip, gap);
}

void TestChipBoard::appliedArrangementPutsEachChipAtItsTarget() {
    QImage picture = NoisePicture(400, 300);
    const QImage before = picture;
    ChipBoard board = Board(picture, 10, 10);
    platform::RandSeed = 5550123u;
    board.RandomArrangement(platform::Random);
    // 100 distinct targets from 1 to 100, and a gap chip among them.
    QList<bool> seen(101, false);
    for (int k = 1; k <= 100; ++k) {
        const int t = board.Chips[k].Target;
        QVERIFY(t >= 1 && t <= 100 && !seen[t]);
        seen[t] = true;
    }
    QVERIFY(board.GapChip >= 1 && board.GapChip <= 100);
    board.ApplyArrangement(picture);
    for (int k = 1; k <= 100; ++k) {
        const int t = board.Chips[k].Target;
        QCOMPARE(board.Chips[k].Location, t);
        QCOMPARE(board.ChipAt(t), k);
        QCOMPARE(Chip(picture, board.ChipRects[t]), Chip(before, board.ChipRects[k]));
    }
}

// 641 by 203 at 3 by 3: two columns at the right and two rows at the bottom
// belong to no chip.
void TestChipBoard::stripsBesideTheGridNeverMove() {
    QImage picture = NoisePicture(641, 203);
    const QImage before = picture;
    ChipBoard board = Board(picture, 3, 3);
    QCOMPARE(board.ChipWidth, 213);
    QCOMPARE(board.ChipHeight, 67);
    platform::RandSeed = 777u;
    QCOMPARE(Press(board, picture, 10, 10), PressResult::Messed);
    QCOMPARE(Press(board, picture, 10, 10), PressResult::GapOpened);
    for (int L = 1; L <= 9; ++L)
        PressLocation(board, picture, L);
    // Presses in the strips are no moves.
    const int score = board.Score();
    QCOMPARE(Press(board, picture, 640, 10), PressResult::Ignored);
    QCOMPARE(Press(board, picture, 639, 202), PressResult::Ignored);
    QCOMPARE(Press(board, picture, 10, 201), PressResult::Ignored);
    QCOMPARE(board.Score(), score);
    board.PutBack(picture);
    QCOMPARE(Chip(picture, Rect(639, 0, 641, 203)), Chip(before, Rect(639, 0, 641, 203)));
    QCOMPARE(Chip(picture, Rect(0, 201, 641, 203)), Chip(before, Rect(0, 201, 641, 203)));
    QCOMPARE(picture, before);
}

void TestChipBoard::staleEntriesOfALargerGridAreNotRead() {
    QImage large = NoisePicture(300, 300);
    ChipBoard board = Board(large, 10, 10);
    platform::RandSeed = 31337u;
    board.RandomArrangement(platform::Random);
    board.ApplyArrangement(large);

    board.GridCols = board.GridRows = 3;
    QImage small = NoisePicture(120, 90);
    const QImage whole = small;
    board.SetupBoard(small);
    // Entries 10 to 100 hold what the larger game left; make it loud.
    for (int k = 10; k <= 100; ++k)
        board.Chips[k] = {2, 1};
    QVERIFY(board.IsSolved());
    board.RandomArrangement(platform::Random);
    board.ApplyArrangement(small);
    for (int k = 1; k <= 9; ++k) {
        QVERIFY(board.Chips[k].Target >= 1 && board.Chips[k].Target <= 9);
        QCOMPARE(board.Chips[k].Location, board.Chips[k].Target);
    }
    board.PlayState = 1;
    QVERIFY(board.PutBack(small));
    QCOMPARE(small, whole);
}

void TestChipBoard::gapIsHatchedOverTheChipImage() {
    QImage picture = NoisePicture(120, 84);
    ChipBoard board = Board(picture, 3, 3);
    platform::RandSeed = 4242u;
    QCOMPARE(Press(board, picture, 5, 5), PressResult::Messed);
    QCOMPARE(board.PlayState, 1);
    const QImage messed = picture;
    const int G = board.Chips[board.GapChip].Location;
    // The second press opens the gap wherever it lands.
    const QPoint far = Centre(board, G == 9 ? 1 : 9);
    QCOMPARE(Press(board, picture, far.x(), far.y()), PressResult::GapOpened);
    QCOMPARE(board.PlayState, 2);
    const TRect r = board.ChipRects[G];
    QCOMPARE(board.ChipBuffer, Chip(messed, r));
    int hatch = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const bool inGap = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
            if (inGap && platform::IsHatchPixel(x, y)) {
                QCOMPARE(picture.pixel(x, y), qRgb(0, 0, 0));
                ++hatch;
            } else {
                QCOMPARE(picture.pixel(x, y), messed.pixel(x, y));
            }
        }
    QVERIFY(hatch > 0);
}

// Presses the window reads from a stale board (a key and a click in one
// event loop turn) must not act twice or out of turn.
void TestChipBoard::pressesThatDoNotFitThePlayStateChangeNothing() {
    QImage picture = NoisePicture(120, 84);
    ChipBoard board = Board(picture, 3, 3);
    const QImage whole = picture;
    for (const ChipPress& press : {ChipPress{ChipPress::OpenGap}, ChipPress{ChipPress::Move, 2},
                                   ChipPress{ChipPress::Nothing}})
        QCOMPARE(board.Apply(picture, press, platform::Random).Result, PressResult::Ignored);
    // In the chip-size mode a left press sizes the chips: no move is made.
    board.ChipSizeMode = true;
    QCOMPARE(board.Apply(picture, {ChipPress::Mess}, platform::Random).Result,
             PressResult::Ignored);
    board.ChipSizeMode = false;
    QCOMPARE(board.PlayState, 0);
    QCOMPARE(picture, whole);

    OpenGapAtHome(board, picture, 5);
    const QImage playing = picture;
    for (const ChipPress& press :
         {ChipPress{ChipPress::Mess}, ChipPress{ChipPress::OpenGap}, ChipPress{ChipPress::Move, 5},
          ChipPress{ChipPress::Move, 0}, ChipPress{ChipPress::Move, 10}})
        QCOMPARE(board.Apply(picture, press, platform::Random).Result, PressResult::Ignored);
    QCOMPARE(board.PlayState, 2);
    QCOMPARE(picture, playing);
}

void TestChipBoard::level1MovesTheFarCorner() {
    QImage picture = NoisePicture(200, 200);
    const QImage whole = picture;
    ChipBoard board = Board(picture, 4, 4);
    OpenGapAtHome(board, picture, 1);
    const QImage chip16 = Chip(whole, Rect(150, 150, 200, 200));
    // Only the two chips of the move changed, and the score with them.
    QCOMPARE(
        board.Apply(picture, {ChipPress::Move, 16}, platform::Random),
        (ChipChange{
            .Result = PressResult::Moved, .Chips = {1, 16}, .ScoreChanged = true, .Score = 1}));
    QCOMPARE(board.LastScore, 1);
    QCOMPARE(Chip(picture, Rect(0, 0, 50, 50)), chip16);
    QCOMPARE(board.Chips[16].Location, 1);
    QCOMPARE(board.Chips[1].Location, 16);
    // and back: the picture is whole, the gap chip's image returns.
    QCOMPARE(
        board.Apply(picture, {ChipPress::Move, 1}, platform::Random),
        (ChipChange{
            .Result = PressResult::Solved, .Chips = {16, 1}, .ScoreChanged = true, .Score = 2}));
    QCOMPARE(board.LastScore, 2);
    QCOMPARE(board.PlayState, 0);
    QCOMPARE(picture, whole);
}

// Arrangements chosen by hand: (gap chip, swapped pair or none, level) and
// the score the shortest game reaches.
void TestChipBoard::shortGames_data() {
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("other");
    QTest::addColumn<bool>("level2");
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<int>("score");
    // Gap chip 1 swapped with another: the gap opens at the other's home,
    // and one move of the other chip home finishes.
    QTest::newRow("swap, level 1") << 1 << 2 << false << QList<int>{1} << 1;
    QTest::newRow("swap with neighbour, level 2") << 1 << 2 << true << QList<int>{1} << 1;
    // Not neighbours at level 2: the single move is refused.
    QTest::newRow("swap far, level 2 refuses") << 1 << 9 << true << QList<int>{1} << -1;
    QTest::newRow("swap far, level 1") << 1 << 9 << false << QList<int>{1} << 1;
    QTest::newRow("identity takes two") << 5 << 0 << false << QList<int>{1, 5} << 2;
}

void TestChipBoard::shortGames() {
    QFETCH(int, gap);
    QFETCH(int, other);
    QFETCH(bool, level2);
    QFETCH(QList<int>, presses);
    QFETCH(int, score);
    QImage picture = NoisePicture(150, 90);
    const QImage whole = picture;
    ChipBoard board = Board(picture, 3, 3);
    for (int k = 1; k <= 9; ++k)
        board.Chips[k].Target = k;
    if (other) {
        board.Chips[gap].Target = other;
        board.Chips[other].Target = gap;
    }
    board.ApplyArrangement(picture);
    board.GapChip = gap;
    board.PlayState = 1;
    QCOMPARE(Press(board, picture, 0, 0, level2), PressResult::GapOpened);
    board.Cursor = {.Shown = true, .Location = 1};
    PressResult last = PressResult::Ignored;
    for (int L : presses)
        last = PressLocation(board, picture, L, level2);
    if (score < 0) {
        QCOMPARE(last, PressResult::Ignored);
        QCOMPARE(board.PlayState, 2);
        return;
    }
    QCOMPARE(last, PressResult::Solved);
    QCOMPARE(board.LastScore, score);
    QCOMPARE(board.PlayState, 0);
    QVERIFY(!board.Cursor.Shown); // no gap, nothing for it to be on
    QCOMPARE(picture, whole);
}

void TestChipBoard::putBackInEachState_data() {
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("changes");
    QTest::newRow("idle") << 0 << false;
    QTest::newRow("messed") << 1 << true;
    QTest::newRow("gap out") << 2 << true;
    QTest::newRow("after moves") << 6 << true;
}

void TestChipBoard::putBackInEachState() {
    QFETCH(int, presses);
    QFETCH(bool, changes);
    QImage picture = NoisePicture(200, 160);
    const QImage whole = picture;
    ChipBoard board = Board(picture, 4, 4);
    platform::RandSeed = 86123u;
    for (int i = 0; i < presses; ++i) {
        // Press a chip other than the gap.
        const int G = board.GapLocation();
        PressLocation(board, picture, G == 6 ? 11 : 6);
    }
    if (board.Playing()) board.Cursor = {.Shown = true, .Location = 3};
    QCOMPARE(board.PutBack(picture), changes);
    QCOMPARE(board.PlayState, 0);
    QVERIFY(!board.Cursor.Shown);
    QVERIFY(board.IsSolved());
    QCOMPARE(picture, whole);
    if (changes)
        for (int k = 1; k <= 16; ++k)
            QCOMPARE(board.Chips[k].Target, k);
}

void TestChipBoard::tinyOrUnsetBoardNeverIndexesOutside() {
    ChipBoard unset;
    QImage picture = NoisePicture(150, 150);
    QCOMPARE(unset.Count(), 0);
    QCOMPARE(Press(unset, picture, 1, 1), PressResult::Ignored);
    QCOMPARE(unset.Apply(picture, {ChipPress::Mess}, platform::Random).Result,
             PressResult::Ignored);
    QVERIFY(!unset.PutBack(picture));

    // A board laid over an empty picture has no chips to press.
    ChipBoard board;
    board.GridCols = board.GridRows = 3;
    board.SetupBoard(QImage());
    QCOMPARE(board.ChipWidth, 0);
    QImage empty;
    QCOMPARE(Press(board, empty, 0, 0), PressResult::Ignored);
    QCOMPARE(board.LocationAt(5, 5), 0);
    QCOMPARE(board.LocationAt(-1, 0), 0);
}

// The chip-size rule: positions of one drag after its start, the changes the
// last of them makes, and where the anchors are then.
void TestChipBoard::chipSizeDrag_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QList<QPoint>>("positions");
    QTest::addColumn<QList<GridChange>>("changes");
    QTest::addColumn<QPoint>("anchor");
    const bool cols = false, rows = true;
    // The built-in picture at 3 by 3: chips of 40 by 28, thresholds 13 and 9.
    const QSize builtIn(120, 84);
    QTest::newRow("the first position is the anchor")
        << builtIn << 3 << QList<QPoint>{{50, 40}} << QList<GridChange>{} << QPoint(50, 40);
    QTest::newRow("13 right is not enough") << builtIn << 3 << QList<QPoint>{{50, 40}, {63, 49}}
                                            << QList<GridChange>{} << QPoint(50, 40);
    // Fewer than 3 cannot be, but the change is made all the same.
    QTest::newRow("14 right holds at 3") << builtIn << 3 << QList<QPoint>{{50, 40}, {64, 40}}
                                         << QList<GridChange>{{cols, 3}} << QPoint(64, 40);
    QTest::newRow("14 left makes 4 columns") << builtIn << 3 << QList<QPoint>{{50, 40}, {36, 40}}
                                             << QList<GridChange>{{cols, 4}} << QPoint(36, 40);
    QTest::newRow("10 up makes 4 rows") << builtIn << 3 << QList<QPoint>{{50, 40}, {50, 30}}
                                        << QList<GridChange>{{rows, 4}} << QPoint(50, 30);
    // The circles at 4 by 4: chips of 50, threshold 16.
    QTest::newRow("diagonally: columns first")
        << QSize(200, 200) << 4 << QList<QPoint>{{100, 100}, {83, 117}}
        << QList<GridChange>{{cols, 5}, {rows, 3}} << QPoint(83, 117);
    QTest::newRow("10 columns hold at 10")
        << QSize(600, 400) << 10 << QList<QPoint>{{300, 200}, {279, 200}}
        << QList<GridChange>{{cols, 10}} << QPoint(279, 200);
    // An anchor at the very corner reads as none: the next position anchors.
    QTest::newRow("an anchor at 0, 0 is no anchor")
        << builtIn << 3 << QList<QPoint>{{0, 0}, {30, 20}} << QList<GridChange>{} << QPoint(30, 20);
}

void TestChipBoard::chipSizeDrag() {
    QFETCH(QSize, picture);
    QFETCH(int, grid);
    QFETCH(QList<QPoint>, positions);
    QFETCH(QList<GridChange>, changes);
    QFETCH(QPoint, anchor);
    ChipBoard board = Board(NoisePicture(picture.width(), picture.height()), grid, grid);
    board.DragAnchorX = 7;
    board.DragAnchorY = 9;
    board.StartChipSizeDrag();
    QList<GridChange> last;
    for (QPoint p : positions)
        last = board.ChipSizeDragOver(p.x(), p.y());
    QCOMPARE(last, changes);
    QCOMPARE(QPoint(board.DragAnchorX, board.DragAnchorY), anchor);
    // Reading changes nothing until each change is made.
    QCOMPARE(board.GridCols, grid);
    QCOMPARE(board.GridRows, grid);
    for (const GridChange& change : changes) {
        board.ChangeGrid(change);
        QCOMPARE(change.Rows ? board.GridRows : board.GridCols, change.Count);
    }
}

namespace {

// A 3x3 game in play on a noise picture: chips 2 and 3 swapped, the gap
// chip 5 out at its home. Chip at each location: 1 3 2 / 4 G 6 / 7 8 9.
ChipBoard SwappedGame(QImage& picture) {
    picture = NoisePicture(150, 90);
    ChipBoard board = Board(picture, 3, 3);
    for (int k = 1; k <= 9; ++k)
        board.Chips[k].Target = k;
    board.Chips[2].Target = 3;
    board.Chips[3].Target = 2;
    board.ApplyArrangement(picture);
    board.GapChip = 5;
    board.PlayState = 1;
    board.Apply(picture, {ChipPress::OpenGap}, platform::Random);
    return board;
}

QList<int> ChipsAt(const ChipBoard& board) {
    QList<int> at;
    for (int L = 1; L <= board.Count(); ++L)
        at << board.ChipAt(L);
    return at;
}

// Whether the two pictures differ only inside the rectangles of the locations.
bool DiffersOnlyIn(const QImage& a, const QImage& b, const ChipBoard& board,
                   std::array<int, 2> locations) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            bool inside = false;
            for (int L : locations) {
                if (L < 1) continue;
                const TRect& r = board.ChipRects[L];
                inside = inside || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
            }
            if (!inside) return false;
        }
    return true;
}

} // namespace

// Moves made at level 1 from the swapped game, then undos and redos (one
// beyond what there is of either does nothing). The board must be that of
// the step named, chip for chip, pixel for pixel (the gap's hatch over the
// same image) and with its score; the level may have changed on the way.
void TestChipBoard::undoAndRedo_data() {
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<bool>("switchLevel");
    QTest::addColumn<int>("undos");
    QTest::addColumn<int>("redos");
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("chipAt");
    // Chip 1 into the gap, chip 9 across the board into its place, chip 3
    // into chip 9's: 5 3 2 / 4 1 6 / 7 8 9, then 9 3 2 / 4 1 6 / 7 8 5,
    // then 9 5 2 / 4 1 6 / 7 8 3.
    const QList<int> across{1, 9, 2};
    // Chip 1 out of its place and straight back, then chip 2 into the gap:
    // the gap shows chip 1's image again after the second is taken back.
    const QList<int> back{1, 5, 3};
    const QList<int> start{1, 3, 2, 4, 5, 6, 7, 8, 9};
    QTest::newRow("one back") << across << false << 1 << 0 << 2
                              << QList<int>{9, 3, 2, 4, 1, 6, 7, 8, 5};
    QTest::newRow("all back") << across << false << 3 << 0 << 0 << start;
    QTest::newRow("one more back than made") << across << false << 4 << 0 << 0 << start;
    QTest::newRow("two back, one again")
        << across << false << 2 << 1 << 2 << QList<int>{9, 3, 2, 4, 1, 6, 7, 8, 5};
    QTest::newRow("all back, all again")
        << across << false << 3 << 3 << 3 << QList<int>{9, 5, 2, 4, 1, 6, 7, 8, 3};
    QTest::newRow("one more again than taken back")
        << across << false << 1 << 2 << 3 << QList<int>{9, 5, 2, 4, 1, 6, 7, 8, 3};
    QTest::newRow("nothing taken back, nothing again")
        << across << false << 0 << 1 << 3 << QList<int>{9, 5, 2, 4, 1, 6, 7, 8, 3};
    // Chip 9's jump is no level-2 move; it is taken back and made again
    // all the same, as the game had it.
    QTest::newRow("level 2 now, all back") << across << true << 3 << 0 << 0 << start;
    QTest::newRow("level 2 now, back and again")
        << across << true << 3 << 2 << 2 << QList<int>{9, 3, 2, 4, 1, 6, 7, 8, 5};
    QTest::newRow("back and forth, two back")
        << back << false << 2 << 0 << 1 << QList<int>{5, 3, 2, 4, 1, 6, 7, 8, 9};
    QTest::newRow("back and forth, all back, two again") << back << false << 3 << 2 << 2 << start;
}

void TestChipBoard::undoAndRedo() {
    QFETCH(QList<int>, moves);
    QFETCH(bool, switchLevel);
    QFETCH(int, undos);
    QFETCH(int, redos);
    QFETCH(int, step);
    QFETCH(QList<int>, chipAt);
    QImage picture;
    ChipBoard board = SwappedGame(picture);
    QList<QImage> pictures{picture};
    for (int L : moves) {
        QCOMPARE(board.Apply(picture, {ChipPress::Move, L}, platform::Random).Result,
                 PressResult::Moved);
        pictures << picture;
    }
    board.Level2 = switchLevel;
    const auto take = [&](ChipPress::Kind kind, int times, PressResult made) {
        for (int i = 0; i < times; ++i) {
            const QImage before = picture;
            const int scoreBefore = board.Score();
            const ChipChange change = board.Apply(picture, {kind}, platform::Random);
            if (change.Result == PressResult::Ignored) {
                QCOMPARE(picture, before);
                QCOMPARE(board.Score(), scoreBefore);
                continue;
            }
            QCOMPARE(change.Result, made);
            QVERIFY(change.ScoreChanged);
            QCOMPARE(board.Score(), scoreBefore + (kind == ChipPress::Undo ? -1 : 1));
            // Only the two chips of the move need repainting.
            QVERIFY(DiffersOnlyIn(before, picture, board, change.Chips));
        }
    };
    take(ChipPress::Undo, undos, PressResult::Undone);
    take(ChipPress::Redo, redos, PressResult::Redone);
    QCOMPARE(ChipsAt(board), chipAt);
    QCOMPARE(board.Score(), step);
    QCOMPARE(board.PlayState, step + 2);
    QCOMPARE(picture, pictures[step]);
    // The game goes on from there: a new move drops what could be made again.
    const int G = board.GapLocation();
    QCOMPARE(board.Apply(picture, {ChipPress::Move, G == 7 ? 8 : 7}, platform::Random).Result,
             PressResult::Moved);
    QCOMPARE(board.Score(), step + 1);
    QCOMPARE(board.Apply(picture, {ChipPress::Redo}, platform::Random).Result,
             PressResult::Ignored);
}

// The caption shows the picture's name until the first move of a game; a
// game begun after another ended shows the last one's score until then.
// Taking the first move back shows what was there before it.
void TestChipBoard::undoToTheStartBringsBackTheCaption() {
    QImage picture;
    ChipBoard board = SwappedGame(picture);
    QCOMPARE(board.Apply(picture, {ChipPress::Move, 1}, platform::Random).Score, 1);
    QCOMPARE(board.Apply(picture, {ChipPress::Move, 5}, platform::Random).Score, 2);
    QCOMPARE(
        board.Apply(picture, {ChipPress::Undo}, platform::Random),
        (ChipChange{
            .Result = PressResult::Undone, .Chips = {5, 1}, .ScoreChanged = true, .Score = 1}));
    QCOMPARE(board.Apply(picture, {ChipPress::Undo}, platform::Random),
             (ChipChange{.Result = PressResult::Undone,
                         .Chips = {1, 5},
                         .ScoreChanged = true,
                         .Score = 0,
                         .NoScore = true}));
    QCOMPARE(board.LastScore, 0);

    // Chips 2 and 3 home, and the gap chip into its place: three moves.
    for (int L : {2, 3, 5})
        board.Apply(picture, {ChipPress::Move, L}, platform::Random);
    QVERIFY(!board.Playing());
    QCOMPARE(board.LastScore, 3);
    board.Apply(picture, {ChipPress::Mess}, platform::Random);
    board.Apply(picture, {ChipPress::OpenGap}, platform::Random);
    const int G = board.GapLocation();
    board.Apply(picture, {ChipPress::Move, G == 1 ? 2 : 1}, platform::Random);
    const ChipChange back = board.Apply(picture, {ChipPress::Undo}, platform::Random);
    QCOMPARE(back.Result, PressResult::Undone);
    QVERIFY(back.ScoreChanged);
    QCOMPARE(back.Score, 3);
    QVERIFY(!back.NoScore);
}

// Undo and redo change nothing before play, after the game is over, in the
// chip-size mode or with nothing to take back.
void TestChipBoard::undoAndRedoOutsidePlayDoNothing_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("idle") << "idle";
    QTest::newRow("messed") << "messed";
    QTest::newRow("gap out, no move yet") << "gap";
    QTest::newRow("game over") << "over";
    QTest::newRow("chip-size mode") << "size";
}

void TestChipBoard::undoAndRedoOutsidePlayDoNothing() {
    QFETCH(QString, state);
    QImage picture = NoisePicture(150, 90);
    ChipBoard board = Board(picture, 3, 3);
    platform::RandSeed = 777u;
    if (state != "idle") QCOMPARE(PressLocation(board, picture, 1), PressResult::Messed);
    if (state == "gap" || state == "size") {
        QCOMPARE(PressLocation(board, picture, 1), PressResult::GapOpened);
    }
    if (state == "size") {
        const int G = board.GapLocation();
        QCOMPARE(PressLocation(board, picture, G == 1 ? 2 : 1), PressResult::Moved);
        board.ChipSizeMode = true;
    }
    if (state == "over") {
        picture = NoisePicture(150, 90);
        board = SwappedGame(picture);
        for (int L : {2, 3, 5})
            board.Apply(picture, {ChipPress::Move, L}, platform::Random);
        QCOMPARE(board.LastScore, 3);
        QVERIFY(!board.Playing());
    }
    const QImage before = picture;
    const QList<int> chips = ChipsAt(board);
    const int playState = board.PlayState;
    for (ChipPress::Kind kind : {ChipPress::Undo, ChipPress::Redo, ChipPress::Undo})
        QCOMPARE(board.Apply(picture, {kind}, platform::Random), ChipChange{});
    QCOMPARE(picture, before);
    QCOMPARE(ChipsAt(board), chips);
    QCOMPARE(board.PlayState, playState);
}

// What starts afresh leaves nothing to take back or make again, also when
// play begins anew on the same grid.
void TestChipBoard::everyStartBeginsANewHistory_data() {
    QTest::addColumn<QString>("start");
    QTest::newRow("New Game") << "new game";
    QTest::newRow("a new picture or grid") << "setup";
}

void TestChipBoard::everyStartBeginsANewHistory() {
    QFETCH(QString, start);
    QImage picture;
    ChipBoard board = SwappedGame(picture);
    for (int L : {1, 9, 2})
        board.Apply(picture, {ChipPress::Move, L}, platform::Random);
    board.Apply(picture, {ChipPress::Undo}, platform::Random);
    QVERIFY(board.Moves.CanUndo() && board.Moves.CanRedo());
    if (start == "new game")
        QVERIFY(board.PutBack(picture));
    else
        board.SetupBoard(picture);
    QVERIFY(!board.Moves.CanUndo() && !board.Moves.CanRedo());
    platform::RandSeed = 31337u;
    QCOMPARE(board.Apply(picture, {ChipPress::Mess}, platform::Random).Result, PressResult::Messed);
    QCOMPARE(board.Apply(picture, {ChipPress::OpenGap}, platform::Random).Result,
             PressResult::GapOpened);
    const QImage opened = picture;
    for (ChipPress::Kind kind : {ChipPress::Undo, ChipPress::Redo})
        QCOMPARE(board.Apply(picture, {kind}, platform::Random).Result, PressResult::Ignored);
    QCOMPARE(picture, opened);
    QCOMPARE(board.Score(), 0);
}

QTEST_GUILESS_MAIN(TestChipBoard)
#include "tst_chipboard.moc"
