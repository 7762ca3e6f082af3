#pragma once
#include <QSize>

namespace platform {

// The screen's width and height in pixels: the primary screen, unless a test
// has set a size of its own.
QSize ScreenSize();
// An invalid size restores the real screen.
void SetScreenSizeOverride(QSize size);

} // namespace platform
