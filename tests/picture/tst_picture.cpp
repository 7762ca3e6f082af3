#include "imagesupport.h"
#include "menurows.h"
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "picturesupport.h"
#include "platform/core/pixelops.h"
#include "platform/widgets/imagecontrol.h"
#include "platform/widgets/menus.h"
#include "testsupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

void PressLocation(int location) {
    Press(Centre(location));
}

// Plays the shortest game to the end at level 1.
void PlayToTheEnd() {
    for (int guard = 0; guard < 300 && fpicture->Board.PlayState >= 2; ++guard) {
        const int G = fpicture->Board.GapLocation();
        int L = 0;
        if (G != fpicture->Board.GapChip) {
            L = fpicture->Board.Chips[G].Location; // the chip that belongs in the gap
        } else {
            for (int k = 1; k <= fpicture->Board.Count() && !L; ++k)
                if (fpicture->Board.Chips[k].Location != k) L = fpicture->Board.Chips[k].Location;
            if (!L) L = G == 1 ? 2 : 1;
        }
        PressLocation(L);
    }
}

// The built-in picture as written down from the launcher glyph's table:
// a silver frame one glyph pixel (four picture pixels) wide with a navy
// bottom-left corner, around nine solid blocks, each of them a chip of the
// 3 by 3 grid (glyph columns 0-9, 10-19, 20-29 and rows 0-6, 7-13, 14-20).
QImage BuiltInPicture() {
    QImage picture(120, 84, QImage::Format_RGB32);
    picture.fill(platform::FromColour(0x00C0C0C0));
    const quint32 blocks[9] = {0x0000FFFF, 0x00FFFFFF, 0x00FF0000, 0x00FF0000, 0x00FF00FF,
                               0x00FFFF00, 0x000000FF, 0x0000FF00, 0x00000000};
    const int left[3] = {4, 40, 80}, right[3] = {40, 80, 116};
    const int top[3] = {4, 28, 56}, bottom[3] = {28, 56, 80};
    QPainter canvas(&picture);
    for (int k = 0; k < 9; ++k) {
        const int c = k % 3, r = k / 3;
        canvas.fillRect(QRect(QPoint(left[c], top[r]), QPoint(right[c] - 1, bottom[r] - 1)),
                        QColor(platform::FromColour(blocks[k])));
    }
    canvas.fillRect(QRect(0, 80, 4, 4), QColor(platform::FromColour(0x00800000)));
    return picture;
}

// The picture cut into cols columns of chips, with chip k's image moved to
// location at[k - 1].
QImage Arranged(const QImage& whole, int cols, const QList<int>& at) {
    const int rows = int(at.size()) / cols;
    const int w = whole.width() / cols, h = whole.height() / rows;
    QImage out = whole;
    QPainter canvas(&out);
    for (int k = 1; k <= at.size(); ++k) {
        const int L = at[k - 1];
        canvas.drawImage(QPoint((L - 1) % cols * w, (L - 1) / cols * h),
                         whole.copy((k - 1) % cols * w, (k - 1) / cols * h, w, h));
    }
    return out;
}

// The arrow keys that take the keyboard's cursor from one location to
// another on a grid of cols columns: across first, then up or down.
QList<Qt::Key> Arrows(int from, int to, int cols) {
    QList<Qt::Key> keys;
    const int dx = (to - 1) % cols - (from - 1) % cols, dy = (to - 1) / cols - (from - 1) / cols;
    for (int i = 0; i < qAbs(dx); ++i)
        keys << (dx > 0 ? Qt::Key_Right : Qt::Key_Left);
    for (int i = 0; i < qAbs(dy); ++i)
        keys << (dy > 0 ? Qt::Key_Down : Qt::Key_Up);
    return keys;
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(fpicture->PuzzleImage, key, modifiers);
}

// What the screen shows of the picture, the keyboard's cursor included.
QImage Shown() {
    return fpicture->PuzzleImage->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString AccessibleName() {
    return QAccessible::queryAccessibleInterface(fpicture->PuzzleImage)->text(QAccessible::Name);
}

// Flat blocks of colour survive JPEG compression well enough to compare.
QImage Quadrants(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           x < w / 2 ? (y < h / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                     : (y < h / 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 0)));
    return image;
}

// How far a colour may drift through JPEG at the qualities saved with here.
constexpr int JpegError = 23;

void Truncate(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(f.size() / 2));
}

// A game on the circles with the gap out and three moves made.
void StartGameOnCircles(Tfpicture& w) {
    ::StartGameOnCircles(w, 1234567u, 3);
    QCOMPARE(w.Board.PlayState, 5);
}

struct GameSnapshot {
    QImage picture;
    int playState, gapChip, cols, rows;
    std::array<TChip, ChipBoard::MaxChips + 1> chips;
    QString title;
    bool optionsEnabled;
};

GameSnapshot Snapshot(Tfpicture& w) {
    return {Picture(),        w.Board.PlayState, w.Board.GapChip, w.Board.GridCols,
            w.Board.GridRows, w.Board.Chips,     w.windowTitle(), w.Options->isEnabled()};
}

void CompareSnapshot(const GameSnapshot& a, const GameSnapshot& b) {
    QCOMPARE(a.picture, b.picture);
    QCOMPARE(a.playState, b.playState);
    QCOMPARE(a.gapChip, b.gapChip);
    QCOMPARE(a.cols, b.cols);
    QCOMPARE(a.rows, b.rows);
    for (int k = 1; k <= ChipBoard::MaxChips; ++k)
        QCOMPARE(a.chips[k].Location, b.chips[k].Location);
    QCOMPARE(a.title, b.title);
    QCOMPARE(a.optionsEnabled, b.optionsEnabled);
}

// The regions a widget is asked to paint.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

void SetClipboardImage(const QImage& image) {
    QGuiApplication::clipboard()->setImage(image);
}

