// What a press on Quirlo costs on an 8K screenshot (7680x4320, 10x10 chips),
// from the press to the repaint being done on the X server: the real window
// under a private Xvfb of that size, the press handler called as a mouse
// press calls it, then the window's pending repaint flushed and a round trip
// to the server, so that the server has drawn what it was sent.
//
// Set against repainting one chip and repainting the whole picture, which is
// what every press cost while the control repainted all of it.
//
// For a move it also reads the CPU time the program and the X server spent
// from the press to the repaint done (each summed over all their threads),
// the bytes the program wrote (its socket to the server is the only thing it
// writes to meanwhile: a few hundred bytes when the pixels go through shared
// memory, megabytes when they travel in the requests) and the region the
// picture control painted, which must be the two chips and nothing more.
//
//   bench_picture_repaint [runs]     (default 15)
#include "privatex.h"

#include "picture/upicture.h"
#include "platform/core/random.h"
#include "platform/system/screen.h"
#include "platform/widgets/imagecontrol.h"
#include "platform/widgets/messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 7680, kHeight = 4320;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Everything the press left to do, done: the window's repaint painted and
// flushed, and the X server through with it.
void RepaintDone(QWidget& window) {
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
    if (xcb_connection_t* c = Connection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Something like a screenshot: flat areas with detail, every chip different.
QImage Screenshot() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] = qRgb((x / 37) * 7 & 255, (y / 23) * 11 & 255, ((x ^ y) >> 4) & 255);
    }
    return image;
}

long long ProcessCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

// CPU time of every thread of another process, in nanoseconds.
long long ThreadsCpuNs(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    long long sum = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string file = dir + "/" + e->d_name + "/schedstat";
        if (std::FILE* f = std::fopen(file.c_str(), "r")) {
            long long ns = 0;
            if (std::fscanf(f, "%lld", &ns) == 1) sum += ns;
            std::fclose(f);
        }
    }
    closedir(d);
    return sum;
}

// Bytes this process has written with write() and send() so far.
long long BytesWritten() {
    long long n = -1;
    if (std::FILE* f = std::fopen("/proc/self/io", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "wchar: %lld", &n) == 1) break;
        std::fclose(f);
    }
    return n;
}

bool ServerOffersShm(xcb_connection_t* c) {
    if (!c) return false;
    const char name[] = "MIT-SHM";
    xcb_query_extension_reply_t* r = xcb_query_extension_reply(
        c, xcb_query_extension(c, uint16_t(std::strlen(name)), name), nullptr);
    const bool present = r && r->present;
    std::free(r);
    return present;
}

// The region a widget paints, gathered from its paint events.
class PaintedRegion : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

