#pragma once
// BMP files written byte by byte, where Qt's writer cannot make them:
// top-down rows, run-length data, masks, and sizes made up for bombs.
#include <QByteArray>
#include <QtGlobal>

// Every field of a BMP header is little-endian.
inline void Put16(QByteArray& b, int at, int v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
inline void Put32(QByteArray& b, int at, qint64 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// The file header and a 40-byte info header, then room for a palette of
// paletteSize colours; dataSize bytes of pixels are to follow.
inline QByteArray BmpHeader(int w, int h, int bitCount, int compression, int paletteSize,
                            qint64 dataSize) {
    QByteArray b(14 + 40 + paletteSize * 4, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, b.size() + dataSize);
    Put32(b, 10, b.size());
    Put32(b, 14, 40);
    Put32(b, 18, w);
    Put32(b, 22, h);
    Put16(b, 26, 1);
    Put16(b, 28, bitCount);
    Put32(b, 30, compression);
    Put32(b, 34, dataSize);
    Put32(b, 46, paletteSize);
    return b;
}
