// The launcher bar: its buttons, their glyphs and the stopwatch.
#include "picture/quirloglyph.h"
#include "picture/upicture.h"
#include "platform/core/pixelops.h"
#include "platform/widgets/artwork.h"
#include "shell/artwork.h"
#include "shell/forms.h"
#include "shell/ustart.h"
#include "word/uword.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <utility>
#include <vector>

using platform::FromColour;
using platform::TSpeedButton;

namespace {

// Gives a marker text instead of following a null interface, so a widget that has none fails the
// caller's comparison with a readable value.
QString accessibleText(QWidget* w, QAccessible::Text which) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(which) : QString("<no interface>");
}

// Calls the timer's handler directly, so thousands of seconds pass at once. This works whether
// Timer1 is active or not, and leaves its running state to the handler.
void tick(int times) {
    for (int i = 0; i < times; ++i)
        fstart->Timer1Timer();
}

// Looks only at the colour: whatever alpha c has is replaced by full opacity before the
// comparison, so a caller that cares about transparency must check it separately, as drawnGlyphs
// does.
bool isStandardColour(QRgb c) {
    // The entries are in the form FromColour takes, with blue in the highest byte: 0xFF0000 is
    // blue and 0x0000FF is red.
    static const quint32 standard[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                       0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                       0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (quint32 s : standard)
        if (FromColour(s) == (c | 0xff000000u)) return true;
    return false;
}

} // namespace

// The tests share one set of forms, so the clock and the windows carry over from one to the next.
// Qt Test runs the slots in the order they are declared here, and a slot ending in _data supplies
// the rows for the test of the same name.
class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // Must stay the first test: init skips the reset only for this one, and the reset before any
    // earlier test would hide the state the program starts in.
    void clockAtStart();
    void window();
    void buttons_data();
    void buttons();
    void captionFaces();
    void builtInGlyph();
    void glyphsOnButtons_data();
    void glyphsOnButtons();
    void drawnGlyphs_data();
    void drawnGlyphs();
    void builtInPicturesAreTheirFiles_data();
    void builtInPicturesAreTheirFiles();

    void ticks_data();
    void ticks();
    void wrapKeepsRunning();
    void pauseKeepsReading();
    void resetStops();
    void clockNameFollowsReading();
    void pictureButtonsShowPicture_data();
    void pictureButtonsShowPicture();
    void keysPressButtons_data();
    void keysPressButtons();
};

// Runs once for the whole class, not before each test. The tests reach the forms through the
// globals fstart, fpicture and fword.
void TestLauncher::initTestCase() {
    CreateForms();
}
void TestLauncher::cleanupTestCase() {
    DestroyForms();
}

// Qt Test calls this before every data row as well as before every plain test, so a clock left
// running by one row is stopped before the next. The QByteArray makes the comparison one of text,
// not of pointers.
void TestLauncher::init() {
    // Every test starts from a stopped clock at zero; clockAtStart runs first
    // and sees the program's own start state.
    if (QTest::currentTestFunction() != QByteArray("clockAtStart")) fstart->btnresetclockClick();
}

void TestLauncher::clockAtStart() {
    // The reset button is also the clock's display: its caption is the reading.
    QCOMPARE(fstart->btnresetclock->Caption(), QString("00:00:00"));
    QVERIFY(!fstart->Timer1->isActive());
    // In milliseconds: one tick a second, which matches the one second that each call of the
    // handler adds.
    QCOMPARE(fstart->Timer1->interval(), 1000);
    QCOMPARE(fstart->ClockHours, 0);
    QCOMPARE(fstart->ClockMinutes, 0);
    QCOMPARE(fstart->ClockSeconds, 0);
}

