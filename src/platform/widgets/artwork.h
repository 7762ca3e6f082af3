#pragma once
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

// Artwork is kept as PNG files beside the code that uses it and built into
// the program as Qt resources, each as its palette and plain pixels
// (artworkformat.h), named as the file without ".png": ":/shell/clock-glyph".
// The same PNG files are installed for the desktop. Every piece keeps to the
// sixteen standard colours, so a file holds a small palette.

namespace platform {

// The sizes every window icon comes in: the classic 16 and 32, and the
// larger ones desktops and software centres ask for.
const QList<int>& IconSizes();

// The picture of that name in the given format; a null image when it is
// missing, so a misspelt name shows in the tests instead of as an empty button.
QImage Artwork(const QString& name, QImage::Format format);

// stem + "-<size>", ARGB32; null unless it is size by size pixels.
QImage IconArtwork(const QString& stem, int size);

// Every size of one icon.
QIcon IconFromArtwork(const QString& stem);

} // namespace platform
