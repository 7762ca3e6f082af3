#include "bmpfixtures.h"
#include "imagesupport.h"
#include "jpegfixtures.h"
#include "platform/core/picturefile.h"

#include <QtTest>

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// ------------------------------------------------------------ fixtures

// A smooth picture: JPEG reproduces it closely, so colour errors stand out.
QImage gradient(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), 96));
    return img;
}

enum class Kind { Baseline444, Baseline420, Grey, Progressive, Arithmetic, CmykAdobe, YcckAdobe };

// Encodes with libjpeg itself. CMYK is written as Adobe software does,
// inverted: the stored values are (R, G, B, 255 - K) for ink K, so that a
// right decoder gives R * (255 - K) / 255 and so on.
QByteArray encodeJpeg(const QImage& src, Kind kind, const QImage& black = QImage()) {
    const bool cmyk = kind == Kind::CmykAdobe || kind == Kind::YcckAdobe;
    const bool grey = kind == Kind::Grey;
    const int components = grey ? 1 : cmyk ? 4 : 3;
    return CompressJpeg(
        src.width(), src.height(), components,
        grey   ? JCS_GRAYSCALE
        : cmyk ? JCS_CMYK
               : JCS_RGB,
        [&](jpeg_compress_struct& c) {
            jpeg_set_quality(&c, 97, TRUE);
            if (kind == Kind::CmykAdobe) jpeg_set_colorspace(&c, JCS_CMYK);
            if (kind == Kind::YcckAdobe) jpeg_set_colorspace(&c, JCS_YCCK);
            if (kind != Kind::Baseline420) {
                for (int i = 0; i < c.num_components; ++i)
                    c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
            }
            if (kind == Kind::Progressive) jpeg_simple_progression(&c);
            if (kind == Kind::Arithmetic) c.arith_code = TRUE;
        },
        [&](int y, JSAMPLE* row) {
            for (int x = 0; x < src.width(); ++x) {
                const QRgb p = src.pixel(x, y);
                JSAMPLE* o = row + x * components;
                if (grey) {
                    o[0] = JSAMPLE(qRed(p));
                } else {
                    o[0] = JSAMPLE(qRed(p));
                    o[1] = JSAMPLE(qGreen(p));
                    o[2] = JSAMPLE(qBlue(p));
                    if (cmyk) o[3] = JSAMPLE(255 - (black.isNull() ? 0 : qRed(black.pixel(x, y))));
                }
            }
        });
}

QByteArray bmp24(const QImage& img, bool topDown) {
    const int stride = (img.width() * 3 + 3) / 4 * 4;
    QByteArray b = BmpHeader(img.width(), topDown ? -img.height() : img.height(), 24, 0, 0,
                             qint64(stride) * img.height());
    for (int row = 0; row < img.height(); ++row) {
        const int y = topDown ? row : img.height() - 1 - row;
        QByteArray line(stride, '\0');
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            line[3 * x] = char(qBlue(p));
            line[3 * x + 1] = char(qGreen(p));
            line[3 * x + 2] = char(qRed(p));
        }
        b += line;
    }
    return b;
}

// RLE8 with palette entry i = grey i; row y (from the bottom) is one run of
// colour y % 256 per 255 pixels. endOfBitmap false leaves the final code out.
QByteArray bmpRle8(int w, int h, bool endOfBitmap = true, int rows = -1) {
    QByteArray data;
    if (rows < 0) rows = h;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < w; x += 255) {
            data += char(qMin(255, w - x));
            data += char(y % 256);
        }
        data += QByteArray("\0\0", 2);
    }
    if (endOfBitmap) data += QByteArray("\0\1", 2);
    QByteArray b = BmpHeader(w, h, 8, 1, 256, data.size());
    for (int i = 0; i < 256; ++i)
        Put32(b, 14 + 40 + 4 * i, i * 0x010101);
    return b + data;
}

// A BMP of 16- or 32-bit pixels given by masks (red, green, blue and, from
// a 56-byte header on or with BI_ALPHABITFIELDS, alpha). The masks follow a
// 40-byte header and sit inside the longer ones. pixels: the picture's rows
// from the top, each pixel as stored.
QByteArray bmpMasked(int w, int h, int bitCount, int infoSize, int compression,
                     const QList<quint32>& masks, const QList<quint32>& pixels,
                     bool topDown = false) {
    const int maskBytes = infoSize == 40 && compression == 3   ? 12
                          : infoSize == 40 && compression == 6 ? 16
                                                               : 0;
    const int stride = (w * bitCount + 31) / 32 * 4;
    QByteArray b(14 + infoSize + maskBytes, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, b.size() + qint64(stride) * h);
    Put32(b, 10, b.size());
    Put32(b, 14, infoSize);
    Put32(b, 18, w);
    Put32(b, 22, topDown ? -h : h);
    Put16(b, 26, 1);
    Put16(b, 28, bitCount);
    Put32(b, 30, compression);
    Put32(b, 34, qint64(stride) * h);
    const int maskCount = infoSize == 40 ? maskBytes / 4 : infoSize >= 56 ? 4 : 3;
    for (int i = 0; i < maskCount && i < masks.size(); ++i)
        Put32(b, 54 + 4 * i, masks[i]);
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;
        QByteArray line(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const quint32 v = pixels[y * w + x];
            for (int i = 0; i < bitCount / 8; ++i)
                line[x * bitCount / 8 + i] = char((v >> (8 * i)) & 0xff);
        }
        b += line;
    }
    return b;
}

