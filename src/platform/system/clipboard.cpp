#include "platform/system/clipboard.h"

#include "platform/core/backgroundtask.h"
#include "platform/core/picturefile.h"
#include "platform/core/resources.h"
#include "platform/core/waitcursor.h"

#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

#include <algorithm>
#include <new>
#include <optional>
#include <unordered_set>
#include <vector>

#include <poll.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

// Qt's name for a picture that lives in this program's memory. Qt also adds
// it to another program's list whenever that list holds an image format, and
// asking for it then asks the other program for every image format in turn.
const QString kQtImage = QStringLiteral("application/x-qt-image");

// The image formats a paste takes, in order of preference: the ones read by
// our own decoders first, lossless before lossy, then whatever else Qt can
// read.
std::vector<QByteArray> formatsByPreference() {
    std::vector<QByteArray> formats;
    for (const char* name :
         {"image/png", "image/bmp", "image/x-bmp", "image/x-ms-bmp", "image/jpeg"})
        formats.emplace_back(name);
    for (const QByteArray& name : QImageReader::supportedMimeTypes())
        if (std::find(formats.begin(), formats.end(), name) == formats.end())
            formats.push_back(name);
    return formats;
}

// The one image format to ask for among those offered.
QString chooseFormat(const QStringList& offered) {
    for (const QByteArray& format : formatsByPreference())
        if (offered.contains(QString::fromLatin1(format))) return QString::fromLatin1(format);
    return QString();
}

// Decodes through Qt's reader after asking it for the size, into a picture
// we allocate ourselves: the reader's own allocation limit (128 MB, counted
// at 4 bytes a pixel) would refuse pictures well within our bound.
QImage readImage(const QByteArray& data, const QString& mimeType) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer);
    const QList<QByteArray> names = QImageReader::imageFormatsForMimeType(mimeType.toLatin1());
    if (!names.isEmpty()) reader.setFormat(names.first());
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.width() <= 0 || size.height() <= 0 || format == QImage::Format_Invalid)
        return QImage();
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 bytes =
        pixels * std::max<qint64>(32, QImage::toPixelFormat(format).bitsPerPixel()) / 8;
    if (pixels > kMaxPicturePixels || bytes > kMaxPicturePixels * 4) return QImage();
    QImage image(size, format);
    if (image.isNull()) return QImage();
    image.fill(0);
    if (!reader.read(&image) || image.size() != size) return QImage();
    return image;
}

QImage decode(const QByteArray& data, const QString& mimeType, QSize maxSize) {
    QImage image;
    if (data.isEmpty()) return image;
    if (mimeType == QLatin1String("image/jpeg")) {
        DecodeJpegData(data, image, maxSize);
    } else if (mimeType.contains(QLatin1String("bmp"))) {
        LoadBmpData(data, image, maxSize);
    } else {
        image = readImage(data, mimeType);
    }
    return ImportBitmap(image);
}

// ------------------------------------------------------------ X11

// How long another program may take over each step of handing over the
// clipboard, as Qt's own clipboard allows.
constexpr int kStepMs = 5000;
// The most the clipboard may hand over: a picture at our pixel bound, 4
// bytes a pixel, is no larger in any format we read.
constexpr qint64 kMaxClipboardBytes = kMaxPicturePixels * 4;
// A list of formats is a list of 4-byte names; a million is more than any
// program offers and still only 4 MB.
constexpr qint64 kMaxTargetsBytes = qint64(4) << 20;

// Reads the clipboard of the X server on a connection of its own. Qt's
// clipboard names every format offered, one round trip each, which with tens
// of thousands of made-up formats holds the program for many seconds; and it
// takes in an incremental transfer whole before anyone may look at its size.
// Here the few formats we read are named once and compared by number, and a
// transfer stops as soon as it exceeds what a picture of ours can take.
class XSelection {
public:
    XSelection() {
        int screenNumber = 0;
        c_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c_)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem) return;
        window_ = xcb_generate_id(c_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, it.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        ok_ = true;
    }
    ~XSelection() { xcb_disconnect(c_); }
    XSelection(const XSelection&) = delete;
    XSelection& operator=(const XSelection&) = delete;

    bool ok() const { return ok_ && !xcb_connection_has_error(c_); }

    // All names asked at once: one round trip however many.
    std::vector<xcb_atom_t> intern(const std::vector<QByteArray>& names) {
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const QByteArray& name : names)
            cookies.push_back(xcb_intern_atom(c_, 0, uint16_t(name.size()), name.constData()));
        std::vector<xcb_atom_t> atoms;
        for (const xcb_intern_atom_cookie_t& cookie : cookies) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, cookie, nullptr);
            atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
            free(reply);
        }
        return atoms;
    }

    xcb_window_t owner(xcb_atom_t selection) {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr);
        const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_NONE);
        free(reply);
        if (owner != XCB_NONE) {
            // Its window goes when it ends: a transfer then stops at once.
            const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_, owner, XCB_CW_EVENT_MASK, &events);
            owner_ = owner;
        }
        return owner;
    }

    // Asks the owner for the selection as `target` into our property; the
    // bytes, or nothing when it refuses, ends, is too slow or offers more
    // than `most` bytes.
    std::optional<QByteArray> convert(xcb_atom_t selection, xcb_atom_t target, xcb_atom_t property,
                                      xcb_atom_t incr, qint64 most) {
        xcb_convert_selection(c_, window_, selection, target, property, XCB_CURRENT_TIME);
        xcb_flush(c_);
        bool refused = false;
        const bool notified = waitFor([&](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
            auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            if (n->requestor != window_ || n->selection != selection) return false;
            refused = n->property == XCB_NONE;
            return true;
        });
        if (!notified || refused) return std::nullopt;

        // Its type and size first, before any of it is taken in.
        xcb_get_property_reply_t* head = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr);
        if (!head) return std::nullopt;
        const xcb_atom_t type = head->type;
        const qint64 size = head->bytes_after;
        free(head);
        if (type == incr) return receiveIncrementally(property, announced(property), most);
        if (size > most) return std::nullopt;
        QByteArray data;
        data.reserve(size);
        if (!readProperty(property, data, most)) return std::nullopt;
        xcb_delete_property(c_, window_, property);
        xcb_flush(c_);
        return data;
    }

