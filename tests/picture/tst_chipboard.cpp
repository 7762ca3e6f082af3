#include "picture/chipboard.h"
#include "testsupport.h"

#include <QtTest>
#include <vector>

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

// The generator as written on paper: seed := seed * 134775813 + 1, then
// the upper half of seed * n.
struct PaperGenerator {
    quint32 seed;
    int draw(int n) {
        seed = seed * 134775813u + 1u;
        return int((quint64(seed) * quint32(n)) >> 32);
    }
};

// The arrangement (targets[1..n]) and gap chip the shuffle must give for
// this clock reading.
std::vector<int> PaperArrangement(quint32 clock, int n, int& gap) {
    PaperGenerator g{clock};
    std::vector<int> targets(size_t(n) + 1, 0);
    for (int k = 1; k <= n; ++k) {
        bool taken;
        do {
            targets[size_t(k)] = g.draw(n) + 1;
            taken = false;
            for (int j = 1; j < k; ++j)
                taken = taken || targets[size_t(j)] == targets[size_t(k)];
        } while (taken);
    }
    gap = g.draw(n) + 1;
    return targets;
}

QImage Chip(const QImage& picture, const TRect& r) {
    return picture.copy(r.Left, r.Top, r.Width(), r.Height());
}

QPoint Centre(const ChipBoard& board, int location) {
    const TRect& r = board.ChipRects[location];
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Puts the board in play with every chip at home and the gap at gapChip.
void OpenGapAtHome(ChipBoard& board, QImage& picture, int gapChip) {
    const int n = board.Count();
    for (int k = 1; k <= n; ++k)
        board.Chips[k].Target = k;
    board.GapChip = gapChip;
    board.PlayState = 1;
    QCOMPARE(board.Press(picture, 0, 0, false), PressResult::GapOpened);
}

} // namespace

class TestChipBoard : public QObject {
    Q_OBJECT
private slots:
    void chipRects_data();
    void chipRects();
    void identityArrangementChangesNothing();
    void swapOfTwoLocations();
    void randomArrangementFollowsTheGenerator_data();
    void randomArrangementFollowsTheGenerator();
    void appliedArrangementPutsEachChipAtItsTarget();
    void stripsBesideTheGridNeverMove();
    void staleEntriesOfALargerGridAreNotRead();
    void gapIsHatchedOverTheChipImage();
    void pressOnTheGapDoesNothing();
    void level2Neighbourhood_data();
    void level2Neighbourhood();
    void level1MovesTheFarCorner();
    void shortGames_data();
    void shortGames();
    void putBackInEachState_data();
    void putBackInEachState();
    void tinyOrUnsetBoardNeverIndexesOutside();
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
    const QImage image = NoisePicture(picture.width(), picture.height());
    board.SetupBoard(image);
    QCOMPARE(board.ChipWidth, chip.width());
    QCOMPARE(board.ChipHeight, chip.height());
    QCOMPARE(board.ChipRects[location], rect);
    QCOMPARE(board.ChipRects[1], Rect(0, 0, chip.width(), chip.height()));
    QCOMPARE(board.ChipBuffer.size(), chip);
    QCOMPARE(board.PlayState, 0);
    QVERIFY(board.IsSolved());
}

void TestChipBoard::identityArrangementChangesNothing() {
    ChipBoard board;
    board.GridCols = board.GridRows = 4;
    QImage picture = NoisePicture(203, 101);
    const QImage before = picture;
    board.SetupBoard(picture);
    for (int k = 1; k <= 16; ++k)
        board.Chips[k].Target = k;
    board.ApplyArrangement(picture);
    QCOMPARE(picture, before);
}

void TestChipBoard::swapOfTwoLocations() {
    ChipBoard board;
    board.GridCols = 3;
    board.GridRows = 3;
    QImage picture = NoisePicture(120, 84);
    const QImage before = picture;
    board.SetupBoard(picture);
    for (int k = 1; k <= 9; ++k)
        board.Chips[k].Target = k;
    board.Chips[1].Target = 2;
    board.Chips[2].Target = 1;
    board.ApplyArrangement(picture);

    QImage expected = before;
    platform::CopyRect(expected, board.ChipRects[1], before, board.ChipRects[2]);
    platform::CopyRect(expected, board.ChipRects[2], before, board.ChipRects[1]);
    QCOMPARE(picture, expected);
    QCOMPARE(board.Chips[1].Location, 2);
    QCOMPARE(board.Chips[2].Location, 1);
    QCOMPARE(board.ChipAt(1), 2);
    QCOMPARE(board.ChipAt(2), 1);
    for (int k = 3; k <= 9; ++k)
        QCOMPARE(board.Chips[k].Location, k);
    QVERIFY(!board.IsSolved());
}

void TestChipBoard::randomArrangementFollowsTheGenerator_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<quint32>("clock");
    QTest::newRow("3 by 3 at midnight") << 3 << 3 << 0u;
    QTest::newRow("4 by 4 at noon") << 4 << 4 << 43200000u;
    QTest::newRow("10 by 10") << 10 << 10 << 12345678u;
    QTest::newRow("5 by 7 before midnight") << 5 << 7 << 86399999u;
}

