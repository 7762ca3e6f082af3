/*
 * Maps fixed resource paths under :/shell/ to images and an icon, leaving the reading to the
 * platform layer; nothing is kept here, so each call asks for its picture anew.
 */
#include "shell/artwork.h"

#include "platform/widgets/artwork.h"

const char* const ApplicationId = "org.example.brimzel";

namespace {
// RGB32 has no alpha, which suits glyphs; the logo takes ARGB32 instead.
QImage glyph(const char* name) {
    return platform::Artwork(QStringLiteral(":/shell/%1").arg(QLatin1String(name)),
                             QImage::Format_RGB32);
}
} // namespace

QImage CirclesGlyph() {
    return glyph("circles-glyph");
}
QImage WordGlyph() {
    return glyph("word-glyph");
}
QImage MagicGlyph() {
    return glyph("magic-glyph");
}
QImage ClockGlyph() {
    return glyph("clock-glyph");
}
QImage AboutLogo() {
    return platform::Artwork(QStringLiteral(":/shell/about-logo"), QImage::Format_ARGB32);
}
QImage AppIconImage(int size) {
    return platform::IconArtwork(QStringLiteral(":/shell/app-icon"), size);
}
QIcon AppIcon() {
    return platform::IconFromArtwork(QStringLiteral(":/shell/app-icon"));
}
