#include "platform/core/picturefile.h"

#include "platform/core/pixelops.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace platform {

namespace {

// Opens a regular file for reading, or gives -1. Anything else under a
// picture's name (a FIFO, a device, a folder) is refused without blocking on
// it or reading from it, even if it took the file's place a moment ago.
int openRegularFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// ---------------------------------------------------------------- JPEG

// libjpeg reports fatal errors through error_exit and expects it not to
// return; we jump back to the decoder's entry with longjmp. Only libjpeg's
// C frames and our trivial callbacks lie in between, and the decoder keeps
// everything it owns in a JpegJob that outlives the jump.
struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Damaged data only draws warnings, and libjpeg would go on and fill the
// rest of the picture with grey or garbage: for us a warning is a failure.
void jpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) jpegFail(cinfo);
}

void jpegQuiet(j_common_ptr) {}

struct JpegProgress {
    jpeg_progress_mgr pub;
    const CancelFlag* cancel = nullptr;
};

// Called between rows and between the passes over a progressive file's scans.
void jpegProgress(j_common_ptr cinfo) {
    const auto* progress = reinterpret_cast<const JpegProgress*>(cinfo->progress);
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans ||
        (progress->cancel && progress->cancel->load(std::memory_order_relaxed)))
        jpegFail(cinfo);
}

// What a JPEG may need, in bytes. The markers before the picture (EXIF with
// its thumbnail, colour profiles, editors' own data) rarely reach a few MB.
constexpr qint64 kJpegHeaderBytes = qint64(64) << 20;
// Coded data seldom reaches 200 bytes an 8x8 block, even at the highest
// quality; this leaves room for arithmetic coding and many passes.
constexpr qint64 kJpegBytesPerBlock = 1024;
// Tables and markers between the scans of a progressive file.
constexpr qint64 kJpegBytesPerScan = qint64(64) << 10;

// The JPEG bytes reach libjpeg through here, from a file or from memory,
// never beyond `limit`: a stream without its end marker would otherwise have
// libjpeg read on through whatever follows it, gigabytes perhaps, looking for
// one. Where the data or the limit ends, the stream gets the end marker that
// libjpeg's own sources insert, with the same warning, which fails the decode.
struct JpegSource {
    jpeg_source_mgr pub{};
    std::FILE* file = nullptr;
    const JOCTET* data = nullptr;
    qint64 dataSize = 0;
    qint64 handed = 0; // bytes given to libjpeg so far
    qint64 limit = kJpegHeaderBytes;
    JOCTET end[2] = {0xFF, JPEG_EOI};
    JOCTET buffer[64 * 1024];

    qint64 position() const { return handed - qint64(pub.bytes_in_buffer); }
};

void sourceNothing(j_decompress_ptr) {}

boolean sourceFill(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    const qint64 room = src->limit - src->handed;
    qint64 got = 0;
    if (room > 0 && src->file) {
        got = qint64(std::fread(
            src->buffer, 1, std::size_t(std::min<qint64>(room, sizeof src->buffer)), src->file));
        src->pub.next_input_byte = src->buffer;
    } else if (room > 0) {
        got = std::min(room, src->dataSize - src->handed);
        src->pub.next_input_byte = src->data + src->handed;
    }
    if (got <= 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->pub.next_input_byte = src->end;
        src->pub.bytes_in_buffer = sizeof src->end;
        return TRUE;
    }
    src->handed += got;
    src->pub.bytes_in_buffer = std::size_t(got);
    return TRUE;
}

