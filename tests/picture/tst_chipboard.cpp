#include "chipsupport.h"
#include "picture/chipboard.h"
#include "picture/chipcanvas.h"
#include "picture/pictureinput.h"
#include "platform/core/history.h"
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

// The board with its picture, as the window keeps them: the board applies
// each move, the canvas draws what changed.
struct Game {
    ChipBoard board;
    ChipCanvas canvas;
    QImage picture;

    ChipChange Apply(const ChipPress& press, const RandomSource& random = platform::Random) {
        const ChipBoard before = board;
        const ChipChange change = board.Apply(press, random);
        // The set-up lays the grid over the picture as it stands.
        if (change.Result != PressResult::SetUp && change.Result != PressResult::Settings)
            canvas.Show(picture, before, board);
        return change;
    }
    // Takes every chip to its Target, as the mess does.
    void Arrange() {
        const ChipBoard before = board;
        board.ApplyArrangement();
        canvas.Show(picture, before, board);
    }
    // Puts the game at a position it had, as the window's move loop does.
    void Resume(const ChipPlay& play) {
        const ChipBoard before = board;
        QVERIFY(board.Resume(play));
        canvas.Show(picture, before, board);
    }
};

// A left press at (x, y), read and made as the window makes it; a mess
// draws from the process-wide generator as it stands.
PressResult Press(Game& g, int x, int y, bool level2 = false) {
    g.board.Level2 = level2;
    const PictureInput input = ReadPress(g.board, g.picture.size(), Qt::LeftButton, x, y);
    return g.Apply(input.press).Result;
}
PressResult PressLocation(Game& g, int L, bool level2 = false) {
    const QPoint p = Centre(g.board, L);
    return Press(g, p.x(), p.y(), level2);
}

// A board laid over the picture with every chip at home.
Game Board(const QImage& picture, int cols, int rows) {
    Game g;
    g.picture = picture;
    g.board.GridCols = cols;
    g.board.GridRows = rows;
    g.board.SetupBoard(picture.size());
    return g;
}

// Puts the board in play with every chip at home and the gap at gapChip.
void OpenGapAtHome(Game& g, int gapChip) {
    const int n = g.board.Count();
    for (int k = 1; k <= n; ++k)
        g.board.Chips[k].Target = k;
    g.board.GapChip = gapChip;
    g.board.PlayState = 1;
    QCOMPARE(g.Apply({ChipPress::OpenGap}).Result, PressResult::GapOpened);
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
    void positionsAreDrawnAsTheMovesDrewThem_data();
    void positionsAreDrawnAsTheMovesDrewThem();
    void aLongWalkOfMovesAndTakeBacks();
    void resumeRefusesWhatDoesNotFit_data();
    void resumeRefusesWhatDoesNotFit();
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
    board.PlayState = 5;
    board.Chips[1].Location = 2;
    // The set-up is a move like any other: with the counts it sets.
    QCOMPARE(board
                 .Apply({.kind = ChipPress::Setup, .Cols = cols, .Rows = rows, .Picture = picture},
                        platform::Random)
                 .Result,
             PressResult::SetUp);
    QCOMPARE(board.GridCols, cols);
    QCOMPARE(board.GridRows, rows);
    QCOMPARE(board.ChipWidth, chip.width());
    QCOMPARE(board.ChipHeight, chip.height());
    QCOMPARE(board.ChipRects[location], rect);
    QCOMPARE(board.ChipRects[1], Rect(0, 0, chip.width(), chip.height()));
    QCOMPARE(board.PlayState, 0);
    QVERIFY(board.IsSolved());
}

void TestChipBoard::identityArrangementChangesNothing() {
    QImage picture = NoisePicture(203, 101);
    const QImage before = picture;
    Game g = Board(picture, 4, 4);
    for (int k = 1; k <= 16; ++k)
        g.board.Chips[k].Target = k;
    g.Arrange();
    QCOMPARE(g.picture, before);
}

