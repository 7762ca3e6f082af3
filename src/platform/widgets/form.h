#pragma once
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <optional>

class QAction;

namespace platform {

enum class BorderStyle { Single, Dialog, ToolWindow, None, Sizeable };
enum class FormStyle { Normal, StayOnTop };

// Base of every window of the program. The "client area" is the central
// widget: the part under the menu bar, which is what the games measure and
// draw on. Closing a window only hides it; the main window decides what ends
// the program.
//
// A window reacts to Qt's own events under the handler names of its design:
// its showEvent calls FormShow (for a show the program asked for, not the
// window system's own, as when it comes back from being minimised), its
// closeEvent FormClose.
class TForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    QWidget* Client() const { return client_; }
    int ClientWidth() const;
    int ClientHeight() const;
    // The window keeps its top-left corner where it is, unless it grows
    // while shown: then it moves just far enough for its frame to stay on
    // the screen's available area (one larger than the area keeps its
    // top-left corner, title bar and menu in view).
    void SetClientSize(int width, int height);

    // The least client area a window the player sizes keeps: it never gets
    // narrower than its widest menu item either, nor lower than its menu at
    // that width with this client area below it.
    void SetMinimumClientSize(int width, int height);

    BorderStyle Border() const { return border_; }
    void SetBorderStyle(BorderStyle style);
    FormStyle Style() const { return style_; }
    void SetFormStyle(FormStyle style);
    // Shows or hides the main menu without changing the client size.
    void SetMenuShown(bool shown);
    bool MenuShown() const;

    // Centred on the screen the first time it is shown, afterwards where it was left.
    void SetScreenCenter(bool centre) { centreOnFirstShow_ = centre; }

    // While set, the window belongs to another one (a dialog it shows
    // beside): window managers keep it above that window. Takes effect the
    // next time the window is shown; nullptr ends it.
    void SetOwnerWindow(QWidget* owner);

    // Makes the window visible and brings it to the front; a visible window
    // is only raised. It takes the keyboard unless its flags include
    // Qt::WindowDoesNotAcceptFocus.
    void ShowForm();

protected:
    // Runs once, just before the window is first shown. What only a
    // window on the screen needs (a font measured for its metrics, a label
    // sized to its text) waits until then: most windows are built at start-up
    // and shown later or never, and the launcher should not wait for them.
    // Qt has no event for this: its Polish comes as soon as the hidden
    // window's layout is first activated, which SetClientSize does in the
    // window's constructor, at start-up (tst_about, tst_forms and
    // bench_shell_startup see it).
    virtual void FormPrepare() {}
    void setVisible(bool visible) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame the window manager puts around the window, in the window's
    // own pixels, rounded up; none without a window manager or a border.
    QMargins frameExtents();
    // Moves the window just far enough to bring its frame onto the
    // screen's available area, its top-left corner first.
    void keepInside(const QMargins& frame);
    // Where the frame's top-left corner stands, for a frame of these margins.
    QPoint frameCorner(const QMargins& frame) const;
    // Where a frame of this outer size, its corner at the given one, must
    // go to lie on the available area.
    QPoint fittedCorner(const QPoint& corner, const QSize& outer) const;
    void retellOwner();
    void keepInSight();
    // Under its owner, and overlapping it.
    bool hiddenByOwner();
    void goBesideOwner();
    // Runs FormPrepare the first time only.
    void prepare();
    void applyFlags();
    void fixSize();
    void layOut();
    void limitSize();
    void publishEmptyTitle();

    QWidget* client_;
    BorderStyle border_ = BorderStyle::Single;
    FormStyle style_ = FormStyle::Normal;
    bool centreOnFirstShow_ = false;
    bool shownOnce_ = false;
    bool prepared_ = false;
    QSize clientSize_;
    QSize minimumClient_{0, 0};
    // The window's own size waits for its first show (see fixSize).
    bool sizePending_ = false;
    // Shown, and not yet seen framed by the window manager: the frame may
    // turn out to be other than it was estimated.
    bool checkFrameOnExpose_ = false;
    // The frame ShowForm found for the window it is about to show.
    std::optional<QMargins> knownFrame_;
    QPointer<QWindow> watchedHandle_;
    QPointer<QWidget> owner_;
    // keepInSight raised the window and looks again before it moves it.
    bool lookingAgain_ = false;
    // Counts layouts: a size that waits for the window manager is given
    // only if no layout came after it.
    quint64 sizeTicket_ = 0;
};

} // namespace platform
