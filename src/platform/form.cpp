#include "platform/form.h"

#include "platform/menus.h"
#include "platform/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QShowEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

TForm::TForm(QWidget* parent) : QMainWindow(parent), client_(new QWidget(this)) {
    client_->setObjectName("client");
    setCentralWidget(client_);
    client_->installEventFilter(this);
    applyFlags();
}

int TForm::ClientWidth() const {
    return client_->width();
}
int TForm::ClientHeight() const {
    return client_->height();
}

void TForm::SetClientSize(int width, int height) {
    clientSize_ = QSize(qMax(0, width), qMax(0, height));
    fixSize();
}

void TForm::fixSize() {
    if (!clientSize_.isValid()) return;
    // Sizing the window around its menu bar measures the menu's texts,
    // which loads fonts: a hidden window with a menu does it when it is
    // shown. Its client area takes the size at once, for whoever asks.
    if (!isVisible() && menuWidget() && MenuShown()) {
        sizePending_ = true;
        client_->resize(clientSize_);
        return;
    }
    layOut();
}

void TForm::layOut() {
    sizePending_ = false;
    const QPoint topLeft = pos();
    const bool menu = menuWidget() && MenuShown();
    // A fixed-size window can be asked for a client a few pixels wide (a
    // tiny picture); its menu bar must stay reachable, so such a window never
    // gets narrower than the menu's smallest form. The client area is then
    // wider than asked, blank beyond it.
    int width = clientSize_.width();
    if (menu && border_ != BorderStyle::Sizeable)
        width = qMax(width, MenuBarMinimumWidth(menuBar()));
    // A bar too narrow for its items wraps onto more rows: the window grows
    // by them and the client area keeps its size.
    const int menuHeight = menu ? FitMenuBar(menuBar(), width) : 0;
    const QSize outer(width, clientSize_.height() + menuHeight);
    // A zero-sized client still needs a window of at least one pixel.
    const QSize windowSize(qMax(1, outer.width()), qMax(1, outer.height()));
    client_->setMinimumSize(0, 0);
    if (border_ == BorderStyle::Sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(windowSize);
    } else {
        setFixedSize(windowSize);
    }
    move(topLeft);
    // A hidden window lays itself out only when shown; do it now so that the
    // client size is right before it is mapped. Its resize event still waits
    // for the show.
    if (!isVisible() && layout()) layout()->activate();
}

void TForm::applyFlags() {
    const bool wasVisible = isVisible();
    const QPoint topLeft = pos();
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    switch (border_) {
    case BorderStyle::Single:
        flags |= Qt::WindowMinimizeButtonHint;
        break;
    case BorderStyle::Sizeable:
        flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        break;
    case BorderStyle::Dialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::ToolWindow:
        flags =
            Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::None:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    }
    if (style_ == FormStyle::StayOnTop) flags |= Qt::WindowStaysOnTopHint;
    if (flags == windowFlags()) return;
    setWindowFlags(flags);
    move(topLeft);
    if (wasVisible) show();
}

void TForm::SetBorderStyle(BorderStyle style) {
    border_ = style;
    applyFlags();
    fixSize();
}

void TForm::SetFormStyle(FormStyle style) {
    style_ = style;
    applyFlags();
}

bool TForm::MenuShown() const {
    return menuWidget() && !menuWidget()->isHidden();
}

void TForm::SetMenuShown(bool shown) {
    if (!menuWidget()) return;
    menuWidget()->setVisible(shown);
    fixSize();
}

void TForm::setVisible(bool visible) {
    if (visible && !prepared_) {
        prepared_ = true;
        FormPrepare();
    }
    // Sized while still hidden, so that it is mapped at its size.
    if (visible && sizePending_) layOut();
    QMainWindow::setVisible(visible);
}

void TForm::ShowForm() {
    if (!isVisible()) {
        if (sizePending_) layOut();
        if (centreOnFirstShow_ && !shownOnce_) {
            const QSize screen = ScreenSize();
            const QSize outer = frameGeometry().size();
            move(qMax(0, (screen.width() - outer.width()) / 2),
                 qMax(0, (screen.height() - outer.height()) / 2));
        }
        shownOnce_ = true;
        show();
    }
    // A window the player minimised on its own is still "visible" to Qt;
    // showing it means bringing it back.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    // A window that must leave the keyboard where it is (a preview beside
    // a dialog) is only brought to the front.
    if (!windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) activateWindow();
}

bool TForm::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    // Qt has just written the title to a new native window, or a new
    // caption to the one there is.
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WinIdChange ||
        event->type() == QEvent::Show)
        publishEmptyTitle();
    return result;
}

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

// A window whose caption is empty gets, from Qt's X11 plugin, the
// application's name as its title, and a window manager shows that. The
// caption says the title bar is to be empty: write it so.
void TForm::publishEmptyTitle() {
    if (!windowTitle().isEmpty()) return;
    const QWindow* handle = windowHandle();
    if (!handle || !handle->handle()) return; // no native window yet
    // Only Qt's own X11 plugin does this; others (offscreen) may still offer
    // the interface, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    static const xcb_atom_t netWmName = internAtom(c, "_NET_WM_NAME");
    static const xcb_atom_t utf8String = internAtom(c, "UTF8_STRING");
    const auto id = xcb_window_t(handle->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmName, utf8String, 8, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c);
}

void TForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) FormResize();
    return QMainWindow::eventFilter(watched, event);
}

} // namespace platform