// Targets 2, 1, 3, 4, ... swap the images of locations 1 and 2 and nothing else.
void TestChipBoard::swapOfTwoLocations() {
    QImage picture = NoisePicture(120, 84);
    const QImage before = picture;
    Game g = Board(picture, 3, 3);
    ChipBoard& board = g.board;
    for (int k = 1; k <= 9; ++k)
        board.Chips[k].Target = k;
    board.Chips[1].Target = 2;
    board.Chips[2].Target = 1;
    g.Arrange();
    picture = g.picture;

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
    // Where no chip lies, there is none.
    QCOMPARE(board.ChipAt(0), 0);
    QCOMPARE(board.ChipAt(10), 0);
}

// Every draw is the board's to ask for: a target already taken is drawn
// again, the gap chip is one more draw, and nothing else is drawn.
void TestChipBoard::randomArrangementDrawsAgainForTakenTargets() {
    ChipBoard board = Board(NoisePicture(120, 84), 3, 3).board;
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
    ChipBoard board = Board(NoisePicture(cols * 20, rows * 20), cols, rows).board;
    platform::RandSeed = seed;
    board.RandomArrangement(platform::Random);
    for (int k = 1; k <= cols * rows; ++k)
        QCOMPARE(board.Chips[k].Target, targets[k - 1]);
    QCOMPARE(board.GapChip, gap);
}

void TestChipBoard::appliedArrangementPutsEachChipAtItsTarget() {
    QImage picture = NoisePicture(400, 300);
    const QImage before = picture;
    Game g = Board(picture, 10, 10);
    ChipBoard& board = g.board;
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
    g.Arrange();
    for (int k = 1; k <= 100; ++k) {
        const int t = board.Chips[k].Target;
        QCOMPARE(board.Chips[k].Location, t);
        QCOMPARE(board.ChipAt(t), k);
        QCOMPARE(Chip(g.picture, board.ChipRects[t]), Chip(before, board.ChipRects[k]));
    }
}

// 641 by 203 at 3 by 3: two columns at the right and two rows at the bottom
// belong to no chip.
void TestChipBoard::stripsBesideTheGridNeverMove() {
    QImage picture = NoisePicture(641, 203);
    const QImage before = picture;
    Game g = Board(picture, 3, 3);
    QCOMPARE(g.board.ChipWidth, 213);
    QCOMPARE(g.board.ChipHeight, 67);
    platform::RandSeed = 777u;
    QCOMPARE(Press(g, 10, 10), PressResult::Messed);
    QCOMPARE(Press(g, 10, 10), PressResult::GapOpened);
    for (int L = 1; L <= 9; ++L)
        PressLocation(g, L);
    // Presses in the strips are no moves.
    const int score = g.board.Score();
    QCOMPARE(Press(g, 640, 10), PressResult::Ignored);
    QCOMPARE(Press(g, 639, 202), PressResult::Ignored);
    QCOMPARE(Press(g, 10, 201), PressResult::Ignored);
    QCOMPARE(g.board.Score(), score);
    g.Apply({ChipPress::NewGame});
    picture = g.picture;
    QCOMPARE(Chip(picture, Rect(639, 0, 641, 203)), Chip(before, Rect(639, 0, 641, 203)));
    QCOMPARE(Chip(picture, Rect(0, 201, 641, 203)), Chip(before, Rect(0, 201, 641, 203)));
    QCOMPARE(picture, before);
}

