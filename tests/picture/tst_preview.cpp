#include "bmpfixtures.h"
#include "imagesupport.h"
#include "jpegfixtures.h"
#include "picture/upreview.h"
#include "platform/widgets/imagecontrol.h"
#include "previewwait.h"
#include "testsupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>

namespace {

// Quarters of four colours with a one-pixel checkerboard of black and white
// in the top-left one: an averaging shrink turns it grey, picking pixels
// would leave black or white.
QImage Pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            QRgb c = right ? (bottom ? qRgb(0, 0, 255) : qRgb(0, 160, 0))
                           : (bottom ? qRgb(255, 255, 0)
                                     : ((x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)));
            img.setPixel(x, y, c);
        }
    return img;
}

QRect ImageRect(const Tfpreview& preview) {
    return preview.PreviewImage ? preview.PreviewImage->geometry() : QRect(-1, -1, -1, -1);
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsSmallCentredAndAsAToolWindow();
    void showMakesTheImageAndCloseFreesIt();
    void captionAndGeometry_data();
    void captionAndGeometry();
    void shrinksABitmapByAveraging();
    void failuresKeepTheLastPicture_data();
    void failuresKeepTheLastPicture();
    void busyLoadDoesNothing();
    void selectionReturnsBeforeThePictureIsDecoded();
    void latestSelectionWins();
    void closingOrDestroyingDuringALoad_data();
    void closingOrDestroyingDuringALoad();
    void hiddenPreviewLoadsNothing();
    void fileCutShortWhileItDecodes_data();
    void fileCutShortWhileItDecodes();
    void tallPictureGetsAWindowAnXServerCanMake();

private:
    QString Save(const QImage& img, const QString& name, const char* format);
    // A progressive JPEG that takes a while to decode, even at a quarter.
    QString SlowJpeg();

    QTemporaryDir dir_;
    std::unique_ptr<Tfpreview> preview_;
};

void TestPreview::init() {
    QVERIFY(dir_.isValid());
    preview_ = std::make_unique<Tfpreview>();
}

void TestPreview::cleanup() {
    preview_.reset();
}

QString TestPreview::Save(const QImage& img, const QString& name, const char* format) {
    const QString path = dir_.filePath(name);
    return img.save(path, format, 95) ? path : QString();
}

QString TestPreview::SlowJpeg() {
    const QString path = dir_.filePath("slow.jpg");
    if (QFile::exists(path)) return path;
    return WriteFile(dir_, "slow.jpg", ScanBombJpeg(2400, 1800, 1));
}

