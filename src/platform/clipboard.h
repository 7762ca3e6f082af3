#pragma once
#include <QImage>
#include <QSize>

namespace platform {

enum class ClipboardPicture {
    None,       // nothing on the clipboard that is a picture
    Unreadable, // a picture is offered, but it could not be read or is too large
    Read,
};

// Reads the picture on the clipboard into `out` (opaque RGB32). The program
// that holds the clipboard may be slow to answer or never answer, and every
// question then costs the platform's timeout: it is asked for its list of
// formats once, then for the data of the one format chosen, PNG first. A
// wait cursor shows meanwhile. A picture beyond kMaxPicturePixels is
// refused before memory is taken for it. A JPEG is decoded only as far as
// the top-left part of maxSize (an invalid size keeps all of it).
ClipboardPicture ReadClipboardPicture(QImage& out, QSize maxSize = QSize());

} // namespace platform