QImage pictureOf(int w, int h, const QList<QRgb>& colours) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, colours[y * w + x]);
    return img;
}

// A picture that no decoder would produce: failures must leave it alone.
QImage sentinel() {
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    return img;
}

// The SHA-1 of the pixels as R, G, B bytes row by row: the body of the PPM
// that djpeg writes for the same file.
QByteArray rgbSha1(const QImage& img) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            const char rgb[3] = {char(qRed(p)), char(qGreen(p)), char(qBlue(p))};
            hash.addData(QByteArrayView(rgb, 3));
        }
    return hash.result().toHex();
}

} // namespace

class TestPictureFile : public QObject {
    Q_OBJECT
private slots:
    void init();

    void jpegColours_data();
    void jpegColours();
    void jpegCropIsTheTopLeftOfTheWhole_data();
    void jpegCropIsTheTopLeftOfTheWhole();
    void jpegCutBelowTheCropStillGivesTheCrop();
    void jpegFailures_data();
    void jpegFailures();
    void jpegFromOtherEncoders_data();
    void jpegFromOtherEncoders();

    void bmpReadsWhatWasWritten_data();
    void bmpReadsWhatWasWritten();
    void bmpRunLengthGapsAreColourZero();
    void bmpCropIsTheTopLeftOfTheWhole_data();
    void bmpCropIsTheTopLeftOfTheWhole();
    void bmpBitfields_data();
    void bmpBitfields();
    void bmpSuiteBitfields_data();
    void bmpSuiteBitfields();
    void bmpAdmitsAn8KScreenshot();
    void bmpFailures_data();
    void bmpFailures();

    void cancelledDecodesFail();

    void importBitmap();
    void lowerExtension_data();
    void lowerExtension();

private:
    QTemporaryDir dir_;
};

void TestPictureFile::init() {
    QVERIFY(dir_.isValid());
}

void TestPictureFile::jpegColours_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("baseline 4:4:4") << int(Kind::Baseline444) << 6;
    QTest::newRow("baseline 4:2:0") << int(Kind::Baseline420) << 8;
    QTest::newRow("greyscale") << int(Kind::Grey) << 6;
    QTest::newRow("progressive") << int(Kind::Progressive) << 6;
    QTest::newRow("arithmetic") << int(Kind::Arithmetic) << 6;
    QTest::newRow("CMYK, Adobe") << int(Kind::CmykAdobe) << 6;
    QTest::newRow("YCCK, Adobe") << int(Kind::YcckAdobe) << 6;
}

// Full size and quarter scale give the source's colours: channel order,
// greyscale expansion and the inverted Adobe CMYK all show here.
void TestPictureFile::jpegColours() {
    QFETCH(int, kind);
    QFETCH(int, tolerance);
    const Kind k = Kind(kind);
    const QImage src = gradient(97, 61);
    // Black ink rising to the right in CMYK, so that K is checked too.
    QImage black(src.size(), QImage::Format_RGB32);
    for (int x = 0; x < src.width(); ++x)
        for (int y = 0; y < src.height(); ++y)
            black.setPixel(x, y, qRgb(x, x, x));
    const bool cmyk = k == Kind::CmykAdobe || k == Kind::YcckAdobe;
    QImage expected = src;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = src.pixel(x, y);
            const int ink = 255 - (cmyk ? x : 0);
            const int r = qRed(p) * ink / 255, g = qGreen(p) * ink / 255, b = qBlue(p) * ink / 255;
            expected.setPixel(x, y, k == Kind::Grey ? qRgb(r, r, r) : qRgb(r, g, b));
        }
    const QString path = WriteFile(dir_, "pic.jpg", encodeJpeg(src, k, cmyk ? black : QImage()));

    QImage full;
    QSize size;
    QVERIFY(platform::DecodeJpeg(path, full, QSize(), &size));
    QCOMPARE(size, src.size());
    QCOMPARE(full.format(), QImage::Format_RGB32);
    QVERIFY(AllOpaque(full));
    QVERIFY2(MaxDiff(full, expected) <= tolerance,
             qPrintable(QString::number(MaxDiff(full, expected))));

    QImage quarter;
    QVERIFY(platform::DecodeJpegQuarter(path, quarter));
    QCOMPARE(quarter.size(), QSize(25, 16));
    QCOMPARE(quarter.format(), QImage::Format_RGB32);
    QVERIFY(AllOpaque(quarter));
    // Each quarter pixel stands for a 4x4 block: compare the whole blocks
    // with their average.
    const QImage blocks =
        expected.copy(0, 0, 96, 60).scaled(24, 15, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage inner = quarter.copy(0, 0, 24, 15);
    QVERIFY2(MaxDiff(inner, blocks) <= tolerance,
             qPrintable(QString::number(MaxDiff(inner, blocks))));

    // The same through memory.
    QImage fromData;
    QVERIFY(platform::DecodeJpegData(encodeJpeg(src, k, cmyk ? black : QImage()), fromData));
    QCOMPARE(fromData, full);
}

