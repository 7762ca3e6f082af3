#include "picture/upicture.h"
#include "picturesupport.h"
#include "platform/core/pixelops.h"
#include "platform/widgets/imagecontrol.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Every pixel differs from its neighbours, so a stray inversion shows.
QImage Noise(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 7 & 255, y * 5 & 255, (x ^ y) & 255));
    return image;
}

// The picture with exactly the pixels for which inverted(x, y) holds inverted.
QImage Inverted(const QImage& picture, const std::function<bool(int, int)>& inverted) {
    QImage out = picture;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (inverted(x, y)) out.setPixel(x, y, out.pixel(x, y) ^ 0x00ffffffu);
    return out;
}

// The grid as the player sees it: the first and last pixel column and row
// of every chip, nothing in the strips beside the grid.
std::function<bool(int, int)> GridLines(int cols, int rows, int cw, int ch) {
    return [=](int x, int y) {
        if (x >= cols * cw || y >= rows * ch) return false;
        return x % cw == 0 || x % cw == cw - 1 || y % ch == 0 || y % ch == ch - 1;
    };
}

// The chip-size outline: the border of (0, 0) .. (cw, ch) inclusive.
std::function<bool(int, int)> FirstChipOutline(int cw, int ch) {
    return [=](int x, int y) {
        if (x > cw || y > ch) return false;
        return x == 0 || x == cw || y == 0 || y == ch;
    };
}

} // namespace

class TestPictureGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gridTwiceGivesThePictureBack_data();
    void gridTwiceGivesThePictureBack();
    void newBoardGetsItsGrid();
    void gridTravelsWithTheChips();
    void changeGridShowsTheFirstChipOutline_data();
    void changeGridShowsTheFirstChipOutline();
    void dragChangesTheChipSize();
    void dragChangesRowsToo();
    void countsStayWithin3To10();
    void dragEndsByReleaseOrEsc_data();
    void dragEndsByReleaseOrEsc();
    void dragWithoutChangeKeepsEverything();
    void dragInPlayState1KeepsTheMessedPicture();
    void rightPressInChipSizeModeOpensThePopup();
    void menuChoicesDuringChipSizeMode();
    void fullViewOfAScreenSizedPicture();
    void fullViewOfASmallPicture();
    void fullViewDuringAGame();
    void newBoardLeavesFullView();
    void failedPasteLeavesFullViewAndChipSize();
    void chipSizeDragFromFullView_data();
    void chipSizeDragFromFullView();
    void closingMidDragEndsTheDrag();
    void keysSizeTheChips();

private:
    std::unique_ptr<Tfpicture> w;
    std::unique_ptr<MessageRecorder> messages;

    void startDrag(QPoint p) { QTest::mousePress(fpicture->PuzzleImage, Qt::LeftButton, {}, p); }
    void dragTo(QPoint p) { QTest::mouseMove(fpicture->PuzzleImage, p); }
    void drop(QPoint p) { QTest::mouseRelease(fpicture->PuzzleImage, Qt::LeftButton, {}, p); }
    void enterChipSizeMode() {
        w->ChangeGrid1->trigger();
        QCOMPARE(fpicture->Board.ChipSizeMode, true);
    }
};

void TestPictureGrid::init() {
    messages = std::make_unique<MessageRecorder>();
    w = std::make_unique<Tfpicture>();
    fpicture = w.get();
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->LoadStartPicture(StartPicture::Glyph);
}

void TestPictureGrid::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    fpicture = nullptr;
    w.reset();
    messages.reset();
}

void TestPictureGrid::gridTwiceGivesThePictureBack_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("size");
    QTest::newRow("built-in") << "btnquirlo" << QSize(120, 84);
    QTest::newRow("circles") << "btncircles" << QSize(200, 200);
    QTest::newRow("641 by 479, strips") << "paste" << QSize(641, 479);
    QTest::newRow("odd chips 101 by 53") << "paste" << QSize(101, 53);
}