void TestPreview::startsSmallCentredAndAsAToolWindow() {
    FixedScreen screen(1000, 700);
    QCOMPARE(preview_->ClientWidth(), 160);
    QCOMPARE(preview_->ClientHeight(), 120);
    QCOMPARE(preview_->Border(), platform::BorderStyle::ToolWindow);
    QVERIFY(preview_->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(preview_->windowTitle(), QString());

    preview_->ShowForm();
    // Centred by its size before the first show; the frame it gets from
    // the window system may add a few pixels.
    const QPoint centre = preview_->frameGeometry().center();
    QVERIFY2(qAbs(centre.x() - 500) <= 4 && qAbs(centre.y() - 350) <= 4,
             qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
    // Afterwards it comes back where the player left it.
    preview_->close();
    preview_->move(30, 40);
    preview_->ShowForm();
    QCOMPARE(preview_->pos(), QPoint(30, 40));
}

void TestPreview::showMakesTheImageAndCloseFreesIt() {
    QCOMPARE(preview_->PreviewImage, nullptr);
    preview_->PreviewBusy = true;
    preview_->ShowForm();
    QVERIFY(preview_->PreviewImage);
    QCOMPARE(preview_->PreviewImage->parentWidget(), preview_->Client());
    QVERIFY(!preview_->PreviewImage->AutoSize());
    QVERIFY(preview_->PreviewImage->Picture().isNull());
    QVERIFY(!preview_->PreviewBusy);

    QPointer<platform::TImage> image = preview_->PreviewImage;
    preview_->close();
    QVERIFY(!preview_->isVisible());
    QCOMPARE(preview_->PreviewImage, nullptr);
    QVERIFY(image.isNull());

    // Shown again: a new, empty image in the size the last load left.
    preview_->ShowForm();
    QVERIFY(preview_->PreviewImage);
    QVERIFY(preview_->PreviewImage->Picture().isNull());
}

void TestPreview::captionAndGeometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("image");
    QTest::newRow("BMP 641 x 479") << "a.bmp" << QSize(641, 479) << " (641 x 479) "
                                   << QSize(160, 120) << QRect(0, 1, 160, 119);
    QTest::newRow("JPEG 641 x 479") << "a.jpg" << QSize(641, 479) << " (644 x 480) "
                                    << QSize(161, 120) << QRect(0, 0, 161, 120);
    QTest::newRow("BMP 2000 x 1000") << "a.bmp" << QSize(2000, 1000) << " (2000 x 1000) "
                                     << QSize(500, 250) << QRect(0, 0, 500, 250);
    QTest::newRow("BMP 100 x 60") << "a.bmp" << QSize(100, 60) << " (100 x 60) " << QSize(160, 120)
                                  << QRect(68, 53, 25, 15);
    QTest::newRow("BMP 3 x 2") << "a.bmp" << QSize(3, 2) << " (3 x 2) " << QSize(160, 120)
                               << QRect(80, 60, 0, 0);
    QTest::newRow("BMP 3 x 100") << "a.bmp" << QSize(3, 100) << " (3 x 100) " << QSize(160, 120)
                                 << QRect(80, 48, 0, 25);
    QTest::newRow("BMP 1000 x 8, wide")
        << "a.bmp" << QSize(1000, 8) << " (1000 x 8) " << QSize(250, 120) << QRect(0, 59, 250, 2);
    QTest::newRow("JPEG 30 x 900, tall")
        << "a.jpg" << QSize(30, 900) << " (32 x 900) " << QSize(160, 225) << QRect(76, 0, 8, 225);
    QTest::newRow("capitals .BMP")
        << "B.BMP" << QSize(100, 60) << " (100 x 60) " << QSize(160, 120) << QRect(68, 53, 25, 15);
    QTest::newRow("capitals .JPG") << "B.JPG" << QSize(641, 479) << " (644 x 480) "
                                   << QSize(161, 120) << QRect(0, 0, 161, 120);
    QTest::newRow("mixed .Jpg") << "c.Jpg" << QSize(100, 60) << " (100 x 60) " << QSize(160, 120)
                                << QRect(68, 53, 25, 15);
}

// The caption shows the full size (a JPEG's as decoded size times 4), and
// the window fits the quarter-size picture: centred in 160 by 120 when
// smaller, anchored at the top left when larger.
void TestPreview::captionAndGeometry() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(QRect, image);
    const bool jpeg = name.endsWith("jpg", Qt::CaseInsensitive);
    const QImage src = Solid(size.width(), size.height(), qRgb(200, 40, 90));
    const QString path = Save(src, name, jpeg ? "JPG" : "BMP");
    QVERIFY(!path.isEmpty());

    preview_->ShowForm();
    preview_->move(50, 60);
    preview_->ShowPreview(path);
    QVERIFY(Settled(*preview_));
    QCOMPARE(preview_->windowTitle(), caption);
    QCOMPARE(QSize(preview_->ClientWidth(), preview_->ClientHeight()), client);
    QCOMPARE(ImageRect(*preview_), image);
    QCOMPARE(preview_->PictureWidth, caption.section(' ', 1, 1).mid(1).toInt());
    QCOMPARE(preview_->pos(), QPoint(50, 60)); // grows from its top-left corner

    // What the window shows is the picture, where the image sits.
    if (!image.isEmpty()) {
        const QImage shown = preview_->Client()->grab().toImage();
        QVERIFY(Near(shown.pixel(image.center()), src.pixel(0, 0), 4));
    }
}

