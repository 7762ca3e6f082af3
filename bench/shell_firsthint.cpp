// What a player feels of the hints: the first H in each game, pressed five
// seconds after the window was shown, from the key to the move on the
// board, with the tables prepared meanwhile at the lowest priority; and how
// long a move takes while they are being prepared. Run on every core the
// machine has, then on one core alone, where the preparation and the moves
// share it.
//
//   bench_shell_firsthint
#include "cube/umagiccube.h"
#include "picture/upicture.h"
#include "platform/widgets/imagecontrol.h"
#include "word/uword.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

void row(const std::string& measure, const std::string& value, const char* goal, bool met) {
    std::printf("| %s | %s | - | - | %s | %s |\n", measure.c_str(), value.c_str(), goal,
                met ? "yes" : "NO");
}

std::string ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    return text;
}

// The player looks: the event loop runs and the machine is otherwise idle,
// so that on one core the preparation gets what a player leaves it.
void waitFor(int ms) {
    QTest::qWait(ms);
}

// Seconds from pressing H until seen() changes, or -1 after 30 s.
double timeHint(QWidget* keys, const std::function<QString()>& seen) {
    const QString before = seen();
    QElapsedTimer t;
    t.start();
    QTest::keyClick(keys, Qt::Key_H);
    while (seen() == before) {
        if (t.elapsed() > 30000) return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Not a spin: on one core it would take the time from the search.
        usleep(200);
    }
    return double(t.nsecsElapsed()) / 1e9;
}

// The longest a key's move took, repaint included, over moves made while
// the window's tables are being prepared (just after it was shown).
double longestMove(QWidget* window, QWidget* keys, const std::vector<Qt::Key>& moves) {
    double longest = 0;
    for (Qt::Key key : moves) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(keys, key);
        window->repaint();
        QCoreApplication::processEvents();
        longest = std::max(longest, double(t.nsecsElapsed()) / 1e9);
    }
    return longest;
}

void measure(const char* where) {
    const std::string in = std::string(" (") + where + ")";
    {
        Tfword w;
        w.New1->trigger();
        w.ShowForm();
        QTest::qWaitForWindowExposed(&w);
        std::vector<Qt::Key> moves;
        for (int i = 0; i < 10; ++i)
            for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right})
                moves.push_back(k);
        const double move = longestMove(&w, &w, moves);
        row("WENDLO: longest move while the tables are prepared" + in, ms(move),
            "<= 17 ms (a frame)", move <= 0.017);
        waitFor(5000);
        const double h = timeHint(&w, [&] { return w.Score1->text(); });
        row("WENDLO: first H, 5 s after the window was shown" + in,
            h < 0 ? std::string("none") : std::to_string(h).substr(0, 5) + " s", "<= 0.3 s",
            h >= 0 && h <= 0.3);
    }
    {
        Tfmagiccube w;
        w.ShowForm();
        QTest::qWaitForWindowExposed(&w);
        QWidget* box = w.PaintBox1;
        std::vector<Qt::Key> moves;
        for (int i = 0; i < 10; ++i)
            for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right})
                moves.push_back(k);
        QTest::keyClick(box, Qt::Key_Down); // the keyboard's cursor onto a row
        const double move = longestMove(&w, box, moves);
        row("Cube: longest cursor move while the tables are prepared" + in, ms(move),
            "<= 17 ms (a frame)", move <= 0.017);
        waitFor(5000);
        const double h = timeHint(box, [&] { return w.Score1->text(); });
        row("Cube: first H, 5 s after the window was shown" + in,
            h < 0 ? std::string("none") : std::to_string(h).substr(0, 5) + " s", "<= 0.3 s",
            h >= 0 && h <= 0.3);
    }
    {
        Tfpicture w;
        fpicture = &w;
        w.ShowForm();
        QTest::qWaitForWindowExposed(&w);
        w.LoadStartPicture(StartPicture::Circles); // 4 by 4
        w.Level2->trigger();
        QTest::mouseClick(w.PuzzleImage, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); // mess
        QTest::mouseClick(w.PuzzleImage, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); // gap
        waitFor(5000);
        const double h = timeHint(w.PuzzleImage, [&] { return w.windowTitle(); });
        row("Quirlo 4x4 level 2: first H, 5 s after the game began" + in,
            h < 0 ? std::string("none") : std::to_string(h).substr(0, 5) + " s", "<= 0.3 s",
            h >= 0 && h <= 0.3);
        fpicture = nullptr;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform's remarks on raising and size hints.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    measure("every core");
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    // Threads made from now on inherit the mask; the windows make theirs anew.
    sched_setaffinity(0, sizeof one, &one);
    measure("one core");
    return 0;
}
