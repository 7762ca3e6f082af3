#pragma once
#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

// In-window drag and drop: a drag that starts and ends on one control, such
// as sizing something on a picture or moving part of a drawing. Qt's own
// drag and drop is for data between applications; this is simpler and exact.
//
// Once a drag has begun (at once, with no minimum movement), every mouse
// position over the control is offered to OnDragOver, which decides whether
// a drop would be accepted there (the pointer shows it). Releasing the
// button where the drop is accepted calls OnDragDrop; releasing it anywhere
// else, or Esc, drops nothing. OnEndDrag comes last in every case.
namespace platform {

enum class DragMode { Manual, Automatic };
enum class DragState { Enter, Move, Leave };

class DragController : public QObject {
    Q_OBJECT
public:
    explicit DragController(QWidget* control);
    ~DragController() override;

    // Automatic: a left press on the control begins a drag and goes no
    // further; other buttons pass through to the control.
    void SetDragMode(DragMode mode) { mode_ = mode; }
    DragMode Mode() const { return mode_; }
    void SetDragCursor(Qt::CursorShape shape) { dragCursor_ = shape; }

    // Begins a drag at once; pos is in the control's coordinates.
    void BeginDrag(QPoint pos);
    bool Dragging() const { return dragging_; }
    // Ends the drag without a drop, as Esc does.
    void CancelDrag();

    std::function<void()> OnStartDrag;
    // Set accept to say whether a drop here would be taken; it comes in true.
    std::function<void(int x, int y, DragState state, bool& accept)> OnDragOver;
    std::function<void(int x, int y)> OnDragDrop;
    // dropped: whether a drop was delivered; x, y: where the drag ended.
    std::function<void(bool dropped, int x, int y)> OnEndDrag;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void over(QPoint pos, DragState state);
    void finish(bool drop, QPoint pos);

    QWidget* control_;
    DragMode mode_ = DragMode::Manual;
    Qt::CursorShape dragCursor_ = Qt::DragMoveCursor;
    bool dragging_ = false;
    bool accepted_ = false;
    bool inside_ = false;
    bool regrab_ = false;
    bool grabbed_ = false;
};

// Giving a shown window other flags (border, stay-on-top) makes Qt hide it
// and show it again at once. Such a hide is no reason to end a drag inside
// that window: while one of these lives, drags in its window go on through it.
class ReshowingWindow {
public:
    explicit ReshowingWindow(QWidget* window);
    ~ReshowingWindow();
    ReshowingWindow(const ReshowingWindow&) = delete;
    ReshowingWindow& operator=(const ReshowingWindow&) = delete;

    // Whether the window of control is being hidden and shown again.
    static bool Covers(const QWidget* control);

private:
    QWidget* window_;
    ReshowingWindow* outer_;
};

} // namespace platform
