// A long run of random input across every window, for leaks and slow
// growth that no single test shows: clicks, drags and keys on whatever
// windows are up, pastes of pictures of every size, and picture files chosen
// in the open dialog and for the preview, all drawn from one seeded generator so that a run can be
// repeated. Every few seconds it prints the resident memory; after the first
// minute the figure should stay flat. Not part of the test suite: `make soak`
// (SOAK_SECONDS, SOAK_SEED).
//
//     brimzel_soak [seconds] [seed]
#include "bmpfixtures.h"
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "platform/messages.h"
#include "shell/forms.h"
#include "shell/ustart.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

long residentMb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return got == 2 ? resident * sysconf(_SC_PAGESIZE) / (1024 * 1024) : -1;
}

QImage randomPicture(std::mt19937& rng) {
    std::uniform_int_distribution<int> side(1, 1600);
    QImage img(side(rng), side(rng), QImage::Format_RGB32);
    img.fill(QColor::fromRgb(rng() & 0xffffff));
    return img;
}

// Picture files for the preview: good ones of several sizes, a damaged one,
// a run-length one of an extreme shape, and a folder.
QStringList makeFiles(const QTemporaryDir& dir, std::mt19937& rng) {
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        const QString path = dir.filePath(QString("p%1.%2").arg(i).arg(i % 2 ? "jpg" : "bmp"));
        if (randomPicture(rng).save(path, i % 2 ? "JPG" : "BMP")) files << path;
    }
    QFile damaged(dir.filePath("damaged.bmp"));
    if (damaged.open(QIODevice::WriteOnly)) damaged.write(BmpHeader(100, 100, 24, 0, 0, 30000));
    files << damaged.fileName();
    QFile tall(dir.filePath("tall.bmp"));
    if (tall.open(QIODevice::WriteOnly))
        tall.write(BmpHeader(64, 1048576, 8, 1, 256, 2) + QByteArray("\0\1", 2));
    files << tall.fileName();
    QDir(dir.path()).mkpath("folder.bmp");
    files << dir.filePath("folder.bmp");
    return files;
}

QWidget* randomWindow(std::mt19937& rng) {
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->width() > 0 && w->height() > 0) shown << w;
    if (shown.isEmpty()) return nullptr;
    return shown[int(rng() % unsigned(shown.size()))];
}

QPoint randomPoint(std::mt19937& rng, QWidget* w) {
    return QPoint(int(rng() % unsigned(w->width())), int(rng() % unsigned(w->height())));
}

// The widget under a point of a window, where a click lands.
QWidget* under(QWidget* window, QPoint& at) {
    QWidget* child = window->childAt(at);
    if (!child) return window;
    at = child->mapFrom(window, at);
    return child;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1u;
    std::mt19937 rng(seed);
    // Messages are answered at once instead of waiting for a person.
    platform::SetMessageHandler([&](const platform::MessageRequest&) { return rng() % 2 == 0; });

    QTemporaryDir dir;
    const QStringList files = makeFiles(dir, rng);
    CreateForms();
    fstart->ShowForm();
    // The open dialog runs its own loop: choose a file in it, or cancel it,
    // as soon as it is up; the same for a menu.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        // A menu that a press opened runs its own loop too: close it.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (rng() % 4 == 0) {
            dialog->reject();
            return;
        }
        dialog->selectFile(files[int(rng() % unsigned(files.size()))]);
        static_cast<QDialog*>(dialog)->accept();
    });
    chooser.start(20);

    const Qt::Key keys[] = {Qt::Key_Left,  Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                            Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab,   Qt::Key_Escape,
                            Qt::Key_A,     Qt::Key_S,      Qt::Key_Plus,  Qt::Key_Minus};
    QElapsedTimer clock;
    clock.start();
    qint64 nextReport = 0;
    long events = 0;
    std::printf("seed %u, %d s\nseconds\tevents\tRSS MB\n", seed, seconds);
    while (clock.elapsed() < qint64(seconds) * 1000) {
        if (clock.elapsed() >= nextReport) {
            std::printf("%lld\t%ld\t%ld\n", static_cast<long long>(clock.elapsed() / 1000),
                        events, residentMb());
            std::fflush(stdout);
            nextReport += 5000;
        }
        ++events;
        const unsigned what = rng() % 100;
        QWidget* window = randomWindow(rng);
        if (what < 40 && window) {
            QPoint at = randomPoint(rng, window);
            QWidget* target = under(window, at);
            QTest::mouseClick(target, rng() % 5 ? Qt::LeftButton : Qt::RightButton, {}, at);
        } else if (what < 60 && window) {
            QPoint at = randomPoint(rng, window);
            QWidget* target = under(window, at);
            QTest::mousePress(target, Qt::LeftButton, {}, at);
            for (int step = 0; step < 5; ++step) {
                at += QPoint(int(rng() % 41) - 20, int(rng() % 41) - 20);
                QTest::mouseMove(target, at);
            }
            QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        } else if (what < 85 && window) {
            QTest::keyClick(window, keys[rng() % std::size(keys)]);
        } else if (what < 92 && fpicture && fpicture->isVisible()) {
            QGuiApplication::clipboard()->setImage(randomPicture(rng));
            fpicture->Paste1->trigger();
        } else if (fpreview) {
            if (!fpreview->isVisible()) fpreview->ShowForm();
            fpreview->ShowPreview(files[int(rng() % unsigned(files.size()))]);
        }
        QApplication::processEvents();
        // A launcher that was closed ends the program: bring it back.
        if (!fstart->isVisible()) fstart->ShowForm();
    }
    std::printf("%lld\t%ld\t%ld\n", static_cast<long long>(clock.elapsed() / 1000), events,
                residentMb());
    DestroyForms();
    return 0;
}
