// Paste from another program that holds the X clipboard and stops
// answering, as a stuck program does. Every question to such an owner costs
// Qt's clipboard timeout (5 s), so the paste must ask as little as possible.
// The test runs its own Xvfb; the owner and the pasting window are this
// binary again, in child processes on that display.
#include "imagesupport.h"
#include "picture/upicture.h"
#include "picturesupport.h"
#include "platform/widgets/imagecontrol.h"
#include "processlines.h"
#include "testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

// ------------------------------------------------------------ the owner

// Offers a PNG. On "stall" it stops itself when asked for the picture's
// data, after answering the list of formats.
class Owner : public QMimeData {
public:
    explicit Owner(bool stall) : stall_(stall) {}
    QStringList formats() const override { return {"image/png"}; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        std::printf("asked %s\n", qPrintable(format));
        std::fflush(stdout);
        if (stall_) std::raise(SIGSTOP);
        QImage image(150, 100, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        return ImageBytes(image, "PNG");
    }

private:
    bool stall_;
};

int runOwner(bool stall) {
    QGuiApplication::clipboard()->setMimeData(new Owner(stall));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QGuiApplication::clipboard()->ownsClipboard()) return;
        poll.stop();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    poll.start(10);
    return QCoreApplication::exec();
}

// ------------------------------------------------------------ the paster

// Paste during a game: the messages, whether the game survived, and how
// long the paste held the program.
int runPaste() {
    MessageRecorder messages;
    Tfpicture w;
    w.ShowForm();
    StartGameOnCircles(w, 777u);
    const QImage before = w.PuzzleImage->Picture();
    const int playState = w.Board.PlayState;
    QElapsedTimer held;
    held.start();
    w.Paste1->trigger();
    const qint64 ms = held.elapsed();
    const bool kept = w.PuzzleImage->Picture() == before && w.Board.PlayState == playState;
    std::printf("%s|%s\t%lld\n", qPrintable(messages.texts.join(';')), kept ? "kept" : "new",
                static_cast<long long>(ms));
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestClipboardOwner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pasteFromAnotherProgram_data();
    void pasteFromAnotherProgram();

private:
    QProcess xvfb_;
    QProcessEnvironment display_;
};

void TestClipboardOwner::initTestCase() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    // Without Xvfb this test cannot run at all: say so as a failure, never
    // as a pass (make deps installs it).
    if (xvfb.isEmpty()) QFAIL("Xvfb is not installed (make deps installs it)");
    // Xvfb picks a free display and writes its number once it accepts clients.
    xvfb_.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
    QVERIFY(xvfb_.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (!xvfb_.canReadLine() && clock.elapsed() < 30000)
        xvfb_.waitForReadyRead(100);
    bool ok = false;
    const int number = xvfb_.readLine().trimmed().toInt(&ok);
    QVERIFY2(ok, "Xvfb gave no display number");
    display_ = QProcessEnvironment::systemEnvironment();
    display_.insert("DISPLAY", QString(":%1").arg(number));
    display_.insert("QT_QPA_PLATFORM", "xcb");
}

void TestClipboardOwner::cleanupTestCase() {
    if (xvfb_.state() == QProcess::NotRunning) return;
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(10000)) xvfb_.kill();
    xvfb_.waitForFinished();
}

void TestClipboardOwner::pasteFromAnotherProgram_data() {
    QTest::addColumn<QString>("owner"); // how the owner behaves
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("asked"); // what the owner was asked for
    QTest::newRow("answers") << "answer"
                             << "|new" << QStringList{"asked image/png"};
    QTest::newRow("stops when asked for the picture")
        << "stall"
        << "Paste Error|kept" << QStringList{"asked image/png"};
    // Its list of formats never comes: the paste finds no picture.
    QTest::newRow("stopped before the paste") << "stopped"
                                              << "|kept" << QStringList();
}

// The paste may hold the program for about two of Qt's timeouts, never for
// the minute it took when every image format was asked for in turn.
void TestClipboardOwner::pasteFromAnotherProgram() {
    QFETCH(QString, owner);
    QFETCH(QString, result);
    QFETCH(QStringList, asked);
    QProcess holder;
    holder.setProcessEnvironment(display_);
    holder.start(QCoreApplication::applicationFilePath(),
                 {"--owner", owner == "stall" ? "stall" : "answer"});
    const auto stopHolder = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished();
    });
    QVERIFY2(WaitForLine(holder, "ready", 30000), "the owner never took the clipboard");
    if (owner == "stopped") ::kill(pid_t(holder.processId()), SIGSTOP);

    QProcess paster;
    paster.setProcessEnvironment(display_);
    paster.start(QCoreApplication::applicationFilePath(), {"--paste"});
    QVERIFY(paster.waitForFinished(120000));
    QVERIFY2(paster.exitStatus() == QProcess::NormalExit && paster.exitCode() == 0,
             paster.readAllStandardError().right(3000).constData());
    const QStringList fields = QString::fromUtf8(paster.readAllStandardOutput()).split('\t');
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[0], result);
    const qint64 heldMs = fields[1].trimmed().toLongLong();
    QVERIFY2(heldMs < 25000, qPrintable(QString("held for %1 ms").arg(heldMs)));

    QStringList requests;
    holder.waitForReadyRead(200);
    for (const QByteArray& line : holder.readAllStandardOutput().split('\n'))
        if (line.startsWith("asked ")) requests << QString::fromUtf8(line);
    QCOMPARE(requests, asked);
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--owner") == 0) {
        QGuiApplication app(argc, argv);
        return runOwner(qstrcmp(argv[2], "stall") == 0);
    }
    if (argc == 2 && qstrcmp(argv[1], "--paste") == 0) {
        QApplication app(argc, argv);
        return runPaste();
    }
    QApplication app(argc, argv);
    TestClipboardOwner test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipboardowner.moc"
