#include "platform/imagecontrol.h"

#include <QPainter>

namespace platform {

TImage::TImage(QWidget* parent) : TControl(parent), drag_(this) {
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

} // namespace platform
