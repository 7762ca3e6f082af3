#include "platform/core/pixelops.h"

#include <QtTest>

class TestPixelOps : public QObject {
    Q_OBJECT
private slots:
    void invertOutline_data();
    void invertOutline();
    void copyRectWithinOneImage_data();
    void copyRectWithinOneImage();
    void hatchFill_data();
    void hatchFill();
};

namespace {
QImage Numbered(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 23 + 5, y * 29 + 7, (x * 13) ^ (y * 17)));
    return image;
}
} // namespace

void TestPixelOps::invertOutline_data() {
    QTest::addColumn<QRect>("corners"); // left, top and right, bottom, both inclusive
    QTest::addColumn<int>("pixels");    // how many pixels the outline has inside the image
    QTest::newRow("1x1") << QRect(QPoint(2, 2), QPoint(2, 2)) << 1;
    QTest::newRow("1x5 column") << QRect(QPoint(3, 1), QPoint(3, 5)) << 5;
    QTest::newRow("5x1 row") << QRect(QPoint(1, 3), QPoint(5, 3)) << 5;
    QTest::newRow("2x2") << QRect(QPoint(4, 4), QPoint(5, 5)) << 4;
    QTest::newRow("2x3") << QRect(QPoint(0, 0), QPoint(1, 2)) << 6;
    QTest::newRow("3x3") << QRect(QPoint(1, 1), QPoint(3, 3)) << 8;
    QTest::newRow("7x4") << QRect(QPoint(2, 3), QPoint(8, 6)) << 18;
    QTest::newRow("whole image 11x9") << QRect(QPoint(0, 0), QPoint(10, 8)) << 36;
    QTest::newRow("corners given backwards") << QRect(QPoint(6, 5), QPoint(2, 1)) << 16;
    QTest::newRow("off the top left") << QRect(QPoint(-2, -1), QPoint(4, 3)) << 8;
    QTest::newRow("off the bottom right") << QRect(QPoint(8, 6), QPoint(12, 11)) << 5;
    QTest::newRow("wholly outside") << QRect(QPoint(20, 20), QPoint(25, 25)) << 0;
}

// Every outline pixel is inverted exactly once (corners included), nothing
// else changes, and a second drawing gives the image back bit for bit.
void TestPixelOps::invertOutline() {
    QFETCH(QRect, corners);
    QFETCH(int, pixels);
    QImage image = Numbered(11, 9);
    const QImage before = image;
    const int left = qMin(corners.left(), corners.right());
    const int right = qMax(corners.left(), corners.right());
    const int top = qMin(corners.top(), corners.bottom());
    const int bottom = qMax(corners.top(), corners.bottom());

    platform::InvertOutline(image, corners.left(), corners.top(), corners.right(),
                            corners.bottom());
    int inverted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool onSide = (x == left || x == right) && y >= top && y <= bottom;
            const bool onEnd = (y == top || y == bottom) && x >= left && x <= right;
            const QRgb expected =
                onSide || onEnd ? before.pixel(x, y) ^ 0x00ffffffu : before.pixel(x, y);
            QCOMPARE(image.pixel(x, y), expected);
            if (image.pixel(x, y) != before.pixel(x, y)) ++inverted;
        }
    QCOMPARE(inverted, pixels);
    platform::InvertOutline(image, corners.left(), corners.top(), corners.right(),
                            corners.bottom());
    QCOMPARE(image, before);
}