// CRC-32 as PNG chunks carry it (ISO 3309, reflected, polynomial 0xEDB88320).
quint32 Crc32(const QByteArray& data) {
    quint32 c = 0xffffffffu;
    for (const char ch : data) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// A small PNG whose header declares another size, with a valid checksum:
// a reader believes it until it meets the pixel data.
QByteArray PngDeclaring(int w, int h) {
    QByteArray png = ImageBytes(Quadrants(16, 16), "PNG");
    // Signature (8), then the IHDR chunk: length (4), type (4), data (13), CRC (4).
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(w >> (24 - 8 * i));
        png[20 + i] = char(h >> (24 - 8 * i));
    }
    const quint32 crc = Crc32(png.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// Another program holding the clipboard, as Qt shows it to us: its formats,
// with Qt's own name for "a picture" added when any of them is an image,
// and the data of each format when asked. It records what it is asked and
// the cursor shown meanwhile; it may answer only the first request.
class FakeOwner : public QMimeData {
public:
    FakeOwner(QStringList offered, QHash<QString, QByteArray> payload, bool answersOnce = false)
        : offered_(std::move(offered)), payload_(std::move(payload)), answersOnce_(answersOnce) {}

    mutable int formatLists = 0;
    mutable QStringList asked;
    mutable QList<int> cursors;

    QStringList formats() const override {
        ++formatLists;
        QStringList all = offered_;
        for (const QString& f : offered_)
            if (f.startsWith("image/")) return all << "application/x-qt-image";
        return all;
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        asked << format;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursors << (cursor ? int(cursor->shape()) : -1);
        if (answersOnce_ && asked.size() > 1) return QVariant();
        if (format == "application/x-qt-image") {
            // Qt decodes the first image format offered, within its own limits.
            for (const QString& f : offered_)
                if (f.startsWith("image/")) return QImage::fromData(payload_.value(f));
            return QVariant();
        }
        return payload_.value(format);
    }

private:
    QStringList offered_;
    QHash<QString, QByteArray> payload_;
    bool answersOnce_;
};

} // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menus();
    void startPictures_data();
    void startPictures();
    void builtInPictureIsTheGlyphEnlarged();
    void circlesFollowTheGenerator();
    void launcherPressDuringAGameStartsAfresh();
    void closingFreesThePicture();
    void seededGameToGameOver();
    void pressesRepaintOnlyTheChipsTheyChange();
    void captionByWidth_data();
    void captionByWidth();
    void levelsRadioGroup();
    void levelRulesFollowLevel2Only();
    void newGameInEachState_data();
    void newGameInEachState();
    void escAndRightPressOpenThePopupAtTheCentre();
    void tooSmallPicture_data();
    void tooSmallPicture();
    void pressOnTheStripIsIgnored();
    void pasteText();
    void pasteBitmapCroppedToTheScreen();
    void pasteFormats_data();
    void pasteFormats();
    void pasteAsksTheOwnerOnceUnderAWaitCursor();
    void largePastesAreCroppedToTheScreen_data();
    void largePastesAreCroppedToTheScreen();
    void failedPasteKeepsThePictureAndGame_data();
    void failedPasteKeepsThePictureAndGame();
    void largerPictureKeepsTheWindowOnTheScreen();
    void openFiles_data();
    void openFiles();
    void openFailureKeepsTheGame_data();
    void openFailureKeepsTheGame();
    void openCropsAPhotographToTheScreen();
    void openKeepsTheGridCounts();
    void tinyPictureKeepsTheMenuReachable();
    void dialogFilters();
    void dialogFilterLists_data();
    void dialogFilterLists();
    void dialogShowsAndClosesThePreview_data();
    void dialogShowsAndClosesThePreview();
    void selectionInTheDialogLoadsThePreview();
    void keysPlayLikeTheMouse_data();
    void keysPlayLikeTheMouse();
    void keyboardCursor();
    void keysInTheChipSizeModeDoNotPlay();
    void twoWindowsPlayApart();

private:
    std::unique_ptr<PictureWindow> w;
    std::unique_ptr<MessageRecorder> messages;
    QTemporaryDir dir;
};

void TestPicture::init() {
    messages = std::make_unique<MessageRecorder>();
    w = std::make_unique<PictureWindow>();
    fpicture = w.get();
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->LoadStartPicture(StartPicture::Glyph);
}

void TestPicture::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    fpicture = nullptr;
    w.reset();
    messages.reset();
}

void TestPicture::menus() {
    // On the built-in picture the bar goes on in rows; its items, row by row.
    QList<QAction*> bar;
    for (QMenuBar* row : MenuBarRows(w->MainMenu1))
        bar += row->actions();
    QStringList names, captions;
    for (QAction* a : bar) {
        names << a->objectName();
        captions << a->text();
    }
    QCOMPARE(names, QStringList({"Return1", "Open1", "Paste1", "NewGame1", "Options"}));
    QCOMPARE(captions, QStringList({"&Return", "&Open", "&Paste", "&New Game", "&Options"}));
    for (int i = 0; i < 4; ++i)
        QVERIFY(!bar[i]->menu());
    names.clear();
    captions.clear();
    for (QAction* a : w->Options->menu()->actions()) {
        names << a->objectName();
        captions << a->text();
    }
    QCOMPARE(names, QStringList({"Level1", "Level2", "Showgrid", "ChangeGrid1", "Fullview"}));
    QCOMPARE(captions,
             QStringList({"Level 1", "Level 2", "&Show Grid", "&Change Grid", "&Full view"}));
    QVERIFY(w->Level1->isChecked());
    QVERIFY(!w->Level2->isChecked());
    QVERIFY(!w->Showgrid->isChecked());
    QVERIFY(!w->Fullview->isChecked());

    names.clear();
    captions.clear();
    for (QAction* a : w->Popupmenu1->actions()) {
        names << a->objectName();
        captions << (a->isSeparator() ? "-" : a->text());
    }
    QCOMPARE(names, QStringList({"scorep", "N2", "Return2", "newgame", "FullView1"}));
    QCOMPARE(captions, QStringList({"", "-", "&Return", "&New Game", "&Full View"}));
}

void TestPicture::startPictures_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QSize>("chip");
    QTest::newRow("btnquirlo") << "btnquirlo" << QSize(120, 84) << 3 << QSize(40, 28);
    QTest::newRow("btncircles") << "btncircles" << QSize(200, 200) << 4 << QSize(50, 50);
}

void TestPicture::startPictures() {
    QFETCH(QString, button);
    QFETCH(QSize, size);
    QFETCH(int, grid);
    QFETCH(QSize, chip);
    w->LoadStartPicture(StartOf(button));
    QCOMPARE(Picture().size(), size);
    QCOMPARE(fpicture->PuzzleImage->size(), size);
    QCOMPARE(fpicture->PuzzleImage->pos(), QPoint(0, 0));
    QCOMPARE(fpicture->PuzzleImage->parentWidget(), w->Client());
    QCOMPARE(fpicture->Board.GridCols, grid);
    QCOMPARE(fpicture->Board.GridRows, grid);
    QCOMPARE(QSize(fpicture->Board.ChipWidth, fpicture->Board.ChipHeight), chip);
    QCOMPARE(fpicture->Board.PlayState, 0);
    QCOMPARE(w->windowTitle(), QString("Quirlo"));
    QCOMPARE(w->scorep->text(), QString());
    QTRY_COMPARE(w->Client()->size(), size);
    QVERIFY(w->Client()->geometry().top() >= w->MainMenu1->geometry().bottom());
}

void TestPicture::builtInPictureIsTheGlyphEnlarged() {
    QCOMPARE(Picture(), BuiltInPicture());
}

