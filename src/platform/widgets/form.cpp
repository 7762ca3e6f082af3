#include "platform/widgets/form.h"

#include "platform/system/screen.h"
#include "platform/system/windowmanager.h"
#include "platform/widgets/menus.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <utility>

namespace platform {

TForm::TForm(QWidget* parent) : QMainWindow(parent), client_(new QWidget(this)) {
    client_->setObjectName("client");
    setCentralWidget(client_);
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

void TForm::SetMinimumClientSize(int width, int height) {
    minimumClient_ = QSize(qMax(0, width), qMax(0, height));
    if (clientSize_.isValid()) fixSize();
}

void TForm::limitSize() {
    if (border_ != BorderStyle::Sizeable) return;
    const bool menu = menuWidget() && MenuShown();
    const int width = qMax(minimumClient_.width(), menu ? MenuBarMinimumWidth(menuBar()) : 0);
    const int height = minimumClient_.height() + (menu ? MenuBarHeightAt(menuBar(), width) : 0);
    setMinimumSize(qMax(1, width), qMax(1, height));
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
    const quint64 ticket = ++sizeTicket_;
    const QPoint topLeft = pos();
    const QSize before = size();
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
    // A shown window that grows to the right and down from where it stands
    // may leave the screen and must be pulled back. Grown first at its old
    // corner, it would stand off the screen until moved: it goes where it
    // fits at its new size before it takes that size.
    const bool grows =
        isVisible() && border_ != BorderStyle::None &&
        (windowSize.width() > before.width() || windowSize.height() > before.height());
    if (grows) {
        const QMargins frame = frameExtents();
        const QPoint inside = fittedCorner(frameCorner(frame), windowSize.grownBy(frame)) +
                              QPoint(frame.left(), frame.top());
        if (border_ == BorderStyle::Sizeable) {
            // In one step.
            limitSize();
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            setGeometry(QRect(inside, windowSize));
        } else {
            // A window manager sizes a window of a fixed size by its size
            // hints as soon as they change, where the window stands when it
            // reads them, and it may read them before it has dealt with a
            // move asked for just before: the window is moved, and its new
            // size told only once the manager has moved it. (A moment's
            // wider bounds instead would give the window a resize grip that
            // openbox keeps.) The size waits in the event loop for the
            // manager's word; a newer layout drops it. Guarded by
            // tst_managers_wm_x11 (Quirlo's frame on the screen as a
            // picture grows it).
            setGeometry(QRect(inside, size()));
            wm::AfterManager(this, [this, ticket, windowSize] {
                if (ticket == sizeTicket_) setFixedSize(windowSize);
            });
        }
        return;
    }
    if (border_ == BorderStyle::Sizeable) {
        limitSize();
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

void TForm::prepare() {
    if (prepared_) return;
    prepared_ = true;
    FormPrepare();
}

void TForm::setVisible(bool visible) {
    if (visible) prepare();

    // Sized while still hidden, so that it is mapped at its size.
    if (visible && sizePending_) layOut();
    const bool showing = visible && !isVisible();
    // Wherever it was put, it comes up on the screen. ShowForm may have
    // just asked for the frame.
    const std::optional<QMargins> known = std::exchange(knownFrame_, std::nullopt);
    const QMargins frame = !showing ? QMargins() : known ? *known : frameExtents();
    if (showing) keepInside(frame);
    QMainWindow::setVisible(visible);
    if (showing && border_ != BorderStyle::None) {
        // A window manager that did not tell its frame beforehand has framed
        // the window by the time it is first drawn: fit that frame then.
        QWindow* handle = windowHandle();
        if (handle && handle != watchedHandle_) {
            handle->installEventFilter(this);
            watchedHandle_ = handle;
        }
        checkFrameOnExpose_ = handle != nullptr && frame.isNull();
    }
}

void TForm::SetOwnerWindow(QWidget* owner) {
    // Both need a native window to be tied together.
    winId();
    if (owner) owner->winId();
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
    if (owner_ && owner_->windowHandle()) owner_->windowHandle()->removeEventFilter(this);
    owner_ = owner;
    if (owner) owner->windowHandle()->installEventFilter(this);
}

// A window manager ties a window to its owner when it takes the window; an
// owner it takes only later (a busy manager, an owner mapped after) leaves
// the window loose. Told again once the owner is up (Qt tells it only as
// the window is mapped), the manager ties them. Guarded by
// tst_desktop_wm_x11 (the preview above the open dialog).
void TForm::retellOwner() {
    if (!owner_ || !isVisible() || !X11Connection()) return;
    wm::RetellOwner(winId(), owner_->winId());
    raise();
    keepInSight();
    // The manager may restack them once it has given the owner the keyboard.
    for (int after : {250, 1000})
        QTimer::singleShot(after, this, [this] { keepInSight(); });
}

// Most managers keep a window that belongs to another above it. One that
// keeps the owner on top instead (i3 raises a focused dialog over what
// belongs to it) would hide this window under it: it then goes beside the
// owner, where the two do not overlap. Guarded by the managers' test of the
// preview and the dialog.
void TForm::keepInSight() {
    // A raise is out: only the look after it may decide that the manager
    // keeps the owner on top. Several reasons to look (the owner's focus, a
    // retold owner) come at once, and one of them taking the raise it had
    // just asked for as refused moved the window aside needlessly on a busy
    // openbox. Guarded by tst_desktop_wm_x11 (previewAboveTheDialog).
    if (lookingAgain_ || !hiddenByOwner()) return;
    lookingAgain_ = true;
    raise();
    // Most managers restack a moment late, and a busy one later still: look
    // again once the moment is over and the manager has dealt with the raise.
    QTimer::singleShot(150, this, [this] {
        wm::AfterManager(this, [this] {
            lookingAgain_ = false;
            if (hiddenByOwner()) goBesideOwner();
        });
    });
}

bool TForm::hiddenByOwner() {
    if (!owner_ || !isVisible() || !owner_->isVisible() || !X11Connection()) return false;
    const QList<WId> stacking = wm::StackingOrder();
    const qsizetype mine = stacking.indexOf(windowHandle()->winId());
    const qsizetype theirs = stacking.indexOf(owner_->windowHandle()->winId());
    if (mine < 0 || theirs < 0 || mine > theirs) return false;
    return geometry().marginsAdded(frameExtents()).intersects(owner_->frameGeometry());
}

void TForm::goBesideOwner() {
    const QMargins frame = frameExtents();
    const QRect me = geometry().marginsAdded(frame);
    const QRect owner = owner_->frameGeometry();
    const QRect area = AvailableArea();
    // Right of the owner, else left, below, above; where none fits, the
    // side with the most room.
    const QPoint tries[] = {
        {owner.right() + 1, me.top()},
        {owner.left() - me.width(), me.top()},
        {me.left(), owner.bottom() + 1},
        {me.left(), owner.top() - me.height()},
    };
    QPoint to = tries[0];
    bool fits = false;
    for (const QPoint& p : tries)
        if (area.contains(QRect(p, me.size()))) {
            to = p;
            fits = true;
            break;
        }
    if (!fits) {
        // No room beside the owner: it gives up width for this window, down
        // to the least it can be, and the two stand side by side.
        const int ownerFrame = owner.width() - owner_->width();
        const int width = area.width() - me.width() - ownerFrame;
        if (width >= owner_->minimumSizeHint().width()) {
            owner_->setGeometry(QRect(owner_->geometry().topLeft() - owner.topLeft() +
                                          QPoint(area.left(), owner.top()),
                                      QSize(width, owner_->height())));
            to = QPoint(area.left() + width + ownerFrame, me.top());
        }
    }
    to = fittedCorner(to, me.size());
    setGeometry(QRect(to + QPoint(frame.left(), frame.top()), size()));
}

void TForm::ShowForm() {
    if (!isVisible()) {
        // What it prepares may change what the layout measures.
        prepare();
        if (sizePending_) layOut();
        if (centreOnFirstShow_ && !shownOnce_) {
            // The frame is centred, not only what lies inside it.
            const QSize screen = ScreenSize();
            knownFrame_ = frameExtents();
            const QSize outer = size().grownBy(*knownFrame_);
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
    // Scaled by a factor other than 1, Qt tells the window manager that the
    // window grows in steps of a scaled pixel from a base size of minus one
    // scaled pixel (its native window's base size is unset, -1 by -1);
    // fluxbox reads that base as 65534 and grows a window it may size (the
    // cube) without end. The base is no size at all, told as the native
    // window is made, before it is mapped. Guarded by the managers' test of
    // the cube's size.
    if (event->type() == QEvent::WinIdChange)
        if (QWindow* handle = windowHandle(); handle && handle->baseSize() != QSize(0, 0))
            handle->setBaseSize(QSize(0, 0));
    const bool result = QMainWindow::event(event);
    // Qt has just written the title to a new native window, or a new
    // caption to the one there is.
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WinIdChange ||
        event->type() == QEvent::Show)
        publishEmptyTitle();
    return result;
}

// A window whose caption is empty gets, from Qt's X11 plugin, the
// application's name as its title, and a window manager shows that. The
// caption says the title bar is to be empty: write it so. Guarded by
// tst_picture_x11 (the preview's empty caption, as the manager reads it).
void TForm::publishEmptyTitle() {
    if (!windowTitle().isEmpty()) return;
    const QWindow* handle = windowHandle();
    if (!handle || !handle->handle()) return; // no native window yet
    // Only Qt's own X11 plugin does this.
    wm::PublishEmptyTitle(handle->winId());
}

QMargins TForm::frameExtents() {
    if (border_ == BorderStyle::None) return {};
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        const QWindow* handle = windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    }
    if (!X11Connection()) return {};
    const WId id = winId();
    // A window not yet framed: a window manager that offers it tells the
    // frame it will give, before the window is mapped.
    std::optional<QMargins> told = wm::ToldFrame(id, !isVisible());
    // A manager that tells no frame (i3) still frames a shown window in one
    // of its own: the frame is what that window adds around this one.
    if (!told && isVisible()) told = wm::HoldingFrame(id);
    if (!told) return {};
    // The server counts device pixels; a part of a pixel counts whole, so
    // that a window fitted by these margins never sticks out.
    const qreal ratio = windowHandle() ? windowHandle()->devicePixelRatio() : 1.0;
    const auto logical = [ratio](int v) { return int(std::ceil(v / ratio - 1e-9)); };
    return QMargins(logical(told->left()), logical(told->top()), logical(told->right()),
                    logical(told->bottom()));
}

QPoint TForm::frameCorner(const QMargins& frame) const {
    // As asked for (move) while Qt knows of no frame; else from the inside,
    // by the same frame that is added back when the window is placed, so
    // that a window shown again and again never creeps.
    const bool framed = isVisible() || frameGeometry().size() != size();
    return framed ? geometry().topLeft() - QPoint(frame.left(), frame.top()) : pos();
}

QPoint TForm::fittedCorner(const QPoint& corner, const QSize& outer) const {
    const QRect area = AvailableArea();
    // Only what sticks out moves; a window larger than the area keeps its
    // top-left corner (and so its title bar and menu) in view.
    const int x = qMax(area.left(), qMin(corner.x(), area.left() + area.width() - outer.width()));
    const int y = qMax(area.top(), qMin(corner.y(), area.top() + area.height() - outer.height()));
    return QPoint(x, y);
}

void TForm::keepInside(const QMargins& frame) {
    // Full view places itself over the whole screen, panels or not.
    if (border_ == BorderStyle::None) return;
    const QPoint corner = frameCorner(frame);
    const QPoint fitted = fittedCorner(corner, size().grownBy(frame));
    if (fitted == corner && (isVisible() || frame.isNull())) return;
    // Qt places a window not yet framed by its inside, whatever move() was
    // told: place the inside where the frame leaves it.
    setGeometry(QRect(fitted + QPoint(frame.left(), frame.top()), size()));
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (checkFrameOnExpose_ && event->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        checkFrameOnExpose_ = false;
        keepInside(frameExtents());
    }
    if (owner_ && watched == owner_->windowHandle() && event->type() == QEvent::Expose &&
        owner_->windowHandle()->isExposed())
        retellOwner();
    // A manager restacks the owner as it gives it the keyboard.
    if (owner_ && watched == owner_->windowHandle() && event->type() == QEvent::FocusIn)
        QTimer::singleShot(100, this, [this] { keepInSight(); });
    return QMainWindow::eventFilter(watched, event);
}

} // namespace platform
