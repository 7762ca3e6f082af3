#pragma once
#include <QWidget>
#include <functional>

class QPainter;

namespace platform {

// A control that reports mouse presses to its owner: the button pressed,
// all buttons now down, the modifiers, and the position in the control.
// The second press of a double click is one more press (Qt's default
// handling of a double click). While no handler is set, presses go on to
// the parent.
class TControl : public QWidget {
    Q_OBJECT
public:
    explicit TControl(QWidget* parent = nullptr) : QWidget(parent) {}

    std::function<void(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int, int)>
        OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A control that only paints, through its owner, and reports presses.
class TPaintBox : public TControl {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr) : TControl(parent) {}

    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
