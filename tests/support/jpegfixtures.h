#pragma once
// JPEG files for tests that Qt's own writer cannot make.
#include <QByteArray>

#include <cstddef>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

// libjpeg's compressor into memory, with every choice Qt's writer hides:
// `setup` sets the parameters once the defaults are in, `fill` writes the
// samples of row y.
template <class Setup, class Fill>
QByteArray CompressJpeg(int w, int h, int components, J_COLOR_SPACE space, Setup setup, Fill fill) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    setup(c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(w) * std::size_t(components));
    while (c.next_scanline < c.image_height) {
        fill(int(c.next_scanline), row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(mem), qsizetype(size));
    std::free(mem);
    return out;
}

// A greyscale progressive JPEG whose every coefficient arrives in scans of
// its own, with (al + 1) passes of successive approximation: 64 * (al + 1)
// scans in all, where real files have about ten. Every scan carries data,
// so each costs a pass over the whole picture.
inline QByteArray ScanBombJpeg(int w, int h, int al) {
    std::vector<jpeg_scan_info> scans;
    auto add = [&](int ss, int se, int ah, int a) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = 0;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = a;
        scans.push_back(s);
    };
    add(0, 0, 0, al);
    for (int a = al - 1; a >= 0; --a)
        add(0, 0, a + 1, a);
    for (int k = 1; k < 64; ++k)
        add(k, k, 0, al);
    for (int a = al - 1; a >= 0; --a)
        for (int k = 1; k < 64; ++k)
            add(k, k, a + 1, a);
    return CompressJpeg(
        w, h, 1, JCS_GRAYSCALE,
        [&](jpeg_compress_struct& c) {
            c.scan_info = scans.data();
            c.num_scans = int(scans.size());
        },
        [w](int y, JSAMPLE* row) {
            for (int x = 0; x < w; ++x)
                row[x] = JSAMPLE((x * 7 + y * 13) ^ (x * y));
        });
}
