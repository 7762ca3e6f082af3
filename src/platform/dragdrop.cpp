#include "platform/dragdrop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
ReshowingWindow* innermostReshow = nullptr;
}

ReshowingWindow::ReshowingWindow(QWidget* window) : window_(window), outer_(innermostReshow) {
    innermostReshow = this;
}

ReshowingWindow::~ReshowingWindow() {
    innermostReshow = outer_;
}

bool ReshowingWindow::Covers(const QWidget* control) {
    const QWidget* window = control->window();
    for (const ReshowingWindow* r = innermostReshow; r; r = r->outer_)
        if (r->window_ == window) return true;
    return false;
}

DragController::DragController(QWidget* control) : QObject(control), control_(control) {
    control_->installEventFilter(this);
}

void DragController::BeginDrag(QPoint pos) {
    if (dragging_) return;
    dragging_ = true;
    inside_ = false;
    accepted_ = false;
    // Esc must reach us wherever the focus was.
    qApp->installEventFilter(this);
    if (OnStartDrag) OnStartDrag();
    if (dragging_) over(pos, DragState::Enter);
}

void DragController::over(QPoint pos, DragState state) {
    const bool inside = control_->rect().contains(pos);
    if (!inside) {
        if (inside_ && OnDragOver) {
            bool ignored = false;
            OnDragOver(pos.x(), pos.y(), DragState::Leave, ignored);
        }
        inside_ = false;
        accepted_ = false;
    } else {
        if (!inside_) state = DragState::Enter;
        inside_ = true;
        bool accept = true;
        if (OnDragOver) OnDragOver(pos.x(), pos.y(), state, accept);
        accepted_ = accept;
    }
    if (!dragging_) return;
    const Qt::CursorShape shape = accepted_ ? dragCursor_ : Qt::ForbiddenCursor;
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(shape);
    else
        QApplication::setOverrideCursor(shape);
}

void DragController::finish(bool drop, QPoint pos) {
    if (!dragging_) return;
    dragging_ = false;
    regrab_ = false;
    if (grabbed_) control_->releaseMouse();
    grabbed_ = false;
    qApp->removeEventFilter(this);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    const bool dropped = drop && inside_ && accepted_ && control_->rect().contains(pos);
    inside_ = false;
    accepted_ = false;
    if (dropped && OnDragDrop) OnDragDrop(pos.x(), pos.y());
    if (OnEndDrag) OnEndDrag(dropped, pos.x(), pos.y());
}

void DragController::CancelDrag() {
    finish(false, QPoint(-1, -1));
}

DragController::~DragController() {
    if (!dragging_) return;
    qApp->removeEventFilter(this);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool DragController::eventFilter(QObject* watched, QEvent* event) {
    if (dragging_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            CancelDrag();
            return true;
        }
        return false;
    }
    // The re-shown window is on the screen again: only now can it take the
    // pointer, so that a release anywhere still comes to us.
    if (event->type() == QEvent::Expose && regrab_ &&
        watched == control_->window()->windowHandle() &&
        control_->window()->windowHandle()->isExposed()) {
        regrab_ = false;
        control_->grabMouse();
        grabbed_ = true;
        return false;
    }
    if (watched != control_) return false;
    switch (event->type()) {
    // A control hidden in the middle of a drag (its window closed, its
    // picture replaced) would never see the release. A window that is only
    // re-flagged comes back within the same call, and its drag goes on.
    case QEvent::Hide:
        if (!dragging_) return false;
        if (ReshowingWindow::Covers(control_))
            // The pointer grab that the press gave us went with the hidden
            // window: take it again once the window is back.
            regrab_ = true;
        else
            CancelDrag();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!dragging_ && mode_ == DragMode::Automatic && mouse->button() == Qt::LeftButton) {
            BeginDrag(mouse->position().toPoint());
            return true;
        }
        return dragging_;
    }
    case QEvent::MouseMove:
        if (!dragging_) return false;
        over(static_cast<QMouseEvent*>(event)->position().toPoint(), DragState::Move);
        return true;
    case QEvent::MouseButtonRelease:
        if (!dragging_) return false;
        finish(true, static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    default:
        return false;
    }
}

} // namespace platform
