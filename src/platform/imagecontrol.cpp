#include "platform/imagecontrol.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

TImage::TImage(QWidget* parent) : TControl(parent) {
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

void TImage::Changed(const QRect& r) {
    update(r);
}

void TImage::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Only what needs painting: the rest of a large picture is on the
    // screen already.
    for (const QRect& r : event->region()) {
        const QRect part = r & picture_.rect();
        if (!part.isEmpty()) painter.drawImage(part.topLeft(), picture_, part);
    }
}

} // namespace platform