void TestPicture::circlesFollowTheGenerator() {
    {
        FixedClock fixed(52000123u);
        w->LoadStartPicture(StartPicture::Circles);
    }
    // The ring colours for this clock, from the outermost in; worked out from
    // seed := seed * 134775813 + 1, draw := (seed * 7) >> 32, drawing again
    // whenever a ring would take the colour of the one before.
    const int rings[16] = {4, 3, 5, 3, 1, 4, 0, 3, 1, 3, 1, 2, 1, 2, 1, 0};
    const QImage picture = Picture();
    QCOMPARE(picture.size(), QSize(200, 200));
    // Ring r lies between radius 160 - 10r and 150 - 10r around (89.5, 89.5);
    // sample each halfway, along the diagonal to the bottom-right corner.
    for (int r = 0; r < 16; ++r) {
        const double d = r == 15 ? 0.0 : (155 - 10 * r) / std::sqrt(2.0);
        const int p = qMin(199, int(89.5 + d + 0.5));
        QCOMPARE(picture.pixel(p, p), platform::FromColour(CircleColors[rings[r]]));
    }
    // The centre disc's box is (80, 80, 100, 100): its outline on the box's
    // first and last pixel columns and rows.
    const QRgb black = qRgb(0, 0, 0);
    QCOMPARE(picture.pixel(80, 90), black);
    QCOMPARE(picture.pixel(99, 90), black);
    QCOMPARE(picture.pixel(90, 80), black);
    QCOMPARE(picture.pixel(90, 99), black);
    QCOMPARE(picture.pixel(81, 90), platform::FromColour(CircleColors[rings[15]]));
    QVERIFY(picture.pixel(79, 90) != black);
    QVERIFY(picture.pixel(100, 90) != black);
}

void TestPicture::launcherPressDuringAGameStartsAfresh() {
    StartGameOnCircles(*w);
    QVERIFY(!w->Options->isEnabled());
    platform::TImage* old = fpicture->PuzzleImage;
    w->LoadStartPicture(StartPicture::Glyph);
    QVERIFY(fpicture->PuzzleImage != old);
    QCOMPARE(fpicture->Board.GridCols, 3);
    QCOMPARE(fpicture->Board.PlayState, 0);
    QVERIFY(w->Options->isEnabled());
    QCOMPARE(w->windowTitle(), QString("Quirlo"));
    QCOMPARE(w->scorep->text(), QString());
    QCOMPARE(Picture().pixel(60, 42), platform::FromColour(0x00FF00FF));
    // Only one picture control is left to show.
    int shown = 0;
    for (auto* image : w->Client()->findChildren<platform::TImage*>())
        shown += image->isVisible() ? 1 : 0;
    QCOMPARE(shown, 1);
}

void TestPicture::closingFreesThePicture() {
    StartGameOnCircles(*w);
    w->Return1->trigger();
    QVERIFY(!w->isVisible());
    QCOMPARE(fpicture->PuzzleImage, nullptr);
    QVERIFY(fpicture->Canvas().ChipBuffer.isNull());
    w->ShowForm();
    w->LoadStartPicture(StartPicture::Circles);
    QCOMPARE(fpicture->Board.PlayState, 0);
    QCOMPARE(Picture().size(), QSize(200, 200));
    QCOMPARE(w->windowTitle(), QString("Quirlo"));
    // The popup's Return closes it too.
    w->Return2->trigger();
    QVERIFY(!w->isVisible());
    QCOMPARE(fpicture->PuzzleImage, nullptr);
}

void TestPicture::seededGameToGameOver() {
    FixedClock clock(70001234u);
    w->LoadStartPicture(StartPicture::Circles);
    const QImage whole = Picture();
    Press(QPoint(120, 30));
    QCOMPARE(fpicture->Board.PlayState, 1);
    QCOMPARE(w->windowTitle(), QString("Quirlo"));
    QVERIFY(Picture() != whole);
    QVERIFY(w->Options->isEnabled());
    // The clock gives the targets 8 13 3 15 5 7 4 10 14 16 12 11 9 1 2 6 and
    // gap chip 13: the gap chip's cycle of 12 chips takes 11 moves, the swap
    // of chips 11 and 12 three more.
    const int expected = 14;
    Press(QPoint(120, 30));
    QCOMPARE(fpicture->Board.PlayState, 2);
    QVERIFY(!w->Options->isEnabled());
    PlayToTheEnd();
    QCOMPARE(messages->texts, QStringList{"Game over - Score: " + QString::number(expected)});
    QCOMPARE(fpicture->Board.PlayState, 0);
    QCOMPARE(Picture(), whole);
    QVERIFY(w->Options->isEnabled());
    QCOMPARE(w->windowTitle(), "Score: " + QString::number(expected));
    QCOMPARE(w->scorep->text(), "Score: " + QString::number(expected));
    // The next press messes the chips up for a new game.
    Press(QPoint(120, 30));
    QCOMPARE(fpicture->Board.PlayState, 1);
}

// A move changes two chips and opening the gap one; on a large picture,
// repainting all of it for them is what made each press slow.
void TestPicture::pressesRepaintOnlyTheChipsTheyChange() {
    w->LoadStartPicture(StartPicture::Circles);
    FixedClock clock(1234567u);
    Press(QPoint(5, 5)); // the mess
    // Let the previous picture's control go and everything be painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    PaintRecorder recorder;
    fpicture->PuzzleImage->installEventFilter(&recorder);
    auto chip = [](int location) {
        const platform::TRect& r = fpicture->Board.ChipRects[location];
        return QRect(r.Left, r.Top, r.Width(), r.Height());
    };

    Press(QPoint(5, 5)); // the gap
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QCOMPARE(recorder.painted, QRegion(chip(fpicture->Board.GapLocation())));

    recorder.painted = QRegion();
    const int G = fpicture->Board.GapLocation();
    const int L = G == 16 ? 1 : 16;
    PressLocation(L);
    QCOMPARE(fpicture->Board.PlayState, 3);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QCOMPARE(recorder.painted, QRegion(chip(G)) + QRegion(chip(L)));
    // What is on the screen is the picture.
    QCOMPARE(fpicture->PuzzleImage->grab().toImage().convertToFormat(QImage::Format_RGB32),
             Picture());
}

void TestPicture::captionByWidth_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::newRow("120 wide") << "btnquirlo"
                              << "1";
    QTest::newRow("200 wide") << "btncircles"
                              << "Score: 1";
}

void TestPicture::captionByWidth() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    w->LoadStartPicture(StartOf(button));
    FixedClock clock(999u);
    Press(QPoint(10, 10));
    Press(QPoint(10, 10));
    const int G = fpicture->Board.GapLocation();
    PressLocation(G == 1 ? 2 : 1);
    QCOMPARE(fpicture->Caption.LastScore, 1);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->scorep->text(), QString("Score: 1"));
}

void TestPicture::levelsRadioGroup() {
    struct Step {
        QAction* item;
        bool level1, level2;
    };
    const QList<Step> steps = {
        {w->Level2, false, true}, {w->Level2, false, false}, {w->Level2, false, true},
        {w->Level1, true, false}, {w->Level1, false, false}, {w->Level1, true, false},
    };
    for (const Step& s : steps) {
        s.item->trigger();
        QCOMPARE(w->Level1->isChecked(), s.level1);
        QCOMPARE(w->Level2->isChecked(), s.level2);
    }
}