void TestLauncher::window() {
    QCOMPARE(fstart->windowTitle(), QString("BRIMZEL"));
    QCOMPARE(fstart->ClientWidth(), 513);
    QCOMPARE(fstart->ClientHeight(), 50);
    // Equal least and greatest sizes mean that the window cannot be resized.
    QCOMPARE(fstart->minimumSize(), fstart->maximumSize());
    QVERIFY(fstart->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(fstart->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(fstart->font().pixelSize(), 11);
}

// The buttons stand side by side without gaps: each left is the one before plus its width, as in
// 360 + 90 = 450 for the last. That one ends at 510, three pixels short of the client width of
// 513.
void TestLauncher::buttons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("caption");
    // A button without a picture is expected to give QSize(0, 0), the size of a null QImage. A
    // default QSize() is -1 by -1 and would not match.
    QTest::addColumn<QSize>("glyph");
    // What a screen reader says: words that tell every button apart (the
    // clock says its reading); the hint is the description.
    QTest::addColumn<QString>("spoken");

    QTest::newRow("exit") << "btnexit" << 0 << 60 << "Exit"
                          << "X" << QSize(0, 0) << "Exit";
    QTest::newRow("quirlo") << "btnquirlo" << 60 << 60 << "Picture puzzle"
                            << "" << QSize(30, 21) << "Picture puzzle, built-in picture";
    QTest::newRow("circles") << "btncircles" << 120 << 60 << "Picture puzzle"
                             << "" << QSize(34, 26) << "Picture puzzle, circles";
    QTest::newRow("word") << "btnword" << 180 << 60 << "Word puzzle"
                          << "" << QSize(37, 37) << "Word puzzle";
    QTest::newRow("magic") << "btnmagic" << 240 << 60 << "Magic cube"
                           << "" << QSize(26, 26) << "Magic cube";
    QTest::newRow("stop99") << "btnstop99" << 300 << 60 << "Start/stop clock"
                            << "" << QSize(32, 32) << "Start or stop the clock";
    // The caption and the spoken name hold only because init has reset the clock before this row.
    QTest::newRow("resetclock") << "btnresetclock" << 360 << 90 << "Reset clock"
                                << "00:00:00" << QSize(0, 0) << "00:00:00";
    QTest::newRow("about") << "btnabout" << 450 << 60 << "About"
                           << "?" << QSize(0, 0) << "About";
}

void TestLauncher::buttons() {
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QString, hint);
    QFETCH(QString, caption);
    QFETCH(QSize, glyph);
    QFETCH(QString, spoken);

    // The rows name buttons by object name. A wrong name gives null here, and QVERIFY leaves the
    // test before the pointer is used.
    auto* b = fstart->Client()->findChild<TSpeedButton*>(name);
    QVERIFY(b);
    QCOMPARE(b->geometry(), QRect(left, 0, width, 50));
    // A button that takes no focus leaves the keyboard where it was when it is clicked.
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    QVERIFY(!b->isCheckable());
    QCOMPARE(b->toolTip(), hint);
    QCOMPARE(b->Caption(), caption);
    QCOMPARE(b->Glyph().size(), glyph);
    QCOMPARE(accessibleText(b, QAccessible::Name), spoken);
    QCOMPARE(accessibleText(b, QAccessible::Description), hint);
    // The interface is used without a null check because the name comparison above has already
    // failed if there is none.
    QCOMPARE(QAccessible::queryAccessibleInterface(b)->role(), QAccessible::Button);
}

void TestLauncher::captionFaces() {
    // Blue is the highest byte of the number given to FromColour, so this is pure blue and not
    // red.
    const QColor blue = FromColour(0x00FF0000);
    for (TSpeedButton* b : {fstart->btnexit, fstart->btnabout}) {
        QCOMPARE(b->font().pixelSize(), 48);
        QVERIFY(b->font().bold());
        QCOMPARE(b->palette().color(QPalette::ButtonText), blue);
    }
    QCOMPARE(fstart->btnresetclock->font().pixelSize(), 19);
    QVERIFY(!fstart->btnresetclock->font().bold());
    QCOMPARE(fstart->btnresetclock->palette().color(QPalette::ButtonText), blue);

    // The caption is drawn in blue, centred: the button's middle column
    // carries blue ink and the ink's box is centred within a few pixels.
    const QImage shot = fstart->btnexit->grab().toImage();
    // Starts as a null rectangle and grows by each blue pixel to the box around them all. Only
    // exact blue counts, so softened edge pixels do not widen it.
    QRect ink;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == blue.rgb()) ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    // The button is 60 by 50, so its centre is at 30, 25. The height gets more leeway than the
    // width, because a letter's ink need not sit in the middle of its line of text.
    QVERIFY2(qAbs(ink.center().x() - 30) <= 2, qPrintable(QString::number(ink.center().x())));
    QVERIFY2(qAbs(ink.center().y() - 25) <= 6, qPrintable(QString::number(ink.center().y())));
}