void TestPictureGrid::gridTwiceGivesThePictureBack() {
    QFETCH(QString, source);
    QFETCH(QSize, size);
    if (source == "paste") {
        QGuiApplication::clipboard()->setImage(Noise(size.width(), size.height()));
        w->Paste1->trigger();
    } else {
        w->LoadStartPicture(StartOf(source));
    }
    const QImage before = Picture();
    QCOMPARE(before.size(), size);
    w->Showgrid->trigger();
    QVERIFY(w->Showgrid->isChecked());
    QCOMPARE(Picture(),
             Inverted(before, GridLines(fpicture->Board.GridCols, fpicture->Board.GridRows,
                                        fpicture->Board.ChipWidth, fpicture->Board.ChipHeight)));
    w->Showgrid->trigger();
    QVERIFY(!w->Showgrid->isChecked());
    QCOMPARE(Picture(), before);
}

void TestPictureGrid::newBoardGetsItsGrid() {
    w->Showgrid->trigger();
    w->LoadStartPicture(StartPicture::Circles);
    QImage plain = Picture();
    plain = Inverted(plain, GridLines(4, 4, 50, 50)); // take the grid away again
    w->Showgrid->trigger();
    QCOMPARE(Picture(), plain);
    // On the built-in picture chip 5's outline runs through (40, 28),
    // (79, 28), (79, 55) and (40, 55).
    w->LoadStartPicture(StartPicture::Glyph);
    const QImage without = Picture();
    w->Showgrid->trigger();
    const QImage with = Picture();
    for (QPoint p : {QPoint(40, 28), QPoint(79, 28), QPoint(79, 55), QPoint(40, 55), QPoint(60, 28),
                     QPoint(79, 40), QPoint(60, 55), QPoint(40, 40)})
        QCOMPARE(with.pixel(p), without.pixel(p) ^ 0x00ffffffu);
    for (QPoint p : {QPoint(41, 29), QPoint(78, 54), QPoint(60, 42)})
        QCOMPARE(with.pixel(p), without.pixel(p));
}

void TestPictureGrid::gridTravelsWithTheChips() {
    w->LoadStartPicture(StartPicture::Circles);
    w->Showgrid->trigger();
    const QImage gridded = Picture();
    FixedClock clock(271828u);
    Press(QPoint(5, 5));
    Press(QPoint(5, 5));
    // A few moves, then New Game from the popup: every chip home with its outline.
    for (int i = 0; i < 4; ++i)
        Press(Centre(fpicture->Board.GapLocation() == 1 ? 16 : 1));
    w->newgame->trigger();
    QCOMPARE(Picture(), gridded);
}

void TestPictureGrid::changeGridShowsTheFirstChipOutline_data() {
    QTest::addColumn<bool>("grid");
    QTest::newRow("grid hidden") << false;
    QTest::newRow("grid shown") << true;
}

void TestPictureGrid::changeGridShowsTheFirstChipOutline() {
    QFETCH(bool, grid);
    const QImage plain = Picture();
    if (grid) w->Showgrid->trigger();
    w->ChangeGrid1->trigger();
    QCOMPARE(messages->texts,
             QStringList{"Drag and drop to change the current chipsize in upper left corner"});
    QCOMPARE(fpicture->Board.ChipSizeMode, true);
    // The grid is away, its check mark stays; the outline is one pixel
    // larger than chip 1's grid outline.
    QCOMPARE(w->Showgrid->isChecked(), grid);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(40, 28)));
    // Ending the drag brings the picture back as it was.
    startDrag(QPoint(60, 40));
    drop(QPoint(60, 40));
    QCOMPARE(fpicture->Board.ChipSizeMode, false);
    QCOMPARE(Picture(), grid ? Inverted(plain, GridLines(3, 3, 40, 28)) : plain);
}

void TestPictureGrid::dragChangesTheChipSize() {
    const QImage plain = Picture();
    enterChipSizeMode();
    startDrag(QPoint(50, 40)); // the anchor
    dragTo(QPoint(64, 40));    // 14 right: more than 40 div 3, but 3 is the least
    QCOMPARE(fpicture->Board.GridCols, 3);
    QCOMPARE(fpicture->Board.ChipWidth, 40);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(40, 28)));
    dragTo(QPoint(50, 40)); // 14 left: four columns of 30
    QCOMPARE(fpicture->Board.GridCols, 4);
    QCOMPARE(fpicture->Board.ChipWidth, 30);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(30, 28)));
    QCOMPARE(w->windowTitle(), QString("Quirlo"));
    dragTo(QPoint(40, 40)); // 10 is not more than 30 div 3
    QCOMPARE(fpicture->Board.GridCols, 4);
    dragTo(QPoint(39, 40));
    QCOMPARE(fpicture->Board.GridCols, 5);
    QCOMPARE(fpicture->Board.ChipWidth, 24);
    QCOMPARE(fpicture->Board.GridRows, 3);
    drop(QPoint(39, 40));
    QCOMPARE(Picture(), plain);
    QCOMPARE(fpicture->Board.ChipRects[15], platform::Rect(96, 56, 120, 84));
}