void TestPicture::levelRulesFollowLevel2Only() {
    // 3 by 3 with every chip home and the gap at location 1.
    auto openGap = [] {
        for (int k = 1; k <= 9; ++k)
            fpicture->Board.Chips[k].Target = k;
        fpicture->Board.GapChip = 1;
        fpicture->Board.PlayState = 1;
        Press(QPoint(5, 5));
        QCOMPARE(fpicture->Board.PlayState, 2);
    };
    w->Level2->trigger();
    openGap();
    PressLocation(9);
    QCOMPARE(fpicture->Board.PlayState, 2);
    PressLocation(5);
    QCOMPARE(fpicture->Board.PlayState, 3);

    w->NewGame1->trigger();
    w->Level2->trigger(); // both unchecked now: level-1 rules
    QVERIFY(!w->Level1->isChecked());
    openGap();
    PressLocation(9);
    QCOMPARE(fpicture->Board.PlayState, 3);
}

void TestPicture::newGameInEachState_data() {
    QTest::addColumn<int>("presses");
    QTest::newRow("idle, after a game over") << -1;
    QTest::newRow("idle") << 0;
    QTest::newRow("messed") << 1;
    QTest::newRow("gap out") << 2;
    QTest::newRow("after moves") << 5;
}

void TestPicture::newGameInEachState() {
    QFETCH(int, presses);
    w->LoadStartPicture(StartPicture::Circles);
    const QImage whole = Picture();
    FixedClock clock(8080u);
    if (presses < 0) {
        Press(QPoint(5, 5));
        Press(QPoint(5, 5));
        PlayToTheEnd();
        QCOMPARE(fpicture->Board.PlayState, 0);
    }
    for (int i = 0; i < presses; ++i) {
        const int G = fpicture->Board.GapLocation();
        PressLocation(G == 6 ? 11 : 6);
    }
    const QString title = w->windowTitle();
    const QString score = w->scorep->text();
    QAction* items[] = {w->NewGame1, w->newgame};
    items[presses & 1]->trigger();
    QCOMPARE(fpicture->Board.PlayState, 0);
    QCOMPARE(Picture(), whole);
    QVERIFY(w->Options->isEnabled());
    if (presses <= 0) {
        // Nothing to put back: not even the caption changes.
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->scorep->text(), score);
    } else {
        QCOMPARE(w->windowTitle(), QString("Quirlo"));
        QCOMPARE(w->scorep->text(), QString());
    }
}

void TestPicture::escAndRightPressOpenThePopupAtTheCentre() {
    w->LoadStartPicture(StartPicture::Circles);
    QTRY_COMPARE(w->ClientWidth(), 200);
    const QRect frame = w->frameGeometry();
    const QPoint centre(frame.left() + 100, frame.top() + 100);
    auto check = [&](const std::function<void()>& open) {
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        open();
        QCOMPARE(QApplication::activePopupWidget(), w->Popupmenu1);
        QCOMPARE(w->Popupmenu1->pos(), centre);
        w->Popupmenu1->close();
    };
    check([&] { QTest::keyClick(w.get(), Qt::Key_Escape); });
    check([&] { Press(QPoint(3, 190), Qt::RightButton); });
    // During play, too, without touching the game.
    FixedClock clock(4u);
    Press(QPoint(5, 5));
    Press(QPoint(5, 5));
    const QImage during = Picture();
    check([&] { Press(QPoint(150, 150), Qt::RightButton); });
    QCOMPARE(Picture(), during);
    QCOMPARE(fpicture->Board.PlayState, 2);
    // Other keys and the middle button do nothing.
    QTest::keyClick(w.get(), Qt::Key_A);
    QTest::keyClick(w.get(), Qt::Key_Return);
    Press(QPoint(150, 150), Qt::MiddleButton);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(Picture(), during);
    QCOMPARE(fpicture->Board.PlayState, 2);
}

void TestPicture::tooSmallPicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("small");
    QTest::newRow("99 by 200") << QSize(99, 200) << true;
    QTest::newRow("200 by 49") << QSize(200, 49) << true;
    QTest::newRow("100 by 50") << QSize(100, 50) << false;
}

void TestPicture::tooSmallPicture() {
    QFETCH(QSize, size);
    QFETCH(bool, small);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    SetClipboardImage(image);
    w->Paste1->trigger();
    QCOMPARE(Picture().size(), size);
    messages->texts.clear();
    const QString tooSmall = "The picture is too small for the puzzle";
    Press(QPoint(5, 5), Qt::RightButton);
    if (small) {
        Press(QPoint(5, 5));
        Press(QPoint(5, 5), Qt::MiddleButton);
        QCOMPARE(messages->texts, QStringList({tooSmall, tooSmall, tooSmall}));
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(fpicture->Board.PlayState, 0);
    } else {
        QCOMPARE(QApplication::activePopupWidget(), w->Popupmenu1);
        w->Popupmenu1->close();
        Press(QPoint(5, 5));
        QCOMPARE(messages->texts, QStringList());
        QCOMPARE(fpicture->Board.PlayState, 1);
    }
}

void TestPicture::pressOnTheStripIsIgnored() {
    QImage image(302, 101, QImage::Format_RGB32); // two columns and two rows spare at 3 by 3
    image.fill(Qt::gray);
    SetClipboardImage(image);
    w->Paste1->trigger();
    QCOMPARE(fpicture->Board.ChipWidth, 100);
    QCOMPARE(fpicture->Board.ChipHeight, 33);
    Press(QPoint(301, 10));
    Press(QPoint(10, 100));
    QCOMPARE(fpicture->Board.PlayState, 0);
    FixedClock clock(77u);
    Press(QPoint(10, 10));
    Press(QPoint(10, 10));
    QCOMPARE(fpicture->Board.PlayState, 2);
    const QImage during = Picture();
    Press(QPoint(300, 50));
    Press(QPoint(150, 99));
    QCOMPARE(fpicture->Board.PlayState, 2);
    QCOMPARE(Picture(), during);
    QCOMPARE(messages->texts, QStringList());
}

void TestPicture::pasteText() {
    StartGameOnCircles(*w);
    const GameSnapshot before = Snapshot(*w);
    platform::TImage* image = fpicture->PuzzleImage;
    QGuiApplication::clipboard()->setText("just some words");
    w->Paste1->trigger();
    QCOMPARE(fpicture->PuzzleImage, image);
    CompareSnapshot(Snapshot(*w), before);
    QCOMPARE(messages->texts, QStringList());
}

void TestPicture::pasteBitmapCroppedToTheScreen() {
    w->LoadStartPicture(StartPicture::Circles);
    const QImage shot = Quadrants(500, 400);
    SetClipboardImage(shot);
    FixedScreen screen(300, 250);
    w->Paste1->trigger();
    QCOMPARE(Picture(), shot.copy(0, 0, 300, 250));
    QCOMPARE(fpicture->Board.GridCols, 4); // carried over
    QCOMPARE(fpicture->Board.ChipWidth, 75);
    QCOMPARE(w->windowTitle(), QString("Quirlo"));
    QTRY_COMPARE(w->Client()->size(), QSize(300, 250));
    QCOMPARE(messages->texts, QStringList());
}

