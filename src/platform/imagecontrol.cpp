#include "platform/imagecontrol.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

TImage::TImage(QWidget* parent) : QWidget(parent), drag_(this) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    Changed();
}

void TImage::Changed() {
    if (autoSize_ && picture_.width() > 0 && picture_.height() > 0) resize(picture_.size());
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

void TImage::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown)
        OnMouseDown(event->button(), event->buttons(), event->modifiers(),
                    event->position().toPoint().x(), event->position().toPoint().y());
}

// The second press of a double click is one more press.
void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

} // namespace platform
