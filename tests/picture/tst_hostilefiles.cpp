// Hostile picture files, as a player may meet them in a damaged download or a
// strange pictures folder, through the decoders, Open and the preview. Each
// run happens in a child process (this binary again, with arguments), so that
// a crash shows as a crash and the child's time and peak memory can be held
// against bounds that only a hang or a blow-up can cross. The files are made
// here; the large ones are sparse and cost no disk.
#include "bmpfixtures.h"
#include "imagesupport.h"
#include "jpegfixtures.h"
#include "memorybounds.h"
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "picturesupport.h"
#include "platform/core/picturefile.h"
#include "platform/widgets/imagecontrol.h"
#include "previewwait.h"
#include "testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kGiB = qint64(1) << 30;

QString sizeText(const QImage& img) {
    return img.isNull() ? QStringLiteral("-") : QString("%1x%2").arg(img.width()).arg(img.height());
}

// ------------------------------------------------------------ the children

// Every decoder on the file, whatever its name: the full picture, a crop to
// a screen, the quarter-size preview and the BMP reader.
QString childDecode(const QString& path) {
    QImage full, crop, quarter, bmp;
    platform::DecodeJpeg(path, full);
    platform::DecodeJpeg(path, crop, QSize(1024, 768));
    platform::DecodeJpegQuarter(path, quarter);
    platform::LoadBmp(path, bmp);
    return QStringList{sizeText(full), sizeText(crop), sizeText(quarter), sizeText(bmp)}.join('/');
}

// Open during a game: the message shown, the picture's size afterwards, and
// whether the game before it is still there.
QString childOpen(const QString& path) {
    MessageRecorder messages;
    FixedScreen screen(1024, 768);
    PictureWindow w;
    w.ShowForm();
    StartGameOnCircles(w, 4242u);
    const QImage before = w.PuzzleImage->Picture();
    const int playState = w.Board.PlayState;
    w.chosen = path;
    w.Open1->trigger();
    const bool kept = w.PuzzleImage->Picture() == before && w.Board.PlayState == playState;
    return QStringList{messages.texts.join(';'), sizeText(w.PuzzleImage->Picture()),
                       kept ? "kept" : "new"}
        .join('|');
}

// The preview after a good picture: its caption once the load has ended,
// and whether the good picture is still shown.
QString childPreview(const QString& path, const QString& good) {
    Tfpreview preview;
    preview.ShowForm();
    preview.ShowPreview(good);
    Settled(preview);
    const QImage before = preview.PreviewImage->Picture();
    preview.ShowPreview(path);
    Settled(preview);
    return preview.windowTitle() + "|" +
           (preview.PreviewImage->Picture() == before ? "kept" : "new");
}

int runChild(const QString& mode, const QString& path, const QString& good) {
    QString result;
    if (mode == "decode")
        result = childDecode(path);
    else if (mode == "open")
        result = childOpen(path);
    else if (mode == "preview")
        result = childPreview(path, good);
    else
        return 2;
    std::printf("%s\t%ld\n", qPrintable(result), PeakRssMb());
    std::fflush(stdout);
    return 0;
}

struct ChildRun {
    QString result;
    long peakMb = -1;
    qint64 ms = 0;
    QString failure; // empty when the child ended normally and reported
};

ChildRun runInChild(const QString& mode, const QString& path, const QString& good, int timeoutMs) {
    ChildRun run;
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {"--child", mode, path, good});
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished(-1);
        run.failure = QString("still running after %1 ms").arg(timeoutMs);
        return run;
    }
    run.ms = clock.elapsed();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        run.failure = QString("crashed or failed (exit %1): %2")
                          .arg(child.exitCode())
                          .arg(QString::fromLocal8Bit(child.readAllStandardError().right(2000)));
        return run;
    }
    QString out = QString::fromUtf8(child.readAllStandardOutput());
    if (out.endsWith('\n')) out.chop(1);
    const QStringList fields = out.split('\t');
    if (fields.size() != 2) {
        run.failure = "no report";
        return run;
    }
    run.result = fields[0];
    run.peakMb = fields[1].toLong();
    return run;
}

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hostileFiles_data();
    void hostileFiles();

