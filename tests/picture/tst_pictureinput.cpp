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
        board.GridCols = board.GridRows = 3;
        board.SetupBoard(picture);
        for (int k = 1; k <= 9; ++k)
            board.Chips[k].Target = k;
        board.GapChip = gap > 0 ? gap : 1;
        board.PlayState = qMin(playState, 1);
        if (playState >= 2)
            board.Apply(picture, {ChipPress::OpenGap}, [](std::int32_t) { return 0; });
    }
};

QPoint Centre(int location) {
    return QPoint((location - 1) % 3 * 40 + 20, (location - 1) / 3 * 28 + 14);
}

} // namespace

class TestPictureInput : public QObject {
    Q_OBJECT
private slots:
    void presses_data();
    void presses();
    void level2Neighbourhood_data();
    void level2Neighbourhood();
};

void TestPictureInput::presses_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("level2");
    QTest::addColumn<ChipPress>("press");
    const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
    const ChipPress nothing{ChipPress::Nothing}, tooSmall{ChipPress::TooSmall};
    // Every button, on a picture that cannot be played.
    QTest::newRow("99 by 200, left")
        << QSize(99, 200) << 0 << 0 << left << QPoint(5, 5) << false << tooSmall;
    QTest::newRow("200 by 49, right")
        << QSize(200, 49) << 0 << 0 << right << QPoint(5, 5) << false << tooSmall;
    QTest::newRow("99 by 200, middle")
        << QSize(99, 200) << 0 << 0 << middle << QPoint(5, 5) << false << tooSmall;
    QTest::newRow("100 by 50 is playable")
        << QSize(100, 50) << 0 << 0 << left << QPoint(5, 5) << false << ChipPress{ChipPress::Mess};
    QTest::newRow("right: the popup, also in play")
        << BuiltIn << 2 << 5 << right << Centre(1) << false << ChipPress{ChipPress::Popup};
    QTest::newRow("middle does nothing")
        << BuiltIn << 0 << 0 << middle << Centre(1) << false << nothing;
    QTest::newRow("idle: the mess")
        << BuiltIn << 0 << 0 << left << Centre(9) << false << ChipPress{ChipPress::Mess};
    QTest::newRow("messed: the gap, wherever the press lands")
        << BuiltIn << 1 << 0 << left << Centre(7) << false << ChipPress{ChipPress::OpenGap};
    QTest::newRow("a move at level 1")
        << BuiltIn << 2 << 1 << left << Centre(9) << false << ChipPress{ChipPress::Move, 9};
    QTest::newRow("a diagonal neighbour at level 2")
        << BuiltIn << 2 << 5 << left << Centre(1) << true << ChipPress{ChipPress::Move, 1};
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
    QFETCH(ChipPress, press);
    Fixture f(size, state, gap);
    QCOMPARE(ReadPress(f.board, f.picture.size(), Qt::MouseButton(button), at.x(), at.y(), level2),
             press);
}

void TestPictureInput::level2Neighbourhood_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QList<int>>("movable");
    QTest::newRow("3x3 centre") << 3 << 5 << QList<int>{1, 2, 3, 4, 6, 7, 8, 9};
    QTest::newRow("3x3 top-left") << 3 << 1 << QList<int>{2, 4, 5};
    QTest::newRow("3x3 bottom-right") << 3 << 9 << QList<int>{5, 6, 8};
    QTest::newRow("4x4 right edge") << 4 << 8 << QList<int>{3, 4, 7, 11, 12};
}

void TestPictureInput::level2Neighbourhood() {
    QFETCH(int, cols);
    QFETCH(int, gap);
    QFETCH(QList<int>, movable);
    ChipBoard board;
    board.GridCols = board.GridRows = cols;
    board.SetupBoard(QImage(cols * 40, cols * 30, QImage::Format_RGB32));
    board.GapChip = gap;
    board.PlayState = 2;
    for (int L = 1; L <= cols * cols; ++L) {
        const ChipPress expected =
            movable.contains(L) ? ChipPress{ChipPress::Move, L} : ChipPress{ChipPress::Nothing};
        QCOMPARE(ReadMove(board, L, true), expected);
        // At level 1 every chip but the gap moves.
        QCOMPARE(ReadMove(board, L, false).kind, L == gap ? ChipPress::Nothing : ChipPress::Move);
    }
}

QTEST_GUILESS_MAIN(TestPictureInput)
#include "tst_pictureinput.moc"