void sourceSkip(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    if (count <= 0) return;
    while (std::size_t(count) > src->pub.bytes_in_buffer) {
        count -= long(src->pub.bytes_in_buffer);
        sourceFill(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= std::size_t(count);
}

// Once the frame header is read: the most that the rest of the file can
// need, counted from where the reading stands.
qint64 jpegBytesNeeded(j_decompress_ptr c) {
    qint64 blocks = 0;
    for (int i = 0; i < c->num_components; ++i) {
        const jpeg_component_info& comp = c->comp_info[i];
        blocks += (qint64(comp.width_in_blocks) + comp.h_samp_factor) *
                  (qint64(comp.height_in_blocks) + comp.v_samp_factor);
    }
    return kJpegHeaderBytes + kMaxJpegScans * kJpegBytesPerScan + blocks * kJpegBytesPerBlock;
}

enum class JpegScale { Full, Quarter };

struct JpegJob {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    JpegProgress progress{};
    JpegSource source;
    std::FILE* file = nullptr;
    const QByteArray* data = nullptr;
    JpegScale scale = JpegScale::Full;
    QSize maxSize;
    QSize fullSize;
    std::vector<JSAMPLE> row;
    QImage image;

    ~JpegJob() {
        jpeg_destroy_decompress(&cinfo);
        if (file) std::fclose(file);
    }
};

inline QRgb cmykToRgb(const JSAMPLE* p, bool inverted) {
    // Adobe writes CMYK inverted (0 = full ink); libjpeg hands the values
    // back as stored.
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    return qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

void unmapPicture(void* info) {
    auto* mapping = static_cast<std::pair<void*, std::size_t>*>(info);
    munmap(mapping->first, mapping->second);
    delete mapping;
}

// A picture of many megabytes is written once, row by row, into memory the
// kernel hands out a page at a time: ask for large pages, so that a
// 100 MB picture takes a few dozen page faults instead of tens of thousands.
QImage largePicture(int width, int height) {
    const qsizetype stride = qsizetype(width) * 4;
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    // Under AddressSanitizer the picture stays on the guarded heap, so that
    // a row written past its end is caught.
    if (bytes < (std::size_t(8) << 20) || kAddressSanitizer)
        return QImage(width, height, QImage::Format_RGB32);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return QImage();
    madvise(p, bytes, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(p), width, height, stride, QImage::Format_RGB32, unmapPicture,
                  new std::pair<void*, std::size_t>(p, bytes));
}

// Runs the decode; every failure, libjpeg's own included, ends in a false
// return. No object with a destructor may live in this frame after setjmp.
bool runJpeg(JpegJob& job) {
    j_decompress_ptr c = &job.cinfo;
    c->err = jpeg_std_error(&job.err.pub);
    job.err.pub.error_exit = jpegFail;
    job.err.pub.emit_message = jpegMessage;
    job.err.pub.output_message = jpegQuiet;
    if (setjmp(job.err.jump)) return false;

    jpeg_create_decompress(c);
    c->mem->max_memory_to_use = kMaxJpegMemory;
    job.progress.pub.progress_monitor = jpegProgress;
    c->progress = &job.progress.pub;
    JpegSource& src = job.source;
    src.pub.init_source = sourceNothing;
    src.pub.fill_input_buffer = sourceFill;
    src.pub.skip_input_data = sourceSkip;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = sourceNothing;
    src.file = job.file;
    if (job.data) {
        src.data = reinterpret_cast<const JOCTET*>(job.data->constData());
        src.dataSize = job.data->size();
    }
    c->src = &src.pub;
    jpeg_read_header(c, TRUE);

    // Refuse absurd sizes now, before libjpeg or we allocate anything for them.
    const qint64 width = c->image_width, height = c->image_height;
    if (width <= 0 || height <= 0 || width * height > kMaxJpegPixels) return false;
    job.fullSize = QSize(int(width), int(height));
    src.limit = src.position() + jpegBytesNeeded(c);

    bool cmyk = false;
    switch (c->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        // BGRA, not BGRX: only the alpha variants promise 0xFF in the fourth
        // byte, which makes each row a valid Format_RGB32 row as it comes.
        c->out_color_space = JCS_EXT_BGRA;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        c->out_color_space = JCS_CMYK;
        cmyk = true;
        break;
    default:
        return false;
    }
    if (job.scale == JpegScale::Quarter) {
        c->scale_num = 1;
        c->scale_denom = 4;
    }
    jpeg_calc_output_dimensions(c);

    JDIMENSION keepWidth = c->output_width, keepHeight = c->output_height;
    if (job.maxSize.isValid()) {
        keepWidth = std::min<JDIMENSION>(keepWidth, JDIMENSION(std::max(1, job.maxSize.width())));
        keepHeight =
            std::min<JDIMENSION>(keepHeight, JDIMENSION(std::max(1, job.maxSize.height())));
    }
    if (qint64(keepWidth) * keepHeight > kMaxPicturePixels) return false;
    job.image = largePicture(int(keepWidth), int(keepHeight));
    if (job.image.isNull()) return false;

    jpeg_start_decompress(c);
    if (keepWidth < c->output_width) {
        // Decode only the left part of each row. The crop's edge is treated
        // as the picture's edge by smooth chroma upsampling, so leave a
        // margin beyond the pixels we keep; libjpeg widens it to its block
        // boundary anyway.
        JDIMENSION x = 0;
        JDIMENSION w = std::min<JDIMENSION>(c->output_width, keepWidth + 32);
        jpeg_crop_scanline(c, &x, &w);
    }
    const bool inverted = c->saw_Adobe_marker;
    uchar* const bits = job.image.bits();
    const qsizetype stride = job.image.bytesPerLine();
    if (!cmyk && c->output_width == keepWidth) {
        // Each decoded row is already a Format_RGB32 row of the picture's
        // width: let libjpeg write it in place, as many rows a call as it
        // produces at once.
        JSAMPROW rows[16];
        while (c->output_scanline < keepHeight) {
            const JDIMENSION first = c->output_scanline;
            const JDIMENSION count = std::min<JDIMENSION>(keepHeight - first, 16);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = bits + qsizetype(first + i) * stride;
            if (jpeg_read_scanlines(c, rows, count) == 0) return false;
        }
    } else {
        // A cropped row is wider than what we keep, and CMYK needs
        // converting: both go through one row of libjpeg's width.
        job.row.resize(std::size_t(c->output_width) * 4);
        while (c->output_scanline < keepHeight) {
            JSAMPROW rowPtr = job.row.data();
            if (jpeg_read_scanlines(c, &rowPtr, 1) != 1) return false;
            uchar* line = bits + qsizetype(c->output_scanline - 1) * stride;
            if (cmyk) {
                QRgb* out = reinterpret_cast<QRgb*>(line);
                const JSAMPLE* in = job.row.data();
                for (JDIMENSION x = 0; x < keepWidth; ++x, in += 4)
                    out[x] = cmykToRgb(in, inverted);
            } else {
                std::copy_n(job.row.data(), std::size_t(keepWidth) * 4, line);
            }
        }
    }
    // Below the crop there is nothing we need: stop without reading on.
    if (keepHeight < c->output_height)
        jpeg_abort_decompress(c);
    else
        jpeg_finish_decompress(c);
    return true;
}

bool decodeJpeg(std::unique_ptr<JpegJob> job, QImage& out, QSize* fullSize) {
    if (!runJpeg(*job)) return false;
    out = job->image;
    if (fullSize) *fullSize = job->fullSize;
    return true;
}

std::unique_ptr<JpegJob> jpegFileJob(const QString& path) {
    const int fd = openRegularFile(path);
    if (fd < 0) return nullptr;
    auto job = std::make_unique<JpegJob>();
    job->file = ::fdopen(fd, "rb");
    if (!job->file) {
        ::close(fd);
        return nullptr;
    }
    return job;
}

std::unique_ptr<JpegJob> jpegDataJob(const QByteArray& data) {
    if (data.isEmpty()) return nullptr;
    auto job = std::make_unique<JpegJob>();
    job->data = &data;
    return job;
}

// ---------------------------------------------------------------- BMP

quint32 le32(const uchar* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24;
}
void put32(uchar* p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(v >> (8 * i));
}
void put16(uchar* p, quint16 v) {
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}
quint16 le16(const uchar* p) {
    return quint16(p[0] | p[1] << 8);
}

struct BmpLayout {
    quint32 infoSize = 0;
    qint64 width = 0;
    qint64 height = 0; // without the sign of a top-down file
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = 0;
    qint64 dataStart = 0;
    quint32 coloursUsed = 0;

    // Bytes in a row of uncompressed pixels, padded to four.
    qint64 stride() const { return (width * bitCount + 31) / 32 * 4; }
};

constexpr quint32 kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitfields = 3,
                  kBmpAlphaBitfields = 6;

// Reads what the headers declare. False for what cannot be a picture of
// ours: not a BMP, empty or negative width, zero height, too many pixels.
bool readBmpLayout(QIODevice& dev, BmpLayout& layout) {
    const QByteArray head = dev.read(14 + 40);
    if (head.size() < 14 + 12) return false;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    if (p[0] != 'B' || p[1] != 'M') return false;
    const quint32 offBits = le32(p + 10);
    const quint32 infoSize = le32(p + 14);
    layout.infoSize = infoSize;
    quint32 colorsUsed = 0;
    if (infoSize == 12) {
        layout.width = le16(p + 18);
        layout.height = qint16(le16(p + 20));
        layout.bitCount = le16(p + 24);
    } else if (infoSize >= 16 && infoSize <= 1024) {
        if (head.size() < 14 + 16) return false;
        layout.width = qint32(le32(p + 18));
        layout.height = qint32(le32(p + 22));
        layout.bitCount = le16(p + 28);
        // Short OS/2 headers end before these fields.
        if (infoSize >= 20 && head.size() >= 14 + 20) layout.compression = le32(p + 30);
        if (infoSize >= 36 && head.size() >= 14 + 36) colorsUsed = le32(p + 46);
    } else {
        return false;
    }
    layout.coloursUsed = colorsUsed;
    layout.topDown = layout.height < 0;
    if (layout.topDown) layout.height = -layout.height;
    if (layout.width <= 0 || layout.height <= 0) return false;
    if (layout.width * layout.height > kMaxPicturePixels) return false;

    // The reader starts the pixels at the declared offset unless that lies
    // inside the headers and colour table, where it carries on after them.
    qint64 headersEnd = 14 + qint64(infoSize);
    if (infoSize == 40 && layout.compression == kBmpBitfields) headersEnd += 12;
    if (infoSize == 40 && layout.compression == kBmpAlphaBitfields) headersEnd += 16;
    if (layout.bitCount <= 8) {
        const qint64 colours = colorsUsed ? colorsUsed : (qint64(1) << layout.bitCount);
        headersEnd += std::min<qint64>(colours, 256) * (infoSize == 12 ? 3 : 4);
    }
    layout.dataStart = std::max<qint64>(offBits, headersEnd);
    return true;
}

// Another device seen only up to `end`, whose reads fail once `cancel` is set.
class DeviceView : public QIODevice {
public:
    DeviceView(QIODevice& inner, qint64 end, const CancelFlag* cancel = nullptr)
        : inner_(inner), end_(std::min(end, inner.size())), cancel_(cancel) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return end_; }
    // Whether a read found less than the size seen at the start: the file
    // was cut short meanwhile. Qt's reader takes the rows it got and leaves
    // the rest as it was, so this is asked after it.
    bool cut() const { return cut_; }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) return -1;
        const qint64 n = std::min(max, end_ - pos());
        if (n <= 0) return 0;
        if (inner_.pos() != pos() && !inner_.seek(pos())) return -1;
        const qint64 got = inner_.read(data, n);
        if (got < n) cut_ = true;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& inner_;
    const qint64 end_;
    const CancelFlag* cancel_;
    bool cut_ = false;
};

// Reads a device a piece at a time, no more than `most` bytes in all.
class ChunkReader {
public:
    ChunkReader(QIODevice& dev, qint64 most) : dev_(dev), left_(most) {}
    bool get(uchar& byte) {
        if (at_ == chunk_.size() && !refill()) return false;
        byte = uchar(chunk_[at_++]);
        ++consumed_;
        return true;
    }
    bool skip(qint64 n) {
        while (n > 0) {
            if (at_ == chunk_.size() && !refill()) return false;
            const qsizetype step = qsizetype(std::min<qint64>(n, chunk_.size() - at_));
            at_ += step;
            consumed_ += step;
            n -= step;
        }
        return true;
    }
    qint64 consumed() const { return consumed_; }

private:
    bool refill() {
        if (left_ <= 0) return false;
        chunk_ = dev_.read(std::min<qint64>(left_, 64 << 10));
        at_ = 0;
        left_ -= chunk_.size();
        return !chunk_.isEmpty();
    }
    QIODevice& dev_;
    qint64 left_;
    QByteArray chunk_;
    qsizetype at_ = 0;
    qint64 consumed_ = 0;
};

// The costliest coding of a run-length picture: a two-byte run or a
// four-byte jump for every pixel, and an end-of-line code for every row.
qint64 rleMostBytes(const BmpLayout& layout) {
    return 4 * layout.width * layout.height + 2 * layout.height + 2;
}

// Walks a run-length stream to its end-of-bitmap code or its last row and
// gives the offset where it ends, or -1. A stream that runs out before
// either was cut short: the reader would leave the rest of the picture
// unwritten. One that goes on beyond what any coding of the picture takes
// is no picture, and is not read to its end: behind a small picture may lie
// a huge file.
qint64 rleStreamEnd(QIODevice& dev, const BmpLayout& layout) {
    if (!dev.seek(layout.dataStart)) return -1;
    ChunkReader in(dev, rleMostBytes(layout));
    qint64 y = 0;
    while (y < layout.height) {
        uchar count, code;
        if (!in.get(count) || !in.get(code)) return -1;
        if (count > 0) continue; // a run of one colour
        if (code == 0) {
            ++y; // end of line
        } else if (code == 1) {
            break; // end of bitmap
        } else if (code == 2) {
            uchar dx, dy;
            if (!in.get(dx) || !in.get(dy)) return -1;
            y += dy;
        } else {
            // Literal pixels, padded to a 16-bit boundary.
            qint64 bytes = layout.compression == kBmpRle8 ? code : (code + 1) / 2;
            bytes += bytes & 1;
            if (!in.skip(bytes)) return -1;
        }
    }
    return layout.dataStart + in.consumed();
}

// A picture as opaque RGB32. Colours stay as stored even where an alpha
// channel says transparent: the caller gets the pixels the file holds, not
// a blend with some background.
QImage toOpaqueRgb32(QImage image) {
    if (image.isNull()) return image;
    if (image.format() == QImage::Format_RGB32) return image;
    if (!image.hasAlphaChannel()) return ConvertedHere(image, QImage::Format_RGB32);
    image = ConvertedHere(image, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xff000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// Whether every pixel of an indexed picture names an entry of its colour
// table. Qt shows the others as black, which no colour of the file says.
bool indicesInTable(const QImage& image) {
    if (image.format() != QImage::Format_Indexed8) return true;
    const int colours = image.colorCount();
    if (colours >= 256) return true;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[x] >= colours) return false;
    }
    return true;
}

// One colour channel of a bitfield pixel: where it sits and how its values
// map onto 0..255.
struct BitfieldChannel {
    int shift = 0;
    int bits = 0;             // 0: the channel is absent and reads as 0
    std::vector<uchar> table; // value -> 0..255, for channels of up to 16 bits

    bool set(quint32 mask) {
        if (mask == 0) return true;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++bits;
        }
        // A mask with a hole in it gives no level we could scale.
        if (mask != 0) return false;
        if (bits <= 16) {
            table.resize(std::size_t(1) << bits);
            for (quint32 v = 0; v < table.size(); ++v)
                table[v] = scale(v);
        }
        return true;
    }
    uchar scale(quint64 v) const {
        const quint64 top = (quint64(1) << bits) - 1;
        return uchar((v * 255 + top / 2) / top);
    }
    uchar operator()(quint32 pixel) const {
        if (bits == 0) return 0;
        const quint32 v = quint32((quint64(pixel) >> shift) & ((quint64(1) << bits) - 1));
        return bits <= 16 ? table[v] : scale(v);
    }
};