void TestChipBoard::randomArrangementFollowsTheGenerator() {
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(quint32, clock);
    const int n = cols * rows;
    ChipBoard board;
    board.GridCols = cols;
    board.GridRows = rows;
    board.SetupBoard(NoisePicture(cols * 20, rows * 20));
    FixedClock fixed(clock);
    platform::RandSeed = 999; // must be replaced by the clock
    board.RandomArrangement();

    int gap = 0;
    const std::vector<int> targets = PaperArrangement(clock, n, gap);
    QList<bool> seen(n + 1, false);
    for (int k = 1; k <= n; ++k) {
        QCOMPARE(board.Chips[k].Target, targets[size_t(k)]);
        QVERIFY(board.Chips[k].Target >= 1 && board.Chips[k].Target <= n);
        QVERIFY(!seen[board.Chips[k].Target]);
        seen[board.Chips[k].Target] = true;
    }
    QCOMPARE(board.GapChip, gap);
    // Choosing moves nothing.
    for (int k = 1; k <= n; ++k)
        QCOMPARE(board.Chips[k].Location, k);
}

void TestChipBoard::appliedArrangementPutsEachChipAtItsTarget() {
    ChipBoard board;
    board.GridCols = 10;
    board.GridRows = 10;
    QImage picture = NoisePicture(400, 300);
    const QImage before = picture;
    board.SetupBoard(picture);
    FixedClock fixed(5550123u);
    board.RandomArrangement();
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
    ChipBoard board;
    board.GridCols = 3;
    board.GridRows = 3;
    QImage picture = NoisePicture(641, 203);
    const QImage before = picture;
    board.SetupBoard(picture);
    QCOMPARE(board.ChipWidth, 213);
    QCOMPARE(board.ChipHeight, 67);
    FixedClock fixed(777u);
    QCOMPARE(board.Press(picture, 10, 10, false), PressResult::Messed);
    QCOMPARE(board.Press(picture, 10, 10, false), PressResult::GapOpened);
    for (int L = 1; L <= 9; ++L)
        board.Press(picture, Centre(board, L).x(), Centre(board, L).y(), false);
    // Presses in the strips are no moves.
    const int score = board.Score();
    QCOMPARE(board.Press(picture, 640, 10, false), PressResult::Ignored);
    QCOMPARE(board.Press(picture, 639, 202, false), PressResult::Ignored);
    QCOMPARE(board.Press(picture, 10, 201, false), PressResult::Ignored);
    QCOMPARE(board.Score(), score);
    board.PutBack(picture);
    QCOMPARE(Chip(picture, Rect(639, 0, 641, 203)), Chip(before, Rect(639, 0, 641, 203)));
    QCOMPARE(Chip(picture, Rect(0, 201, 641, 203)), Chip(before, Rect(0, 201, 641, 203)));
    QCOMPARE(picture, before);
}

void TestChipBoard::staleEntriesOfALargerGridAreNotRead() {
    ChipBoard board;
    board.GridCols = board.GridRows = 10;
    QImage large = NoisePicture(300, 300);
    board.SetupBoard(large);
    FixedClock fixed(31337u);
    board.RandomArrangement();
    board.ApplyArrangement(large);

    board.GridCols = board.GridRows = 3;
    QImage small = NoisePicture(120, 90);
    const QImage whole = small;
    board.SetupBoard(small);
    // Entries 10 to 100 hold what the larger game left; make it loud.
    for (int k = 10; k <= 100; ++k)
        board.Chips[k] = {2, 1};
    QVERIFY(board.IsSolved());
    board.RandomArrangement();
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
    ChipBoard board;
    board.GridCols = board.GridRows = 3;
    QImage picture = NoisePicture(120, 84);
    board.SetupBoard(picture);
    FixedClock fixed(4242u);
    QCOMPARE(board.Press(picture, 5, 5, false), PressResult::Messed);
    QCOMPARE(board.PlayState, 1);
    const QImage messed = picture;
    const int G = board.Chips[board.GapChip].Location;
    // The second press opens the gap wherever it lands.
    const QPoint far = Centre(board, G == 9 ? 1 : 9);
    QCOMPARE(board.Press(picture, far.x(), far.y(), false), PressResult::GapOpened);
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

void TestChipBoard::pressOnTheGapDoesNothing() {
    ChipBoard board;
    board.GridCols = board.GridRows = 3;
    QImage picture = NoisePicture(120, 84);
    board.SetupBoard(picture);
    OpenGapAtHome(board, picture, 5);
    const QImage before = picture;
    for (bool level2 : {false, true}) {
        QCOMPARE(board.Press(picture, 60, 40, level2), PressResult::Ignored);
        QCOMPARE(board.PlayState, 2);
        QCOMPARE(picture, before);
    }
}

void TestChipBoard::level2Neighbourhood_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QList<int>>("movable");
    QTest::newRow("3x3 centre") << 3 << 5 << QList<int>{1, 2, 3, 4, 6, 7, 8, 9};
    QTest::newRow("3x3 top-left") << 3 << 1 << QList<int>{2, 4, 5};
    QTest::newRow("3x3 bottom-right") << 3 << 9 << QList<int>{5, 6, 8};
    QTest::newRow("4x4 right edge") << 4 << 8 << QList<int>{3, 4, 7, 11, 12};
}