void TestPictureFile::jpegCropIsTheTopLeftOfTheWhole_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<QSize>("expected");
    const QSize small(300, 203);
    QTest::newRow("4:2:0, odd corner")
        << int(Kind::Baseline420) << small << QSize(101, 37) << QSize(101, 37);
    QTest::newRow("4:4:4, one row")
        << int(Kind::Baseline444) << small << QSize(400, 1) << QSize(300, 1);
    QTest::newRow("4:2:0, one column")
        << int(Kind::Baseline420) << small << QSize(1, 500) << QSize(1, 203);
    QTest::newRow("progressive") << int(Kind::Progressive) << small << QSize(150, 100)
                                 << QSize(150, 100);
    QTest::newRow("greyscale") << int(Kind::Grey) << small << QSize(17, 9) << QSize(17, 9);
    QTest::newRow("CMYK") << int(Kind::CmykAdobe) << small << QSize(299, 202) << QSize(299, 202);
    QTest::newRow("larger than the picture")
        << int(Kind::Baseline420) << small << QSize(1280, 1024) << QSize(300, 203);
    // A whole picture of this size (over 8 MB) is decoded into memory of
    // its own; the crop goes through a row buffer. Both must agree.
    QTest::newRow("large, one column short")
        << int(Kind::Baseline420) << QSize(1601, 1400) << QSize(1600, 1400) << QSize(1600, 1400);
}

// Cropping must not change a single pixel of what survives it, edges
// included, whatever the chroma subsampling.
void TestPictureFile::jpegCropIsTheTopLeftOfTheWhole() {
    QFETCH(int, kind);
    QFETCH(QSize, source);
    QFETCH(QSize, maxSize);
    QFETCH(QSize, expected);
    QImage src = gradient(source.width(), source.height());
    for (int y = 0; y < src.height(); y += 7) // some detail for the chroma filters
        for (int x = (y * 3) % 11; x < src.width(); x += 11)
            src.setPixel(x, y, qRgb(250, 10, 40));
    const QByteArray jpeg = encodeJpeg(src, Kind(kind));
    QImage whole, crop;
    QSize size;
    QVERIFY(platform::DecodeJpegData(jpeg, whole));
    QVERIFY(platform::DecodeJpegData(jpeg, crop, maxSize, &size));
    QCOMPARE(size, src.size());
    QCOMPARE(crop.size(), expected);
    QCOMPARE(crop, whole.copy(QRect(QPoint(0, 0), expected)));
}

// The crop's rows are complete and undamaged even when the file ends
// further down: what is shown is real, so the picture opens.
void TestPictureFile::jpegCutBelowTheCropStillGivesTheCrop() {
    const QByteArray jpeg = encodeJpeg(gradient(640, 480), Kind::Baseline420);
    const QByteArray cut = jpeg.left(jpeg.size() * 3 / 4);
    QImage whole, crop;
    QVERIFY(platform::DecodeJpegData(jpeg, whole));
    QVERIFY(!platform::DecodeJpegData(cut, crop));
    QVERIFY(platform::DecodeJpegData(cut, crop, QSize(640, 100)));
    QCOMPARE(crop, whole.copy(0, 0, 640, 100));
}

void TestPictureFile::jpegFailures_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("cropFails"); // false: the damage lies below a 64 x 64 crop
    const QByteArray good = encodeJpeg(gradient(200, 150), Kind::Baseline420);
    const QByteArray progressive = encodeJpeg(gradient(200, 150), Kind::Progressive);
    // The frame header's height and width follow its marker, length and precision.
    auto withSize = [](QByteArray data, int w, int h) {
        const qsizetype sof =
            data.indexOf(QByteArray(data.contains("\xff\xc2") ? "\xff\xc2" : "\xff\xc0"));
        data[sof + 5] = char(h >> 8);
        data[sof + 6] = char(h & 0xff);
        data[sof + 7] = char(w >> 8);
        data[sof + 8] = char(w & 0xff);
        return data;
    };
    QByteArray damaged = good;
    // A restart marker in a file without restart intervals, mid-scan.
    damaged.replace(damaged.size() * 2 / 3, 2, QByteArray("\xff\xd3", 2));
    QByteArray damagedTop = good;
    damagedTop.replace(good.indexOf("\xff\xda") + 40, 2, QByteArray("\xff\xd3", 2));
    QByteArray noEnd = good;
    noEnd.chop(2);
    QTest::newRow("cut in the scan") << good.left(good.size() * 2 / 3) << false;
    QTest::newRow("cut in the headers") << good.left(200) << true;
    QTest::newRow("end marker missing") << noEnd << false;
    QTest::newRow("damaged scan") << damaged << false;
    QTest::newRow("damaged near the top") << damagedTop << true;
    QTest::newRow("progressive cut") << progressive.left(progressive.size() / 2) << true;
    QTest::newRow("declares 65000 x 65000") << withSize(good, 65000, 65000) << true;
    QTest::newRow("declares 30000 x 10000") << withSize(good, 30000, 10000) << true;
    QTest::newRow("progressive, 16000 x 16000") << withSize(progressive, 16000, 16000) << true;
    QTest::newRow("PNG data") << ImageBytes(gradient(20, 20), "PNG") << true;
    QTest::newRow("BMP data") << ImageBytes(gradient(20, 20), "BMP") << true;
    QTest::newRow("only the start marker") << QByteArray("\xff\xd8", 2) << true;
    QTest::newRow("empty") << QByteArray() << true;
}

