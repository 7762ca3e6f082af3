// The program on Wayland, under weston: each game and Quirlo's open dialog
// and paste, in a child process per compositor, so that a crash is a failed
// row and not a lost test. The headless compositor offers no keyboard and
// no pointer, which the program must survive; the X11 backend (inside a
// private Xvfb) has both.
#include "cube/umagiccube.h"
#include "picture/upicture.h"
#include "shell/forms.h"
#include "shell/startup.h"
#include "shell/ustart.h"
#include "testsupport.h"
#include "weston.h"
#include "word/uword.h"
#include "xserver.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "platform/widgets/speedbutton.h"

#include <cstdio>

namespace {

const char* const ChildVariable = "BRIMZEL_WAYLAND_CHILD";

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool exposed(QWidget* w) {
    return QTest::qWaitForWindowExposed(w, 20000);
}

// Waits for the open dialog, lets its name field paint and its cursor
// blink, then types the path there and presses Enter.
void answerOpenDialog(const QString& path) {
    auto* timer = new QTimer;
    QElapsedTimer* seen = new QElapsedTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, seen, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()) return;
        if (!seen->isValid()) {
            say("open dialog shown");
            seen->start();
        }
        if (seen->elapsed() < 1500) return;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return;
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        timer->stop();
        timer->deleteLater();
        delete seen;
    });
    timer->start(50);
}

// As main starts the program: its own start-up, then the windows.
int runGames(int argc, char** argv) {
    int code = 0;
    std::unique_ptr<QApplication> app(startup::CreateApplication(argc, argv, &code));
    if (!app) return code ? code : 9;
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        say("platform " + QGuiApplication::platformName());
        return 3;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    MessageRecorder messages;
    CreateForms();
    fstart->ShowForm();
    if (!exposed(fstart)) return 4;
    say("shown fstart");
    const QList<QPair<platform::TSpeedButton*, QWidget*>> games{{fstart->btnquirlo, fpicture},
                                                                {fstart->btncircles, fpicture},
                                                                {fstart->btnword, fword},
                                                                {fstart->btnmagic, fmagiccube}};
    for (const auto& [button, window] : games) {
        button->click();
        if (!exposed(window)) return 5;
        say("shown " + button->objectName() + " " + window->objectName());
    }

    QTemporaryDir folder;
    const QString path = folder.filePath("four.bmp");
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(path, "BMP")) return 6;
    answerOpenDialog(path);
    fpicture->Open1->trigger();
    say(QStringLiteral("opened %1x%2").arg(fpicture->ClientWidth()).arg(fpicture->ClientHeight()));

    QImage pasted(200, 100, QImage::Format_RGB32);
    pasted.fill(Qt::darkRed);
    QGuiApplication::clipboard()->setImage(pasted);
    QTest::qWait(200);
    fpicture->Paste1->trigger();
    say(QStringLiteral("pasted %1x%2 %3")
            .arg(fpicture->ClientWidth())
            .arg(fpicture->ClientHeight())
            .arg(messages.texts.join('|')));
    DestroyForms();
    return 0;
}

// The program's own start-up, as main does it, on an environment with no
// X display: Qt has to fall back to Wayland.
int startOnly(int argc, char** argv) {
    int code = 0;
    std::unique_ptr<QApplication> app(startup::CreateApplication(argc, argv, &code));
    if (!app) return code ? code : 9;
    say("platform " + QGuiApplication::platformName());
    return 0;
}

struct ChildRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out, err;
    QString Report() const { return out + "\n--- stderr:\n" + err.right(3000); }
};