void TestPicture::pasteFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("topLeft"); // compared within JPEG's error
    const QImage quadrants = Quadrants(160, 120);
    QTest::newRow("PNG") << "image/png" << ImageBytes(quadrants, "PNG") << QSize(160, 120)
                         << qRgb(255, 0, 0);
    QTest::newRow("BMP") << "image/bmp" << ImageBytes(quadrants, "BMP") << QSize(160, 120)
                         << qRgb(255, 0, 0);
    QTest::newRow("JPEG") << "image/jpeg" << ImageBytes(quadrants, "JPG") << QSize(160, 120)
                          << qRgb(255, 0, 0);
    // Transparent pixels keep the colour they store.
    QImage clear(120, 60, QImage::Format_ARGB32);
    clear.fill(qRgba(200, 100, 50, 0));
    QTest::newRow("PNG with alpha")
        << "image/png" << ImageBytes(clear, "PNG") << QSize(120, 60) << qRgb(200, 100, 50);
    QImage grey(130, 70, QImage::Format_Grayscale8);
    grey.fill(90);
    QTest::newRow("greyscale PNG")
        << "image/png" << ImageBytes(grey, "PNG") << QSize(130, 70) << qRgb(90, 90, 90);
    // Too small to play, but a picture all the same.
    QTest::newRow("1 x 1 PNG") << "image/png" << ImageBytes(Quadrants(1, 1), "PNG") << QSize(1, 1)
                               << qRgb(255, 255, 0);
}

// Pictures that another program offers in the common formats.
void TestPicture::pasteFormats() {
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);
    QFETCH(QRgb, topLeft);
    QGuiApplication::clipboard()->setMimeData(
        new FakeOwner({"text/plain", format}, {{format, data}}));
    w->Paste1->trigger();
    QCOMPARE(messages->texts, QStringList());
    QCOMPARE(Picture().size(), size);
    QCOMPARE(Picture().format(), QImage::Format_RGB32);
    QVERIFY2(Near(Picture().pixel(0, 0), topLeft, JpegError),
             qPrintable(QString::number(Picture().pixel(0, 0), 16)));
    QCOMPARE(qAlpha(Picture().pixel(size.width() - 1, size.height() - 1)), 255);
    QCOMPARE(w->windowTitle(), QString("Quirlo"));
}

// An owner may be slow to answer, or answer only once: the formats are
// asked for once, then the data of the one format chosen (PNG before the
// others), while a wait cursor shows.
void TestPicture::pasteAsksTheOwnerOnceUnderAWaitCursor() {
    const QImage png = Quadrants(160, 120);
    auto* owner = new FakeOwner({"text/plain", "image/jpeg", "image/bmp", "image/png"},
                                {{"image/jpeg", ImageBytes(Quadrants(90, 90), "JPG")},
                                 {"image/bmp", ImageBytes(Quadrants(80, 80), "BMP")},
                                 {"image/png", ImageBytes(png, "PNG")}},
                                true);
    QGuiApplication::clipboard()->setMimeData(owner);
    owner->formatLists = 0;
    w->Paste1->trigger();
    QCOMPARE(owner->formatLists, 1);
    QCOMPARE(owner->asked, QStringList{"image/png"});
    QCOMPARE(owner->cursors, QList<int>{int(Qt::WaitCursor)});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(messages->texts, QStringList());
    QCOMPARE(Picture(), png);
}

void TestPicture::largePastesAreCroppedToTheScreen_data() {
    QTest::addColumn<QSize>("size");
    // Both are beyond Qt's own reading limit of 128 MB at 4 bytes a pixel,
    // and within ours.
    QTest::newRow("8192 x 8192") << QSize(8192, 8192);
    QTest::newRow("9000 x 7000") << QSize(9000, 7000);
}

void TestPicture::largePastesAreCroppedToTheScreen() {
    QFETCH(QSize, size);
    // Greyscale keeps the test's own memory small: a quarter of the picture.
    QImage grey(size, QImage::Format_Grayscale8);
    QVERIFY(!grey.isNull());
    grey.fill(40);
    for (int y = 0; y < 300; ++y)
        std::fill_n(grey.scanLine(y), 400, uchar(220));
    QByteArray png = ImageBytes(grey, "PNG");
    grey = QImage();
    QGuiApplication::clipboard()->setMimeData(new FakeOwner({"image/png"}, {{"image/png", png}}));
    png.clear();
    FixedScreen screen(1280, 1024);
    w->Paste1->trigger();
    QCOMPARE(messages->texts, QStringList());
    QCOMPARE(Picture().size(), QSize(1280, 1024));
    QCOMPARE(Picture().pixel(399, 299), qRgb(220, 220, 220));
    QCOMPARE(Picture().pixel(400, 299), qRgb(40, 40, 40));
    QCOMPARE(Picture().pixel(1279, 1023), qRgb(40, 40, 40));
}

void TestPicture::failedPasteKeepsThePictureAndGame_data() {
    QTest::addColumn<QString>("format"); // empty: Qt's own picture format, in this program
    QTest::addColumn<QByteArray>("data");
    const QByteArray png = ImageBytes(Quadrants(300, 200), "PNG");
    QTest::newRow("garbage as PNG") << "image/png" << QByteArray("not a picture at all");
    QTest::newRow("garbage as BMP") << "image/bmp" << QByteArray("BM and nothing else");
    QTest::newRow("garbage as JPEG") << "image/jpeg" << QByteArray("\xff\xd8\xff garbage");
    QTest::newRow("PNG cut in half") << "image/png" << png.left(png.size() / 2);
    QTest::newRow("PNG declaring 20000 x 20000") << "image/png" << PngDeclaring(20000, 20000);
    QTest::newRow("PNG one column beyond the bound") << "image/png" << PngDeclaring(8193, 8192);
    QTest::newRow("owner answers nothing") << "image/png" << QByteArray();
    QTest::newRow("unreadable Qt picture") << "" << QByteArray("not a picture at all");
}

// A paste that fails is reported, and leaves picture and game as they were,
// as a failed Open does.
void TestPicture::failedPasteKeepsThePictureAndGame() {
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    StartGameOnCircles(*w);
    const GameSnapshot before = Snapshot(*w);
    platform::TImage* image = fpicture->PuzzleImage;
    if (format.isEmpty()) {
        auto* mime = new QMimeData;
        mime->setData("application/x-qt-image", data);
        QGuiApplication::clipboard()->setMimeData(mime);
    } else {
        QGuiApplication::clipboard()->setMimeData(new FakeOwner({format}, {{format, data}}));
    }
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    w->Paste1->trigger();
    QCOMPARE(messages->texts, QStringList{"Paste Error"});
    QCOMPARE(fpicture->PuzzleImage, image);
    CompareSnapshot(Snapshot(*w), before);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The game goes on.
    const int G = fpicture->Board.GapLocation();
    PressLocation(G == 16 ? 1 : 16);
    QCOMPARE(fpicture->Board.PlayState, before.playState + 1);
}

