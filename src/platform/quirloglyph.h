#pragma once
#include <QImage>

namespace platform {

// The launcher's picture-puzzle glyph, 30 by 21 pixels, which is also the
// puzzle's built-in picture: a silver frame (navy bottom-left pixel) around
// nine solid blocks. Built once; every call returns the same image.
const QImage& QuirloGlyph();

} // namespace platform