// 16- and 32-bit pixels whose channels are given by masks. Qt's reader
// shifts each channel into 8 bits, which is only right for 8-bit channels:
// 10-, 11- or 16-bit ones come out black or in wrong colours and 5-bit ones
// too dark (31 becomes 248). Each channel is scaled to 0..255 here instead;
// an alpha channel is ignored, as everywhere. Returns nothing for a file
// that is not of this kind, so that Qt's reader takes it.
std::optional<bool> loadBitfieldBmp(QIODevice& dev, const BmpLayout& layout, QSize keep,
                                    QImage& out) {
    const bool masked =
        layout.compression == kBmpBitfields || layout.compression == kBmpAlphaBitfields;
    if (layout.bitCount != 16 && layout.bitCount != 32) return std::nullopt;
    if (!masked && !(layout.compression == kBmpRgb && layout.bitCount == 16)) return std::nullopt;
    // In OS/2 headers the same compression numbers mean other things.
    const quint32 infoSize = layout.infoSize;
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return std::nullopt;

    // The masks follow a 40-byte header and open the longer ones, at the
    // same place either way. Without masks, 16-bit pixels are 5-5-5.
    quint32 masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (masked) {
        if (!dev.seek(14 + 40)) return false;
        const QByteArray bytes = dev.read(12);
        if (bytes.size() < 12) return false;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
        for (int c = 0; c < 3; ++c)
            masks[c] = le32(p + 4 * c);
    }
    const quint64 pixelBits = (quint64(1) << layout.bitCount) - 1;
    if ((masks[0] | masks[1] | masks[2]) == 0) return false;
    if ((masks[0] | masks[1] | masks[2]) & ~pixelBits) return false;
    if ((masks[0] & masks[1]) || (masks[1] & masks[2]) || (masks[0] & masks[2])) return false;
    BitfieldChannel red, green, blue;
    if (!red.set(masks[0]) || !green.set(masks[1]) || !blue.set(masks[2])) return false;

    // loadBmp has checked that every row is in the file. Only the rows and
    // columns kept are read: the others cost nothing, however many.
    const int width = keep.width(), height = keep.height();
    const qint64 stride = layout.stride();
    QImage image = largePicture(width, height);
    if (image.isNull()) return false;
    const int bytes = layout.bitCount / 8;
    // The kept rows lie together in the file. Narrow rows are read many at
    // a time, so that a picture of one column costs no call per row; wide
    // ones one at a time, only as far as the columns kept.
    const qint64 firstStored = layout.topDown ? 0 : layout.height - height;
    const qint64 rowsAtOnce =
        stride <= (qint64(64) << 10) ? std::max<qint64>(1, (qint64(1) << 20) / stride) : 1;
    const qint64 readBytes = rowsAtOnce > 1 ? stride : qint64(width) * bytes;
    std::vector<char> block(std::size_t(rowsAtOnce > 1 ? stride * rowsAtOnce : readBytes));
    for (qint64 stored = firstStored; stored < firstStored + height;) {
        const qint64 rows = std::min(rowsAtOnce, firstStored + height - stored);
        const qint64 want = rowsAtOnce > 1 ? stride * rows : readBytes;
        if (!dev.seek(layout.dataStart + stride * stored)) return false;
        if (dev.read(block.data(), want) != want) return false;
        for (qint64 r = 0; r < rows; ++r, ++stored) {
            const auto* in =
                reinterpret_cast<const uchar*>(block.data()) + (rowsAtOnce > 1 ? r * stride : 0);
            const qint64 y = layout.topDown ? stored : layout.height - 1 - stored;
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            for (int x = 0; x < width; ++x, in += bytes) {
                const quint32 pixel = bytes == 2 ? le16(in) : le32(in);
                line[x] = qRgb(red(pixel), green(pixel), blue(pixel));
            }
        }
    }
    out = image;
    return true;
}

