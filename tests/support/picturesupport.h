#pragma once
// The picture window driven as the player drives it: the launcher's
// buttons, presses on the picture, and a game under way to interrupt.
#include "chipsupport.h"
#include "picture/upicture.h"
#include "platform/widgets/imagecontrol.h"
#include "testsupport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>

// The window with the open dialog replaced by a chosen path; the real
// dialog stays reachable for the tests of its own.
class PictureWindow : public Tfpicture {
public:
    QString chosen;
    QString RealChooseOpenFile() { return Tfpicture::ChooseOpenFile(); }

protected:
    QString ChooseOpenFile() override { return chosen; }
};

// The start picture of a launcher button, by the button's name.
inline StartPicture StartOf(const QString& button) {
    return button == QLatin1String("btncircles") ? StartPicture::Circles : StartPicture::Glyph;
}

// The helpers below drive fpicture, the window under test.

// None once the window has let its picture go.
inline QImage Picture() {
    return fpicture->PuzzleImage ? fpicture->PuzzleImage->Picture() : QImage();
}

inline QPoint Centre(int location) {
    return Centre(fpicture->Board, location);
}

inline void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(fpicture->PuzzleImage, button, Qt::NoModifier, p);
}

// A game on the circles with the gap out: the mess drawn with the clock at
// `clock`, then `moves` moves between the corners at locations 1 and 16.
inline void StartGameOnCircles(Tfpicture& w, std::uint32_t clock, int moves = 0) {
    w.LoadStartPicture(StartPicture::Circles);
    FixedClock fixed(clock);
    const auto press = [&w](QPoint p) {
        QTest::mouseClick(w.PuzzleImage, Qt::LeftButton, Qt::NoModifier, p);
    };
    press(QPoint(5, 5));
    press(QPoint(5, 5));
    for (int i = 0; i < moves; ++i) {
        const int G = w.Board.GapLocation();
        press(Centre(w.Board, G == 16 ? 1 : 16));
    }
}

// Runs Quirlo's open dialog on a folder: drive() works in it while it runs,
// and the dialog is cancelled after it unless drive() ended it.
inline void RunOpenDialog(const QString& folder, const std::function<void(QFileDialog*)>& drive) {
    QFileDialog* dialog = fpicture->Op1();
    dialog->setDirectory(folder);
    bool ran = false;
    QTimer::singleShot(0, fpicture, [&] {
        ran = true;
        drive(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    fpicture->Open1->trigger();
    QVERIFY(ran);
    QVERIFY(!dialog->isVisible());
}

// Opens the file in Quirlo as a player types its name.
inline void OpenInQuirlo(const QString& path) {
    RunOpenDialog(QFileInfo(path).path(), [&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        name->setText(path);
        // As Open does; Return would also meet the name completer's list.
        static_cast<QDialog*>(dialog)->accept();
    });
}