void TestChipBoard::staleEntriesOfALargerGridAreNotRead() {
    Game g = Board(NoisePicture(300, 300), 10, 10);
    ChipBoard& board = g.board;
    platform::RandSeed = 31337u;
    board.RandomArrangement(platform::Random);
    g.Arrange();

    g.picture = NoisePicture(120, 90);
    const QImage whole = g.picture;
    QCOMPARE(
        g.Apply({.kind = ChipPress::Setup, .Cols = 3, .Rows = 3, .Picture = QSize(120, 90)}).Result,
        PressResult::SetUp);
    // Entries 10 to 100 hold what the larger game left; make it loud.
    for (int k = 10; k <= 100; ++k)
        board.Chips[k] = {2, 1};
    QVERIFY(board.IsSolved());
    board.RandomArrangement(platform::Random);
    g.Arrange();
    for (int k = 1; k <= 9; ++k) {
        QVERIFY(board.Chips[k].Target >= 1 && board.Chips[k].Target <= 9);
        QCOMPARE(board.Chips[k].Location, board.Chips[k].Target);
    }
    board.PlayState = 1;
    QCOMPARE(g.Apply({ChipPress::NewGame}).Result, PressResult::PutBack);
    QCOMPARE(g.picture, whole);
}

void TestChipBoard::gapIsHatchedOverTheChipImage() {
    Game g = Board(NoisePicture(120, 84), 3, 3);
    const ChipBoard& board = g.board;
    const QImage& picture = g.picture;
    platform::RandSeed = 4242u;
    QCOMPARE(Press(g, 5, 5), PressResult::Messed);
    QCOMPARE(board.PlayState, 1);
    const QImage messed = picture;
    const int G = board.Chips[board.GapChip].Location;
    // The second press opens the gap wherever it lands.
    const QPoint far = Centre(board, G == 9 ? 1 : 9);
    QCOMPARE(Press(g, far.x(), far.y()), PressResult::GapOpened);
    QCOMPARE(board.PlayState, 2);
    QCOMPARE(board.GapUnder, board.GapChip);
    const TRect r = board.ChipRects[G];
    QCOMPARE(g.canvas.ChipBuffer, Chip(messed, r));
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
    Game g = Board(NoisePicture(120, 84), 3, 3);
    const QImage whole = g.picture;
    for (const ChipPress& press : {ChipPress{ChipPress::OpenGap}, ChipPress{ChipPress::Move, 2},
                                   ChipPress{ChipPress::Nothing}, ChipPress{ChipPress::NewGame},
                                   ChipPress{.kind = ChipPress::SetLevel, .On = false},
                                   ChipPress{.kind = ChipPress::SetChipSizeMode, .On = false}})
        QCOMPARE(g.Apply(press).Result, PressResult::Ignored);
    // In the chip-size mode a left press sizes the chips: no move is made.
    QCOMPARE(g.Apply({.kind = ChipPress::SetChipSizeMode, .On = true}).Result,
             PressResult::Settings);
    QVERIFY(g.board.ChipSizeMode);
    QCOMPARE(g.Apply({ChipPress::Mess}).Result, PressResult::Ignored);
    QCOMPARE(g.Apply({.kind = ChipPress::SetChipSizeMode, .On = false}).Result,
             PressResult::Settings);
    QCOMPARE(g.board.PlayState, 0);
    QCOMPARE(g.picture, whole);

    OpenGapAtHome(g, 5);
    const QImage playing = g.picture;
    for (const ChipPress& press :
         {ChipPress{ChipPress::Mess}, ChipPress{ChipPress::OpenGap}, ChipPress{ChipPress::Move, 5},
          ChipPress{ChipPress::Move, 0}, ChipPress{ChipPress::Move, 10}})
        QCOMPARE(g.Apply(press).Result, PressResult::Ignored);
    // The level is a setting: it changes no chip, in play too.
    QCOMPARE(g.Apply({.kind = ChipPress::SetLevel, .On = true}).Result, PressResult::Settings);
    QVERIFY(g.board.Level2);
    QCOMPARE(g.board.PlayState, 2);
    QCOMPARE(g.picture, playing);
}

