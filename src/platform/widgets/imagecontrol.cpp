#include "platform/widgets/imagecontrol.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

namespace platform {

namespace {

// To a screen reader an image control is a picture ("image"), not the
// unnamed filler Qt makes of a plain widget, which it passes over in
// silence; its name and description say what the picture is.
QAccessibleInterface* accessibleImage(const QString& className, QObject* object) {
    if (className != QLatin1String("platform::TImage") || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    static const bool factory = [] {
        QAccessible::installFactory(accessibleImage);
        return true;
    }();
    Q_UNUSED(factory);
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
