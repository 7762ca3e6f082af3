// The program's command line and start-up without a usable display, run as
// a person runs it: the real binary, in an environment with no display.
#include "shell/forms.h"
#include "shell/startup.h"
#include "shell/ustart.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>
#include <sys/resource.h>

namespace {

// An X display number nothing listens on.
const char* const DeadDisplay = ":4093";

// What one finished run left behind. An exitCode of -1 stays in place when the program had to be
// killed, and -2 marks a crash, so neither can equal the 0, 1 or 2 that the rows expect.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The environment is built from nothing instead of copied from the tester's. A DISPLAY or
// WAYLAND_DISPLAY of the desktop the tests run on therefore never reaches the program unless a row
// passes it.
Run runBrimzel(const QStringList& arguments, const QStringList& environment) {
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", QDir::tempPath());
    env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
    // Each entry is NAME=value, split at the first '=' only: "DISPLAY=:4093" sets DISPLAY to
    // ":4093", and a value may itself hold further '=' signs.
    for (const QString& pair : environment)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BRIMZEL_BINARY), arguments);
    Run r;
    // False after a minute without an end, and also when the binary could not be started. The
    // second wait lets the killed process be collected before p goes out of scope.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not end";
        return r;
    }
    // exitCode() means something only after a normal exit, hence a value of our own for a crash.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

// Two kinds of test share this class. Those that go through QProcess look at the real binary from
// outside; the others call the start-up code or look at the application that main below made in
// this very process.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void withoutDisplay_data();
    void withoutDisplay();
    void choosePlatform_data();
    void choosePlatform();
    void applicationIdentity();
    void startsWithoutImagePlugins();
    void raisesItsOpenFilesLimit();
};

// The rows fall into three groups by exit code: 0 for help and version, answered on stdout; 2 for
// a mistake on the command line; 1 for a display or platform that cannot be used. The last two
// speak on stderr, and in each row the other stream must stay empty.
void TestCommandLine::withoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a pattern for the whole of stdout
    QTest::addColumn<QString>("err"); // a pattern for the whole of stderr

    // The dot does not match a line break, so both option lines must stand whole and in this
    // order, with any number of other lines before, between and after them.
    const QString help =
        R"(Usage: brimzel \[options\]\n(.*\n)*  -h, --help .*\n  -v, --version .*\n(.*\n)*)";
    // As an anchored pattern this matches only a stream with nothing on it.
    const QString noLines;
    // One line: what is missing and how to run the program anyway.
    auto oneLine = [](const QString& what) {
        // The class [^\n]* lets the message go on after the given words but not onto a second
        // line. The argument is itself a pattern, so callers escape brackets and dots that are
        // meant literally.
        return QStringLiteral("brimzel: %1[^\n]*; start it from a desktop session, or without "
                              "one under Xvfb: xvfb-run brimzel\n")
            .arg(what);
    };
    const QStringList none;
    const QStringList deadX = {QStringLiteral("DISPLAY=") + DeadDisplay};

    QTest::newRow("--help") << QStringList{"--help"} << none << 0 << help << noLines;
    QTest::newRow("-h") << QStringList{"-h"} << none << 0 << help << noLines;
    QTest::newRow("--version") << QStringList{"--version"} << none << 0 << "brimzel 1\\.0\\.0\n"
                               << noLines;
    QTest::newRow("-v") << QStringList{"-v"} << none << 0 << "brimzel 1\\.0\\.0\n" << noLines;
    // Naming xcb here with no DISPLAY set shows that help is answered before a display is needed,
    // and that the values "xcb" and "fusion" are not taken for file names.
    QTest::newRow("help beside Qt's own options")
        << QStringList{"-platform", "xcb", "-style", "fusion", "--help"} << none << 0 << help
        << noLines;
    QTest::newRow("version with a display that is gone")
        << QStringList{"--version"} << deadX << 0 << "brimzel 1\\.0\\.0\n"
        << noLines;
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << none << 2 << noLines
        << "brimzel: Unknown option '--bogus'\\.\nTry 'brimzel --help' for more information\\.\n";
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << none << 2 << noLines << "brimzel: Unknown option '-x'\\.\nTry .*\n";
    // The message names the option without its "=3", and the known option before it, value
    // included, passes without complaint.
    QTest::newRow("unknown option with a value, after a known one")
        << QStringList{"-platform", "xcb", "--size=3"} << none << 2 << noLines
        << "brimzel: Unknown option '--size'\\.\nTry .*\n";
    QTest::newRow("Qt option without its value")
        << QStringList{"-platform"} << none << 2 << noLines
        << "brimzel: Missing value after '-platform'\\.\nTry .*\n";
    QTest::newRow("a file name") << QStringList{"picture.jpg"} << none << 2 << noLines
                                 << "brimzel: Unexpected argument 'picture\\.jpg'\\.\nTry .*\n";
    QTest::newRow("no display at all") << QStringList{} << none << 1 << noLines
                                       << oneLine("no display .*\\(DISPLAY is not set\\)");
    QTest::newRow("a display nothing listens on")
        << QStringList{} << deadX << 1 << noLines
        << oneLine(QStringLiteral("cannot open the display \\(DISPLAY=%1\\)").arg(DeadDisplay));
    // The environment has no DISPLAY in this row, so the dead display is known from the argument
    // alone.
    QTest::newRow("-display nothing listens on")
        << QStringList{"-display", DeadDisplay} << none << 1 << noLines
        << oneLine("cannot open the display");
    // The row sets no QT_QPA_PLATFORM, yet the message shows one: it is the "xcb;wayland" that
    // choosePlatform below expects for a Wayland session without X.
    QTest::newRow("a Wayland session with neither X nor Wayland to reach")
        << QStringList{} << QStringList{"WAYLAND_DISPLAY=brimzel-test-nowhere"} << 1 << noLines
        << oneLine("cannot open the display \\(QT_QPA_PLATFORM=xcb;wayland");
    QTest::newRow("a platform that does not exist")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=brimzel-test-nowhere"} << 1 << noLines
        << oneLine("cannot start the window system");
}

