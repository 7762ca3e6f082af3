#pragma once
#include <QWidget>

class QPainter;

namespace platform {

// A control that reports the mouse to its owner through signals: the button
// that changed, all buttons now down, the modifiers, and the position in the
// control. Qt grabs the mouse for the control that took the press, so the
// moves and the release of a drag that leaves it still come here. The second
// press of a double click is one more press (Qt's default handling of a
// double click). While nothing is connected to MouseDown, presses go on to
// the parent.
class TControl : public QWidget {
    Q_OBJECT
public:
    explicit TControl(QWidget* parent = nullptr) : QWidget(parent) {}

signals:
    void MouseDown(Qt::MouseButton Button, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift,
                   int X, int Y);
    // Only while a button is down (no mouse tracking).
    void MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseUp(Qt::MouseButton Button, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift,
                 int X, int Y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A control that only paints, through its owner, and reports presses.
class TPaintBox : public TControl {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr) : TControl(parent) {}

signals:
    void Paint(QPainter& Canvas);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