void TestPictureGrid::dragChangesRowsToo() {
    w->LoadStartPicture(StartPicture::Circles); // 4 by 4, chips of 50
    enterChipSizeMode();
    startDrag(QPoint(100, 100));
    // One step diagonally up-left: 17 > 50 div 3 both ways.
    dragTo(QPoint(83, 83));
    QCOMPARE(fpicture->Board.GridCols, 5);
    QCOMPARE(fpicture->Board.GridRows, 5);
    QCOMPARE(fpicture->Board.ChipHeight, 40);
    dragTo(QPoint(83, 69)); // 14 up: more than 40 div 3
    QCOMPARE(fpicture->Board.GridCols, 5);
    QCOMPARE(fpicture->Board.GridRows, 6);
    QCOMPARE(fpicture->Board.ChipHeight, 33);
    dragTo(QPoint(83, 80)); // 11 down: not more than 33 div 3
    QCOMPARE(fpicture->Board.GridRows, 6);
    dragTo(QPoint(83, 81)); // 12 down: more than 11
    QCOMPARE(fpicture->Board.GridRows, 5);
    drop(QPoint(83, 81));
}

void TestPictureGrid::countsStayWithin3To10() {
    QGuiApplication::clipboard()->setImage(Noise(600, 400));
    w->Paste1->trigger();
    const QImage plain = Picture();
    enterChipSizeMode();
    startDrag(QPoint(599, 399));
    for (int x = 590, y = 390; x >= 0; x -= 9, y -= 6) {
        dragTo(QPoint(x, y));
        QVERIFY(fpicture->Board.GridCols >= 3 && fpicture->Board.GridCols <= 10);
        QVERIFY(fpicture->Board.GridRows >= 3 && fpicture->Board.GridRows <= 10);
    }
    QCOMPARE(fpicture->Board.GridCols, 10);
    QCOMPARE(fpicture->Board.GridRows, 10);
    for (int x = 0, y = 0; x < 600; x += 13, y += 9)
        dragTo(QPoint(x, y));
    QCOMPARE(fpicture->Board.GridCols, 3);
    QCOMPARE(fpicture->Board.GridRows, 3);
    drop(QPoint(599, 399));
    QCOMPARE(Picture(), plain);
}

void TestPictureGrid::dragEndsByReleaseOrEsc_data() {
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QPoint>("end");
    QTest::newRow("release on the picture") << false << QPoint(20, 20);
    QTest::newRow("release outside") << false << QPoint(500, -40);
    QTest::newRow("Esc") << true << QPoint();
}

void TestPictureGrid::dragEndsByReleaseOrEsc() {
    QFETCH(bool, escape);
    QFETCH(QPoint, end);
    w->Showgrid->trigger();
    const QImage plain = Inverted(Picture(), GridLines(3, 3, 40, 28));
    enterChipSizeMode();
    startDrag(QPoint(60, 40));
    dragTo(QPoint(40, 40));
    QCOMPARE(fpicture->Board.GridCols, 4);
    if (escape)
        QTest::keyClick(w.get(), Qt::Key_Escape);
    else
        drop(end);
    QVERIFY(!w->ChipSizeDragging());
    QCOMPARE(fpicture->Board.ChipSizeMode, false);
    // The grid is back, at the new chip size; Esc opened no popup.
    QCOMPARE(Picture(), Inverted(plain, GridLines(4, 3, 30, 28)));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // And the next left press plays.
    FixedClock clock(5u);
    Press(QPoint(60, 40));
    QCOMPARE(fpicture->Board.PlayState, 1);
}