// The picture puzzle's built-in picture, checked against its description.
void TestLauncher::builtInGlyph() {
    const QImage& glyph = fstart->btnquirlo->Glyph();
    QCOMPARE(glyph.size(), QSize(30, 21));
    QCOMPARE(glyph, QuirloGlyph());
    // Indexed by row, then column: the colours of the nine blocks inside the border, from the top
    // left.
    const quint32 blocks[3][3] = {{0x0000FFFF, 0x00FFFFFF, 0x00FF0000},
                                  {0x00FF0000, 0x00FF00FF, 0x00FFFF00},
                                  {0x000000FF, 0x0000FF00, 0x00000000}};
    // Turns a coordinate into block 0, 1 or 2, with a and b the last pixels of the first two.
    // Inside the border the rows split into 1-6, 7-13 and 14-19 and the columns into 1-9, 10-19
    // and 20-28, so pixel 10,7 falls in blocks[1][1].
    auto band = [](int v, int a, int b) { return v <= a ? 0 : v <= b ? 1 : 2; };
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 30; ++x) {
            quint32 want;
            // This corner has to be tested before the border it is part of. Its colour occurs
            // nowhere else in the picture, so as the see-through key it clears this one pixel
            // alone, which glyphsOnButtons counts.
            if (x == 0 && y == 20)
                want = 0x00800000;
            else if (x == 0 || x == 29 || y == 0 || y == 20)
                want = 0x00C0C0C0;
            else
                want = blocks[band(y, 6, 13)][band(x, 9, 19)];
            QVERIFY2(glyph.pixel(x, y) == FromColour(want),
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
}

void TestLauncher::glyphsOnButtons_data() {
    QTest::addColumn<QString>("name");
    for (const char* n : {"btnquirlo", "btncircles", "btnword", "btnmagic", "btnstop99"})
        QTest::newRow(n) << n;
}

// Centred, and every pixel of the bottom-left pixel's colour lets the face
// show through; all others are drawn as they are.
void TestLauncher::glyphsOnButtons() {
    QFETCH(QString, name);
    auto* b = fstart->Client()->findChild<TSpeedButton*>(name);
    const QImage glyph = b->Glyph();
    const QImage shot = b->grab().toImage();
    // A sample of the bare button face. The largest glyph, 37 by 37, starts at 11,6 on a 60 by 50
    // button, so 2,2 is outside every glyph tested here.
    const QRgb face = shot.pixel(2, 2);
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    // Whole-number division puts an odd leftover pixel on the right or at the bottom: a 37 wide
    // glyph on 60 leaves 23, so 11 on the left and 12 on the right.
    const int left = (b->width() - glyph.width()) / 2;
    const int top = (b->height() - glyph.height()) / 2;
    int seeThrough = 0;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb want = glyph.pixel(x, y) == key ? face : glyph.pixel(x, y);
            seeThrough += glyph.pixel(x, y) == key;
            QVERIFY2(shot.pixel(left + x, top + y) == want,
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    // If the face had the key's colour, a pixel that shows the face and one drawn as it is would
    // look the same, and the loop above would prove nothing about see-through pixels.
    QVERIFY(face != key);
    if (name == "btnquirlo") QCOMPARE(seeThrough, 1);
}

void TestLauncher::drawnGlyphs_data() {
    QTest::addColumn<QImage>("image");
    QTest::newRow("circles") << CirclesGlyph();
    QTest::newRow("word") << WordGlyph();
    QTest::newRow("magic") << MagicGlyph();
    QTest::newRow("clock") << ClockGlyph();
    QTest::newRow("about logo") << AboutLogo();
    // The sizes come from the platform's own list, so a size added there is tested here without a
    // new row.
    for (int size : platform::IconSizes()) {
        QTest::addRow("app icon %d", size) << AppIconImage(size);
        QTest::addRow("picture icon %d", size) << platform::IconArtwork(":/picture/icon", size);
        QTest::addRow("word icon %d", size) << platform::IconArtwork(":/word/icon", size);
        QTest::addRow("cube icon %d", size) << platform::IconArtwork(":/cube/icon", size);
    }
}

// Our artwork keeps to the sixteen standard colours (no smoothing, no
// half-transparent edges), and draws something.
void TestLauncher::drawnGlyphs() {
    QFETCH(QImage, image);
    QSet<QRgb> used;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // A fully transparent pixel shows no colour, so whatever colour it stores is not held
            // against the picture.
            if (qAlpha(c) == 0) continue;
            QVERIFY2(qAlpha(c) == 255 && isStandardColour(c),
                     qPrintable(QString("pixel %1,%2 is %3").arg(x).arg(y).arg(c, 8, 16)));
            used.insert(c);
        }
    // Also catches a picture that is null or entirely transparent: the loops then collect nothing,
    // and the count is 0.
    QVERIFY(used.size() >= 3);
}

void TestLauncher::builtInPicturesAreTheirFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QImage>("image");
    // The source directory is a string literal set when the test is built, so the PNG files are
    // read from the source tree at run time and must still be there.
    const QString src = QStringLiteral(BRIMZEL_SOURCE_DIR "/src/");
    QTest::newRow("circles") << src + "shell/artwork/circles-glyph.png" << CirclesGlyph();
    QTest::newRow("word") << src + "shell/artwork/word-glyph.png" << WordGlyph();
    QTest::newRow("magic") << src + "shell/artwork/magic-glyph.png" << MagicGlyph();
    QTest::newRow("clock") << src + "shell/artwork/clock-glyph.png" << ClockGlyph();
    QTest::newRow("about logo") << src + "shell/artwork/about-logo.png" << AboutLogo();
    for (int size : platform::IconSizes()) {
        // A size of 32, for example, gives "-32.png"; for the word module that makes
        // src/word/artwork/icon-32.png, compared with the picture built in under ":/word/icon".
        const QString name = QString("-%1.png").arg(size);
        QTest::addRow("app icon %d", size)
            << src + "shell/artwork/app-icon" + name << AppIconImage(size);
        for (const char* module : {"picture", "word", "cube"})
            QTest::addRow("%s icon %d", module, size)
                << src + module + "/artwork/icon" + name
                << platform::IconArtwork(QString(":/%1/icon").arg(module), size);
    }
}

