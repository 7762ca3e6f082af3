#pragma once
#include <QRect>
#include <QSize>

struct xcb_connection_t;

namespace platform {

// The screen's width and height in pixels: the primary screen, unless a test
// has set a size of its own.
QSize ScreenSize();
// An invalid size restores the real screen.
void SetScreenSizeOverride(QSize size);

// The part of the screen that windows may take: the screen without the
// desktop's panels and docks, as the window manager publishes it. A test's
// screen size has no panels.
QRect AvailableArea();

// The X connection of Qt's X11 plugin; nullptr on any other platform (the
// offscreen one may offer the interface, without a connection).
xcb_connection_t* X11Connection();

// Sends the window system what Qt has queued for it (a window to map, say)
// now, rather than when the event loop next goes round.
void SendToDisplay();

} // namespace platform