private:
    QTemporaryDir dir_;
    // A file whose name Qt cannot spell, so the folder's own clean-up
    // cannot remove it either.
    QByteArray unspellable_;
    QString good_; // a sane picture, the baseline of every bound
    struct Baseline {
        qint64 ms;
        long peakMb;
    };
    QHash<QString, Baseline> baseline_;
};

void TestHostileFiles::cleanupTestCase() {
    if (!unspellable_.isEmpty()) ::unlink(unspellable_.constData());
}

void TestHostileFiles::initTestCase() {
    QVERIFY(dir_.isValid());
    good_ = WriteFile(dir_, "good.bmp", QByteArray());
    QVERIFY(Solid(64, 48, qRgb(30, 160, 90)).save(good_, "BMP"));
    const QString sane =
        WriteFile(dir_, "sane.jpg", ImageBytes(Solid(64, 48, qRgb(200, 0, 0)), "JPG", 90));
    QVERIFY(!sane.isEmpty());
    for (const char* mode : {"decode", "open", "preview"}) {
        const ChildRun run = runInChild(mode, sane, good_, 120000);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        baseline_[mode] = {run.ms, run.peakMb};
    }
}

void TestHostileFiles::hostileFiles_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("declaredPixels"); // what the picture may cost, when accepted
    QTest::addColumn<QString>("decode");        // full / crop / quarter / BMP
    QTest::addColumn<QString>("open");          // message | picture | game
    QTest::addColumn<QString>("preview");       // caption | preview picture
    QVERIFY(dir_.isValid());
    const QString wrong = "Error: wrong format|200x200|kept";

    // A 1 x 1 run-length BMP; the hole reads as end-of-line codes, the
    // first of which completes the picture.
    QByteArray rle = BmpHeader(1, 1, 8, 1, 0, 2);
    QTest::newRow("RLE8 BMP, 64 GiB hole")
        << WriteFile(dir_, "rle.bmp", rle, 64 * kGiB) << qint64(1) << "-/-/-/1x1"
        << "|1x1|new"
        << " (1 x 1) |new";

    // Run-length BMPs of 1,080 bytes whose stream ends at once, in shapes
    // at the pixel bound that once crashed the preview's shrinking: the
    // picture is black, the preview's window no higher or wider than an X
    // window can be.
    const QList<QSize> shapes = {{4, 16777216}, {64, 1048576}, {1048576, 64},
                                 {4194304, 16}, {67108864, 1}, {5, 13421772}};
    // Qt's reader refuses a row of 2^26 pixels; cut to the screen, it is
    // read as any other.
    const QSize refusedWhole(67108864, 1);
    for (const QSize& shape : shapes) {
        QByteArray bytes = BmpHeader(shape.width(), shape.height(), 8, 1, 256, 2);
        bytes += QByteArray("\0\1", 2);
        const QString name = QString("rle%1x%2").arg(shape.width()).arg(shape.height());
        const QString size = QString("%1x%2").arg(shape.width()).arg(shape.height());
        QTest::newRow(qPrintable("empty RLE8 stream, " + size))
            << WriteFile(dir_, name + ".bmp", bytes) << qint64(shape.width()) * shape.height()
            << "-/-/-/" + (shape == refusedWhole ? QString("-") : size)
            << QString("|%1x%2|new").arg(qMin(shape.width(), 1024)).arg(qMin(shape.height(), 768))
            << (shape == refusedWhole
                    ? QString("Error|kept")
                    : QString(" (%1 x %2) |new").arg(shape.width()).arg(shape.height()));
    }

    // An 8 x 8 JPEG without its end marker: the decoder must not read the
    // whole tail looking for one.
    QByteArray jpeg = ImageBytes(Solid(8, 8, qRgb(0, 0, 255)), "JPG", 90);
    jpeg.chop(2);
    QTest::newRow("JPEG without end marker, 64 GiB hole")
        << WriteFile(dir_, "noend.jpg", jpeg, 64 * kGiB) << qint64(0) << "-/-/-/-" << wrong
        << "Error|kept";

    QByteArray big = ImageBytes(Solid(8, 8, qRgb(0, 0, 255)), "JPG", 90);
    const qsizetype sof = big.indexOf("\xff\xc0");
    big[sof + 5] = char(60000 >> 8), big[sof + 6] = char(60000 & 0xff);
    big[sof + 7] = char(60000 >> 8), big[sof + 8] = char(60000 & 0xff);
    QTest::newRow("JPEG declaring 60000 x 60000, 64 GiB hole")
        << WriteFile(dir_, "huge.jpg", big, 64 * kGiB) << qint64(0) << "-/-/-/-" << wrong
        << "Error|kept";

    // Samples of 12 bits, and the lossless coding: this libjpeg reads
    // neither, and says so.
    QByteArray twelve = ImageBytes(Solid(16, 16, qRgb(0, 128, 0)), "JPG", 90);
    const qsizetype frame = twelve.indexOf("\xff\xc0");
    QVERIFY(frame > 0);
    QByteArray lossless = twelve;
    twelve[frame + 1] = char(0xc1);
    twelve[frame + 4] = 12;
    lossless[frame + 1] = char(0xc3);
    QTest::newRow("12-bit JPEG") << WriteFile(dir_, "twelve.jpg", twelve) << qint64(0) << "-/-/-/-"
                                 << wrong << "Error|kept";
    QTest::newRow("lossless JPEG") << WriteFile(dir_, "lossless.jpg", lossless) << qint64(0)
                                   << "-/-/-/-" << wrong << "Error|kept";

    QTest::newRow("BMP declaring 20000 x 20000, all its bytes")
        << WriteFile(dir_, "huge.bmp", BmpHeader(20000, 20000, 24, 0, 0, 1200000000LL),
                     1200000000LL)
        << qint64(0) << "-/-/-/-" << wrong << "Error|kept";

    // Exactly the largest picture accepted: it opens, cut to the screen.
    const qint64 side = 8192;
    QTest::newRow("BMP of 8192 x 8192, the largest accepted")
        << WriteFile(dir_, "largest.bmp", BmpHeader(side, side, 24, 0, 0, side * side * 3),
                     side * side * 3)
        << side * side << "-/-/-/8192x8192"
        << "|1024x768|new"
        << " (8192 x 8192) |new";

    // One column of 2^26 pixels given by masks, stored bottom-up: Open
    // reads the 768 rows it keeps, from the end of the file.
    QByteArray masked = BmpHeader(1, 1 << 26, 32, 3, 3, qint64(4) << 26);
    Put32(masked, 46, 0);
    Put32(masked, 54, 0xff0000);
    Put32(masked, 58, 0x00ff00);
    Put32(masked, 62, 0x0000ff);
    QTest::newRow("BMP of 1 x 2^26 with masks")
        << WriteFile(dir_, "column.bmp", masked, qint64(4) << 26) << (qint64(1) << 26)
        << "-/-/-/1x67108864"
        << "|1x768|new"
        << " (1 x 67108864) |new";

    QTest::newRow("progressive JPEG, 128 scans")
        << WriteFile(dir_, "scans128.jpg", ScanBombJpeg(512, 384, 1)) << qint64(512 * 384)
        << "512x384/512x384/128x96/-"
        << "|512x384|new"
        << " (512 x 384) |new";
    QTest::newRow("progressive JPEG, 320 scans")
        << WriteFile(dir_, "scans320.jpg", ScanBombJpeg(512, 384, 4)) << qint64(0) << "-/-/-/-"
        << wrong << "Error|kept";

    // Names of pictures on things that are no files, or no readable ones:
    // nothing may block on them or read them for ever.
    for (const char* name : {"fifo.jpg", "fifo.bmp"})
        QCOMPARE(mkfifo(QFile::encodeName(dir_.filePath(name)).constData(), 0600), 0);
    for (const char* name : {"zero.jpg", "zero.bmp"})
        QVERIFY(QFile::link("/dev/zero", dir_.filePath(name)));
    QVERIFY(QDir(dir_.path()).mkpath("folder.jpg"));
    QVERIFY(QFile::link(dir_.filePath("loop2.jpg"), dir_.filePath("loop1.jpg")));
    QVERIFY(QFile::link(dir_.filePath("loop1.jpg"), dir_.filePath("loop2.jpg")));
    for (const char* name :
         {"fifo.jpg", "fifo.bmp", "zero.jpg", "zero.bmp", "folder.jpg", "loop1.jpg"})
        QTest::newRow(name) << dir_.filePath(name) << qint64(0) << "-/-/-/-" << wrong << "|kept";

    // A good picture under a name that is not UTF-8 (Latin-1 "café"): Qt
    // turns the name into text it cannot turn back, so the file cannot be
    // reached under that text, and nothing may go wrong for it.
    const QByteArray latin1 = QFile::encodeName(dir_.path()) + "/caf\xe9.bmp";
    unspellable_ = latin1;
    {
        QFile raw;
        const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        QVERIFY(raw.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QVERIFY(Solid(8, 8, qRgb(1, 2, 3)).save(&raw, "BMP"));
    }
    QTest::newRow("name not in UTF-8")
        << QFile::decodeName(latin1) << qint64(0) << "-/-/-/-" << wrong << "|kept";

    // Unreadable for a player; root reads it all the same.
    const QString secret =
        WriteFile(dir_, "secret.jpg", ImageBytes(Solid(40, 30, qRgb(250, 250, 0)), "JPG", 90));
    QVERIFY(QFile::setPermissions(secret, QFileDevice::Permissions()));
    const bool readable = access(QFile::encodeName(secret).constData(), R_OK) == 0;
    QTest::newRow("JPEG without read permission")
        << secret << qint64(40 * 30) << (readable ? "40x30/40x30/10x8/-" : "-/-/-/-")
        << (readable ? "|40x30|new" : wrong) << (readable ? " (40 x 32) |new" : "Error|kept");
}

