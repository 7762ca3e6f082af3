// Paste from hostile clipboard owners on a private X server: one that offers
// tens of thousands of formats, one that pushes an endless incremental
// transfer as fast as the server takes it, one that dies in the middle of a
// transfer, and a JPEG of a thousand scans. The owner is this binary again,
// talking to the server through xcb alone, so that it is as fast as an owner
// can be; the paste runs in a child of its own, whose time and peak memory
// are held to bounds that only a hang or a blow-up can cross.
#include "imagesupport.h"
#include "jpegfixtures.h"
#include "memorybounds.h"
#include "picture/upicture.h"
#include "picturesupport.h"
#include "platform/widgets/imagecontrol.h"
#include "processlines.h"
#include "testsupport.h"
#include "xserver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// ------------------------------------------------------------ the owner

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

void notify(xcb_connection_t* c, const xcb_selection_request_event_t* req, xcb_atom_t property) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = req->time;
    n.requestor = req->requestor;
    n.selection = req->selection;
    n.target = req->target;
    n.property = property;
    xcb_send_event(c, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char*>(&n));
    xcb_flush(c);
}

// Offers `mime` with `extra` made-up formats beside it. How it hands over
// the data: "whole" in one property, "incr" in pieces of 64 KB, "flood" an
// incremental transfer of 512 MB in pieces of 1 MB, "die" a few pieces of an
// incremental transfer and then the end of the owner.
int runOwner(const QByteArray& mime, const QString& payloadPath, int extra, const QByteArray& how) {
    QFile file(payloadPath);
    const QByteArray payload = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 3;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD"), targets = atom(c, "TARGETS"),
                     incr = atom(c, "INCR"), wanted = atom(c, mime);
    std::vector<xcb_atom_t> list{targets};
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (int i = 0; i < extra; ++i) {
        const QByteArray name = "application/x-made-up-" + QByteArray::number(i);
        cookies.push_back(xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()));
    }
    for (const auto& cookie : cookies) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
        if (r) list.push_back(r->atom);
        std::free(r);
    }
    list.insert(list.begin() + 1 + extra / 2, wanted);
    xcb_set_selection_owner(c, w, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* o =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool owns = o && o->owner == w;
    std::free(o);
    if (!owns) return 4;
    std::printf("ready\n");
    std::fflush(stdout);

    const bool flood = how == "flood";
    const qint64 total = flood ? qint64(512) << 20 : payload.size();
    const qint64 piece = flood ? qint64(1) << 20 : 64 << 10;
    const QByteArray floodPiece(int(piece), 'x');
    // The transfer under way: where it sends to and how far it has come.
    xcb_window_t to = XCB_NONE;
    xcb_atom_t toProperty = XCB_NONE;
    qint64 sent = 0;
    int pieces = 0;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const int type = e->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            auto* req = reinterpret_cast<xcb_selection_request_event_t*>(e);
            if (req->target == targets) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, req->property,
                                    XCB_ATOM_ATOM, 32, uint32_t(list.size()), list.data());
                notify(c, req, req->property);
            } else if (req->target == wanted && how == "whole") {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, req->property, wanted,
                                    8, uint32_t(payload.size()), payload.constData());
                notify(c, req, req->property);
            } else if (req->target == wanted) {
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, req->requestor, XCB_CW_EVENT_MASK, &events);
                const uint32_t size = uint32_t(std::min<qint64>(total, 0x7fffffff));
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, req->property, incr,
                                    32, 1, &size);
                notify(c, req, req->property);
                to = req->requestor;
                toProperty = req->property;
                sent = 0;
            } else {
                notify(c, req, XCB_NONE);
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (n->window == to && n->atom == toProperty && n->state == XCB_PROPERTY_DELETE) {
                if (how == "die" && ++pieces > 3) std::_Exit(0);
                const qint64 size = std::min(piece, total - sent);
                const char* bytes = flood ? floodPiece.constData() : payload.constData() + sent;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, to, toProperty, wanted, 8,
                                    uint32_t(std::max<qint64>(0, size)), bytes);
                xcb_flush(c);
                sent += std::max<qint64>(0, size);
                if (size <= 0) to = XCB_NONE;
            }
        }
        std::free(e);
    }
    return 0;
}

// ------------------------------------------------------------ the paster