void TestChipBoard::level1MovesTheFarCorner() {
    QImage picture = NoisePicture(200, 200);
    const QImage whole = picture;
    Game g = Board(picture, 4, 4);
    const ChipBoard& board = g.board;
    OpenGapAtHome(g, 1);
    const QImage chip16 = Chip(whole, Rect(150, 150, 200, 200));
    // Only the two chips of the move changed, and the score with them.
    ChipBoard before = board;
    QCOMPARE(g.board.Apply({ChipPress::Move, 16}, platform::Random),
             (ChipChange{.Result = PressResult::Moved, .ScoreChanged = true, .Score = 1}));
    QCOMPARE(g.canvas.Show(g.picture, before, board), QList<int>({1, 16}));
    QCOMPARE(Chip(g.picture, Rect(0, 0, 50, 50)), chip16);
    QCOMPARE(board.Chips[16].Location, 1);
    QCOMPARE(board.Chips[1].Location, 16);
    // and back: the picture is whole, the gap chip's image returns.
    before = board;
    QCOMPARE(g.board.Apply({ChipPress::Move, 1}, platform::Random),
             (ChipChange{.Result = PressResult::Solved, .ScoreChanged = true, .Score = 2}));
    QCOMPARE(g.canvas.Show(g.picture, before, board), QList<int>({1, 16}));
    QCOMPARE(board.PlayState, 0);
    QCOMPARE(g.picture, whole);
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
    const QImage whole = NoisePicture(150, 90);
    Game g = Board(whole, 3, 3);
    ChipBoard& board = g.board;
    for (int k = 1; k <= 9; ++k)
        board.Chips[k].Target = k;
    if (other) {
        board.Chips[gap].Target = other;
        board.Chips[other].Target = gap;
    }
    g.Arrange();
    board.GapChip = gap;
    board.PlayState = 1;
    QCOMPARE(Press(g, 0, 0, level2), PressResult::GapOpened);
    PressResult last = PressResult::Ignored;
    for (int L : presses) {
        board.Level2 = level2;
        const ChipChange change = g.Apply(ReadMove(board, L));
        last = change.Result;
        if (last == PressResult::Solved) QCOMPARE(change.Score, score);
    }
    if (score < 0) {
        QCOMPARE(last, PressResult::Ignored);
        QCOMPARE(board.PlayState, 2);
        return;
    }
    QCOMPARE(last, PressResult::Solved);
    QCOMPARE(board.PlayState, 0);
    QCOMPARE(g.picture, whole);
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
    const QImage whole = NoisePicture(200, 160);
    Game g = Board(whole, 4, 4);
    const ChipBoard& board = g.board;
    platform::RandSeed = 86123u;
    for (int i = 0; i < presses; ++i) {
        // Press a chip other than the gap.
        const int G = board.GapLocation();
        PressLocation(g, G == 6 ? 11 : 6);
    }
    QCOMPARE(g.Apply({ChipPress::NewGame}).Result,
             changes ? PressResult::PutBack : PressResult::Ignored);
    QCOMPARE(board.PlayState, 0);
    QVERIFY(board.IsSolved());
    QCOMPARE(g.picture, whole);
    if (changes)
        for (int k = 1; k <= 16; ++k)
            QCOMPARE(board.Chips[k].Target, k);
}