// Every way through fails, from a file as from memory, and leaves the
// caller's picture as it was.
void TestPictureFile::jpegFailures() {
    QFETCH(QByteArray, data);
    QFETCH(bool, cropFails);
    const QString path = WriteFile(dir_, "bad.jpg", data);
    QVERIFY(!path.isEmpty());
    QImage img = sentinel();
    QSize size(-5, -5);
    QVERIFY(!platform::DecodeJpeg(path, img, QSize(), &size));
    if (cropFails) QVERIFY(!platform::DecodeJpeg(path, img, QSize(64, 64)));
    QVERIFY(!platform::DecodeJpegQuarter(path, img));
    QVERIFY(!platform::DecodeJpegData(data, img));
    QVERIFY(!platform::DecodeJpegQuarterData(data, img));
    QCOMPARE(img, sentinel());
    QCOMPARE(size, QSize(-5, -5));
}

// Files written by other encoders (tests/data/jpeg, sources in the README
// there). The sizes and pixel hashes are djpeg's, at full size and with
// -scale 1/4; where djpeg fails or warns, so must we.
void TestPictureFile::jpegFromOtherEncoders_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("sha1");
    QTest::addColumn<QSize>("quarterSize");
    QTest::addColumn<QByteArray>("quarterSha1");
    QTest::newRow("IJG test image")
        << "testorig.jpg" << QSize(227, 149)
        << QByteArray("a4511a4cfd7f7d7fffa72a78e2dc4a09531c6a38") << QSize(57, 38)
        << QByteArray("c74db36bfce07b4ea0188ec0c227ad5cd03bc631");
    QTest::newRow("arithmetic coding")
        << "testimgari.jpg" << QSize(227, 149)
        << QByteArray("727533afb5a5dc9a058296314f698aea4347936d") << QSize(57, 38)
        << QByteArray("3b920046dbb70d87fcec1d43a7d912757fa82993");
    QTest::newRow("restart markers")
        << "restarts.jpg" << QSize(33, 33) << QByteArray("6e1b3e139b7e0d164a34420a7334eca523af109c")
        << QSize(9, 9) << QByteArray("ced75bc62b742b7eb9c200a98aed5d9c29eb1167");
    QTest::newRow("non-interleaved scans")
        << "non-interleaved-mcu.jpg" << QSize(64, 16)
        << QByteArray("7f1ed331c6016a77a4ad052c774745c7d1c097a3") << QSize(16, 4)
        << QByteArray("fe6570114f431309a3a6f0da082b259e31c401dc");
    QTest::newRow("grey, 2x2 sampling")
        << "grayscale_16x24_sampling2x2.jpg" << QSize(16, 24)
        << QByteArray("3c225b85627bacb0c25896adf1fa219c6d196f9f") << QSize(4, 6)
        << QByteArray("f0ca112695b0d72c30dd8b4a0845025b12795a7b");
    // djpeg: "Unsupported JPEG data precision 12".
    QTest::newRow("12-bit samples")
        << "monkey12.jpg" << QSize() << QByteArray() << QSize() << QByteArray();
    // djpeg warns "premature end of data segment" and shows grey below.
    QTest::newRow("progressive, cut short")
        << "partial_progressive.jpg" << QSize() << QByteArray() << QSize() << QByteArray();
    // djpeg: "missing SOS marker".
    QTest::newRow("frame without a scan")
        << "missing-sos.jpg" << QSize() << QByteArray() << QSize() << QByteArray();
}

void TestPictureFile::jpegFromOtherEncoders() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QByteArray, sha1);
    QFETCH(QSize, quarterSize);
    QFETCH(QByteArray, quarterSha1);
    const QString path = QStringLiteral(BRIMZEL_FIXTURES "/jpeg/") + file;
    QVERIFY2(QFileInfo::exists(path), qPrintable(path + " is missing"));
    QImage whole = sentinel(), quarter = sentinel();
    const bool loaded = platform::DecodeJpeg(path, whole);
    const bool quarterLoaded = platform::DecodeJpegQuarter(path, quarter);
    QCOMPARE(loaded, size.isValid());
    QCOMPARE(quarterLoaded, quarterSize.isValid());
    if (!loaded) {
        QCOMPARE(whole, sentinel());
        QCOMPARE(quarter, sentinel());
        return;
    }
    QCOMPARE(whole.size(), size);
    QCOMPARE(rgbSha1(whole), sha1);
    QCOMPARE(quarter.size(), quarterSize);
    QCOMPARE(rgbSha1(quarter), quarterSha1);
}