void TestPixelOps::copyRectWithinOneImage_data() {
    QTest::addColumn<QRect>("src");
    QTest::addColumn<QPoint>("to");       // the destination's top left
    QTest::addColumn<bool>("sharedCopy"); // source is another QImage sharing the pixels
    QTest::newRow("down, overlapping") << QRect(1, 1, 6, 5) << QPoint(1, 3) << false;
    QTest::newRow("up, overlapping") << QRect(2, 3, 6, 5) << QPoint(2, 1) << false;
    QTest::newRow("right, same rows") << QRect(0, 2, 7, 3) << QPoint(3, 2) << false;
    QTest::newRow("left, same rows") << QRect(3, 2, 7, 3) << QPoint(1, 2) << false;
    QTest::newRow("down and left") << QRect(4, 0, 6, 6) << QPoint(2, 2) << false;
    QTest::newRow("up and right") << QRect(0, 3, 6, 6) << QPoint(3, 1) << false;
    QTest::newRow("onto itself") << QRect(2, 2, 5, 4) << QPoint(2, 2) << false;
    QTest::newRow("disjoint") << QRect(0, 0, 4, 3) << QPoint(6, 5) << false;
    QTest::newRow("partly off the image") << QRect(5, 4, 6, 5) << QPoint(7, 6) << false;
    QTest::newRow("down, through a shared copy") << QRect(1, 1, 6, 5) << QPoint(1, 3) << true;
}

// An exact copy whatever the overlap, as if the source had been lifted out
// first; nothing outside the destination changes.
void TestPixelOps::copyRectWithinOneImage() {
    QFETCH(QRect, src);
    QFETCH(QPoint, to);
    QFETCH(bool, sharedCopy);
    QImage image = Numbered(11, 9);
    const QImage before = image.copy();
    const QImage shared = image;
    const platform::TRect s =
        platform::Rect(src.left(), src.top(), src.left() + src.width(), src.top() + src.height());
    const platform::TRect d =
        platform::Rect(to.x(), to.y(), to.x() + src.width(), to.y() + src.height());
    platform::CopyRect(image, d, sharedCopy ? shared : image, s);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int sx = x - to.x() + src.left(), sy = y - to.y() + src.top();
            const bool inDest = x >= to.x() && x < to.x() + src.width() && y >= to.y() &&
                                y < to.y() + src.height() && sx < before.width() &&
                                sy < before.height();
            QCOMPARE(image.pixel(x, y), inDest ? before.pixel(sx, sy) : before.pixel(x, y));
        }
    // A copy that shared the pixels keeps what it had.
    if (sharedCopy) QCOMPARE(shared, before);
}

void TestPixelOps::hatchFill_data() {
    QTest::addColumn<QRect>("rect"); // the rectangle filled, in an image of 12 by 9
    QTest::addColumn<QStringList>("rows");
    // The diagonal cross-hatch of an 8 by 8 tile, written out by hand: both
    // diagonals through the tile's corner, one pixel wide.
    QTest::newRow("whole image") << QRect(0, 0, 12, 9)
                                 << QStringList{"#.......#...", ".#.....#.#..", "..#...#...#.",
                                                "...#.#.....#", "....#.......", "...#.#.....#",
                                                "..#...#...#.", ".#.....#.#..", "#.......#..."};
    // The tile is anchored to the image, not to the rectangle; outside the
    // rectangle nothing changes.
    QTest::newRow("inner rectangle")
        << QRect(3, 2, 6, 5) << QStringList{"............", "............", "......#.....",
                                            "...#.#......", "....#.......", "...#.#......",
                                            "......#.....", "............", "............"};
    // Starting past a row's first hatch column and running off the image.
    QTest::newRow("past the right edge")
        << QRect(7, 1, 10, 3) << QStringList{"............", ".......#.#..", "..........#.",
                                             "...........#", "............", "............",
                                             "............", "............", "............"};
}

// Only the hatch lines take the colour; the picture shows between them.
void TestPixelOps::hatchFill() {
    QFETCH(QRect, rect);
    QFETCH(QStringList, rows);
    const QImage before = Numbered(12, 9);
    QImage image = before;
    platform::HatchFill(
        image, platform::Rect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1),
        qRgb(0, 0, 0));
    QStringList got;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                row += '#';
            else if (image.pixel(x, y) == before.pixel(x, y))
                row += '.';
            else
                row += '?';
        }
        got << row;
    }
    QCOMPARE(got, rows);
}

QTEST_GUILESS_MAIN(TestPixelOps)
#include "tst_pixelops.moc"