// The same picture as a BMP of only its top-left `keep` pixels, uncompressed,
// for Qt's reader: the headers and colour table as they are, the pixels of
// the rows and columns kept. A run-length stream is walked once, storing only
// the pixels kept, into 8-bit pixels of the same colour table. Empty when
// the file cannot be read so.
QByteArray croppedBmp(QIODevice& dev, const BmpLayout& layout, QSize keep) {
    const bool rle = layout.compression == kBmpRle8 || layout.compression == kBmpRle4;
    qint64 headersEnd = 14 + qint64(layout.infoSize);
    if (layout.infoSize == 40 && layout.compression == kBmpBitfields) headersEnd += 12;
    if (layout.infoSize == 40 && layout.compression == kBmpAlphaBitfields) headersEnd += 16;
    qint64 colours = 0;
    if (layout.bitCount <= 8) {
        colours = std::min<qint64>(
            layout.coloursUsed ? layout.coloursUsed : (qint64(1) << layout.bitCount), 256);
        headersEnd += colours * (layout.infoSize == 12 ? 3 : 4);
    }
    if (!dev.seek(0)) return QByteArray();
    QByteArray out = dev.read(headersEnd);
    if (out.size() != headersEnd) return QByteArray();
    auto* head = reinterpret_cast<uchar*>(out.data());
    const int bitCount = rle ? 8 : layout.bitCount;
    const qint64 stride = (qint64(keep.width()) * bitCount + 31) / 32 * 4;
    const qint64 dataSize = stride * keep.height();
    const int height = layout.topDown ? -keep.height() : keep.height();
    put32(head + 2, quint32(headersEnd + dataSize));
    put32(head + 10, quint32(headersEnd));
    if (layout.infoSize == 12) {
        put16(head + 18, quint16(keep.width()));
        put16(head + 20, quint16(qint16(height)));
    } else {
        put32(head + 18, quint32(keep.width()));
        put32(head + 22, quint32(height));
        if (layout.infoSize >= 40) put32(head + 34, quint32(dataSize));
    }
    if (rle) {
        put16(head + 28, 8);
        put32(head + 30, kBmpRgb);
        put32(head + 46, quint32(colours));
    }
    out.resize(headersEnd + dataSize, '\0');
    uchar* const pixels = reinterpret_cast<uchar*>(out.data()) + headersEnd;
    // Rows are stored bottom-up unless the height is negative; row s of the
    // new file is row `stored` of the old one.
    const auto storedRow = [&](int s) {
        const qint64 top = layout.topDown ? s : keep.height() - 1 - s;
        return layout.topDown ? top : layout.height - 1 - top;
    };
    if (!rle) {
        for (int s = 0; s < keep.height(); ++s) {
            if (!dev.seek(layout.dataStart + layout.stride() * storedRow(s))) return QByteArray();
            char* row = reinterpret_cast<char*>(pixels + stride * s);
            if (dev.read(row, stride) != stride) return QByteArray();
        }
        return out;
    }

    // The stream's rows run from the bottom; the kept ones are its last.
    if (layout.topDown || !dev.seek(layout.dataStart)) return QByteArray();
    const bool four = layout.compression == kBmpRle4;
    const qint64 firstKept = layout.height - keep.height();
    ChunkReader in(dev, rleMostBytes(layout));
    qint64 x = 0, y = 0;
    const auto put = [&](uchar index) {
        if (x < keep.width() && y >= firstKept && y < layout.height)
            pixels[stride * (y - firstKept) + x] = index;
        ++x;
    };
    while (y < layout.height) {
        uchar count, code;
        if (!in.get(count) || !in.get(code)) return QByteArray();
        if (count > 0) {
            // A run of one colour, or of two alternating ones in four bits;
            // outside the part kept it only moves on.
            int i = 0;
            if (y >= firstKept)
                for (; i < count && x < keep.width(); ++i)
                    put(four ? (i & 1 ? code & 0x0f : code >> 4) : code);
            x += count - i;
            continue;
        }
        if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            uchar dx, dy;
            if (!in.get(dx) || !in.get(dy)) return QByteArray();
            x += dx;
            y += dy;
        } else {
            // Literal pixels, padded to a 16-bit boundary.
            const qint64 bytes = four ? (code + 1) / 2 : code;
            for (int i = 0; i < bytes; ++i) {
                uchar b;
                if (!in.get(b)) return QByteArray();
                if (four) {
                    put(b >> 4);
                    if (2 * i + 1 < code) put(b & 0x0f);
                } else {
                    put(b);
                }
            }
            if ((bytes & 1) && !in.skip(1)) return QByteArray();
        }
    }
    return out;
}

