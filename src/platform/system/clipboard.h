#pragma once
#include <QImage>
#include <QSize>

namespace platform {

enum class ClipboardPicture {
    None,       // nothing on the clipboard that is a picture
    Unreadable, // a picture is offered, but it could not be read or is too large, or the
                // machine has not the memory or the file descriptors to read it
    Read,
};

// Reads the picture on the clipboard into `out` (opaque RGB32). The program
// that holds the clipboard may be slow to answer, never answer, offer tens of
// thousands of formats or push data without end: it is asked for its list of
// formats once, then for the data of the one format chosen, PNG first, each
// step bounded in time. Under X the list is compared by number, never named
// format by format, and a transfer larger than any picture we take (256 MB)
// is dropped as soon as it grows beyond that; the windows keep painting
// meanwhile, and a wait cursor shows. A picture beyond kMaxPicturePixels is
// refused before memory is taken for it. A JPEG or BMP is decoded only as
// far as the top-left part of maxSize (an invalid size keeps all of it).
ClipboardPicture ReadClipboardPicture(QImage& out, QSize maxSize = QSize());

} // namespace platform