void TestPicture::largerPictureKeepsTheWindowOnTheScreen() {
    FixedScreen screen(800, 800);
    w->move(600, 650);
    SetClipboardImage(Quadrants(400, 300));
    w->Paste1->trigger();
    QTRY_COMPARE(w->Client()->size(), QSize(400, 300));
    const QRect frame = w->frameGeometry();
    QCOMPARE(frame.right(), 799);
    QCOMPARE(frame.bottom(), 799);
    // A picture as large as the screen puts the window at the top left.
    SetClipboardImage(Quadrants(800, 800));
    w->Paste1->trigger();
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(0, 0));
    // A smaller one leaves the window where it is.
    w->move(100, 120);
    w->LoadStartPicture(StartPicture::Glyph);
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(100, 120));
}

void TestPicture::openFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("opens");
    QTest::newRow("jpg") << "photo.jpg" << QByteArray("JPG") << true;
    QTest::newRow("JPG in capitals") << "PHOTO.JPG" << QByteArray("JPG") << true;
    QTest::newRow("bmp") << "picture.bmp" << QByteArray("BMP") << true;
    QTest::newRow("Bmp mixed") << "Picture.Bmp" << QByteArray("BMP") << true;
    QTest::newRow("jpeg is ignored") << "photo.jpeg" << QByteArray("JPG") << false;
    QTest::newRow("png is ignored") << "picture.png" << QByteArray("PNG") << false;
    QTest::newRow("no extension") << "picture" << QByteArray("BMP") << false;
    QTest::newRow("jpg in the folder only") << "a.jpg/picture" << QByteArray("BMP") << false;
}

void TestPicture::openFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, opens);
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage source = Quadrants(240, 160);
    QVERIFY(source.save(path, format, 95));
    StartGameOnCircles(*w);
    const GameSnapshot before = Snapshot(*w);
    w->chosen = path;
    w->Open1->trigger();
    QCOMPARE(messages->texts, QStringList());
    if (!opens) {
        CompareSnapshot(Snapshot(*w), before);
        return;
    }
    QCOMPARE(Picture().size(), QSize(240, 160));
    for (QPoint p : {QPoint(30, 30), QPoint(200, 30), QPoint(30, 130), QPoint(200, 130)})
        QVERIFY(Near(Picture().pixel(p), source.pixel(p), JpegError));
    QCOMPARE(fpicture->Board.PlayState, 0);
    QCOMPARE(fpicture->Board.GridCols, 4);
    QCOMPARE(fpicture->Board.ChipWidth, 60);
    QVERIFY(w->Options->isEnabled());
    QCOMPARE(w->windowTitle(), QString("Quirlo"));
    QTRY_COMPARE(w->Client()->size(), QSize(240, 160));
}

void TestPicture::openFailureKeepsTheGame_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("truncate");
    QTest::newRow("truncated jpg") << "cut.jpg" << QByteArray("JPG") << true;
    QTest::newRow("truncated bmp") << "cut.bmp" << QByteArray("BMP") << true;
    QTest::newRow("png named jpg") << "png.jpg" << QByteArray("PNG") << false;
    QTest::newRow("jpeg named bmp") << "jpeg.bmp" << QByteArray("JPG") << false;
}

void TestPicture::openFailureKeepsTheGame() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, truncate);
    const QString path = dir.filePath(name);
    QVERIFY(Quadrants(400, 300).save(path, format, 90));
    if (truncate) Truncate(path);
    StartGameOnCircles(*w);
    const GameSnapshot before = Snapshot(*w);
    w->chosen = path;
    w->Open1->trigger();
    QCOMPARE(messages->texts, QStringList{"Error: wrong format"});
    CompareSnapshot(Snapshot(*w), before);
    // The game goes on.
    const int G = fpicture->Board.GapLocation();
    PressLocation(G == 16 ? 1 : 16);
    QCOMPARE(fpicture->Board.PlayState, before.playState + 1);
}

void TestPicture::openCropsAPhotographToTheScreen() {
    const QString path = dir.filePath("large.jpg");
    const QImage source = Quadrants(2000, 1500);
    QVERIFY(source.save(path, "JPG", 92));
    FixedScreen screen(1024, 768);
    w->chosen = path;
    w->Open1->trigger();
    QCOMPARE(messages->texts, QStringList());
    QCOMPARE(Picture().size(), QSize(1024, 768));
    // The top-left part: the red quadrant, reaching to 999 by 749.
    for (QPoint p :
         {QPoint(5, 5), QPoint(990, 740), QPoint(1015, 5), QPoint(5, 760), QPoint(1020, 760)})
        QVERIFY2(Near(Picture().pixel(p), source.pixel(p), JpegError),
                 qPrintable(QString("at %1,%2").arg(p.x()).arg(p.y())));
    QCOMPARE(fpicture->Board.ChipWidth, 341);
    QCOMPARE(fpicture->Board.ChipHeight, 256);
}

void TestPicture::openKeepsTheGridCounts() {
    // As the chip-size drag may leave them.
    fpicture->Board.GridCols = 5;
    fpicture->Board.GridRows = 7;
    const QString path = dir.filePath("grid.bmp");
    QVERIFY(Quadrants(300, 210).save(path, "BMP"));
    w->chosen = path;
    w->Open1->trigger();
    QCOMPARE(fpicture->Board.GridCols, 5);
    QCOMPARE(fpicture->Board.GridRows, 7);
    QCOMPARE(fpicture->Board.ChipWidth, 60);
    QCOMPARE(fpicture->Board.ChipHeight, 30);
    QCOMPARE(fpicture->Board.ChipRects[35], platform::Rect(240, 180, 300, 210));
}

void TestPicture::dialogFilters() {
    QFileDialog* d = w->Op1();
    QCOMPARE(d->windowTitle(), QString("Select Picture"));
    QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(d->nameFilters().size(), 4);
    // Each shown by its description alone; what each lists is below.
    auto* combo = d->findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(combo);
    QCOMPARE(combo->count(), 4);
    const QStringList descriptions = {"JPG and Bitmaps (*.jpg *.bmp)", "JPG (*.jpg)",
                                      "Bitmaps (*.bmp)", "All Files (*.*)"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(combo->itemText(i), descriptions[i]);
    QCOMPARE(d->selectedNameFilter(), descriptions.first());
    QCOMPARE(combo->currentIndex(), 0);
}

void TestPicture::dialogFilterLists_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("listed");
    // Whatever the case of the extension; the third pattern has no dot.
    QTest::newRow("JPG and Bitmaps") << 0 << QStringList{"B.JPG", "D.Bmp", "a.jpg", "c.bmp"};
    QTest::newRow("JPG") << 1 << QStringList{"B.JPG", "a.jpg"};
    QTest::newRow("Bitmaps") << 2 << QStringList{"D.Bmp", "c.bmp", "gbmp"};
    // Every file, names without a dot included.
    QTest::newRow("All Files") << 3 << QStringList{"B.JPG", "D.Bmp", "README", "a.jpg",
                                                   "c.bmp", "e.txt", "f.jpeg", "gbmp"};
}