void TestPictureGrid::dragWithoutChangeKeepsEverything() {
    w->Showgrid->trigger();
    const QImage gridded = Picture();
    enterChipSizeMode();
    startDrag(QPoint(60, 40));
    dragTo(QPoint(73, 49)); // 13 and 9: not more than 40 div 3 and 28 div 3
    dragTo(QPoint(47, 31)); // 13 and 9 the other way
    QCOMPARE(fpicture->Board.GridCols, 3);
    QCOMPARE(fpicture->Board.GridRows, 3);
    drop(QPoint(47, 31));
    QCOMPARE(fpicture->Board.GridCols, 3);
    QCOMPARE(fpicture->Board.GridRows, 3);
    QCOMPARE(Picture(), gridded);
}

void TestPictureGrid::dragInPlayState1KeepsTheMessedPicture() {
    FixedClock clock(1618u);
    Press(QPoint(10, 10));
    QCOMPARE(fpicture->Board.PlayState, 1);
    const QImage messed = Picture();
    QVERIFY(w->Options->isEnabled());
    enterChipSizeMode();
    startDrag(QPoint(60, 40));
    dragTo(QPoint(40, 40));
    drop(QPoint(40, 40));
    QCOMPARE(fpicture->Board.PlayState, 0);
    QCOMPARE(fpicture->Board.GridCols, 4);
    QVERIFY(fpicture->Board.IsSolved());
    // The messed picture counts as whole from now on.
    QCOMPARE(Picture(), messed);
    Press(QPoint(10, 10));
    QCOMPARE(fpicture->Board.PlayState, 1);
    w->NewGame1->trigger();
    QCOMPARE(Picture(), messed);
}

void TestPictureGrid::rightPressInChipSizeModeOpensThePopup() {
    enterChipSizeMode();
    const QImage outlined = Picture();
    Press(QPoint(60, 40), Qt::RightButton);
    QCOMPARE(QApplication::activePopupWidget(), w->Popupmenu1);
    w->Popupmenu1->close();
    QVERIFY(!w->ChipSizeDragging());
    QCOMPARE(Picture(), outlined);
}

// Choices that reach the window while the outline is shown must not leave
// a stray outline or grid behind.
void TestPictureGrid::menuChoicesDuringChipSizeMode() {
    const QImage plain = Picture();
    // Show Grid only sets the check mark; the grid comes at the drag's end.
    enterChipSizeMode();
    w->Showgrid->trigger();
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(40, 28)));
    // Change Grid again does not draw a second outline.
    w->ChangeGrid1->trigger();
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(40, 28)));
    startDrag(QPoint(60, 40));
    drop(QPoint(60, 40));
    QCOMPARE(Picture(), Inverted(plain, GridLines(3, 3, 40, 28)));
    w->Showgrid->trigger();
    QCOMPARE(Picture(), plain);

    // New Game in state 1 (from the popup) puts the chips back under the outline.
    FixedClock clock(99u);
    Press(QPoint(10, 10));
    enterChipSizeMode();
    w->newgame->trigger();
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(40, 28)));
    startDrag(QPoint(60, 40));
    drop(QPoint(60, 40));
    QCOMPARE(Picture(), plain);
}

void TestPictureGrid::fullViewOfAScreenSizedPicture() {
    FixedScreen screen(640, 480);
    QGuiApplication::clipboard()->setImage(Noise(640, 480));
    w->Paste1->trigger();
    w->move(30, 20);
    w->Fullview->trigger();
    QVERIFY(w->Fullview->isChecked());
    QVERIFY(w->FullView1->isChecked());
    QCOMPARE(w->Border(), platform::BorderStyle::None);
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!w->MenuShown());
    QCOMPARE(w->Style(), platform::FormStyle::StayOnTop);
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    QTRY_COMPARE(w->geometry(), QRect(0, 0, 640, 480));
    QCOMPARE(w->Client()->geometry(), QRect(0, 0, 640, 480));
    // The popup is the menu now, from the right button and from Esc.
    Press(QPoint(300, 200), Qt::RightButton);
    QCOMPARE(QApplication::activePopupWidget(), w->Popupmenu1);
    QCOMPARE(w->Popupmenu1->pos(), QPoint(320, 240));
    w->Popupmenu1->close();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(QApplication::activePopupWidget(), w->Popupmenu1);
    w->Popupmenu1->close();
    // Leaving by the popup's item: border, menu and normal style, in place.
    w->FullView1->trigger();
    QVERIFY(!w->Fullview->isChecked());
    QVERIFY(!w->FullView1->isChecked());
    QCOMPARE(w->Border(), platform::BorderStyle::Single);
    QVERIFY(w->MenuShown());
    QCOMPARE(w->Style(), platform::FormStyle::Normal);
    QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(0, 0));
    QTRY_COMPARE(w->Client()->size(), QSize(640, 480));
}