private:
    // Waits for an event that `wanted` accepts, for up to one step's time
    // since the last one; false when none comes, the owner's window goes or
    // the connection fails.
    template <typename Wanted> bool waitFor(Wanted wanted) {
        QDeadlineTimer deadline(kStepMs);
        while (!xcb_connection_has_error(c_)) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const bool gone =
                    (e->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
                    reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == owner_;
                const bool found = !gone && wanted(e);
                free(e);
                if (gone) return false;
                if (found) return true;
            }
            const qint64 left = deadline.remainingTime();
            if (left <= 0) return false;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&p, 1, int(std::min<qint64>(left, 100)));
        }
        return false;
    }

    // Appends the property's bytes to `data`, a piece at a time, failing
    // once `data` would exceed `most`.
    bool readProperty(xcb_atom_t property, QByteArray& data, qint64 most) {
        constexpr uint32_t kPieceWords = 4 << 20; // 16 MB a reply
        uint32_t offset = 0;
        for (;;) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c_,
                xcb_get_property(c_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, offset,
                                 kPieceWords),
                nullptr);
            if (!reply) return false;
            const int length = xcb_get_property_value_length(reply);
            const bool more = reply->bytes_after > 0;
            if (data.size() + length + qint64(reply->bytes_after) > most) {
                free(reply);
                return false;
            }
            data.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
            free(reply);
            if (!more) return true;
            offset += uint32_t(length / 4);
            if (length <= 0 || length % 4) return false;
        }
    }

    // What an incremental transfer says it will hand over at least: the
    // 32-bit value of its INCR property (0 when it says nothing).
    qint64 announced(xcb_atom_t property) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
            nullptr);
        qint64 size = 0;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            size = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        free(reply);
        return size;
    }

    // The owner hands the data over in pieces, each once we have taken the
    // one before (by deleting it); an empty piece ends it. Room is taken
    // for what the owner announced, never more than `most`, and grows as
    // the pieces come: reserving `most` itself took 256 MB of address
    // space for every paste, and failed under a limit (tst_clipboardflood_x11).
    std::optional<QByteArray> receiveIncrementally(xcb_atom_t property, qint64 announced,
                                                   qint64 most) {
        xcb_delete_property(c_, window_, property);
        xcb_flush(c_);
        QByteArray data;
        data.reserve(std::clamp<qint64>(announced, 0, most));
        for (;;) {
            const bool arrived = waitFor([&](xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
                auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return n->window == window_ && n->atom == property &&
                       n->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!arrived) return std::nullopt;
            const qint64 before = data.size();
            if (!readProperty(property, data, most)) return std::nullopt;
            xcb_delete_property(c_, window_, property);
            xcb_flush(c_);
            if (data.size() == before) return data;
        }
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    xcb_window_t owner_ = XCB_NONE;
    bool ok_ = false;
};

// What another program handed over: the bytes of the first format in
// `formats` it offered; or that it offered none, or failed to hand it over.
struct XTransfer {
    enum { NoServer, NoPicture, Failed, Received } outcome = NoServer;
    QByteArray format;
    QByteArray data;
};

// The transfer itself, on a connection of its own, whose events it alone
// reads: it touches nothing of Qt's and may run on any thread.
XTransfer transferFromX(const std::vector<QByteArray>& formats) {
    XSelection x;
    if (!x.ok()) return {};
    std::vector<QByteArray> names = {"CLIPBOARD", "TARGETS", "INCR", "BRIMZEL_CLIPBOARD"};
    const std::size_t fixed = names.size();
    names.insert(names.end(), formats.begin(), formats.end());
    const std::vector<xcb_atom_t> atoms = x.intern(names);
    const xcb_atom_t clipboard = atoms[0], targets = atoms[1], incr = atoms[2], property = atoms[3];
    if (clipboard == XCB_NONE || property == XCB_NONE) return {};

    if (x.owner(clipboard) == XCB_NONE) return {XTransfer::NoPicture, {}, {}};
    const std::optional<QByteArray> list =
        x.convert(clipboard, targets, property, incr, kMaxTargetsBytes);
    if (!list) return {XTransfer::NoPicture, {}, {}};
    std::unordered_set<xcb_atom_t> offered;
    const auto* ids = reinterpret_cast<const xcb_atom_t*>(list->constData());
    offered.insert(ids, ids + list->size() / 4);

    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (!offered.count(atoms[fixed + i])) continue;
        const std::optional<QByteArray> data =
            x.convert(clipboard, atoms[fixed + i], property, incr, kMaxClipboardBytes);
        if (!data) return {XTransfer::Failed, {}, {}};
        return {XTransfer::Received, formats[i], *data};
    }
    return {XTransfer::NoPicture, {}, {}};
}