// Qt's reader on a BMP whose headers say `size`, seeing no more of the
// device than up to `end`.
bool readWithQt(QIODevice& dev, qint64 end, QSize expected, QImage& out) {
    if (!dev.seek(0)) return false;
    // The reader sees no further than the checks have looked: where it
    // takes a damaged stream differently, it could otherwise read on through
    // a huge file.
    DeviceView view(dev, end);
    QImageReader reader(&view, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QSize declared = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (declared.width() <= 0 || declared.height() == 0) return false;
    const QSize size(declared.width(), qAbs(declared.height()));
    if (size != expected || format == QImage::Format_Invalid) return false;

    // Read into a picture we filled ourselves: pixels that a run-length
    // stream skips (delta codes, an early end) are then black, not whatever
    // was in memory. The limit above was checked before this allocation.
    QImage image(size, format);
    if (image.isNull()) return false;
    image.fill(format == QImage::Format_Mono || format == QImage::Format_Indexed8 ? 0u
                                                                                  : 0xff000000u);
    const uchar* const bits = image.constBits();
    if (!reader.read(&image)) return false;
    if (image.constBits() != bits || image.size() != size) return false;
    if (!indicesInTable(image)) return false;

    QImage result = toOpaqueRgb32(std::move(image));
    if (result.isNull()) return false;
    out = result;
    return true;
}

bool loadBmp(QIODevice& dev, QImage& out, QSize maxSize = QSize()) {
    BmpLayout layout;
    if (!readBmpLayout(dev, layout)) return false;
    const qint64 fileSize = dev.size();
    qint64 end = fileSize;
    const quint32 comp = layout.compression;
    const bool rle = comp == kBmpRle8 || comp == kBmpRle4;
    if (comp == kBmpRgb || comp == kBmpBitfields || comp == kBmpAlphaBitfields) {
        // Qt's reader accepts a file cut short and leaves the missing rows as
        // they were in memory: compare the length with what the header says.
        if (layout.dataStart + layout.stride() * layout.height > fileSize) return false;
    } else if (rle) {
        end = rleStreamEnd(dev, layout);
        if (end < 0) return false;
    }
    const QSize full(int(layout.width), int(layout.height));
    QSize keep = full;
    if (maxSize.isValid()) keep = keep.boundedTo(maxSize.expandedTo(QSize(1, 1)));
    if (const std::optional<bool> bitfields = loadBitfieldBmp(dev, layout, keep, out))
        return *bitfields;
    // Only the part kept is read and decoded: a huge file costs what a
    // screen-sized one does.
    const bool croppable = comp == kBmpRgb || comp == kBmpBitfields || comp == kBmpAlphaBitfields ||
                           (!layout.topDown && layout.infoSize >= 40 &&
                            ((comp == kBmpRle8 && layout.bitCount == 8) ||
                             (comp == kBmpRle4 && layout.bitCount == 4)));
    if (keep != full && croppable) {
        QByteArray cropped = croppedBmp(dev, layout, keep);
        if (cropped.isEmpty()) return false;
        QBuffer buffer(&cropped);
        if (!buffer.open(QIODevice::ReadOnly)) return false;
        return readWithQt(buffer, cropped.size(), keep, out);
    }
    // Other codings (a top-down run-length stream, which few programs
    // write) are read whole and cut afterwards.
    QImage whole;
    if (!readWithQt(dev, end, full, whole)) return false;
    out = keep == full ? whole : whole.copy(QRect(QPoint(0, 0), keep));
    return !out.isNull();
}

} // namespace

