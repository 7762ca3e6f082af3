#pragma once
#include <QWidget>

namespace platform {

// A control that only paints: a window's own subclass draws it in its
// paintEvent (the cube's paint box calls the window's PaintBox1Paint) and
// takes the mouse in Qt's mouse events. Qt grabs the mouse for the control
// that took a press, so the moves and the release of a drag that leaves it
// still come to it; the second press of a double click is one more press
// (QWidget's own handling of a double click). A press it does not take goes
// on to its parent.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr) : QWidget(parent) {}
};

} // namespace platform
