#pragma once
#include <QFont>
#include <QString>

namespace platform {

// A font by the program's height convention: a negative height is the
// character height in pixels without internal leading, a positive one the
// height of the whole character cell.
QFont MakeFont(const QString& family, int height, bool bold = false);

} // namespace platform