void TestPictureGrid::fullViewOfASmallPicture() {
    FixedScreen screen(800, 600);
    w->Fullview->trigger();
    QCOMPARE(w->Border(), platform::BorderStyle::None);
    QCOMPARE(w->Style(), platform::FormStyle::Normal);
    QTRY_COMPARE(w->geometry(), QRect(400 - 60, 300 - 42, 120, 84));
    // Leaving from the main menu's item: the window stays where it is.
    w->move(200, 150);
    w->Fullview->trigger();
    QVERIFY(!w->FullView1->isChecked());
    QVERIFY(w->MenuShown());
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(200, 150));
    QTRY_COMPARE(w->Client()->size(), QSize(120, 84));
}

void TestPictureGrid::fullViewDuringAGame() {
    FixedClock clock(3141u);
    Press(QPoint(10, 10));
    Press(QPoint(10, 10));
    Press(Centre(fpicture->Board.GapLocation() == 9 ? 1 : 9));
    QVERIFY(!w->Options->isEnabled());
    const QImage during = Picture();
    const int playState = fpicture->Board.PlayState;
    w->FullView1->trigger();
    QCOMPARE(w->Border(), platform::BorderStyle::None);
    QCOMPARE(fpicture->Board.PlayState, playState);
    QCOMPARE(Picture(), during);
    w->FullView1->trigger();
    QCOMPARE(w->Border(), platform::BorderStyle::Single);
    QCOMPARE(fpicture->Board.PlayState, playState);
    QCOMPARE(Picture(), during);
    QCOMPARE(w->windowTitle(), QString("1"));
}

void TestPictureGrid::newBoardLeavesFullView() {
    w->Fullview->trigger();
    QVERIFY(!w->MenuShown());
    w->LoadStartPicture(StartPicture::Circles);
    QVERIFY(!w->Fullview->isChecked());
    QVERIFY(!w->FullView1->isChecked());
    QCOMPARE(w->Border(), platform::BorderStyle::Single);
    QCOMPARE(w->Style(), platform::FormStyle::Normal);
    QVERIFY(w->MenuShown());
    QTRY_COMPARE(w->Client()->size(), QSize(200, 200));
}

// A failed paste leaves the picture as it was, and full view and the
// chip-size mode work on it as before.
void TestPictureGrid::failedPasteLeavesFullViewAndChipSize() {
    auto* data = new QMimeData;
    data->setData("application/x-qt-image", QByteArray("broken"));
    QGuiApplication::clipboard()->setMimeData(data);
    w->Paste1->trigger();
    QCOMPARE(messages->Last(), QString("Paste Error"));
    QCOMPARE(fpicture->PuzzleImage->Picture().size(), QSize(120, 84));
    w->FullView1->trigger();
    QVERIFY(w->FullView1->isChecked());
    QVERIFY(w->Fullview->isChecked());
    QVERIFY(!w->MenuShown());
    QCOMPARE(w->Border(), platform::BorderStyle::None);
    w->FullView1->trigger();
    QVERIFY(w->MenuShown());
    enterChipSizeMode();
}

void TestPictureGrid::chipSizeDragFromFullView_data() {
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("item");
    QTest::newRow("grid hidden, Options menu") << false << "Fullview";
    QTest::newRow("grid hidden, popup") << false << "FullView1";
    QTest::newRow("grid shown, Options menu") << true << "Fullview";
    QTest::newRow("grid shown, popup") << true << "FullView1";
}

