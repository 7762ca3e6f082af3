#pragma once
#include <QByteArray>
#include <QImage>

// How the program's pictures are built into it: each PNG file of a module's
// artwork folder becomes, at build time, its palette and one byte a pixel
// (tools/artpack.cpp), so that start-up needs no image decoder for it.
//
//   "BZA1", width and height (16 bits each, little-endian), the number of
//   colours (16 bits, 1 to 256), the colours (32-bit ARGB, little-endian),
//   then width x height colour indices, row by row.
namespace platform {

// The packed form of a picture whose colours fit a palette; empty if it
// has more than 256 colours or is too large.
QByteArray PackArtwork(const QImage& picture);

// The picture back, as Indexed8 with its palette; null for anything that
// is not a whole packed picture.
QImage UnpackArtwork(const QByteArray& packed);

} // namespace platform
