#pragma once
#include <QIcon>
#include <QImage>

// The shell's artwork: the application icon, the launcher's glyphs and the
// About window's logo (files in shell/artwork/).
//
// Launcher glyphs follow the speed-button convention: the colour of the
// bottom-left pixel is see-through on the button, so each glyph keeps that
// colour for its background only. The Quirlo glyph is not here: it is the
// picture puzzle's built-in picture (picture/quirloglyph.h).

// The name the desktop knows the program by: its desktop entry, its
// AppStream id and its icon in the icon theme.
extern const char* const ApplicationId;

QImage CirclesGlyph(); // 34 x 26: a corner of coloured concentric rings
QImage WordGlyph();    // 37 x 37: the word puzzle's start board
QImage MagicGlyph();   // 26 x 26: a small cube, red front, yellow top, blue right
QImage ClockGlyph();   // 32 x 32: a clock face
QImage AboutLogo();    // 174 x 32, on a see-through background
QImage AppIconImage(int size);
QIcon AppIcon();
