/*
 * Turns Qt's mouse and paint events into the owner's callback and signals, with positions rounded
 * to whole pixels.
 */
#include "platform/control.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

void TControl::mousePressEvent(QMouseEvent* event) {
    // QWidget's handler ignores the press, which sends it on to the parent; with a listener it is
    // skipped and the press stays here.
    if (!OnMouseDown && !isSignalConnected(QMetaMethod::fromSignal(&TControl::MouseDown))) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (OnMouseDown) OnMouseDown(event->button(), event->buttons(), event->modifiers(), at.x(), at.y());
    emit MouseDown(event->button(), event->buttons(), event->modifiers(), at.x(), at.y());
}

void TControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit MouseMove(event->buttons(), event->modifiers(), at.x(), at.y());
    // Unlike a heard press, a reported move still goes on to the parent.
    QWidget::mouseMoveEvent(event);
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit MouseUp(event->button(), event->buttons(), event->modifiers(), at.x(), at.y());
    QWidget::mouseReleaseEvent(event);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    const bool connected = isSignalConnected(QMetaMethod::fromSignal(&TPaintBox::Paint));
    // No painter is made when nobody draws; directly connected slots paint over what OnPaint drew.
    if (!OnPaint && !connected) return;
    QPainter canvas(this);
    if (OnPaint) OnPaint(canvas);
    emit Paint(canvas);
}

} // namespace platform
