// libFuzzer harness for the picture decoders. Not part of the CMake build:
// `make fuzz-smoke` builds it with clang, once for each decoder, and runs
// each for FUZZ_SECONDS (default 60) with the test corpus as seeds. By hand,
// from the repository's top folder:
//
//   clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
//       -DPICTURE_FUZZ_JPEG -Isrc fuzz/picturefile_fuzz.cpp src/platform/core/picturefile.cpp \
//       src/platform/core/pixelops.cpp \
//       $(pkg-config --cflags --libs Qt6Gui) -ljpeg -o picturefile_fuzz_jpeg
//   mkdir -p corpus && ./picturefile_fuzz_jpeg -rss_limit_mb=2048 -timeout=10 corpus SEEDS
//
// PICTURE_FUZZ_JPEG or PICTURE_FUZZ_BMP picks one decoder; without either,
// every input goes through both, as the program takes the decoder from the
// file's name and not from its content.
//
// Each decode is followed by what the program does with the picture: the
// crop to the screen, and the preview's quarter size (the JPEG decoder makes
// that itself, a BMP is shrunk). Every input must either decode or fail: no
// crash, no leak, no read of uninitialised pixels, no allocation above the
// decoders' limits.
#include "platform/core/picturefile.h"

#include <cstddef>
#include <cstdint>

#if !defined(PICTURE_FUZZ_JPEG) && !defined(PICTURE_FUZZ_BMP)
#define PICTURE_FUZZ_JPEG
#define PICTURE_FUZZ_BMP
#endif

namespace {

// Reads every byte of the picture: rows shorter than the picture claims, or
// pixels never written, show as overflows or uninitialised reads.
void touch(const QImage& img) {
    quint32 sum = 0;
    for (int y = 0; y < img.height(); ++y) {
        const uchar* line = img.constScanLine(y);
        for (qsizetype x = 0; x < img.bytesPerLine(); ++x)
            sum += line[x];
    }
    static volatile quint32 sink;
    sink = sum;
}

// A screen small enough that many inputs are cut by it.
const QSize kScreen(96, 64);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
#ifdef PICTURE_FUZZ_JPEG
    {
        QImage full, cropped, quarter;
        QSize fullSize;
        if (platform::DecodeJpegData(bytes, full, QSize(), &fullSize)) {
            touch(full);
            if (full.size() != fullSize) __builtin_trap();
        }
        if (platform::DecodeJpegData(bytes, cropped, kScreen)) touch(cropped);
        if (platform::DecodeJpegQuarterData(bytes, quarter)) touch(quarter);
    }
#endif
#ifdef PICTURE_FUZZ_BMP
    {
        QImage full;
        if (platform::LoadBmpData(bytes, full)) {
            touch(full);
            touch(full.copy(0, 0, qMin(full.width(), kScreen.width()),
                            qMin(full.height(), kScreen.height())));
            const QSize shrunk(full.width() / 4, full.height() / 4);
            if (!shrunk.isEmpty())
                touch(platform::ShrinkByAveraging(full, shrunk, QSize(32767, 32767)));
        }
        QImage cropped;
        if (platform::LoadBmpData(bytes, cropped, kScreen)) {
            touch(cropped);
            if (cropped.width() > kScreen.width() || cropped.height() > kScreen.height())
                __builtin_trap();
        }
    }
#endif
    return 0;
}
