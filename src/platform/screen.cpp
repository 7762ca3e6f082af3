/*
 * Answers size questions from an override while a valid one is set, otherwise from Qt's primary
 * screen.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
QSize& override() {
    // A default QSize is -1 by -1, hence invalid, so the real screen applies until an override is
    // set.
    static QSize size;
    return size;
}
} // namespace

void SetScreenSizeOverride(QSize size) {
    override() = size;
}

QSize ScreenSize() {
    if (override().isValid()) return override();
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
    return QSize(1024, 768);
}

QRect AvailableArea() {
    if (override().isValid()) return QRect(QPoint(0, 0), override());
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
    return QRect(QPoint(0, 0), ScreenSize());
}

} // namespace platform
