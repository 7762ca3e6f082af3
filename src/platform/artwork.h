#pragma once
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

// Artwork is kept as PNG files beside the code that uses it and compiled in
// as Qt resources; the same files are installed for the desktop. Every piece
// keeps to the sixteen standard colours, so a file holds a small palette.

namespace platform {

// The sizes every window icon comes in: the classic 16 and 32, and the
// larger ones desktops and software centres ask for.
const QList<int>& IconSizes();

// The resource at path in the given format; a null image when it is missing,
// so a misspelt name shows in the tests instead of as an empty button.
QImage Artwork(const QString& path, QImage::Format format);

// stem + "-<size>.png", ARGB32; null unless it is size by size pixels.
QImage IconArtwork(const QString& stem, int size);

// Every size of one icon.
QIcon IconFromArtwork(const QString& stem);

} // namespace platform
