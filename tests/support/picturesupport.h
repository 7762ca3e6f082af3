#pragma once
// The picture window driven as the player drives it: the launcher's
// buttons, presses on the picture, and a game under way to interrupt.
#include "chipsupport.h"
#include "picture/upicture.h"
#include "platform/imagecontrol.h"
#include "testsupport.h"

#include <QByteArray>
#include <QImage>
#include <QTest>

#include <cstdint>

// The window with the open dialog replaced by a chosen path; the real
// dialog stays reachable for the tests of its own.
class PictureWindow : public Tfpicture {
public:
    QString chosen;
    QString RealChooseOpenFile() { return Tfpicture::ChooseOpenFile(); }

protected:
    QString ChooseOpenFile() override { return chosen; }
};

// LoadStartPicture tells the launcher's buttons apart by their names.
inline QObject* Button(const char* name) {
    static QObject quirlo, circles;
    quirlo.setObjectName("btnquirlo");
    circles.setObjectName("btncircles");
    return QByteArray(name) == "btncircles" ? &circles : &quirlo;
}

// None once the window has let its picture go.
inline QImage Picture() {
    return upicture::PuzzleImage ? upicture::PuzzleImage->Picture() : QImage();
}

inline QPoint Centre(int location) {
    return Centre(upicture::Board, location);
}

inline void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(upicture::PuzzleImage, button, Qt::NoModifier, p);
}

// A game on the circles with the gap out: the mess drawn with the clock at
// `clock`, then `moves` moves between the corners at locations 1 and 16.
inline void StartGameOnCircles(Tfpicture& w, std::uint32_t clock, int moves = 0) {
    w.LoadStartPicture(Button("btncircles"));
    FixedClock fixed(clock);
    Press(QPoint(5, 5));
    Press(QPoint(5, 5));
    for (int i = 0; i < moves; ++i) {
        const int G = upicture::Board.GapLocation();
        Press(Centre(G == 16 ? 1 : 16));
    }
}