bool DecodeJpeg(const QString& path, QImage& out, QSize maxSize, QSize* fullSize) {
    auto job = jpegFileJob(path);
    if (!job) return false;
    job->maxSize = maxSize;
    return decodeJpeg(std::move(job), out, fullSize);
}

bool DecodeJpegData(const QByteArray& data, QImage& out, QSize maxSize, QSize* fullSize) {
    auto job = jpegDataJob(data);
    if (!job) return false;
    job->maxSize = maxSize;
    return decodeJpeg(std::move(job), out, fullSize);
}

bool DecodeJpegQuarter(const QString& path, QImage& out, const CancelFlag* cancel) {
    auto job = jpegFileJob(path);
    if (!job) return false;
    job->scale = JpegScale::Quarter;
    job->progress.cancel = cancel;
    return decodeJpeg(std::move(job), out, nullptr);
}

bool DecodeJpegQuarterData(const QByteArray& data, QImage& out) {
    auto job = jpegDataJob(data);
    if (!job) return false;
    job->scale = JpegScale::Quarter;
    return decodeJpeg(std::move(job), out, nullptr);
}

bool LoadBmp(const QString& path, QImage& out, const CancelFlag* cancel) {
    return LoadBmp(path, out, QSize(), cancel);
}

bool LoadBmp(const QString& path, QImage& out, QSize maxSize, const CancelFlag* cancel) {
    const int fd = openRegularFile(path);
    if (fd < 0) return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    DeviceView guarded(file, file.size(), cancel);
    QImage image;
    if (!loadBmp(guarded, image, maxSize) || guarded.cut() || (cancel && cancel->load()))
        return false;
    out = image;
    return true;
}