void TestPreview::shrinksABitmapByAveraging() {
    const QImage src = Pattern(400, 200);
    const QString path = Save(src, "pattern.bmp", "BMP");
    preview_->ShowForm();
    preview_->ShowPreview(path);
    QVERIFY(Settled(*preview_));
    const QImage& shrunk = preview_->PreviewImage->Picture();
    QCOMPARE(shrunk.size(), QSize(100, 50));
    QVERIFY(Near(shrunk.pixel(10, 10), qRgb(128, 128, 128), 2));
    QCOMPARE(shrunk.pixel(80, 10), qRgb(0, 160, 0));
    QCOMPARE(shrunk.pixel(10, 40), qRgb(255, 255, 0));
    QCOMPARE(shrunk.pixel(80, 40), qRgb(0, 0, 255));
}

void TestPreview::failuresKeepTheLastPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data"); // empty: a folder of that name
    QTest::addColumn<QString>("caption");
    const QByteArray jpeg = ImageBytes(Pattern(300, 200), "JPG", 90);
    const QByteArray bmp = ImageBytes(Pattern(30, 20), "BMP");
    QByteArray bomb = bmp.left(54);
    bomb[18] = char(0x00), bomb[19] = char(0x80), bomb[22] = char(0x00), bomb[23] = char(0x80);
    QTest::newRow("damaged JPEG") << "bad.jpg" << jpeg.left(jpeg.size() / 2) << "Error";
    QTest::newRow("not a JPEG") << "text.jpg" << QByteArray("hello") << "Error";
    QTest::newRow("truncated BMP") << "bad.bmp" << bmp.left(bmp.size() - 10) << "Error";
    QTest::newRow("BMP bomb") << "bomb.bmp" << bomb << "Error";
    QTest::newRow(".jpeg is not previewed") << "good.jpeg" << jpeg << "";
    QTest::newRow("other extension") << "good.gif" << jpeg << "";
    QTest::newRow("no extension") << "good" << bmp << "";
    QTest::newRow("folder") << "folder.jpg" << QByteArray() << "";
    QTest::newRow("missing file") << "missing.bmp" << QByteArray("-") << "";
}

// A failed load sets only the caption: the window, the picture and the
// recorded size stay as the last good load left them.
void TestPreview::failuresKeepTheLastPicture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QString, caption);
    preview_->ShowForm();
    preview_->ShowPreview(Save(Pattern(2000, 1000), "last.bmp", "BMP"));
    QVERIFY(Settled(*preview_));
    QCOMPARE(preview_->windowTitle(), QString(" (2000 x 1000) "));
    const QImage before = preview_->PreviewImage->Picture();

    const QString path = dir_.filePath(name);
    if (data.isEmpty()) {
        QVERIFY(QDir(dir_.path()).mkpath(name));
    } else if (data != "-") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    preview_->ShowPreview(path);
    QVERIFY(Settled(*preview_));
    QCOMPARE(preview_->windowTitle(), caption);
    QCOMPARE(QSize(preview_->ClientWidth(), preview_->ClientHeight()), QSize(500, 250));
    QCOMPARE(ImageRect(*preview_), QRect(0, 0, 500, 250));
    QCOMPARE(preview_->PreviewImage->Picture(), before);
    QCOMPARE(preview_->PictureWidth, 2000);
    QCOMPARE(preview_->PictureHeight, 1000);
    QVERIFY(!preview_->PreviewBusy);
}