void TestPicture::dialogFilterLists() {
    QFETCH(int, filter);
    QFETCH(QStringList, listed);
    // The folder first: a dialog made while the last folder it visited (an
    // earlier row's) is already gone would not follow setDirectory.
    QTemporaryDir folder;
    QFileDialog* d = w->Op1();
    for (const char* name :
         {"a.jpg", "B.JPG", "c.bmp", "D.Bmp", "e.txt", "f.jpeg", "gbmp", "README"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    d->setDirectory(folder.path());
    d->selectNameFilter(d->nameFilters().at(filter));
    d->show();
    const auto hide = qScopeGuard([d] { d->hide(); });
    auto* list = d->findChild<QListView*>("listView");
    QVERIFY(list);
    const auto names = [list] {
        QStringList names;
        const QModelIndex root = list->rootIndex();
        for (int r = 0; r < list->model()->rowCount(root); ++r)
            names << list->model()->index(r, 0, root).data().toString();
        names.sort();
        return names;
    };
    QTRY_COMPARE(names(), listed);
}

void TestPicture::dialogShowsAndClosesThePreview_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancel") << false;
    QTest::newRow("ok") << true;
}

void TestPicture::dialogShowsAndClosesThePreview() {
    QFETCH(bool, accept);
    Tfpreview preview;
    w->SetPreview(&preview);
    const QString path = dir.filePath("chosen.bmp");
    QVERIFY(Quadrants(40, 40).save(path, "BMP"));
    bool previewShown = false;
    QString previewCaption;
    QTimer::singleShot(0, this, [&] {
        // Whatever fails below, the dialog must not stay open.
        const auto closeDialog = qScopeGuard([&] {
            if (w->Op1()->isVisible()) w->Op1()->reject();
        });
        previewShown = preview.isVisible();
        previewCaption = preview.windowTitle();
        if (accept) {
            auto* edit = w->Op1()->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(edit);
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    });
    const QString chosen = w->RealChooseOpenFile();
    w->SetPreview(nullptr);
    QVERIFY(previewShown);
    QCOMPARE(previewCaption, QString("Preview"));
    QVERIFY(!preview.isVisible());
    QCOMPARE(chosen, accept ? path : QString());
}

void TestPicture::selectionInTheDialogLoadsThePreview() {
    Tfpreview preview;
    w->SetPreview(&preview);
    QTemporaryDir folder;
    QVERIFY(Quadrants(641, 479).save(folder.filePath("a.bmp"), "BMP"));
    QVERIFY(Quadrants(100, 60).save(folder.filePath("b.bmp"), "BMP"));
    w->Op1()->setDirectory(folder.path());
    QString firstCaption, afterCloseBox;
    bool visibleAfterCloseBox = true;
    QTimer::singleShot(0, this, [&] {
        // Whatever fails below, the dialog must not stay open.
        const auto closeDialog = qScopeGuard([&] {
            if (w->Op1()->isVisible()) w->Op1()->reject();
        });
        auto* list = w->Op1()->findChild<QListView*>("listView");
        QVERIFY(list);
        // Asking the model for a path reads that entry at once, whatever the
        // background listing of the folder has reached.
        auto* model = qobject_cast<QFileSystemModel*>(list->model());
        QVERIFY(model);
        auto find = [&](const QString& name) { return model->index(folder.filePath(name)); };
        QVERIFY(find("a.bmp").isValid() && find("b.bmp").isValid());
        list->setCurrentIndex(find("a.bmp"));
        QTRY_COMPARE(preview.windowTitle(), QString(" (641 x 479) "));
        firstCaption = preview.windowTitle();
        // The preview's own close box: later selections load nothing.
        preview.close();
        visibleAfterCloseBox = preview.isVisible();
        list->setCurrentIndex(find("b.bmp"));
        afterCloseBox = preview.windowTitle();
    });
    w->RealChooseOpenFile();
    w->SetPreview(nullptr);
    QCOMPARE(firstCaption, QString(" (641 x 479) "));
    QVERIFY(!visibleAfterCloseBox);
    QCOMPARE(afterCloseBox, firstCaption);
    QVERIFY(!preview.isVisible());
}

// A picture of a few pixels still leaves a window whose menu can be used;
// the picture itself stays at its size and refuses play.
void TestPicture::tinyPictureKeepsTheMenuReachable() {
    const QString path = dir.filePath("tiny.bmp");
    QVERIFY(Quadrants(2, 2).save(path, "BMP"));
    w->chosen = path;
    w->Open1->trigger();
    QCOMPARE(messages->texts, QStringList());
    QCOMPARE(Picture().size(), QSize(2, 2));
    QMenuBar* bar = w->menuBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->minimumSizeHint().width() > 2);
    QTRY_VERIFY(bar->width() >= bar->minimumSizeHint().width());
    QVERIFY(bar->height() > 0);
    Press(QPoint(1, 1));
    QCOMPARE(messages->texts, QStringList{"The picture is too small for the puzzle"});
}

// A seeded game from the start to game over with the keyboard alone, and
// the same presses by mouse: the same picture, score, captions and message.
// The moves are the shortest games from the arrangement the clock gives
// (built-in: gap chip 4, which the mess takes to location 5; circles: gap
// chip 15, at location 2), worked out from the generator's definition.
void TestPicture::keysPlayLikeTheMouse_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("level2");
    QTest::addColumn<QList<int>>("arrangement"); // where the mess takes each chip
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("caption");
    const QList<int> builtIn{4, 7, 3, 5, 2, 1, 9, 6, 8};
    QTest::newRow("built-in, level 1")
        << "btnquirlo" << false << builtIn << QList<int>{2, 7, 9, 8, 6, 1, 4} << "7";
    QTest::newRow("built-in, level 2")
        << "btnquirlo" << true << builtIn << QList<int>{8, 9, 5, 1, 4, 7, 8, 6, 5, 2, 4} << "11";
    QTest::newRow("circles, level 1")
        << "btncircles" << false
        << QList<int>{7, 13, 5, 12, 9, 3, 1, 16, 10, 4, 6, 11, 14, 15, 2, 8}
        << QList<int>{13, 14, 15, 7, 1, 15, 5, 9, 10, 4, 12, 11, 6, 3, 15, 16, 8, 15}
        << "Score: 18";
}