bool LoadBmpData(const QByteArray& data, QImage& out, QSize maxSize) {
    QByteArray copy = data; // QBuffer wants a non-const array; this shares it
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    return loadBmp(buffer, out, maxSize);
}

QImage ImportBitmap(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return QImage();
    if (qint64(image.width()) * image.height() > kMaxPicturePixels) return QImage();
    return toOpaqueRgb32(image);
}

QImage ShrinkByAveraging(const QImage& source, QSize size, QSize keep) {
    const int w = std::min(size.width(), keep.width());
    const int h = std::min(size.height(), keep.height());
    if (w <= 0 || h <= 0 || size.width() > source.width() || size.height() > source.height())
        return QImage();
    QImage result(w, h, QImage::Format_RGB32);
    if (result.isNull()) return result;
    // Each new pixel covers the source columns [left[x], left[x + 1]) and
    // rows [top(y), top(y + 1)).
    std::vector<int> left(std::size_t(w) + 1);
    for (int x = 0; x <= w; ++x)
        left[std::size_t(x)] = int(qint64(x) * source.width() / size.width());
    const auto top = [&](int y) { return int(qint64(y) * source.height() / size.height()); };
    std::vector<quint32> sums(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int rowFrom = top(y), rowTo = top(y + 1);
        for (int sy = rowFrom; sy < rowTo; ++sy) {
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            for (int x = 0; x < w; ++x) {
                quint32* sum = &sums[std::size_t(x) * 3];
                for (int sx = left[std::size_t(x)]; sx < left[std::size_t(x) + 1]; ++sx) {
                    sum[0] += quint32(qRed(in[sx]));
                    sum[1] += quint32(qGreen(in[sx]));
                    sum[2] += quint32(qBlue(in[sx]));
                }
            }
        }
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 n =
                quint32(rowTo - rowFrom) * quint32(left[std::size_t(x) + 1] - left[std::size_t(x)]);
            const quint32* sum = &sums[std::size_t(x) * 3];
            out[x] = qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n),
                          int((sum[2] + n / 2) / n));
        }
    }
    return result;
}

QString LowerExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QString();
    QString ext = name.mid(dot);
    for (QChar& ch : ext)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ch = QChar(ch.unicode() + 32);
    return ext;
}

} // namespace platform
