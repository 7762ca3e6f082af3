#pragma once
// Colours in the program's 0x00BBGGRR notation (pixelops.h's FromColour
// goes the other way), for comparing drawn pixels with the tables.
#include <QColor>
#include <QtGlobal>

inline quint32 ToColour(QRgb rgb) {
    return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16);
}