void TestCommandLine::withoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = runBrimzel(arguments, environment);
    QCOMPARE(r.exitCode, exitCode);
    // Anchoring makes the pattern cover the whole stream, so even one stray warning line fails the
    // row.
    const QRegularExpression wantOut(QRegularExpression::anchoredPattern(out));
    const QRegularExpression wantErr(QRegularExpression::anchoredPattern(err));
    QVERIFY2(wantOut.match(r.out).hasMatch(), qPrintable("stdout: " + r.out));
    QVERIFY2(wantErr.match(r.err).hasMatch(), qPrintable("stderr: " + r.err));
}

// An empty "chosen" means that nothing is imposed: either Qt's default is right or the user has
// already named a platform. "xcb;wayland" has Qt try X first and Wayland if that fails.
void TestCommandLine::choosePlatform_data() {
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QString>("platformArgument");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("chosen");

    QTest::newRow("X11 session: Qt's own choice")
        << QByteArray() << QString() << QByteArray(":0") << QByteArray() << QByteArray("x11")
        << QByteArray();
    QTest::newRow("Wayland with XWayland")
        << QByteArray() << QString() << QByteArray(":0") << QByteArray("wayland-0")
        << QByteArray("wayland") << QByteArray("xcb;wayland");
    QTest::newRow("Wayland without X")
        << QByteArray() << QString() << QByteArray() << QByteArray("wayland-0")
        << QByteArray("wayland") << QByteArray("xcb;wayland");
    // WAYLAND_DISPLAY is unset here; the session type alone must be enough to recognise Wayland.
    QTest::newRow("session says Wayland, socket by default")
        << QByteArray() << QString() << QByteArray(":0") << QByteArray() << QByteArray("wayland")
        << QByteArray("xcb;wayland");
    QTest::newRow("QT_QPA_PLATFORM wins")
        << QByteArray("wayland") << QString() << QByteArray(":0") << QByteArray("wayland-0")
        << QByteArray("wayland") << QByteArray();
    QTest::newRow("-platform wins")
        << QByteArray() << QString("wayland") << QByteArray(":0") << QByteArray("wayland-0")
        << QByteArray("wayland") << QByteArray();
}

void TestCommandLine::choosePlatform() {
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QString, platformArgument);
    QFETCH(QByteArray, x11);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, chosen);
    startup::Display d;
    d.qpaPlatform = qpaPlatform;
    d.platformArgument = platformArgument;
    d.x11 = x11;
    d.wayland = wayland;
    d.sessionType = sessionType;
    QCOMPARE(startup::ChoosePlatform(d), chosen);
}