void TestChipBoard::tinyOrUnsetBoardNeverIndexesOutside() {
    Game unset;
    unset.picture = NoisePicture(150, 150);
    const QImage before = unset.picture;
    QCOMPARE(unset.board.Count(), 0);
    QCOMPARE(Press(unset, 1, 1), PressResult::Ignored);
    QCOMPARE(unset.Apply({ChipPress::Mess}).Result, PressResult::Ignored);
    QCOMPARE(unset.Apply({ChipPress::NewGame}).Result, PressResult::Ignored);
    QVERIFY(!unset.board.Resume(ChipPlay{}));
    QCOMPARE(unset.picture, before);

    // A board laid over an empty picture has no chips to press.
    Game g;
    g.board.GridCols = g.board.GridRows = 3;
    g.board.SetupBoard(QSize(0, 0));
    QCOMPARE(g.board.ChipWidth, 0);
    QCOMPARE(Press(g, 0, 0), PressResult::Ignored);
    QCOMPARE(g.board.LocationAt(5, 5), 0);
    QCOMPARE(g.board.LocationAt(-1, 0), 0);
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
    ChipBoard board = Board(NoisePicture(picture.width(), picture.height()), grid, grid).board;
    ChipSizeDrag drag{.DragAnchorX = 7, .DragAnchorY = 9};
    drag.Start();
    QList<GridChange> last;
    for (QPoint p : positions)
        last = drag.Over(board, p.x(), p.y());
    QCOMPARE(last, changes);
    QCOMPARE(QPoint(drag.DragAnchorX, drag.DragAnchorY), anchor);
    // Reading changes nothing until each change is made.
    QCOMPARE(board.GridCols, grid);
    QCOMPARE(board.GridRows, grid);
    for (const GridChange& change : changes) {
        board.PlayState = 1;
        QCOMPARE(board
                     .Apply({.kind = ChipPress::ChangeGrid, .Grid = change, .Picture = picture},
                            platform::Random)
                     .Result,
                 PressResult::SetUp);
        QCOMPARE(change.Rows ? board.GridRows : board.GridCols, change.Count);
        // The board is laid afresh at the new size.
        QCOMPARE(board.ChipWidth, picture.width() / board.GridCols);
        QCOMPARE(board.ChipHeight, picture.height() / board.GridRows);
        QCOMPARE(board.PlayState, 0);
    }
}

namespace {

// A 3x3 game in play on a noise picture: chips 2 and 3 swapped, the gap
// chip 5 out at its home. Chip at each location: 1 3 2 / 4 G 6 / 7 8 9.
Game SwappedGame() {
    Game g = Board(NoisePicture(150, 90), 3, 3);
    for (int k = 1; k <= 9; ++k)
        g.board.Chips[k].Target = k;
    g.board.Chips[2].Target = 3;
    g.board.Chips[3].Target = 2;
    g.Arrange();
    g.board.GapChip = 5;
    g.board.PlayState = 1;
    g.Apply({ChipPress::OpenGap});
    return g;
}

QList<int> ChipsAt(const ChipBoard& board) {
    QList<int> at;
    for (int L = 1; L <= board.Count(); ++L)
        at << board.ChipAt(L);
    return at;
}

// The picture a board must show, put together from the whole picture's
// chip rectangles (cols columns of w by h): location L shows chip
// chipAt[L - 1], and the gap chip's place shows the chip under, with the
// hatch's black lines over it.
QImage Composed(const QImage& whole, const QList<int>& chipAt, int under, int gapChip = 5,
                int cols = 3, int w = 50, int h = 30) {
    QImage out = whole;
    for (int L = 1; L <= int(chipAt.size()); ++L) {
        const bool gap = chipAt[L - 1] == gapChip;
        const int chip = gap ? under : chipAt[L - 1];
        const int x = (L - 1) % cols * w, y = (L - 1) / cols * h;
        const int sx = (chip - 1) % cols * w, sy = (chip - 1) / cols * h;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) {
                const bool hatch = gap && platform::IsHatchPixel(x + dx, y + dy);
                out.setPixel(x + dx, y + dy, hatch ? qRgb(0, 0, 0) : whole.pixel(sx + dx, sy + dy));
            }
    }
    return out;
}

} // namespace