// Each file gives the decoders' verdict, Open's message or picture, and the
// preview's caption, with the game and the last preview kept on failure.
// Bounds: ten times what a sane picture's run takes (at least 5 s), and the
// sane run's memory; both plus what the declared picture may cost.
void TestHostileFiles::hostileFiles() {
    QFETCH(QString, path);
    QFETCH(qint64, declaredPixels);
    QFETCH(QString, decode);
    QFETCH(QString, open);
    QFETCH(QString, preview);
    QVERIFY(!path.isEmpty());
    const QHash<QString, QString> expected = {
        {"decode", decode}, {"open", open}, {"preview", preview}};
    for (const char* m : {"decode", "open", "preview"}) {
        const QString mode = QString::fromLatin1(m);
        const Baseline& sane = baseline_[mode];
        // Open decodes only what the screen (1024 x 768) keeps of a picture.
        const qint64 cost =
            mode == "open" ? qMin<qint64>(declaredPixels, 1024 * 768) : declaredPixels;
        // A picture that is really large may take a microsecond a pixel.
        const int timeoutMs =
            int(qMax<qint64>(5000, 10 * sane.ms) + cost / 1000 * (kSanitized ? 4 : 1));
        // Decoding and turning into 32-bit pixels may hold two copies of
        // the picture, and the preview a shrunk one; a sanitizer's
        // quarantine keeps freed memory for a while.
        const long memoryMb = sane.peakMb + long(cost * 4 * 3 >> 20) + (kSanitized ? 400 : 100);
        const ChildRun run = runInChild(mode, path, good_, timeoutMs);
        const QString where = mode + ": ";
        QVERIFY2(run.failure.isEmpty(), qPrintable(where + run.failure));
        QCOMPARE(run.result, expected[mode]);
        QVERIFY2(run.peakMb < memoryMb,
                 qPrintable(where + QString("%1 MB, bound %2 MB").arg(run.peakMb).arg(memoryMb)));
    }
}

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0) {
        QApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]));
    }
    QApplication app(argc, argv);
    TestHostileFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostilefiles.moc"