// This process's application was made by the program's own start-up (see
// main below): the desktop matches windows to the installed entry by these.
void TestCommandLine::applicationIdentity() {
    QCOMPARE(QGuiApplication::desktopFileName(), QString("org.example.brimzel"));
    QCOMPARE(QCoreApplication::applicationName(), QString("brimzel"));
    QCOMPARE(QCoreApplication::applicationVersion(), QString("1.0.0"));
    // Offscreen comes from the arguments main hands to the start-up, so this also shows that they
    // arrived.
    QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
}

// Every window built and the launcher on the screen, and not one image
// plugin has come into the program: our pictures are built in, and Qt
// would load them all to find the menu bars' overflow icon.
void TestCommandLine::startsWithoutImagePlugins() {
    CreateForms();
    fstart->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(fstart));
    // Linux lists here each file mapped into this process, shared libraries and plugins included.
    // The list covers the whole process, so a plugin brought in by an earlier test would count
    // too.
    QFile maps("/proc/self/maps");
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromLocal8Bit(maps.readAll());
    // Proves that the list was really read; with an empty one the check after it would pass for
    // nothing.
    QVERIFY(mapped.contains("libQt6Widgets"));
    QVERIFY2(!mapped.contains("/imageformats/"), qPrintable(mapped));
    DestroyForms();
}

// Started with a soft limit of 64 open files, the program runs with the
// hard limit it was given (its soft limit raised as far as it may go), so
// that the open dialog and a paste have the descriptors they need.
void TestCommandLine::raisesItsOpenFilesLimit() {
    rlimit ours{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &ours) == 0);
    // The child's soft limit is set to 64 below; with a hard limit no higher there would be no
    // raise to observe.
    if (ours.rlim_max <= 64) QSKIP("the hard limit on open files is already 64 or less");
    QProcess p;
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", QDir::tempPath());
    env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
    p.setProcessEnvironment(env);
    // Runs in the child between fork and exec, so this process keeps its own limits while the
    // program inherits the low one. Only plain system calls belong here. The hard limit is left as
    // it was, which is what allows the program to raise the soft one again.
    p.setChildProcessModifier([] {
        rlimit low{};
        getrlimit(RLIMIT_NOFILE, &low);
        low.rlim_cur = 64;
        setrlimit(RLIMIT_NOFILE, &low);
    });
    p.start(QStringLiteral(BRIMZEL_BINARY), {"-platform", "offscreen"});
    QVERIFY(p.waitForStarted());
    // A failed check returns from the test early; the guard ends the program on that path as well.
    // Declared after p, it runs before p is destroyed.
    const auto stop = qScopeGuard([&] {
        p.kill();
        p.waitForFinished();
    });
    // "Max open files   <soft>   <hard>   files"
    const auto limits = [&] {
        QFile f(QString("/proc/%1/limits").arg(p.processId()));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        // simplified() squeezes the column padding to single spaces, giving "Max open files 64
        // 4096 files" for a soft limit of 64 and a hard one of 4096.
        for (const QString& line : QString::fromLatin1(f.readAll()).split('\n'))
            if (line.startsWith("Max open files")) return line.simplified();
        return QString();
    };
    // One arg() fills both %1, as soft and hard must be equal: 4096 gives "Max open files 4096
    // 4096 files".
    const QString expected = QString("Max open files %1 %1 files").arg(ours.rlim_max);
    // The launcher on the screen: start-up is long past.
    QTRY_VERIFY_WITH_TIMEOUT(p.state() != QProcess::Running || limits() == expected, 5000);
    // The wait above also ends when the program dies, so this comparison is the one that decides,
    // and it shows the line found.
    QCOMPARE(limits(), expected);
}

int main(int argc, char** argv) {
    // The test's own options are not the program's: start-up sees only a
    // platform, as a person would give it.
    static int startArgc = 3;
    // Writable arrays, since argv is not const, and static like the count, because QApplication
    // refers to both for as long as it lives. The closing nullptr is not counted in the 3.
    static char platform[] = "-platform", offscreen[] = "offscreen";
    static char* startArgv[] = {argv[0], platform, offscreen, nullptr};
    int exitCode = 0;
    std::unique_ptr<QApplication> app(startup::CreateApplication(startArgc, startArgv, &exitCode));
    // The offset marks a failure of the start-up itself: its exit code 1 is reported as 101.
    if (!app) return 100 + exitCode;
    TestCommandLine test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_commandline.moc"