// Moves from the swapped game, then positions of it taken back and made
// again as the window's move loop does (snapshots of the play, restored and
// drawn by the canvas). The picture must be byte for byte the one the
// moves alone gave at that step, which is put together by hand here from
// the whole picture: the chips where the step has them and, at the gap, the
// hatch over the chip that left it (the gap chip's own image, kept aside,
// before the first move).
void TestChipBoard::positionsAreDrawnAsTheMovesDrewThem_data() {
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QString>("walk"); // u: back one, r: again one
    QTest::addColumn<QList<int>>("chipAt");
    QTest::addColumn<int>("under");
    // Chip 1 into the gap, chip 9 across the board into its place, chip 3
    // into chip 9's: 5 3 2 / 4 1 6 / 7 8 9, then 9 3 2 / 4 1 6 / 7 8 5,
    // then 9 5 2 / 4 1 6 / 7 8 3.
    const QList<int> across{1, 9, 2};
    // Chip 1 out of its place and straight back, then chip 2 into the gap:
    // the gap shows chip 1's image again after the second is taken back.
    const QList<int> back{1, 5, 3};
    const QList<int> start{1, 3, 2, 4, 5, 6, 7, 8, 9};
    QTest::newRow("one back") << across << "u" << QList<int>{9, 3, 2, 4, 1, 6, 7, 8, 5} << 9;
    QTest::newRow("all back") << across << "uuu" << start << 5;
    QTest::newRow("one more back than made") << across << "uuuu" << start << 5;
    QTest::newRow("two back, one again")
        << across << "uur" << QList<int>{9, 3, 2, 4, 1, 6, 7, 8, 5} << 9;
    QTest::newRow("all back, all again")
        << across << "uuurrr" << QList<int>{9, 5, 2, 4, 1, 6, 7, 8, 3} << 3;
    QTest::newRow("one more again than taken back")
        << across << "urr" << QList<int>{9, 5, 2, 4, 1, 6, 7, 8, 3} << 3;
    QTest::newRow("back and forth in turn")
        << across << "ururu" << QList<int>{9, 3, 2, 4, 1, 6, 7, 8, 5} << 9;
    QTest::newRow("back and forth, two back")
        << back << "uu" << QList<int>{5, 3, 2, 4, 1, 6, 7, 8, 9} << 1;
    QTest::newRow("back and forth, all back, two again") << back << "uuurr" << start << 1;
}

void TestChipBoard::positionsAreDrawnAsTheMovesDrewThem() {
    QFETCH(QList<int>, moves);
    QFETCH(QString, walk);
    QFETCH(QList<int>, chipAt);
    QFETCH(int, under);
    Game g = SwappedGame();
    const QImage whole = NoisePicture(150, 90);
    QCOMPARE(g.picture, Composed(whole, {1, 3, 2, 4, 5, 6, 7, 8, 9}, 5));
    platform::PositionHistory<ChipPlay> history;
    for (int L : moves) {
        const ChipPlay before = g.board.Play();
        QCOMPARE(g.Apply({ChipPress::Move, L}).Result, PressResult::Moved);
        history.Record(before);
    }
    for (const QChar step : walk) {
        const std::optional<ChipPlay> to =
            step == u'u' ? history.Undo(g.board.Play()) : history.Redo(g.board.Play());
        if (to) g.Resume(*to);
    }
    QCOMPARE(ChipsAt(g.board), chipAt);
    QCOMPARE(g.board.GapUnder, under);
    QCOMPARE(g.picture, Composed(whole, chipAt, under));
    // The game goes on from there as from the same board reached by moves.
    const int G = g.board.GapLocation();
    const int L = G == 7 ? 8 : 7;
    const int moved = g.board.ChipAt(L);
    QCOMPARE(g.Apply({ChipPress::Move, L}).Result, PressResult::Moved);
    chipAt[G - 1] = moved;
    chipAt[L - 1] = 5;
    QCOMPARE(g.picture, Composed(whole, chipAt, moved));
}

