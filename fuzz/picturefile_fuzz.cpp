// libFuzzer harness for the picture decoders. Not part of the build; with
// clang, from the repository's top folder:
//
//   clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
//       -Isrc fuzz/picturefile_fuzz.cpp src/platform/picturefile.cpp \
//       $(pkg-config --cflags --libs Qt6Gui) -ljpeg -o picturefile_fuzz
//   mkdir -p corpus && cp -r ../shared/testdata/images/. corpus/
//   ./picturefile_fuzz -rss_limit_mb=1024 -timeout=10 corpus
//
// Every input must either decode or fail: no crash, no leak, no read of
// uninitialised pixels, no allocation above the decoders' limits.
#include "platform/picturefile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage img;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        platform::LoadBmpData(bytes, img);
    } else {
        platform::DecodeJpegData(bytes, img);
        platform::DecodeJpegData(bytes, img, QSize(96, 64));
        platform::DecodeJpegQuarterData(bytes, img);
    }
    // Read every byte of the picture: rows shorter than the picture claims
    // would show as overflows.
    quint32 sum = 0;
    for (int y = 0; y < img.height(); ++y) {
        const uchar* line = img.constScanLine(y);
        for (qsizetype x = 0; x < img.bytesPerLine(); ++x)
            sum += line[x];
    }
    static volatile quint32 sink;
    sink = sum;
    return 0;
}
