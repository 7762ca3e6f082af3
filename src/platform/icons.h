#pragma once
#include <QIcon>
#include <QImage>
#include <QList>

// The program's own artwork, drawn in the sixteen standard colours.
//
// Launcher glyphs follow the speed-button convention: the colour of the
// bottom-left pixel is see-through on the button, so each glyph keeps that
// colour for its background only.
QImage CirclesGlyph(); // 34 x 26: a corner of coloured concentric rings
QImage WordGlyph();    // 37 x 37: the word puzzle's start board
QImage MagicGlyph();   // 26 x 26: a small cube, red front, yellow top, blue right
QImage ClockGlyph();   // 32 x 32: a clock face

// The About window's logo, 174 x 32, on a see-through background.
QImage AboutLogo();

// Window icons, each drawn anew at every size in IconSizes() (which holds
// the classic 16 and 32 and the larger sizes desktops ask for).
const QList<int>& IconSizes();
QImage DrawAppIcon(int size);
QImage DrawPictureIcon(int size);
QImage DrawWordIcon(int size);
QImage DrawCubeIcon(int size);
QIcon AppIcon();
QIcon PictureIcon();
QIcon WordIcon();
QIcon CubeIcon();