ChildRun runChild(const QProcessEnvironment& env) {
    ChildRun run;
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted()) return run;
    run.finished = child.waitForFinished(120000);
    if (!run.finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.status = child.exitStatus();
    run.code = child.exitCode();
    run.out = QString::fromLocal8Bit(child.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(child.readAllStandardError());
    return run;
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT
private slots:
    void gamesAndOpenDialog_data();
    void gamesAndOpenDialog();
    void fallbackToWaylandIsQuiet_data();
    void fallbackToWaylandIsQuiet();
};

void TestWayland::gamesAndOpenDialog_data() {
    QTest::addColumn<bool>("x11");
    QTest::newRow("headless, no keyboard or pointer") << false;
    QTest::newRow("X11 backend, keyboard and pointer") << true;
}

void TestWayland::gamesAndOpenDialog() {
    QFETCH(bool, x11);
    PrivateXServer xserver;
    if (x11) {
        const int rc = xserver.Start();
        if (rc == kSkipX11) QSKIP("Xvfb is not installed (Debian package xvfb)");
        QCOMPARE(rc, 0);
    }
    PrivateWeston weston;
    QString error;
    QVERIFY2(weston.Start(x11 ? PrivateWeston::Backend::X11 : PrivateWeston::Backend::Headless,
                          xserver.Display(), &error),
             qPrintable(error));

    QProcessEnvironment env = weston.ClientEnvironment();
    env.insert(ChildVariable, "games");
    // Under the leak checker: Qt's Wayland plugin keeps the clipboard's data
    // (the picture this run pastes) under the compositor's proxy objects,
    // which it never frees; the same paths of ours run leak-checked on X and
    // offscreen, so this child alone goes without the leak check.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    const ChildRun run = runChild(env);
    QVERIFY2(run.finished, qPrintable(run.Report()));
    QVERIFY2(run.status == QProcess::NormalExit, qPrintable("crashed:\n" + run.Report()));
    QVERIFY2(run.code == 0, qPrintable(run.Report()));
    const QString& out = run.out;
    const QString report = run.Report();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.mid(0, 7),
             (QStringList{"shown fstart", "shown btnquirlo fpicture", "shown btncircles fpicture",
                          "shown btnword fword", "shown btnmagic fmagiccube", "open dialog shown",
                          "opened 160x120"}));
    QVERIFY2(lines.value(7).startsWith("pasted "), qPrintable(report));
    QVERIFY(weston.Running());
}

// Without an X display Qt tries X first, fails, and says so in two lines
// before it starts on Wayland: the player sees none of it unless asked.
void TestWayland::fallbackToWaylandIsQuiet_data() {
    QTest::addColumn<bool>("debugPlugins");
    QTest::newRow("quiet") << false;
    QTest::newRow("QT_DEBUG_PLUGINS") << true;
}

void TestWayland::fallbackToWaylandIsQuiet() {
    QFETCH(bool, debugPlugins);
    PrivateWeston weston;
    QString error;
    QVERIFY2(weston.Start(PrivateWeston::Backend::Headless, {}, &error), qPrintable(error));
    QProcessEnvironment env = weston.ClientEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("XDG_SESSION_TYPE");
    env.remove("QT_DEBUG_PLUGINS");
    env.remove("QT_LOGGING_RULES");
    if (debugPlugins) env.insert("QT_DEBUG_PLUGINS", "1");
    env.insert(ChildVariable, "start");
    const ChildRun run = runChild(env);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit && run.code == 0,
             qPrintable(run.Report()));
    QCOMPARE(run.out, QString("platform wayland\n"));
    if (debugPlugins) {
        QVERIFY2(run.err.contains("qt.qpa.xcb: could not connect to display"), qPrintable(run.err));
        QVERIFY2(run.err.contains("Could not load the Qt platform plugin \"xcb\""),
                 qPrintable(run.err));
    } else {
        QCOMPARE(run.err, QString());
    }
}

int main(int argc, char** argv) {
    const QByteArray child = qgetenv(ChildVariable);
    if (child == "games") return runGames(argc, argv);
    if (child == "start") return startOnly(argc, argv);
    if (const int rc = MissingForWayland()) return rc;
    QCoreApplication app(argc, argv);
    TestWayland test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