// A load that finds preview_->PreviewBusy set does nothing at all.
void TestPreview::busyLoadDoesNothing() {
    const QString path = Save(Pattern(100, 60), "p.bmp", "BMP");
    preview_->ShowForm();
    preview_->setWindowTitle("Preview");
    preview_->PreviewBusy = true;
    QVERIFY(!preview_->LoadPreviewPicture(path));
    QCOMPARE(preview_->windowTitle(), QString("Preview"));
    QVERIFY(preview_->PreviewImage->Picture().isNull());
    QVERIFY(preview_->PreviewBusy);
    preview_->PreviewBusy = false;
    QVERIFY(preview_->LoadPreviewPicture(path));
    QVERIFY(Settled(*preview_));
    QCOMPARE(preview_->windowTitle(), QString(" (100 x 60) "));
    QCOMPARE(preview_->PreviewImage->Picture().size(), QSize(25, 15));
}

// The file dialog's selection comes back at once: the picture is decoded
// elsewhere and shown when it is ready.
void TestPreview::selectionReturnsBeforeThePictureIsDecoded() {
    const QString path = SlowJpeg();
    QVERIFY(!path.isEmpty());
    preview_->ShowForm();
    preview_->ShowPreview(path);
    QCOMPARE(preview_->windowTitle(), QString());
    QVERIFY(preview_->PreviewBusy);
    QVERIFY(preview_->PreviewImage->Picture().isNull());
    QVERIFY(Settled(*preview_));
    QCOMPARE(preview_->windowTitle(), QString(" (2400 x 1800) "));
    QCOMPARE(preview_->PreviewImage->Picture().size(), QSize(600, 450));
}

// A selection that moves on drops the load under way: its picture never
// shows, whether the next selection loads something or nothing.
void TestPreview::latestSelectionWins() {
    const QString slow = SlowJpeg();
    const QString small = Save(Pattern(100, 60), "small.bmp", "BMP");
    const QString wide = Save(Pattern(1000, 8), "wide.bmp", "BMP");
    const QString last = Save(Pattern(2000, 1000), "last.bmp", "BMP");
    QVERIFY(QDir(dir_.path()).mkpath("folder"));
    preview_->ShowForm();
    QSignalSpy captions(preview_.get(), &QWidget::windowTitleChanged);
    preview_->ShowPreview(small);
    QVERIFY(Settled(*preview_));
    const QImage shown = preview_->PreviewImage->Picture();

    preview_->ShowPreview(slow);
    preview_->ShowPreview(wide);
    preview_->ShowPreview(dir_.filePath("folder"));
    QVERIFY(!preview_->PreviewBusy);
    QCOMPARE(preview_->windowTitle(), QString());
    // Whatever was decoded meanwhile comes back before the next picture does.
    preview_->ShowPreview(last);
    QVERIFY(Settled(*preview_));
    QCOMPARE(preview_->windowTitle(), QString(" (2000 x 1000) "));
    QCOMPARE(ShownCaptions(captions), QStringList({" (100 x 60) ", " (2000 x 1000) "}));
    QVERIFY(preview_->PreviewImage->Picture() != shown);
}

void TestPreview::closingOrDestroyingDuringALoad_data() {
    QTest::addColumn<bool>("destroy");
    QTest::newRow("closed") << false;
    QTest::newRow("destroyed, as when the program ends") << true;
}

// The load under way is dropped; the worker neither outlives the window nor
// touches it afterwards.
void TestPreview::closingOrDestroyingDuringALoad() {
    QFETCH(bool, destroy);
    const QString slow = SlowJpeg();
    const QString small = Save(Pattern(100, 60), "small.bmp", "BMP");
    preview_->ShowForm();
    preview_->ShowPreview(slow);
    QVERIFY(preview_->PreviewBusy);
    if (destroy) {
        // The worker's picture must find nothing to land in.
        preview_.reset();
        QTest::qWait(20);
        return;
    }
    QSignalSpy captions(preview_.get(), &QWidget::windowTitleChanged);
    preview_->close();
    QVERIFY(!preview_->PreviewBusy);
    preview_->ShowForm();
    preview_->ShowPreview(small);
    QVERIFY(Settled(*preview_));
    QCOMPARE(preview_->windowTitle(), QString(" (100 x 60) "));
    for (const QList<QVariant>& change : captions)
        QVERIFY(!change.at(0).toString().contains("2400"));
}