void TestPicture::keysPlayLikeTheMouse() {
    QFETCH(QString, button);
    QFETCH(bool, level2);
    QFETCH(QList<int>, arrangement);
    QFETCH(QList<int>, presses);
    QFETCH(QString, caption);
    const QString score = QString::number(presses.size());
    if (level2) w->Level2->trigger();
    FixedClock clock(43200000u);
    GameSnapshot byKeys, byMouse;
    for (const bool keys : {true, false}) {
        w->LoadStartPicture(StartOf(button));
        const QImage whole = Picture();
        if (button == "btnquirlo") QCOMPARE(whole, BuiltInPicture());
        const int cols = button == "btnquirlo" ? 3 : 4;
        messages->texts.clear();
        platform::RandSeed = 1; // the mess re-seeds from the clock
        if (keys) {
            Key(Qt::Key_Return);
            QCOMPARE(fpicture->Board.PlayState, 1);
            QCOMPARE(Picture(), Arranged(whole, cols, arrangement));
            Key(Qt::Key_Space);
            QCOMPARE(fpicture->Board.PlayState, 2);
            int at = fpicture->Board.GapLocation(); // the cursor shows on the gap
            for (int L : presses) {
                for (Qt::Key k : Arrows(at, L, fpicture->Board.GridCols))
                    Key(k);
                Key(Qt::Key_Return);
                at = L;
            }
        } else {
            Press(QPoint(5, 5));
            QCOMPARE(Picture(), Arranged(whole, cols, arrangement));
            Press(QPoint(5, 5));
            for (int L : presses)
                PressLocation(L);
        }
        QCOMPARE(messages->texts, QStringList{"Game over - Score: " + score});
        QCOMPARE(Picture(), whole);
        QCOMPARE(Shown(), whole); // no cursor after the game
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->scorep->text(), "Score: " + score);
        QCOMPARE(fpicture->Board.PlayState, 0);
        QVERIFY(w->Options->isEnabled());
        (keys ? byKeys : byMouse) = Snapshot(*w);
    }
    CompareSnapshot(byKeys, byMouse);
}

// The cursor is drawn over the picture once a key is used in play, leaves
// nothing behind when it moves, goes on a mouse press, and works in full
// view; the picture's pixels never carry it. A screen reader hears what it
// is on.
void TestPicture::keyboardCursor() {
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fpicture->PuzzleImage));
    QCOMPARE(AccessibleName(), QString("Puzzle board"));
    FixedClock clock(43200000u);
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    Key(Qt::Key_Return);
    // At noon the gap chip 4 lies at location 5, chip 8 at location 6.
    QCOMPARE(fpicture->Board.GapLocation(), 5);
    const QImage playing = Picture();
    QCOMPARE(AccessibleName(), QString("Gap, row 2, column 2"));

    // Chip 5 is (40, 28, 80, 56): the cursor is three rings inside it, black
    // (42, 30)..(77, 53), white (43, 31)..(76, 52) and black (44, 32)..(75, 51);
    // everything else shows the picture.
    auto ring = [](QPoint p, QRect chip) {
        for (int i = 0; i < 3; ++i) {
            const QRect r = chip.adjusted(2 + i, 2 + i, -2 - i, -2 - i);
            if (r.contains(p) && (p.x() == r.left() || p.x() == r.right() || p.y() == r.top() ||
                                  p.y() == r.bottom()))
                return i;
        }
        return -1;
    };
    auto cursorOn = [&](QRect chip) {
        const QImage shown = Shown();
        const QRgb colours[3] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)};
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int i = ring(QPoint(x, y), chip);
                QCOMPARE(shown.pixel(x, y), i < 0 ? Picture().pixel(x, y) : colours[i]);
            }
    };
    const QRect chip5(40, 28, 40, 28), chip6(80, 28, 40, 28), chip4(0, 28, 40, 28);
    cursorOn(chip5);

    // Moving it repaints the chip it leaves, so nothing is left there.
    QApplication::processEvents();
    PaintRecorder recorder;
    fpicture->PuzzleImage->installEventFilter(&recorder);
    Key(Qt::Key_Right);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QVERIFY(recorder.painted.contains(chip5));
    QVERIFY(recorder.painted.contains(chip6));
    fpicture->PuzzleImage->removeEventFilter(&recorder);
    cursorOn(chip6);
    QCOMPARE(Picture(), playing);
    QCOMPARE(AccessibleName(), QString("Chip 8, row 2, column 3"));
    Key(Qt::Key_Right); // the edge
    cursorOn(chip6);

    Key(Qt::Key_Return);
    QCOMPARE(fpicture->Board.Chips[8].Location, 5);
    QCOMPARE(w->windowTitle(), QString("1"));
    QCOMPARE(w->scorep->text(), QString("Score: 1"));
    QCOMPARE(AccessibleName(), QString("Gap, row 2, column 3"));
    cursorOn(chip6);

    // A press, even one that does nothing else, takes the cursor away; the
    // next key only brings it back.
    Press(QPoint(100, 40));
    QCOMPARE(Shown(), Picture());
    QCOMPARE(fpicture->Board.PlayState, 3);
    Key(Qt::Key_Left);
    cursorOn(chip6);

    // In full view, too.
    w->FullView1->trigger();
    QVERIFY(!w->MenuShown());
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    cursorOn(chip4);
    QCOMPARE(AccessibleName(), QString("Chip 1, row 2, column 1"));
    Key(Qt::Key_Space); // chip 1 at location 4 is no neighbour of a gap at 6, but this is level 1
    QCOMPARE(fpicture->Board.Chips[1].Location, 6);
    QCOMPARE(w->scorep->text(), QString("Score: 2"));
    Key(Qt::Key_Escape);
    QCOMPARE(QApplication::activePopupWidget(), w->Popupmenu1);
    w->Popupmenu1->close();

    // New Game ends the play and the cursor with it.
    w->newgame->trigger();
    QCOMPARE(Shown(), Picture());
    QCOMPARE(AccessibleName(), QString("Puzzle board"));
    Key(Qt::Key_Left);
    QCOMPARE(Shown(), Picture());
    QCOMPARE(fpicture->Board.PlayState, 0);
}

// In the chip-size mode a left press is no game press, and no key plays
// either: the arrows size the chips, Enter ends the mode, Space does nothing.
void TestPicture::keysInTheChipSizeModeDoNotPlay() {
    w->ChangeGrid1->trigger();
    const QImage outlined = Picture();
    messages->texts.clear();
    Key(Qt::Key_Space);
    QCOMPARE(Picture(), outlined);
    Key(Qt::Key_Left);
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    QCOMPARE(fpicture->Board.PlayState, 0);
    QCOMPARE(fpicture->Board.ChipSizeMode, false);
    QCOMPARE(Shown(), Picture());
    QCOMPARE(messages->texts, QStringList());
    // A picture too small to play says so, for Enter as for a press.
    const QString path = dir.filePath("small.bmp");
    QVERIFY(Quadrants(99, 200).save(path, "BMP"));
    w->chosen = path;
    w->Open1->trigger();
    Key(Qt::Key_Return);
    QCOMPARE(messages->texts, QStringList{"The picture is too small for the puzzle"});
}

// Each window has its own board and picture: a game in one leaves the other
// as it was.
void TestPicture::twoWindowsPlayApart() {
    const QImage first = Picture();
    PictureWindow other;
    other.ShowForm();
    ::StartGameOnCircles(other, 99u, 2);
    QCOMPARE(other.Board.PlayState, 4);
    QCOMPARE(other.Board.GridCols, 4);
    QCOMPARE(w->Board.PlayState, 0);
    QCOMPARE(w->Board.GridCols, 3);
    QCOMPARE(Picture(), first);
    FixedClock clock(5u);
    Press(QPoint(10, 10));
    QCOMPARE(w->Board.PlayState, 1);
    QCOMPARE(other.Board.PlayState, 4);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