// The pictures are built into the program in a form of its own; each is
// still, pixel for pixel, the PNG file it was made from.
void TestLauncher::builtInPicturesAreTheirFiles() {
    QFETCH(QString, file);
    QFETCH(QImage, image);
    const QImage drawn(file);
    // Both images are checked for null before they are compared, because two null images count as
    // equal and a missing file could pass unnoticed.
    QVERIFY2(!drawn.isNull(), qPrintable(file));
    QVERIFY(!image.isNull());
    // Brings both to one format, so that the pixels decide and not the way each image happens to
    // be stored.
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
             drawn.convertToFormat(QImage::Format_ARGB32));
}

// Each row sets the clock to a time, ticks it and gives the reading expected. 3661 ticks are 3600
// + 60 + 1, one of each unit; from 99:59:59 the next tick carries through all three fields and the
// hours start again at 0.
void TestLauncher::ticks_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("reading");

    QTest::newRow("first tick") << 0 << 0 << 0 << 1 << "00:00:01";
    QTest::newRow("59th tick") << 0 << 0 << 0 << 59 << "00:00:59";
    QTest::newRow("60th tick carries") << 0 << 0 << 0 << 60 << "00:01:00";
    QTest::newRow("an hour and a minute and a second") << 0 << 0 << 0 << 3661 << "01:01:01";
    QTest::newRow("hour carry") << 0 << 59 << 59 << 1 << "01:00:00";
    QTest::newRow("two digits of hours") << 9 << 59 << 59 << 1 << "10:00:00";
    QTest::newRow("100 hours wrap") << 99 << 59 << 59 << 1 << "00:00:00";
    QTest::newRow("after the wrap") << 99 << 59 << 59 << 2 << "00:00:01";
}