void TestPictureFile::bmpReadsWhatWasWritten_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QImage>("expected");
    const QImage src = gradient(37, 23);
    QTest::newRow("24 bit") << ImageBytes(src, "BMP") << src;
    QTest::newRow("24 bit, top-down") << bmp24(src, true) << src;
    QTest::newRow("24 bit, 1 x 1") << bmp24(src.copy(5, 5, 1, 1), false) << src.copy(5, 5, 1, 1);
    const QImage indexed = src.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("8 bit palette")
        << ImageBytes(indexed, "BMP") << indexed.convertToFormat(QImage::Format_RGB32);
    const QImage mono = src.convertToFormat(QImage::Format_Mono);
    QTest::newRow("1 bit") << ImageBytes(mono, "BMP") << mono.convertToFormat(QImage::Format_RGB32);
    QImage rle(300, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 300; ++x)
            rle.setPixel(x, 4 - y, qRgb(y, y, y));
    QTest::newRow("RLE8") << bmpRle8(300, 5) << rle;
    QTest::newRow("RLE8, rows end the stream") << bmpRle8(300, 5, false) << rle;
}

void TestPictureFile::bmpReadsWhatWasWritten() {
    QFETCH(QByteArray, data);
    QFETCH(QImage, expected);
    const QString path = WriteFile(dir_, "pic.bmp", data);
    QImage img;
    QVERIFY(platform::LoadBmp(path, img));
    QCOMPARE(img.format(), QImage::Format_RGB32);
    QCOMPARE(img, expected);
}

// Run-length data may skip pixels (an early end, a delta jump); Qt's reader
// leaves them untouched, which must not mean uninitialised memory.
void TestPictureFile::bmpRunLengthGapsAreColourZero() {
    // Three rows from the bottom in colours 0, 1, 2, then the end code.
    // (Under the sanitizers fresh memory is not zero, so this fails there
    // if the skipped rows are left as they come.)
    QByteArray data = bmpRle8(40, 30, true, 3);
    Put32(data, 14 + 40, 0x00336699); // palette entry 0
    QImage img;
    QVERIFY(platform::LoadBmpData(data, img));
    QCOMPARE(img.size(), QSize(40, 30));
    QCOMPARE(img.pixel(0, 28), qRgb(1, 1, 1));
    QCOMPARE(img.pixel(39, 27), qRgb(2, 2, 2));
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 40; ++x)
            QCOMPARE(img.pixel(x, y), qRgb(0x33, 0x66, 0x99));
}

namespace {
// A run-length BMP of the given stream, palette entry i = grey i.
QByteArray bmpRunLength(int w, int h, int bitCount, const QByteArray& stream) {
    const int colours = 1 << bitCount;
    QByteArray b = BmpHeader(w, h, bitCount, bitCount == 8 ? 1 : 2, colours, stream.size());
    for (int i = 0; i < colours; ++i)
        Put32(b, 14 + 40 + 4 * i, i * 0x010101);
    return b + stream;
}

// Rows from the top, as palette indices of grey.
QImage greys(const QList<QList<int>>& rows) {
    QImage img(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(rows[y][x], rows[y][x], rows[y][x]));
    return img;
}
} // namespace

// Cut to a screen, a picture is read only as far as it is kept, and what is
// kept is the top-left part of the whole, whatever the coding.
void TestPictureFile::bmpCropIsTheTopLeftOfTheWhole_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QImage>("whole");
    const QImage src = gradient(37, 23);
    QTest::newRow("24 bit") << ImageBytes(src, "BMP") << src;
    QTest::newRow("24 bit, top-down") << bmp24(src, true) << src;
    const QImage indexed = src.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("8 bit palette")
        << ImageBytes(indexed, "BMP") << indexed.convertToFormat(QImage::Format_RGB32);
    const QImage mono = src.convertToFormat(QImage::Format_Mono);
    QTest::newRow("1 bit") << ImageBytes(mono, "BMP") << mono.convertToFormat(QImage::Format_RGB32);
    QTest::newRow("RLE8 of long runs") << bmpRle8(300, 20) << [] {
        QImage img(300, 20, QImage::Format_RGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 300; ++x)
                img.setPixel(x, 19 - y, qRgb(y, y, y));
        return img;
    }();
    // Bottom row: literal 5 6 7 (padded), a run of 8. Then a jump to x 1 of
    // the top row, a run of two 9s, and the end.
    QTest::newRow("RLE8, literal, jump, early end")
        << bmpRunLength(4, 3, 8,
                        QByteArray::fromHex("00030506070001080000"
                                            "00020101"
                                            "0209"
                                            "0001"))
        << greys({{0, 9, 9, 0}, {0, 0, 0, 0}, {5, 6, 7, 8}});
    // Bottom row: a run of 1 2 1 2; top row: literal A B C, then the end.
    QTest::newRow("RLE4, run and literal") << bmpRunLength(4, 2, 4,
                                                           QByteArray::fromHex("04120000"
                                                                               "0003abc0"
                                                                               "0001"))
                                           << greys({{10, 11, 12, 0}, {1, 2, 1, 2}});
    QTest::newRow("32 bit with masks, bottom-up")
        << bmpMasked(3, 2, 32, 40, 3, {0xff0000, 0xff00, 0xff}, {1, 2, 3, 4, 5, 6}) << [] {
               QImage img(3, 2, QImage::Format_RGB32);
               for (int i = 0; i < 6; ++i)
                   img.setPixel(i % 3, i / 3, qRgb(0, 0, i + 1));
               return img;
           }();
    // Stored from the top, which few programs write: read whole, then cut.
    QTest::newRow("RLE8, top-down") << bmpRunLength(4, -2, 8,
                                                    QByteArray::fromHex("0405"
                                                                        "0000"
                                                                        "0406"
                                                                        "0001"))
                                    << greys({{5, 5, 5, 5}, {6, 6, 6, 6}});
    // Runs longer than the row are cut at its end; the next row starts
    // after the end-of-line code.
    QTest::newRow("RLE8, runs past the row's end") << bmpRunLength(3, 2, 8,
                                                                   QByteArray::fromHex("0504"
                                                                                       "0000"
                                                                                       "0206"
                                                                                       "0001"))
                                                   << greys({{6, 6, 0}, {4, 4, 4}});
}