// A seeded walk of moves, undos and redos on 4 by 4 with the strips beside
// the grid, checked after every step against the chips as the test itself
// moves them (its own list of where each chip is, its own history) and the
// picture put together from them.
void TestChipBoard::aLongWalkOfMovesAndTakeBacks() {
    const QImage whole = NoisePicture(203, 161); // chips of 50 by 40
    Game g = Board(whole, 4, 4);
    platform::RandSeed = 20240607u;
    QCOMPARE(g.Apply({ChipPress::Mess}).Result, PressResult::Messed);
    QCOMPARE(g.Apply({ChipPress::OpenGap}).Result, PressResult::GapOpened);
    struct Model {
        QList<int> chipAt;
        int under = 0;
        bool operator==(const Model&) const = default;
    };
    const int gapChip = g.board.GapChip;
    Model model{{}, gapChip};
    for (int L = 1; L <= 16; ++L)
        model.chipAt << g.board.ChipAt(L);
    // The mess's arrangement is the board's to draw; its pixels are checked.
    QCOMPARE(g.picture, Composed(whole, model.chipAt, gapChip, gapChip, 4, 50, 40));
    QList<Model> back, ahead;
    QList<ChipPlay> backPlay, aheadPlay;
    int takenBack = 0, madeAgain = 0;
    std::uint32_t seed = 99;
    const auto draw = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % std::uint32_t(n));
    };
    for (int step = 0; step < 300 && g.board.Playing(); ++step) {
        const int what = draw(10);
        if (what < 2 && !back.isEmpty()) {
            ahead << model;
            aheadPlay << g.board.Play();
            model = back.takeLast();
            g.Resume(backPlay.takeLast());
            ++takenBack;
        } else if (what < 4 && !ahead.isEmpty()) {
            back << model;
            backPlay << g.board.Play();
            model = ahead.takeLast();
            g.Resume(aheadPlay.takeLast());
            ++madeAgain;
        } else {
            const int G = int(model.chipAt.indexOf(gapChip)) + 1;
            int L = 1 + draw(16);
            if (L == G) L = L % 16 + 1;
            const ChipPlay before = g.board.Play();
            const PressResult result = g.Apply({ChipPress::Move, L}).Result;
            if (result == PressResult::Solved) break;
            QCOMPARE(result, PressResult::Moved);
            back << model;
            backPlay << before;
            ahead.clear();
            aheadPlay.clear();
            model.under = model.chipAt[L - 1];
            model.chipAt[G - 1] = model.chipAt[L - 1];
            model.chipAt[L - 1] = gapChip;
        }
        QCOMPARE(ChipsAt(g.board), model.chipAt);
        QCOMPARE(g.board.GapUnder, model.under);
        QVERIFY2(g.picture == Composed(whole, model.chipAt, model.under, gapChip, 4, 50, 40),
                 qPrintable(QStringLiteral("step %1").arg(step)));
    }
    QVERIFY(takenBack > 20 && madeAgain > 10);
}

// A position that does not fit the grid is refused, the board unchanged.
void TestChipBoard::resumeRefusesWhatDoesNotFit_data() {
    QTest::addColumn<int>("broken");
    QTest::newRow("a location twice") << 0;
    QTest::newRow("a location off the grid") << 1;
    QTest::newRow("no gap chip in play") << 2;
    QTest::newRow("nothing under the gap") << 3;
}

void TestChipBoard::resumeRefusesWhatDoesNotFit() {
    QFETCH(int, broken);
    Game g = SwappedGame();
    ChipPlay play = g.board.Play();
    QCOMPARE(g.Apply({ChipPress::Move, 1}).Result, PressResult::Moved);
    const ChipPlay now = g.board.Play();
    if (broken == 0) play.Chips[1].Location = play.Chips[2].Location;
    if (broken == 1) play.Chips[1].Location = 10;
    if (broken == 2) play.GapChip = 0;
    if (broken == 3) play.GapUnder = 12;
    QVERIFY(!g.board.Resume(play));
    QVERIFY(g.board.Play() == now);
}

QTEST_GUILESS_MAIN(TestChipBoard)
#include "tst_chipboard.moc"