// The clipboard of another program on the X server; nothing when the
// server cannot be reached on a connection of our own.
//
// A transfer may take seconds (an owner slow to answer, a flood cut off at
// our bound): it runs on the background task, and this thread waits for it
// in a local event loop that leaves out the player's input. That loop is
// the one place a paste lets events run, and what it lets run is what the
// wait needs: the windows keep painting and the timers (the clock) keep
// going, which tst_clipboardflood_x11 requires; the player's clicks and keys
// wait until the paste is over, so no second paste or game command starts
// meanwhile, and the transfer's own deadlines stay exact. Reading the X
// events here without any loop instead would freeze every window for as
// long as the owner takes.
std::optional<ClipboardPicture> readXClipboard(QImage& out, QSize maxSize) {
    const std::vector<QByteArray> formats = formatsByPreference();
    XTransfer got;
    {
        QEventLoop wait;
        bool done = false;
        BackgroundTask task;
        task.Start<XTransfer>(
            [&formats](const std::atomic<bool>&) { return transferFromX(formats); },
            [&](XTransfer transfer) {
                got = std::move(transfer);
                done = true;
                wait.quit();
            },
            [&](TaskFailure failure) {
                // No thread to spare: the transfer runs here, the windows
                // waiting; no memory for it: a picture that cannot be read.
                if (failure == TaskFailure::NoThread) {
                    got = transferFromX(formats);
                } else {
                    got = {XTransfer::Failed, {}, {}};
                }
                done = true;
                wait.quit();
            });
        if (!done) wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    switch (got.outcome) {
    case XTransfer::NoServer:
        return std::nullopt;
    case XTransfer::NoPicture:
        return ClipboardPicture::None;
    case XTransfer::Failed:
        return ClipboardPicture::Unreadable;
    case XTransfer::Received:
        break;
    }
    const QImage picture = decode(got.data, QString::fromLatin1(got.format), maxSize);
    if (picture.isNull()) return ClipboardPicture::Unreadable;
    out = picture;
    return ClipboardPicture::Read;
}

} // namespace

namespace {

ClipboardPicture readClipboardPicture(QImage& out, QSize maxSize) {
    // What this program itself put on the clipboard stays with Qt, which
    // holds it in memory.
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !QGuiApplication::clipboard()->ownsClipboard())
        if (const std::optional<ClipboardPicture> read = readXClipboard(out, maxSize)) return *read;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return ClipboardPicture::None;
    const QStringList offered = mime->formats();
    const QString format = chooseFormat(offered);
    QImage picture;
    if (!format.isEmpty()) {
        picture = decode(mime->data(format), format, maxSize);
    } else if (offered.contains(kQtImage)) {
        // A picture held in this program's memory: nothing to decode.
        picture = ImportBitmap(qvariant_cast<QImage>(mime->imageData()));
    } else {
        return ClipboardPicture::None;
    }
    if (picture.isNull()) return ClipboardPicture::Unreadable;
    out = picture;
    return ClipboardPicture::Read;
}

} // namespace

ClipboardPicture ReadClipboardPicture(QImage& out, QSize maxSize) {
    // Without descriptors to spare, the threads Qt starts to convert a
    // large picture end the program, and under X the window the picture
    // grows waits for good: a paste then is one that failed (tst_fewfiles).
    if (!DescriptorsToSpare(kDescriptorsForDialogOrPaste)) return ClipboardPicture::Unreadable;
    const WaitCursor wait;
    // Memory the transfer or the decoding cannot have is a picture that
    // cannot be read, like any other: what was taken for it is freed on
    // the way out.
    try {
        return readClipboardPicture(out, maxSize);
    } catch (const std::bad_alloc&) {
        return ClipboardPicture::Unreadable;
    }
}

} // namespace platform