void TestLauncher::ticks() {
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(int, ticks);
    QFETCH(QString, reading);
    // Setting the counters does not need the timer to run. The caption is compared only after the
    // ticks, since it is the handler that brings it up to date.
    fstart->ClockHours = hours;
    fstart->ClockMinutes = minutes;
    fstart->ClockSeconds = seconds;
    tick(ticks);
    QCOMPARE(fstart->btnresetclock->Caption(), reading);
    // The counters themselves, read back from the caption's three fields.
    const QStringList fields = reading.split(':');
    QCOMPARE(fstart->ClockHours, fields[0].toInt());
    QCOMPARE(fstart->ClockMinutes, fields[1].toInt());
    QCOMPARE(fstart->ClockSeconds, fields[2].toInt());
}

// The rows of ticks wrap the clock while it is stopped; this one starts it with a real click
// first, to show that passing 99:59:59 does not stop the timer.
void TestLauncher::wrapKeepsRunning() {
    QTest::mouseClick(fstart->btnstop99, Qt::LeftButton);
    QVERIFY(fstart->Timer1->isActive());
    fstart->ClockHours = 99;
    fstart->ClockMinutes = 59;
    fstart->ClockSeconds = 59;
    tick(1);
    QCOMPARE(fstart->btnresetclock->Caption(), QString("00:00:00"));
    QVERIFY(fstart->Timer1->isActive());
}

// The same button starts, pauses and resumes. The reading must survive both the pause and the
// restart, and the eighth tick must go on from 7 and not from 0.
void TestLauncher::pauseKeepsReading() {
    QTest::mouseClick(fstart->btnstop99, Qt::LeftButton);
    QVERIFY(fstart->Timer1->isActive());
    tick(7);
    QTest::mouseClick(fstart->btnstop99, Qt::LeftButton);
    QVERIFY(!fstart->Timer1->isActive());
    QCOMPARE(fstart->btnresetclock->Caption(), QString("00:00:07"));
    QTest::mouseClick(fstart->btnstop99, Qt::LeftButton);
    QVERIFY(fstart->Timer1->isActive());
    QCOMPARE(fstart->btnresetclock->Caption(), QString("00:00:07"));
    tick(1);
    QCOMPARE(fstart->btnresetclock->Caption(), QString("00:00:08"));
}

void TestLauncher::resetStops() {
    QTest::mouseClick(fstart->btnstop99, Qt::LeftButton);
    // 3725 is 3600 + 2 * 60 + 5, so every field of the reading is different from zero before the
    // reset.
    tick(3725);
    QCOMPARE(fstart->btnresetclock->Caption(), QString("01:02:05"));
    QTest::mouseClick(fstart->btnresetclock, Qt::LeftButton);
    QVERIFY(!fstart->Timer1->isActive());
    QCOMPARE(fstart->btnresetclock->Caption(), QString("00:00:00"));
    QCOMPARE(fstart->ClockHours + fstart->ClockMinutes + fstart->ClockSeconds, 0);
    // Reset when stopped leaves it stopped; the next start counts from zero.
    QTest::mouseClick(fstart->btnresetclock, Qt::LeftButton);
    QVERIFY(!fstart->Timer1->isActive());
    QTest::mouseClick(fstart->btnstop99, Qt::LeftButton);
    tick(1);
    QCOMPARE(fstart->btnresetclock->Caption(), QString("00:00:01"));
}

