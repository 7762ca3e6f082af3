// Paste and Open when the program has few or no file descriptors left:
// each either does its work or fails with its message, the game kept, and
// works again once descriptors are free. Qt starts threads of its own for
// both (to convert a large picture, to read a folder), and each new thread
// needs a descriptor for its event loop's wake-up, without which GLib ends
// the program. Each case plays in a child of its own, whose soft limit on
// open files is lowered and every free descriptor under it taken.
#include "imagesupport.h"
#include "machinelimits.h"
#include "picture/upicture.h"
#include "picturesupport.h"
#include "xserver.h"

#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QThreadPool>
#include <QTimer>

namespace {

QString Outcome(Tfpicture& w, const QImage& before, SaidMessages& said) {
    const QImage now = w.PuzzleImage->Picture();
    return said.Take() + " | " +
           (now == before ? QStringLiteral("game kept")
                          : QString("picture %1x%2").arg(now.width()).arg(now.height()));
}

// Rejects the open dialog as soon as it runs, and tells whether it came.
struct DialogCloser {
    bool came = false;
    QTimer timer;
    DialogCloser() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                came = true;
                dialog->reject();
            }
        });
        timer.start(50);
    }
};

int PlayCase(const QByteArray& name) {
    const QList<QByteArray> words = name.split(' ');
    const int spare = words.value(1).toInt();
    // Qt keeps an idle converting thread for 30 s; the player's paste comes
    // long after the last conversion, when none is left to take it.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    SaidMessages said;
    PictureWindow w;
    fpicture = &w;
    w.ShowForm();
    if (!QTest::qWaitForWindowExposed(&w)) return 4;
    StartGameOnCircles(w, 777u);
    const QImage before = w.PuzzleImage->Picture();
    if (words.value(0) == "paste") {
        auto* offered = new QMimeData;
        offered->setData("image/png", LargeGreyPng());
        QGuiApplication::clipboard()->setMimeData(offered);
        WaitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 5000);
        QTest::qSleep(50);
        {
            DescriptorLimit limit(spare);
            if (!limit.On()) return 1;
            w.Paste1->trigger();
            limit.Lift();
            Say("limited: " + Outcome(w, before, said));
        }
        StartGameOnCircles(w, 777u);
        const QImage again = w.PuzzleImage->Picture();
        w.Paste1->trigger();
        Say("lifted: " + Outcome(w, again, said));
    } else if (words.value(0) == "open") {
        {
            DialogCloser closer;
            DescriptorLimit limit(spare);
            if (!limit.On()) return 1;
            Say(QString("limited: dialog ") +
                (w.RealChooseOpenFile().isEmpty() ? "gave nothing" : "gave a file"));
            limit.Lift();
            Say(QString("limited: ") + (closer.came ? "dialog shown" : "no dialog") + " | " +
                Outcome(w, before, said));
        }
        DialogCloser closer;
        w.RealChooseOpenFile();
        Say(QString("lifted: ") + (closer.came ? "dialog shown" : "no dialog") + " | " +
            Outcome(w, before, said));
    } else {
        return 2;
    }
    fpicture = nullptr;
    return 0;
}

} // namespace

class TestFewFiles : public QObject {
    Q_OBJECT
private slots:
    void pasteAndOpenWithFewDescriptors_data();
    void pasteAndOpenWithFewDescriptors();
};

void TestFewFiles::pasteAndOpenWithFewDescriptors_data() {
    QTest::addColumn<QByteArray>("what"); // the action, then the descriptors left
    QTest::addColumn<QStringList>("said");
    QTest::newRow("paste, no descriptor left")
        << QByteArray("paste 0")
        << QStringList{"limited: Paste Error | game kept", "lifted: - | picture 600x500"};
    // Room enough: the paste is made.
    QTest::newRow("paste, forty left")
        << QByteArray("paste 40")
        << QStringList{"limited: - | picture 600x500", "lifted: - | picture 600x500"};
    const QString tooMany = "Too many files are open to choose a picture.";
    QTest::newRow("open, no descriptor left")
        << QByteArray("open 0")
        << QStringList{"limited: dialog gave nothing",
                       "limited: no dialog | " + tooMany + " | game kept",
                       "lifted: dialog shown | - | game kept"};
    QTest::newRow("open, eight left")
        << QByteArray("open 8")
        << QStringList{"limited: dialog gave nothing",
                       "limited: no dialog | " + tooMany + " | game kept",
                       "lifted: dialog shown | - | game kept"};
}

void TestFewFiles::pasteAndOpenWithFewDescriptors() {
    QFETCH(QByteArray, what);
    QFETCH(QStringList, said);
    const CaseRun run = RunCase(what, {}, 60000);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.lines, said);
}

// On a private X server, where a window that grows takes a descriptor for
// its shared-memory picture as well; the cases inherit it.
int main(int argc, char** argv) {
    const QByteArray playCase = qgetenv("BRIMZEL_LIMITS_CASE");
    if (!playCase.isEmpty()) {
        QApplication app(argc, argv);
        return PlayCase(playCase);
    }
    PrivateXServer server;
    if (const int rc = server.Start()) return rc;
    QApplication app(argc, argv);
    TestFewFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fewfiles_x11.moc"