// Paste during a game: the messages, whether the game survived, the time
// the paste held the program and the peak memory.
int runPaste() {
    MessageRecorder messages;
    Tfpicture w;
    w.ShowForm();
    StartGameOnCircles(w, 777u);
    const QImage before = w.PuzzleImage->Picture();
    const int playState = w.Board.PlayState;
    // The longest the program went without running its timers, a window
    // that stops answering.
    QElapsedTimer held, sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    tick.start(10);
    // Under BRIMZEL_PASTE_ROOM_MB, the paste has no more address space
    // than the paster has mapped and that much; under AddressSanitizer,
    // which maps terabytes before main and so takes no such limit, the
    // parent caps each allocation instead (ASAN_OPTIONS), for the child's
    // whole life. With the limit lifted, the paste is made once more.
    const QByteArray room = qgetenv("BRIMZEL_PASTE_ROOM_MB");
    rlimit saved{};
    getrlimit(RLIMIT_AS, &saved);
    if (!room.isEmpty() && !kSanitized) {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        rlimit tight = saved;
        tight.rlim_cur =
            rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(room.toInt()) << 20);
        if (pages <= 0 || setrlimit(RLIMIT_AS, &tight) != 0) return 5;
    }
    held.start();
    sinceTick.start();
    w.Paste1->trigger();
    longestGap = qMax(longestGap, sinceTick.elapsed());
    const qint64 ms = held.elapsed();
    const bool kept = w.PuzzleImage->Picture() == before && w.Board.PlayState == playState;
    QSize size = w.PuzzleImage->Picture().size();
    QString result = QString("%1|%2|%3x%4")
                         .arg(messages.texts.join(';'), kept ? "kept" : "new")
                         .arg(size.width())
                         .arg(size.height());
    if (!room.isEmpty() && !kSanitized && qEnvironmentVariableIsSet("BRIMZEL_PASTE_AGAIN")) {
        setrlimit(RLIMIT_AS, &saved);
        messages.texts.clear();
        w.Paste1->trigger();
        size = w.PuzzleImage->Picture().size();
        result += QString(" then %1|%2x%3")
                      .arg(messages.texts.join(';'))
                      .arg(size.width())
                      .arg(size.height());
    }
    std::printf("%s\t%lld\t%lld\t%ld\n", qPrintable(result), static_cast<long long>(ms),
                static_cast<long long>(longestGap), PeakRssMb());
    std::fflush(stdout);
    return 0;
}

struct Pasted {
    QString result;
    qint64 ms = 0;
    qint64 gapMs = 0; // the longest the paster's timers waited
    long peakMb = 0;
    QString failure;
};

Pasted pasteFrom(const QStringList& ownerArgs, const QStringList& pasterEnv = {}) {
    Pasted pasted;
    QProcess owner;
    owner.start(QCoreApplication::applicationFilePath(), QStringList{"--owner"} + ownerArgs);
    const auto stopOwner = qScopeGuard([&] {
        owner.kill();
        owner.waitForFinished();
    });
    if (!WaitForLine(owner, "ready", 60000)) {
        pasted.failure = "the owner never took the clipboard";
        return pasted;
    }
    QProcess paster;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : pasterEnv)
        environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    paster.setProcessEnvironment(environment);
    paster.start(QCoreApplication::applicationFilePath(), {"--paste"});
    if (!paster.waitForFinished(120000)) {
        paster.kill();
        paster.waitForFinished();
        pasted.failure = "the paste still ran after 120 s";
        return pasted;
    }
    if (paster.exitStatus() != QProcess::NormalExit || paster.exitCode() != 0) {
        pasted.failure = "the paste crashed: " +
                         QString::fromLocal8Bit(paster.readAllStandardError().right(2000));
        return pasted;
    }
    const QStringList fields =
        QString::fromUtf8(paster.readAllStandardOutput()).trimmed().split('\t');
    if (fields.size() != 4) {
        pasted.failure = "no report";
        return pasted;
    }
    pasted.result = fields[0];
    pasted.ms = fields[1].toLongLong();
    pasted.gapMs = fields[2].toLongLong();
    pasted.peakMb = fields[3].toLong();
    return pasted;
}

} // namespace

class TestClipboardFlood : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hostileOwners_data();
    void hostileOwners();
    void pasteUnderAnAddressSpaceLimit_data();
    void pasteUnderAnAddressSpaceLimit();

private:
    QTemporaryDir dir_;
    QString png_; // 300 x 200, a few hundred KB: more than one piece
    Pasted sane_;
};

void TestClipboardFlood::initTestCase() {
    QVERIFY(dir_.isValid());
    QImage noise(300, 200, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            noise.setPixel(x, y,
                           qRgb(int(seed >> 8) & 255, int(seed >> 16) & 255, int(seed >> 24)));
        }
    png_ = WriteFile(dir_, "noise.png", ImageBytes(noise, "PNG"));
    QVERIFY(QFileInfo(png_).size() > 128 << 10);
    sane_ = pasteFrom({"image/png", png_, "0", "whole"});
    QVERIFY2(sane_.failure.isEmpty(), qPrintable(sane_.failure));
    QCOMPARE(sane_.result, "|new|300x200");
}

