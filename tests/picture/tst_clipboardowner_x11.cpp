// Paste from another program that holds the X clipboard and stops
// answering, as a stuck program does. Every question to such an owner costs
// Qt's clipboard timeout (5 s), so the paste must ask as little as possible.
// The test runs its own Xvfb (xserver.h: without one installed it is
// skipped); the owner and the pasting window are this binary again, in
// child processes on that display.
#include "imagesupport.h"
#include "picture/upicture.h"
#include "picturesupport.h"
#include "platform/widgets/imagecontrol.h"
#include "processlines.h"
#include "testsupport.h"
#include "xserver.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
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
    void pasteFromAnotherProgram_data();
    void pasteFromAnotherProgram();
};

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
    // Both children inherit the private server's DISPLAY.
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
                 {"--owner", owner == "stall" ? "stall" : "answer"});
    const auto stopHolder = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished();
    });
    QVERIFY2(WaitForLine(holder, "ready", 30000), "the owner never took the clipboard");
    if (owner == "stopped") ::kill(pid_t(holder.processId()), SIGSTOP);

    QProcess paster;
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
    PrivateXServer server;
    if (const int rc = server.Start()) return rc;
    QCoreApplication app(argc, argv);
    TestClipboardOwner test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipboardowner_x11.moc"
