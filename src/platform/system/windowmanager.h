#pragma once
#include <QList>
#include <QMargins>
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <optional>

class QObject;

// What the program tells the X window manager of its windows and learns
// from it, in freedesktop's words (EWMH, through libxcb-ewmh) and the older
// ICCCM ones (libxcb-icccm), on Qt's own X connection. Off X11 (Wayland, the
// offscreen platform) each of these does nothing and knows nothing.
// Windows are Qt's native ids; frames are in the server's device pixels.
namespace platform::wm {

// The frame the manager puts around the window (_NET_FRAME_EXTENTS), as it
// tells it; nothing while it tells none.
//
// With `askFirst`, a window not yet framed is first asked for, of a manager
// that offers to tell the frame before the window is mapped
// (_NET_REQUEST_FRAME_EXTENTS), and its answer waited for: the window is
// placed with its frame before it is shown, and show() returns with the
// window shown. The wait ends at the manager's answer, an event read off a
// connection of its own (never through Qt's event loop, and without polling
// the property), or after a moment when none comes. Guarded by
// tst_managers_wm_x11 and tst_desktop_wm_x11 (a window centred and kept on
// the screen by its frame).
std::optional<QMargins> ToldFrame(WId window, bool askFirst);

// The frame as the window the manager holds this one in adds around it:
// for a manager that frames a window without telling the frame (i3).
std::optional<QMargins> HoldingFrame(WId window);

// Calls `done` (on `context`'s thread, from the event loop) once the
// manager has dealt with everything the program has told it so far, or
// after a moment when it does not say; at once, before returning, without a
// manager that can say. The manager answers a question about a window never
// shown (its frame, which it answers by a property that Qt's native event
// filter sees change) in turn, after all that came before.
void AfterManager(QObject* context, std::function<void()> done);

// Writes the window's title as empty, for the manager to show no title
// (_NET_WM_NAME and WM_NAME).
void PublishEmptyTitle(WId window);

// Tells the manager again that `window` belongs to `owner` (WM_TRANSIENT_FOR).
void RetellOwner(WId window, WId owner);

// The managed windows from bottom to top (_NET_CLIENT_LIST_STACKING); empty
// when the manager keeps no such list.
QList<WId> StackingOrder();

} // namespace platform::wm