void TestClipboardFlood::hostileOwners_data() {
    QTest::addColumn<QStringList>("owner"); // format, payload, made-up formats, how
    QTest::addColumn<QString>("result");    // messages | game | picture
    QVERIFY(dir_.isValid());
    const QString png = dir_.filePath("noise.png");
    QTest::newRow("60,000 formats besides a PNG")
        << QStringList{"image/png", png, "60000", "whole"} << "|new|300x200";
    QTest::newRow("PNG in pieces") << QStringList{"image/png", png, "0", "incr"} << "|new|300x200";
    QTest::newRow("endless transfer, as fast as the server takes it")
        << QStringList{"image/png", png, "0", "flood"} << "Paste Error|kept|200x200";
    QTest::newRow("owner ends in the middle of a transfer")
        << QStringList{"image/png", png, "0", "die"} << "Paste Error|kept|200x200";
    const QString scans = WriteFile(dir_, "scans.jpg", ScanBombJpeg(256, 192, 10));
    QTest::newRow("progressive JPEG of 704 scans")
        << QStringList{"image/jpeg", scans, "0", "incr"} << "Paste Error|kept|200x200";
}

// Bounds: the program's timers never wait a second (the formats once froze
// it for 8 s, a flood for as long as it went on), a paste ends well within
// a minute, and it takes no more memory than a sane paste plus the 256 MB a
// transfer may fill and room for decoding.
void TestClipboardFlood::hostileOwners() {
    QFETCH(QStringList, owner);
    QFETCH(QString, result);
    const Pasted pasted = pasteFrom(owner);
    QVERIFY2(pasted.failure.isEmpty(), qPrintable(pasted.failure));
    QCOMPARE(pasted.result, result);
    const qint64 gapBound = qMax<qint64>(1000, 5 * sane_.gapMs) * (kSanitized ? 4 : 1);
    QVERIFY2(
        pasted.gapMs < gapBound,
        qPrintable(QString("no answer for %1 ms, bound %2 ms").arg(pasted.gapMs).arg(gapBound)));
    QVERIFY2(pasted.ms < 30000, qPrintable(QString("held %1 ms").arg(pasted.ms)));
    const long mbBound = sane_.peakMb + 256 + (kSanitized ? 400 : 100);
    QVERIFY2(pasted.peakMb < mbBound,
             qPrintable(QString("%1 MB, bound %2 MB").arg(pasted.peakMb).arg(mbBound)));
}

// An incremental transfer under a limit of the address space: one that
// fits takes only what it announces, and one that does not is a Paste
// Error that keeps the game, after which, the limit lifted, the same paste
// works. The sanitizer build caps each allocation for the paster's life
// instead (see runPaste), so the paste after the lift is not tried there.
void TestClipboardFlood::pasteUnderAnAddressSpaceLimit_data() {
    QTest::addColumn<QStringList>("owner");
    QTest::addColumn<int>("roomMb");
    QTest::addColumn<QString>("result");
    QVERIFY(dir_.isValid());
    QTest::newRow("a PNG of 300 KB in pieces, 64 MB to spare")
        << QStringList{"image/png", dir_.filePath("noise.png"), "0", "incr"} << 64
        << (kSanitized ? "|new|300x200" : "|new|300x200 then |300x200");
    QImage noise(1000, 700, QImage::Format_RGB32);
    quint32 seed = 99;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            noise.setPixel(x, y,
                           qRgb(int(seed >> 8) & 255, int(seed >> 16) & 255, int(seed >> 24)));
        }
    const QString big = WriteFile(dir_, "big.png", ImageBytes(noise, "PNG"));
    QVERIFY(QFileInfo(big).size() > 2 << 20);
    QTest::newRow("a PNG of 2 MB in pieces, 1 MB to spare")
        << QStringList{"image/png", big, "0", "incr"} << 1
        << (kSanitized ? "Paste Error|kept|200x200" : "Paste Error|kept|200x200 then |1000x700");
}

void TestClipboardFlood::pasteUnderAnAddressSpaceLimit() {
    QFETCH(QStringList, owner);
    QFETCH(int, roomMb);
    QFETCH(QString, result);
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    const Pasted pasted = pasteFrom(
        owner, {"BRIMZEL_PASTE_ROOM_MB=" + QString::number(roomMb), "BRIMZEL_PASTE_AGAIN=1",
                "ASAN_OPTIONS=" + asan + ":allocator_may_return_null=1:max_allocation_size_mb=" +
                    QString::number(roomMb)});
    QVERIFY2(pasted.failure.isEmpty(), qPrintable(pasted.failure));
    QCOMPARE(pasted.result, result);
}

int main(int argc, char** argv) {
    if (argc == 6 && qstrcmp(argv[1], "--owner") == 0)
        return runOwner(argv[2], QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]), argv[5]);
    if (argc == 2 && qstrcmp(argv[1], "--paste") == 0) {
        QApplication app(argc, argv);
        return runPaste();
    }
    PrivateXServer server;
    if (const int rc = server.Start()) return rc;
    QCoreApplication app(argc, argv);
    TestClipboardFlood test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipboardflood_x11.moc"