// A change of chip size leaves full view, which gives the window its border
// back and so maps it anew: that waits for the drag's end, so that the
// window keeps the pointer while the drag lasts.
void TestPictureGrid::chipSizeDragFromFullView() {
    QFETCH(bool, grid);
    QFETCH(QString, item);
    const QImage plain = Picture();
    if (grid) w->Showgrid->trigger();
    enterChipSizeMode();
    w->findChild<QAction*>(item)->trigger();
    QCOMPARE(w->Border(), platform::BorderStyle::None);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(40, 28)));

    startDrag(QPoint(60, 40));
    dragTo(QPoint(40, 40)); // 20 left: four columns of 30, and full view is left
    QCOMPARE(fpicture->Board.GridCols, 4);
    QCOMPARE(w->Border(), platform::BorderStyle::None);
    QVERIFY(w->isVisible());
    QVERIFY(w->ChipSizeDragging());
    QCOMPARE(fpicture->Board.ChipSizeMode, true);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(30, 28)));

    dragTo(QPoint(29, 40)); // 11 more: more than 30 div 3
    QCOMPARE(fpicture->Board.GridCols, 5);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(24, 28)));
    drop(QPoint(29, 40));
    QCOMPARE(fpicture->Board.ChipSizeMode, false);
    QVERIFY(!w->Fullview->isChecked());
    QVERIFY(!w->FullView1->isChecked());
    QCOMPARE(w->Border(), platform::BorderStyle::Single);
    QCOMPARE(Picture(), grid ? Inverted(plain, GridLines(5, 3, 24, 28)) : plain);
    if (grid) {
        w->Showgrid->trigger();
        QCOMPARE(Picture(), plain);
    }
    // The mode is over: the next left press plays.
    FixedClock clock(7u);
    Press(QPoint(60, 40));
    QCOMPARE(fpicture->Board.PlayState, 1);
}

// Closing the window frees the picture in the middle of a drag; the drag and
// the chip-size mode must end with it, and the next picture plays.
void TestPictureGrid::closingMidDragEndsTheDrag() {
    enterChipSizeMode();
    startDrag(QPoint(60, 40));
    QVERIFY(w->ChipSizeDragging());
    QCOMPARE(w->PuzzleImage->cursor().shape(), Qt::DragMoveCursor);
    QVERIFY(w->close());
    QCOMPARE(fpicture->PuzzleImage, nullptr);
    QVERIFY(!w->ChipSizeDragging());
    QVERIFY(!w->Board.ChipSizeMode);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    w->ShowForm();
    w->LoadStartPicture(StartPicture::Glyph);
    FixedClock clock(7u);
    Press(QPoint(60, 40));
    QCOMPARE(fpicture->Board.PlayState, 1);
}

// The keyboard's chip-size mode: each arrow one step, the outline following,
// and Enter leaving the mode as a drag's end does.
void TestPictureGrid::keysSizeTheChips() {
    w->Showgrid->trigger();
    const QImage plain = Inverted(Picture(), GridLines(3, 3, 40, 28));
    enterChipSizeMode();
    QTest::keyClick(w.get(), Qt::Key_Left); // narrower: four columns of 30
    QCOMPARE(fpicture->Board.GridCols, 4);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(30, 28)));
    QTest::keyClick(w.get(), Qt::Key_Up); // lower: four rows of 21
    QCOMPARE(fpicture->Board.GridRows, 4);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(30, 21)));
    QTest::keyClick(w.get(), Qt::Key_Right);
    QTest::keyClick(w.get(), Qt::Key_Right); // back to 3, and 3 is the least
    QCOMPARE(fpicture->Board.GridCols, 3);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(40, 21)));
    // Esc opens the popup here as everywhere, and the mode goes on.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(QApplication::activePopupWidget(), w->Popupmenu1);
    w->Popupmenu1->close();
    QCOMPARE(fpicture->Board.ChipSizeMode, true);
    QCOMPARE(Picture(), Inverted(plain, FirstChipOutline(40, 21)));
    QTest::keyClick(w.get(), Qt::Key_Return);
    QCOMPARE(fpicture->Board.ChipSizeMode, false);
    QCOMPARE(Picture(), Inverted(plain, GridLines(3, 4, 40, 21)));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // The mode is over: arrows are the game's again, and Esc opens the popup.
    QTest::keyClick(w.get(), Qt::Key_Left);
    QCOMPARE(fpicture->Board.GridCols, 3);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(QApplication::activePopupWidget(), w->Popupmenu1);
}

QTEST_MAIN(TestPictureGrid)
#include "tst_picturegrid.moc"