void TestPictureFile::bmpCropIsTheTopLeftOfTheWhole() {
    QFETCH(QByteArray, data);
    QFETCH(QImage, whole);
    QImage img;
    QVERIFY(platform::LoadBmpData(data, img));
    QCOMPARE(img, whole);
    const QString path = WriteFile(dir_, "crop.bmp", data);
    for (const QSize crop : {QSize(1, 1), QSize(2, 2), QSize(3, 1000), QSize(1000, 1),
                             whole.size() - QSize(1, 1), whole.size() + QSize(5, 5)}) {
        const QSize kept = crop.boundedTo(whole.size());
        QImage part;
        QVERIFY(platform::LoadBmpData(data, part, crop));
        QCOMPARE(part, whole.copy(QRect(QPoint(0, 0), kept)));
        QImage fromFile;
        QVERIFY(platform::LoadBmp(path, fromFile, crop));
        QCOMPARE(fromFile, part);
    }
}

// Each channel scaled from its own width to 0..255, rounded: v * 255 / max.
// The expected colours were worked out by hand.
void TestPictureFile::bmpBitfields_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QImage>("expected");
    // 2-10-10-10 with alpha, in a 124-byte header. 0x20040001: red 512,
    // green 256, blue 1, alpha 0 -> 128, 64, 0.
    QTest::newRow("10-bit channels")
        << bmpMasked(3, 1, 32, 124, 3, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
                     {0xFFFFFFFF, 0x20040001, 0xC0000000})
        << pictureOf(3, 1, {qRgb(255, 255, 255), qRgb(128, 64, 0), qRgb(0, 0, 0)});
    // 11-11-10 behind a 40-byte header: red 1024, green 2047, blue 0.
    QTest::newRow("11-bit channels")
        << bmpMasked(2, 1, 32, 40, 3, {0xFFE00000, 0x001FFC00, 0x000003FF}, {0x801FFC00, 0x3FF})
        << pictureOf(2, 1, {qRgb(128, 255, 0), qRgb(0, 0, 255)});
    // Red 0x8000 of 0xFFFF -> 128; green 32 of 63 -> 129.5 -> 130.
    QTest::newRow("16-bit and 6-bit channels")
        << bmpMasked(1, 1, 32, 56, 3, {0xFFFF0000, 0x0000FC00, 0x000003FF, 0}, {0x80008000})
        << pictureOf(1, 1, {qRgb(128, 130, 0)});
    // 1-9-2 with 4 bits of alpha: 0xFB00 is red 1, green 256, blue 1, alpha 15.
    QTest::newRow("1- and 2-bit channels")
        << bmpMasked(2, 1, 16, 124, 3, {0x0800, 0x01FF, 0x0600, 0xF000}, {0xFB00, 0x07FF})
        << pictureOf(2, 1, {qRgb(255, 128, 85), qRgb(0, 255, 255)});
    QTest::newRow("5-6-5")
        << bmpMasked(4, 1, 16, 40, 3, {0xF800, 0x07E0, 0x001F}, {0xF800, 0x07E0, 0x001F, 0x0821})
        << pictureOf(4, 1, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(8, 4, 8)});
    // Without masks 16-bit pixels are 5-5-5; 16 of 31 -> 132.
    QTest::newRow("16 bit, 5-5-5 without masks")
        << bmpMasked(3, 1, 16, 40, 0, {}, {0x7FFF, 0x4210, 0x0001})
        << pictureOf(3, 1, {qRgb(255, 255, 255), qRgb(132, 132, 132), qRgb(0, 0, 8)});
    QTest::newRow("alpha bitfields after a 40-byte header")
        << bmpMasked(2, 1, 32, 40, 6, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                     {0x00123456, 0x80ABCDEF})
        << pictureOf(2, 1, {qRgb(0x12, 0x34, 0x56), qRgb(0xAB, 0xCD, 0xEF)});
    // A missing channel reads as 0.
    QTest::newRow("no blue mask") << bmpMasked(1, 1, 16, 40, 3, {0xFF00, 0x00FF, 0}, {0x8040})
                                  << pictureOf(1, 1, {qRgb(0x80, 0x40, 0)});
    for (bool topDown : {false, true})
        QTest::newRow(topDown ? "rows top-down" : "rows bottom-up")
            << bmpMasked(2, 2, 16, 40, 3, {0x7C00, 0x03E0, 0x001F}, {0x7C00, 0x03E0, 0x001F, 0},
                         topDown)
            << pictureOf(2, 2, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)});
}

