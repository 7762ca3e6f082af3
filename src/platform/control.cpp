#include "platform/control.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

void TControl::mousePressEvent(QMouseEvent* event) {
    if (!OnMouseDown) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    OnMouseDown(event->button(), event->buttons(), event->modifiers(), at.x(), at.y());
}

void TPaintBox::paintEvent(QPaintEvent*) {
    if (!OnPaint) return;
    QPainter canvas(this);
    OnPaint(canvas);
}

} // namespace platform