void TestChipBoard::level2Neighbourhood() {
    QFETCH(int, cols);
    QFETCH(int, gap);
    QFETCH(QList<int>, movable);
    const int n = cols * cols;
    for (int L = 1; L <= n; ++L) {
        ChipBoard board;
        board.GridCols = board.GridRows = cols;
        QImage picture = NoisePicture(cols * 40, cols * 30);
        board.SetupBoard(picture);
        OpenGapAtHome(board, picture, gap);
        const QPoint p = Centre(board, L);
        const PressResult result = board.Press(picture, p.x(), p.y(), true);
        QCOMPARE(result, movable.contains(L) ? PressResult::Moved : PressResult::Ignored);
        if (result == PressResult::Moved) {
            QCOMPARE(board.Chips[gap].Location, L);
            QCOMPARE(board.Chips[L].Location, gap);
        }
    }
}

void TestChipBoard::level1MovesTheFarCorner() {
    ChipBoard board;
    board.GridCols = board.GridRows = 4;
    QImage picture = NoisePicture(200, 200);
    const QImage whole = picture;
    board.SetupBoard(picture);
    OpenGapAtHome(board, picture, 1);
    const QImage chip16 = Chip(picture, board.ChipRects[16]);
    QCOMPARE(board.Press(picture, 199, 199, false), PressResult::Moved);
    QCOMPARE(board.LastScore, 1);
    QCOMPARE(Chip(picture, board.ChipRects[1]), chip16);
    QCOMPARE(board.Chips[16].Location, 1);
    QCOMPARE(board.Chips[1].Location, 16);
    // and back: the picture is whole, the gap chip's image returns.
    QCOMPARE(board.Press(picture, 10, 10, false), PressResult::Solved);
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
    ChipBoard board;
    board.GridCols = board.GridRows = 3;
    QImage picture = NoisePicture(150, 90);
    const QImage whole = picture;
    board.SetupBoard(picture);
    for (int k = 1; k <= 9; ++k)
        board.Chips[k].Target = k;
    if (other) {
        board.Chips[gap].Target = other;
        board.Chips[other].Target = gap;
    }
    board.ApplyArrangement(picture);
    board.GapChip = gap;
    board.PlayState = 1;
    QCOMPARE(board.Press(picture, 0, 0, level2), PressResult::GapOpened);
    PressResult last = PressResult::Ignored;
    for (int L : presses) {
        const QPoint p = Centre(board, L);
        last = board.Press(picture, p.x(), p.y(), level2);
    }
    if (score < 0) {
        QCOMPARE(last, PressResult::Ignored);
        QCOMPARE(board.PlayState, 2);
        return;
    }
    QCOMPARE(last, PressResult::Solved);
    QCOMPARE(board.LastScore, score);
    QCOMPARE(board.PlayState, 0);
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
    ChipBoard board;
    board.GridCols = board.GridRows = 4;
    QImage picture = NoisePicture(200, 160);
    const QImage whole = picture;
    board.SetupBoard(picture);
    FixedClock fixed(86123u);
    for (int i = 0; i < presses; ++i) {
        // Press a chip other than the gap.
        const int G = board.GapLocation();
        const QPoint p = Centre(board, G == 6 ? 11 : 6);
        board.Press(picture, p.x(), p.y(), false);
    }
    QCOMPARE(board.PutBack(picture), changes);
    QCOMPARE(board.PlayState, 0);
    QVERIFY(board.IsSolved());
    QCOMPARE(picture, whole);
    if (changes)
        for (int k = 1; k <= 16; ++k)
            QCOMPARE(board.Chips[k].Target, k);
}

void TestChipBoard::tinyOrUnsetBoardNeverIndexesOutside() {
    ChipBoard unset;
    QImage picture = NoisePicture(50, 50);
    QCOMPARE(unset.Count(), 0);
    QCOMPARE(unset.Press(picture, 1, 1, false), PressResult::Ignored);
    QVERIFY(!unset.PutBack(picture));

    // A board laid over an empty picture has no chips to press.
    ChipBoard board;
    board.GridCols = board.GridRows = 3;
    board.SetupBoard(QImage());
    QCOMPARE(board.ChipWidth, 0);
    QImage empty;
    QCOMPARE(board.Press(empty, 0, 0, false), PressResult::Ignored);
    QCOMPARE(board.LocationAt(5, 5), 0);
    QCOMPARE(board.LocationAt(-1, 0), 0);
}

QTEST_GUILESS_MAIN(TestChipBoard)
#include "tst_chipboard.moc"
