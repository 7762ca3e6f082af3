/*
 * Turns Qt's mouse and paint events into signals, with mouse positions in the control's own
 * rounded pixels.
 */
#include "platform/widgets/control.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

void TControl::mousePressEvent(QMouseEvent* event) {
    // With no listener, QWidget's handler ignores the press, so it goes on to the parent; with
    // one, the press stays accepted here.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TControl::MouseDown))) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), event->buttons(), event->modifiers(), at.x(), at.y());
}

void TControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit MouseMove(event->buttons(), event->modifiers(), at.x(), at.y());
    QWidget::mouseMoveEvent(event);
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // buttons() no longer holds the released button: letting go of left alone sends left, then
    // none.
    emit MouseUp(event->button(), event->buttons(), event->modifiers(), at.x(), at.y());
    QWidget::mouseReleaseEvent(event);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&TPaintBox::Paint))) return;
    // The painter lives only during the emit, so slots must be connected directly and not keep it.
    QPainter canvas(this);
    emit Paint(canvas);
}

} // namespace platform