// A screen reader reads the clock as it goes.
void TestLauncher::clockNameFollowsReading() {
    // 61 ticks change both the minutes and the seconds. The name has to follow the caption, while
    // the description stays the hint.
    tick(61);
    QCOMPARE(accessibleText(fstart->btnresetclock, QAccessible::Name), QString("00:01:01"));
    QCOMPARE(accessibleText(fstart->btnresetclock, QAccessible::Description),
             QString("Reset clock"));
}

void TestLauncher::pictureButtonsShowPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("quirlo") << "btnquirlo";
    QTest::newRow("circles") << "btncircles";
}

void TestLauncher::pictureButtonsShowPicture() {
    QFETCH(QString, name);
    // An earlier test or row may have left the window open; hidden first, it can only be visible
    // below because of the click.
    fpicture->hide();
    QTest::mouseClick(fstart->Client()->findChild<TSpeedButton*>(name), Qt::LeftButton);
    QVERIFY(fpicture->isVisible());
    // Both rows use the same form, so closing it must hide it and leave it usable for the next
    // row.
    fpicture->close();
    QVERIFY(!fpicture->isVisible());
}

void TestLauncher::keysPressButtons_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pressed"); // "" for none
    const int none = int(Qt::NoModifier);
    QTest::newRow("Q") << int(Qt::Key_Q) << none << "btnquirlo";
    QTest::newRow("C") << int(Qt::Key_C) << none << "btncircles";
    QTest::newRow("W") << int(Qt::Key_W) << none << "btnword";
    QTest::newRow("M") << int(Qt::Key_M) << none << "btnmagic";
    QTest::newRow("S") << int(Qt::Key_S) << none << "btnstop99";
    QTest::newRow("R") << int(Qt::Key_R) << none << "btnresetclock";
    QTest::newRow("F1") << int(Qt::Key_F1) << none << "btnabout";
    QTest::newRow("? (typed with Shift)")
        << int(Qt::Key_Question) << int(Qt::ShiftModifier) << "btnabout";
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "btnexit";
    // This row and those below must press nothing: a letter's key does not work with Alt or Ctrl
    // added, and X is the exit button's caption but not its key.
    QTest::newRow("Alt+Q") << int(Qt::Key_Q) << int(Qt::AltModifier) << "";
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << "";
    QTest::newRow("X") << int(Qt::Key_X) << none << "";
    QTest::newRow("Return") << int(Qt::Key_Return) << none << "";
}

// A player without a mouse reaches every button by a key, and each key
// presses exactly its button, with that button as the sender.
void TestLauncher::keysPressButtons() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pressed);
    // (The exit button's press ends nothing here: no event loop runs.)
    std::vector<std::pair<TSpeedButton*, std::unique_ptr<QSignalSpy>>> spies;
    // Every button is watched, not just the expected one, so a key that presses a second button
    // fails, and so does any press in a row that expects none.
    for (TSpeedButton* b : fstart->Client()->findChildren<TSpeedButton*>())
        spies.emplace_back(b, std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
    fstart->ShowForm();
    QTest::keyClick(fstart, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    for (const auto& [button, spy] : spies)
        QCOMPARE(spy->count(), button->objectName() == pressed ? 1 : 0);
    // For these two the effect is checked as well as the click: the word puzzle opens and the
    // clock starts.
    if (pressed == "btnword") QVERIFY(fword->isVisible());
    if (pressed == "btnstop99") QVERIFY(fstart->Timer1->isActive());
    // Hides whatever the key opened, so that the next row's key goes to the launcher with no other
    // window in the way. A clock that was started is stopped by init.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != fstart) w->hide();
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