void TestPreview::hiddenPreviewLoadsNothing() {
    const QString path = Save(Pattern(100, 60), "p.bmp", "BMP");
    preview_->ShowForm();
    preview_->close();
    QVERIFY(!preview_->LoadPreviewPicture(path));
    QCOMPARE(preview_->PreviewImage, nullptr);
}

void TestPreview::fileCutShortWhileItDecodes_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("afterMs"); // when the file is changed, after the selection
    for (const char* change : {"cut", "delete", "replace"})
        for (int ms : {0, 5, 20, 50, 100})
            QTest::addRow("%s after %d ms", change, ms) << change << ms;
}

// A white picture, cut to a hundred rows, deleted or replaced by another
// while the preview reads it: the preview reads "Error", shows the whole
// white picture (what it had opened, or all of it before the cut) or the
// picture that replaced it before it was opened; never the rows it got with
// black below them.
void TestPreview::fileCutShortWhileItDecodes() {
    QFETCH(QString, change);
    QFETCH(int, afterMs);
    const int side = 3000, stride = side * 3;
    QByteArray bytes = BmpHeader(side, side, 24, 0, 0, qint64(stride) * side);
    bytes += QByteArray(qsizetype(stride) * side, char(0xff));
    const QString path = WriteFile(dir_, "cut.bmp", bytes);
    preview_->ShowForm();
    preview_->ShowPreview(path);
    if (afterMs) QTest::qWait(afterMs);
    if (change == "cut") {
        QVERIFY(QFile::resize(path, 54 + qint64(stride) * 100));
    } else if (change == "delete") {
        QVERIFY(QFile::remove(path));
    } else {
        const QString other = Save(Pattern(40, 30), "other.bmp", "BMP");
        QVERIFY(::rename(QFile::encodeName(other).constData(),
                         QFile::encodeName(path).constData()) == 0);
    }
    QVERIFY(Settled(*preview_));
    if (preview_->windowTitle() == QLatin1String("Error")) return;
    // Replaced before the preview opened it: the new picture is shown.
    if (change == "replace" && preview_->windowTitle() == QLatin1String(" (40 x 30) ")) return;
    QCOMPARE(preview_->windowTitle(), QString(" (3000 x 3000) "));
    const QImage& shown = preview_->PreviewImage->Picture();
    QCOMPARE(shown.size(), QSize(750, 750));
    for (int y = 0; y < shown.height(); ++y)
        QCOMPARE(shown.pixel(0, y), qRgb(255, 255, 255));
}

// 64 by 1,048,576 pixels: the shrunk picture is 16 by 262,144, and the
// window shows its top 32,767 rows, the most an X window may have.
void TestPreview::tallPictureGetsAWindowAnXServerCanMake() {
    QByteArray bytes = BmpHeader(64, 1048576, 8, 1, 256, 2) + QByteArray("\0\1", 2);
    Put32(bytes, 14 + 40, 0x00ff8040); // colour 0, which every pixel has
    const QString path = WriteFile(dir_, "tall.bmp", bytes);
    preview_->ShowForm();
    preview_->ShowPreview(path);
    QVERIFY(Settled(*preview_));
    QCOMPARE(preview_->windowTitle(), QString(" (64 x 1048576) "));
    QCOMPARE(ImageRect(*preview_), QRect(72, 0, 16, 32767));
    QCOMPARE(preview_->PreviewImage->Picture().size(), QSize(16, 32767));
    QCOMPARE(preview_->PreviewImage->Picture().pixel(15, 32766), qRgb(0xff, 0x80, 0x40));
    QCOMPARE(preview_->ClientHeight(), 32767);
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