void TestPictureFile::bmpBitfields() {
    QFETCH(QByteArray, data);
    QFETCH(QImage, expected);
    QImage img;
    QVERIFY(platform::LoadBmpData(data, img));
    QCOMPARE(img.format(), QImage::Format_RGB32);
    QCOMPARE(img, expected);
    QVERIFY(platform::LoadBmp(WriteFile(dir_, "masked.bmp", data), img));
    QCOMPARE(img, expected);
}

// BMP Suite's pictures with masked channels against the same picture stored
// with 8 bits a channel, as ImageMagick reads that (tests/data/bmp/). A
// channel of n < 8 bits may be a step of 255 / (2^n - 1) away from it, as
// the suite's generator quantised it; a wider one, 1 for rounding.
void TestPictureFile::bmpSuiteBitfields_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QList<int>>("tolerance");
    const QString opaque = "rgb24.png", alpha = "rgba32-1.png";
    QTest::newRow("11-11-10") << "rgb32-111110.bmp" << opaque << QList<int>{1, 1, 1};
    QTest::newRow("10-10-10-2") << "rgba32-1010102.bmp" << alpha << QList<int>{1, 1, 1};
    QTest::newRow("3-10-3") << "rgb16-3103.bmp" << opaque << QList<int>{37, 1, 37};
    QTest::newRow("7-18-7") << "rgb32-7187.bmp" << opaque << QList<int>{3, 1, 3};
    // The 1-bit red channel is all or nothing: it is checked by hand above.
    QTest::newRow("1-9-2-4") << "rgba16-1924.bmp" << alpha << QList<int>{255, 1, 85};
    QTest::newRow("6-17-5-4") << "rgba32-61754.bmp" << alpha << QList<int>{5, 1, 9};
    QTest::newRow("8-12-8-4") << "rgba32-81284.bmp" << alpha << QList<int>{1, 1, 1};
    QTest::newRow("5-6-5") << "rgb16-565.bmp" << opaque << QList<int>{9, 5, 9};
    QTest::newRow("masks in a 52-byte header") << "rgb32h52.bmp" << opaque << QList<int>{1, 1, 1};
    QTest::newRow("alpha bitfields") << "rgba32abf.bmp" << alpha << QList<int>{1, 1, 1};
}

void TestPictureFile::bmpSuiteBitfields() {
    QFETCH(QString, file);
    QFETCH(QString, reference);
    QFETCH(QList<int>, tolerance);
    const QString path = QFINDTESTDATA("../data/bmp/" + file);
    const QString refPath = QFINDTESTDATA("../data/bmp/" + reference);
    QVERIFY2(!path.isEmpty() && !refPath.isEmpty(), qPrintable(file + " or " + reference));
    const QImage expected = QImage(refPath).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(expected.size(), QSize(127, 64));
    QImage img;
    QVERIFY(platform::LoadBmp(path, img));
    QCOMPARE(img.size(), expected.size());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y), q = expected.pixel(x, y);
            const int off[3] = {qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q))};
            for (int c = 0; c < 3; ++c)
                if (off[c] > tolerance[c])
                    QFAIL(qPrintable(QString("channel %1 at %2,%3: %4, expected %5")
                                         .arg(c)
                                         .arg(x)
                                         .arg(y)
                                         .arg(QColor(p).name(), QColor(q).name())));
        }
}

// 7680 x 4320 at 4 bytes a pixel is over Qt's default allocation limit.
void TestPictureFile::bmpAdmitsAn8KScreenshot() {
    const int w = 7680, h = 4320;
    const int stride = w * 3;
    QByteArray data = BmpHeader(w, h, 24, 0, 0, qint64(stride) * h);
    data.append(qsizetype(stride) * h, '\0');
    const qsizetype last = data.size() - stride; // the top row comes last
    data[last] = char(0x30);                     // blue of the top-left pixel
    const QString path = WriteFile(dir_, "screen.bmp", data);
    data.clear();
    QImage img;
    QVERIFY(platform::LoadBmp(path, img));
    QCOMPARE(img.size(), QSize(w, h));
    QCOMPARE(img.pixel(0, 0), qRgb(0, 0, 0x30));
}

