/*
 * Answers questions about screen geometry and gives access to Qt's X connection. A size set
 * through SetScreenSizeOverride takes precedence over the primary screen in both geometry
 * functions.
 */
#include "platform/system/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace platform {

namespace {
QSize& override() {
    // A default QSize is -1 by -1 and so invalid, which leaves the real screen in force until a
    // size is set.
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

xcb_connection_t* X11Connection() {
    // Checked first because a non-null interface alone does not prove that Qt runs on X11.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void SendToDisplay() {
    if (xcb_connection_t* c = X11Connection()) xcb_flush(c);
}

} // namespace platform
