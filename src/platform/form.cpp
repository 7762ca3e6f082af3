#include "platform/form.h"

#include "platform/dragdrop.h"
#include "platform/screen.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QShowEvent>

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
    const QPoint topLeft = pos();
    const bool menu = menuWidget() && MenuShown();
    // A fixed-size window can be asked for a client a few pixels wide (a
    // tiny picture); its menu bar must stay reachable, so such a window never
    // gets narrower than the menu's smallest form. The client area is then
    // wider than asked, blank beyond it.
    int width = clientSize_.width();
    if (menu && border_ != BorderStyle::Sizeable)
        width = qMax(width, menuBar()->minimumSizeHint().width());
    int menuHeight = menu ? menuBar()->heightForWidth(width) : 0;
    if (menuHeight < 0 && menu) menuHeight = menuBar()->sizeHint().height();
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
    // client size is right from the start. Its resize event still waits for
    // the show.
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
    const ReshowingWindow reshow(this);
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

void TForm::ShowForm() {
    if (!isVisible()) {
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
