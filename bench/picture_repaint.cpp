// What a press on Quirlo costs on an 8K screenshot (7680x4320, 10x10 chips),
// from the press to the repaint being done on the X server: the real window
// under a private Xvfb of that size, the press handler called as a mouse
// press calls it, then the window's pending repaint flushed and a round trip
// to the server, so that the server has drawn what it was sent.
//
// Set against repainting one chip and repainting the whole picture, which is
// what every press cost while the control repainted all of it.
//
//   bench_picture_repaint [runs]     (default 15)
#include "privatex.h"

#include "picture/upicture.h"
#include "platform/imagecontrol.h"
#include "platform/messages.h"
#include "platform/random.h"
#include "platform/screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

    std::vector<double> one, two, whole, mess, messAlone, move, moveAlone;
    for (int i = 0; i < runs; ++i) {
        one.push_back(Time([&] {
            window.PuzzleImage->Changed(chip);
            RepaintDone(window);
        }));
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
    for (int i = 0; i < runs; ++i) {
        const int G = window.Board.GapLocation();
        move.push_back(Time([&] {
            press(G == 100 ? 1 : 100);
            RepaintDone(window);
        }));
        const int G2 = window.Board.GapLocation();
        moveAlone.push_back(Time([&] { press(G2 == 100 ? 1 : 100); }));
        RepaintDone(window);
        if (window.Board.PlayState < 2) {
            std::fprintf(stderr, "the game ended under the benchmark\n");
            return 1;
        }
    }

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
    const double m = Median(move), o = Median(one);
    std::printf("| Quirlo, 8K picture, 10x10 chips: move, press -> repaint done | %.2f ms | "
                "one chip %.2f ms | %.2fx | < 4 ms | %s |\n",
                m, o, m / o, m < 4 ? "yes" : "no");
    const double ma = Median(messAlone), md = Median(mess);
    std::printf("| Quirlo, 8K picture: first press (mess), chips moved | %.1f ms | whole repaint "
                "%.1f ms | | < 16 ms | %s |\n",
                ma, Median(whole), ma < 16 ? "yes" : "no");
    std::printf("| Quirlo, 8K picture: first press (mess), press -> repaint done | %.1f ms | | | "
                "< 16 ms | %s |\n",
                md, md < 16 ? "yes" : "no");
    return 0;
}
