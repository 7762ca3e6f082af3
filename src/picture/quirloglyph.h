#pragma once
#include <QImage>

// The launcher's picture-puzzle glyph, 30 by 21 pixels, which is also the
// puzzle's built-in picture: a silver frame (navy bottom-left pixel) around
// nine solid blocks. Built once; every call returns the same image.
//
// Unlike the rest of the artwork it stays as data here: the puzzle's rules
// depend on every one of its pixels, and nine blocks and a frame say that
// more plainly than a picture file would.
const QImage& QuirloGlyph();
