#include "platform/core/artworkformat.h"

#include <QtTest>

class TestArtworkFormat : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void tooManyColours();
    void damagedIsRefused_data();
    void damagedIsRefused();
};

namespace {

// Each pixel one of `colours` colours, some of them clear, in a pattern
// that visits every colour and both edges.
QImage Pattern(int w, int h, int colours) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = (x * 7 + y * 3) % colours;
            image.setPixel(x, y, qRgba(c % 256, c / 256, 9, c % 5 == 4 ? 0 : 255));
        }
    return image;
}

// A picture of two colours, 3 by 2, packed by hand.
QByteArray HandPacked() {
    QByteArray b("BZA1", 4);
    b += QByteArray::fromHex("0300"
                             "0200"
                             "0200");
    b += QByteArray::fromHex("0000ffff"
                             "00ff00ff"); // 0xffff0000 red, 0xff00ff00 green
    b += QByteArray::fromHex("000100"
                             "010001");
    return b;
}

} // namespace

void TestArtworkFormat::roundTrip_data() {
    QTest::addColumn<QImage>("picture");
    QTest::newRow("1x1") << Pattern(1, 1, 1);
    QTest::newRow("odd width, 16 colours") << Pattern(33, 17, 16);
    QTest::newRow("256 colours") << Pattern(64, 40, 256);
    QImage rgb(5, 3, QImage::Format_RGB32);
    rgb.fill(qRgb(0, 0, 128));
    QTest::newRow("opaque RGB32") << rgb;
}

// What comes back is the picture, pixel for pixel, alpha included.
void TestArtworkFormat::roundTrip() {
    QFETCH(QImage, picture);
    const QImage back = platform::UnpackArtwork(platform::PackArtwork(picture));
    QCOMPARE(back.format(), QImage::Format_Indexed8);
    QCOMPARE(back.convertToFormat(QImage::Format_ARGB32),
             picture.convertToFormat(QImage::Format_ARGB32));
}

void TestArtworkFormat::tooManyColours() {
    QVERIFY(platform::PackArtwork(Pattern(40, 40, 257)).isEmpty());
    QVERIFY(platform::PackArtwork(QImage()).isEmpty());
}

void TestArtworkFormat::damagedIsRefused_data() {
    QTest::addColumn<QByteArray>("packed");
    const QByteArray good = HandPacked();
    // The hand-packed picture itself reads (checked below), so each row
    // fails for the damage alone.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << good.left(10);
    QTest::newRow("one pixel short") << good.chopped(1);
    QTest::newRow("one byte too many") << good + '\0';
    QByteArray magic = good;
    magic[3] = '2';
    QTest::newRow("other magic") << magic;
    QByteArray index = good;
    index[index.size() - 1] = 2;
    QTest::newRow("index past the palette") << index;
    QByteArray none = good;
    none[8] = 0;
    QTest::newRow("no colours") << none;
    QByteArray wide = good;
    wide[4] = 0;
    QTest::newRow("zero width") << wide;
}

void TestArtworkFormat::damagedIsRefused() {
    QFETCH(QByteArray, packed);
    const QImage good = platform::UnpackArtwork(HandPacked());
    QCOMPARE(good.size(), QSize(3, 2));
    QCOMPARE(good.pixel(0, 0), 0xffff0000u);
    QCOMPARE(good.pixel(1, 0), 0xff00ff00u);
    QCOMPARE(good.pixel(0, 1), 0xff00ff00u);
    QVERIFY(platform::UnpackArtwork(packed).isNull());
}

QTEST_GUILESS_MAIN(TestArtworkFormat)
#include "tst_artworkformat.moc"
