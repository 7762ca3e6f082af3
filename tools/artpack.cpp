// Builds one picture of the program's artwork into the form the program
// reads at start-up (src/platform/artworkformat.h):
//
//   brimzel_artpack picture.png packed.art
#include "platform/core/artworkformat.h"

#include <QFile>
#include <QImageReader>
#include <cstdio>

// Exits with 2 for a wrong argument count, 1 when reading, packing or writing fails, and 0 on
// success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brimzel_artpack picture.png packed.art\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), QByteArrayLiteral("png"));
    // Without this, Qt could recognise another image format by its content; now anything but PNG
    // fails to read.
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        std::fprintf(stderr, "brimzel_artpack: cannot read %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    const QByteArray packed = platform::PackArtwork(picture);
    // Checked before the output is opened, so a rejected picture leaves an existing packed file
    // untouched.
    if (packed.isEmpty()) {
        std::fprintf(stderr, "brimzel_artpack: %s has more than 256 colours\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    // QFile buffers writes, so the flush brings out a late error, such as a full disk, while it
    // can still change the exit code.
    if (!out.open(QIODevice::WriteOnly) || out.write(packed) != packed.size() || !out.flush()) {
        std::fprintf(stderr, "brimzel_artpack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