void TestPictureFile::bmpFailures_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = ImageBytes(gradient(37, 23), "BMP");
    QTest::newRow("one byte short") << good.left(good.size() - 1);
    QTest::newRow("cut in half") << good.left(good.size() / 2);
    QTest::newRow("headers only") << good.left(54);
    QTest::newRow("file header only") << good.left(14);
    QTest::newRow("top-down, cut") << bmp24(gradient(37, 23), true).chopped(40);
    const QByteArray rle = bmpRle8(300, 20);
    QTest::newRow("RLE8 cut") << rle.left(rle.size() - 30);
    // Runs of a colour, more than any coding of one pixel needs, then the
    // end: the walk must give up before reading all of it.
    QByteArray endless = bmpRle8(1, 1, false, 0);
    for (int i = 0; i < 100; ++i)
        endless += QByteArray("\x01\x05", 2);
    endless += QByteArray("\0\1", 2);
    QTest::newRow("RLE8 longer than its picture can need") << endless;
    // Bombs: a few bytes that ask for gigabytes.
    QTest::newRow("declares 20000 x 20000")
        << BmpHeader(20000, 20000, 24, 0, 0, 1200000000) + QByteArray(100, '\0');
    QTest::newRow("RLE8 8192 x 8193") << bmpRle8(8192, 8193, true, 0);
    QByteArray wide = good;
    Put32(wide, 18, 0x7fffffff);
    QTest::newRow("absurd width") << wide;
    QByteArray zero = good;
    Put32(zero, 18, 0);
    QTest::newRow("zero width") << zero;
    // Colour 7 of a table of 2: there is no right colour to show.
    QByteArray badIndex = BmpHeader(4, 1, 8, 0, 2, 4);
    Put32(badIndex, 14 + 40, 0x00FF0000);
    Put32(badIndex, 14 + 40 + 4, 0x0000FF00);
    badIndex += QByteArray("\x00\x01\x07\x01", 4);
    QTest::newRow("palette index beyond the table") << badIndex;
    // Masks that give no channel to scale.
    QTest::newRow("mask with a hole")
        << bmpMasked(1, 1, 32, 40, 3, {0x00FF00FF, 0x0000FF00, 0}, {0});
    QTest::newRow("masks overlap") << bmpMasked(1, 1, 16, 40, 3, {0xFF00, 0x0FF0, 0x000F}, {0});
    QTest::newRow("mask beyond 16 bits")
        << bmpMasked(1, 1, 16, 40, 3, {0x1F0000, 0x07E0, 0x001F}, {0});
    QTest::newRow("no masks at all") << bmpMasked(1, 1, 32, 40, 3, {0, 0, 0}, {0});
    QTest::newRow("PNG data") << ImageBytes(gradient(20, 20), "PNG");
    QTest::newRow("JPEG data") << encodeJpeg(gradient(20, 20), Kind::Baseline444);
    QTest::newRow("empty") << QByteArray();
}

void TestPictureFile::bmpFailures() {
    QFETCH(QByteArray, data);
    const QString path = WriteFile(dir_, "bad.bmp", data);
    QVERIFY(!path.isEmpty());
    QImage img = sentinel();
    QVERIFY(!platform::LoadBmp(path, img));
    QVERIFY(!platform::LoadBmpData(data, img));
    QCOMPARE(img, sentinel());
}

// A decode whose caller has moved on stops and fails; the same file decodes
// without the flag.
void TestPictureFile::cancelledDecodesFail() {
    const QString jpeg = WriteFile(dir_, "c.jpg", encodeJpeg(gradient(64, 48), Kind::Progressive));
    const QString bmp = WriteFile(dir_, "c.bmp", bmpRle8(300, 5));
    for (const bool cancelled : {true, false}) {
        const platform::CancelFlag cancel(cancelled);
        QImage img = sentinel();
        QCOMPARE(platform::DecodeJpegQuarter(jpeg, img, &cancel), !cancelled);
        QCOMPARE(img.size(), cancelled ? QSize(3, 2) : QSize(16, 12));
        QCOMPARE(platform::LoadBmp(bmp, img, &cancel), !cancelled);
        QCOMPARE(img.size(), cancelled ? QSize(3, 2) : QSize(300, 5));
    }
}

void TestPictureFile::importBitmap() {
    QVERIFY(platform::ImportBitmap(QImage()).isNull());
    QImage argb(4, 3, QImage::Format_ARGB32);
    argb.fill(qRgba(200, 100, 50, 0));
    const QImage rgb = platform::ImportBitmap(argb);
    QCOMPARE(rgb.format(), QImage::Format_RGB32);
    QCOMPARE(rgb.pixel(3, 2), qRgb(200, 100, 50));
    QImage huge(8193, 8193, QImage::Format_Mono); // 8 MB, but 268 MB as a picture
    QVERIFY(!huge.isNull());
    QVERIFY(platform::ImportBitmap(huge).isNull());
}

void TestPictureFile::lowerExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    QTest::newRow("capitals") << "/home/me/Photo.JPG"
                              << ".jpg";
    QTest::newRow("mixed") << "a/b.BmP"
                           << ".bmp";
    QTest::newRow("jpeg") << "pic.Jpeg"
                          << ".jpeg";
    QTest::newRow("two dots") << "x.tar.GZ"
                              << ".gz";
    QTest::newRow("dot in a folder only") << "/a.b/c"
                                          << "";
    QTest::newRow("none") << "readme"
                          << "";
    QTest::newRow("trailing dot") << "pic."
                                  << ".";
    QTest::newRow("hidden file") << "/x/.bmp"
                                 << ".bmp";
}

void TestPictureFile::lowerExtension() {
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QCOMPARE(platform::LowerExtension(path), ext);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestPictureFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picturefile.moc"