// A real click through the X server, as the mouse makes it: XTEST's
// FakeInput, sent as a raw request (its request layout is fixed by the
// extension's protocol, and libxcb's XTEST binding is not always installed).
class FakeMouse {
public:
    explicit FakeMouse(xcb_connection_t* c) : c_(c) {
        if (!c) return;
        const char name[] = "XTEST";
        xcb_query_extension_reply_t* r = xcb_query_extension_reply(
            c, xcb_query_extension(c, uint16_t(std::strlen(name)), name), nullptr);
        if (r && r->present) opcode_ = r->major_opcode;
        std::free(r);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    bool Works() const { return opcode_ != 0; }

    void Click(QPoint at) {
        send(XCB_MOTION_NOTIFY, 0, at);
        send(XCB_BUTTON_PRESS, 1, at);
        send(XCB_BUTTON_RELEASE, 1, at);
        xcb_flush(c_);
    }

private:
    void send(uint8_t type, uint8_t detail, QPoint at) {
        uint8_t req[36] = {};
        req[1] = 2; // FakeInput
        req[4] = type;
        req[5] = detail;
        std::memcpy(req + 12, &root_, 4);
        const int16_t x = int16_t(at.x()), y = int16_t(at.y());
        std::memcpy(req + 24, &x, 2);
        std::memcpy(req + 26, &y, 2);
        iovec part[1] = {{req, sizeof req}};
        xcb_protocol_request_t info = {1, nullptr, opcode_, 1};
        xcb_send_request(c_, 0, part, &info);
    }

    xcb_connection_t* c_;
    uint8_t opcode_ = 0;
    xcb_window_t root_ = 0;
};

// What one action cost, from its start to the repaint done on the server.
struct Cost {
    double wallMs, cpuMs, serverMs;
    long long bytes;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Time(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

Cost Measure(pid_t server, const std::function<void()>& f) {
    const long long cpu = ProcessCpuNs(), x = ThreadsCpuNs(server), bytes = BytesWritten();
    const double wall = Time(f);
    return {wall, (ProcessCpuNs() - cpu) / 1e6, (ThreadsCpuNs(server) - x) / 1e6,
            BytesWritten() - bytes};
}

template <typename F> double MedianOf(const std::vector<Cost>& costs, F field) {
    std::vector<double> v;
    for (const Cost& c : costs)
        v.push_back(double(field(c)));
    return Median(v);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const PrivateX server("7680x4320x24");
    if (server.Display().empty()) {
        std::fprintf(stderr, "cannot start Xvfb (Debian package xvfb)\n");
        return 1;
    }
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    // "Game over" and the like would wait for an answer.
    platform::SetMessageHandler([](const platform::MessageRequest&) { return true; });
    platform::SetClockSource([] { return 4242u; });
    platform::SetScreenSizeOverride(QSize(kWidth, kHeight));

    Tfpicture window;
    window.ShowForm();
    window.LoadStartPicture(StartPicture::Glyph);
    window.PuzzleImage->SetPicture(Screenshot());
    window.Board.GridCols = 10;
    window.Board.GridRows = 10;
    window.SetupBoard();
    RepaintDone(window);
    if (window.PuzzleImage->Picture().size() != QSize(kWidth, kHeight)) {
        std::fprintf(stderr, "the picture was not kept at 8K\n");
        return 1;
    }
    const QRect chip(0, 0, window.Board.ChipWidth, window.Board.ChipHeight);
    auto press = [&](int location) {
        const platform::TRect& r = window.Board.ChipRects[location];
        window.messMouseDown(Qt::LeftButton, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };

    const pid_t serverPid = server.Pid();
    std::vector<double> one, two, whole, mess, messAlone, move, moveAlone;
    std::vector<Cost> oneCost, moveCost;
    for (int i = 0; i < runs; ++i) {
        oneCost.push_back(Measure(serverPid, [&] {
            window.PuzzleImage->Changed(chip);
            RepaintDone(window);
        }));
        one.push_back(oneCost.back().wallMs);
        two.push_back(Time([&] {
            window.PuzzleImage->Changed(chip);
            window.PuzzleImage->Changed(chip.translated(9 * chip.width(), 9 * chip.height()));
            RepaintDone(window);
        }));
        whole.push_back(Time([&] {
            window.PuzzleImage->Changed();
            RepaintDone(window);
        }));
        mess.push_back(Time([&] {
            press(1);
            RepaintDone(window);
        }));
        window.NewGameClick();
        RepaintDone(window);
        messAlone.push_back(Time([&] { press(1); }));
        RepaintDone(window);
        window.NewGameClick();
        RepaintDone(window);
    }
    // A game under way: the gap out, then chips moved back and forth.
    press(1);
    press(1);
    RepaintDone(window);
    PaintedRegion painted;
    window.PuzzleImage->installEventFilter(&painted);
    int strayPaints = 0;
    for (int i = 0; i < runs; ++i) {
        const int G = window.Board.GapLocation();
        const int pressed = G == 100 ? 1 : 100;
        painted.region = QRegion();
        moveCost.push_back(Measure(serverPid, [&] {
            press(pressed);
            RepaintDone(window);
        }));
        move.push_back(moveCost.back().wallMs);
        QRegion chips;
        for (int location : {G, pressed}) {
            const platform::TRect& r = window.Board.ChipRects[location];
            chips += QRect(r.Left, r.Top, r.Width(), r.Height());
        }
        if (painted.region != chips) ++strayPaints;
        const int G2 = window.Board.GapLocation();
        moveAlone.push_back(Time([&] { press(G2 == 100 ? 1 : 100); }));
        RepaintDone(window);
        if (window.Board.PlayState < 2) {
            std::fprintf(stderr, "the game ended under the benchmark\n");
            return 1;
        }
    }

    // The same moves clicked with the mouse on the screen: the press travels
    // through the X server and Qt's event handling first. Chips 1 and 45
    // lie on the screen whatever the window's frame and menu.
    std::vector<Cost> clickCost;
    FakeMouse mouse(Connection());
    int strayClicks = 0;
    if (mouse.Works()) {
        auto centre = [&](int location) {
            const platform::TRect& r = window.Board.ChipRects[location];
            return window.PuzzleImage->mapToGlobal(
                QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        };
        // Bring the gap to 1 first, by the window's own press.
        if (window.Board.GapLocation() != 1) press(1);
        RepaintDone(window);
        for (int i = 0; i < runs; ++i) {
            const int G = window.Board.GapLocation();
            const int pressed = G == 45 ? 1 : 45;
            const QPoint at = centre(pressed);
            painted.region = QRegion();
            clickCost.push_back(Measure(serverPid, [&] {
                mouse.Click(at);
                // Until the chips have moved, then the repaint.
                QElapsedTimer wait;
                wait.start();
                while (window.Board.GapLocation() == G && wait.elapsed() < 2000)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                RepaintDone(window);
            }));
            QRegion chips;
            for (int location : {G, pressed}) {
                const platform::TRect& r = window.Board.ChipRects[location];
                chips += QRect(r.Left, r.Top, r.Width(), r.Height());
            }
            if (window.Board.GapLocation() == G) {
                std::fprintf(stderr, "a click on the screen did not reach the window\n");
                return 1;
            }
            if (painted.region != chips) ++strayClicks;
        }
    }
    window.PuzzleImage->removeEventFilter(&painted);
    const bool shm = ServerOffersShm(Connection());

    std::printf("Quirlo on a %dx%d picture, 10x10 chips of %dx%d, under a private Xvfb;\n"
                "median of %d, press to repaint done on the server:\n",
                kWidth, kHeight, window.Board.ChipWidth, window.Board.ChipHeight, runs);
    std::printf("  %-40s %8.2f ms\n", "repaint one chip", Median(one));
    std::printf("  %-40s %8.2f ms\n", "repaint two chips", Median(two));
    std::printf("  %-40s %8.2f ms\n", "repaint the whole picture", Median(whole));
    std::printf("  %-40s %8.2f ms\n", "move, chips moved (before the repaint)", Median(moveAlone));
    std::printf("  %-40s %8.2f ms\n", "move (two chips)", Median(move));
    std::printf("  %-40s %8.2f ms\n", "mess, chips moved (before the repaint)", Median(messAlone));
    std::printf("  %-40s %8.2f ms\n", "mess, repaint done", Median(mess));
    const double cpu = MedianOf(moveCost, [](const Cost& c) { return c.cpuMs; });
    const double xcpu = MedianOf(moveCost, [](const Cost& c) { return c.serverMs; });
    double sent = MedianOf(moveCost, [](const Cost& c) { return c.bytes; });
    const double oneCpu = MedianOf(oneCost, [](const Cost& c) { return c.cpuMs; });
    const double oneX = MedianOf(oneCost, [](const Cost& c) { return c.serverMs; });
    // Two chips' pixels are 2.6 MB; through shared memory only the requests
    // that name them are written.
    const double chipBytes = 4.0 * window.Board.ChipWidth * window.Board.ChipHeight;
    std::printf("  %-40s %8.2f ms\n", "move, the program's CPU", cpu);
    std::printf("  %-40s %8.2f ms\n", "move, the X server's CPU", xcpu);
    std::printf("  %-40s %8.2f ms / %.2f ms\n", "one chip, program's / server's CPU", oneCpu, oneX);
    std::printf("  %-40s %8.0f bytes\n", "move, written to the X server", sent);
    std::printf("  %-40s %8s\n", "server offers MIT-SHM", shm ? "yes" : "no");
    std::printf("  %-40s %8d of %d\n", "moves that painted more than two chips", strayPaints, runs);
    const double m = Median(move), o = Median(one);
    std::printf("| Quirlo, 8K picture, 10x10 chips: move, press -> repaint done | %.2f ms | "
                "one chip %.2f ms | %.2fx | < 4 ms | %s |\n",
                m, o, m / o, m < 4 ? "yes" : "no");
    std::printf("| Quirlo, 8K picture, 10x10 chips: move, the program's CPU | %.2f ms | one chip "
                "%.2f ms | %.2fx | < 3 ms | %s |\n",
                cpu, oneCpu, cpu / oneCpu, cpu < 3 ? "yes" : "no");
    std::printf("| Quirlo, 8K picture, 10x10 chips: move, the X server's CPU | %.2f ms | one chip "
                "%.2f ms | %.2fx | < 3 ms | %s |\n",
                xcpu, oneX, xcpu / oneX, xcpu < 3 ? "yes" : "no");
    if (!clickCost.empty()) {
        const double ccpu = MedianOf(clickCost, [](const Cost& c) { return c.cpuMs; });
        const double cx = MedianOf(clickCost, [](const Cost& c) { return c.serverMs; });
        const double cwall = MedianOf(clickCost, [](const Cost& c) { return c.wallMs; });
        const double csent = MedianOf(clickCost, [](const Cost& c) { return c.bytes; });
        std::printf("  %-40s %8.2f ms\n", "clicked move, press -> repaint done", cwall);
        std::printf("  %-40s %8.2f ms\n", "clicked move, the program's CPU", ccpu);
        std::printf("  %-40s %8.2f ms\n", "clicked move, the X server's CPU", cx);
        std::printf("  %-40s %8.0f bytes\n", "clicked move, written to the X server", csent);
        std::printf("  %-40s %8d of %d\n", "clicks that painted more than two chips", strayClicks,
                    runs);
        std::printf("| Quirlo, 8K picture, 10x10 chips: move clicked with the mouse, the program's "
                    "CPU | %.2f ms | one chip %.2f ms | %.2fx | < 3 ms | %s |\n",
                    ccpu, oneCpu, ccpu / oneCpu, ccpu < 3 ? "yes" : "no");
        std::printf("| Quirlo, 8K picture, 10x10 chips: move clicked with the mouse, the X "
                    "server's CPU | %.2f ms | one chip %.2f ms | %.2fx | < 3 ms | %s |\n",
                    cx, oneX, cx / oneX, cx < 3 ? "yes" : "no");
        strayPaints += strayClicks;
        sent = std::max(sent, csent);
    } else {
        std::printf("  the server has no XTEST: moves were not clicked on the screen\n");
    }
    const bool throughShm = sent < chipBytes / 16;
    std::printf("| Quirlo, 8K picture: move, pixels through shared memory, only the two chips | "
                "%.0f bytes written, %d of %d moves painted more | MIT-SHM %s | | yes, none | "
                "%s |\n",
                sent, strayPaints, int(moveCost.size() + clickCost.size()),
                shm ? "offered" : "not offered",
                (throughShm || !shm) && strayPaints == 0 ? "yes" : "no");
    const double ma = Median(messAlone), md = Median(mess);
    std::printf("| Quirlo, 8K picture: first press (mess), chips moved | %.1f ms | whole repaint "
                "%.1f ms | | < 16 ms | %s |\n",
                ma, Median(whole), ma < 16 ? "yes" : "no");
    std::printf("| Quirlo, 8K picture: first press (mess), press -> repaint done | %.1f ms | | | "
                "< 16 ms | %s |\n",
                md, md < 16 ? "yes" : "no");
    return 0;
}
