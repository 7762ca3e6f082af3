// What a blind player hears: the real program under Orca, the screen reader
// Debian 12 ships, each on a private X server, session bus and
// accessibility bus of the test's own. Orca runs without a speech server and
// logs each utterance it would speak as a SPEECH OUTPUT line of its debug
// file; the test presses keys as a player does and waits for the lines a
// player must hear. Without Orca, the buses or xdotool it ends with 77,
// which CTest shows as skipped.
#include "xserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Orca writes its debug file through Python's buffered files, which hold
// the last lines back until kilobytes more follow; only a terminal makes
// them write each line at once. So the debug file is a pseudo-terminal,
// whose other end this reads as Orca writes, keeping what Orca says.
class SpeechLog {
public:
    ~SpeechLog() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (follower_ >= 0) ::close(follower_);
        if (leader_ >= 0) ::close(leader_);
    }

    // The path Orca is to write to, or empty when no terminal can be had.
    QString Open() {
        leader_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (leader_ < 0 || ::grantpt(leader_) != 0 || ::unlockpt(leader_) != 0) return QString();
        const QString path = QString::fromLocal8Bit(::ptsname(leader_));
        // Held open here too, so that the terminal lives from the start,
        // and raw, so that the lines come through as written.
        follower_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (follower_ < 0) return QString();
        termios mode{};
        ::tcgetattr(follower_, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(follower_, TCSANOW, &mode);
        reader_ = std::thread([this] { read(); });
        return path;
    }

    int Count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return int(spoken_.size());
    }

    // The first utterance at index from or later that matches pattern,
    // waiting up to ms for it; index is set past it. No match: empty.
    QRegularExpressionMatch WaitFor(const QRegularExpression& pattern, int* index, int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            for (; *index < int(spoken_.size()); ++*index) {
                const QRegularExpressionMatch m = pattern.match(spoken_[*index]);
                if (m.hasMatch()) {
                    ++*index;
                    return m;
                }
            }
            if (grown_.wait_until(lock, until) == std::cv_status::timeout &&
                *index >= int(spoken_.size()))
                return {};
        }
    }

    // The last few utterances, for a failure's message.
    QString Tail(int n) const {
        std::lock_guard<std::mutex> lock(mutex_);
        QStringList last = spoken_.mid(qMax(0, int(spoken_.size()) - n));
        return "\n    heard: " + last.join("\n    heard: ");
    }

private:
    void read() {
        QByteArray pending;
        char chunk[65536];
        while (!stop_) {
            pollfd p{leader_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t got = ::read(leader_, chunk, sizeof chunk);
            if (got <= 0) {
                ::usleep(100000);
                continue;
            }
            pending.append(chunk, got);
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
                // "12:00:00.000 - SPEECH OUTPUT: 'Front, top row.'{'established': False}";
                // the voice's settings follow the closing quote.
                static const QRegularExpression said(
                    QStringLiteral("SPEECH OUTPUT: '(.*)' ?\\{.*\\}\\s*$"));
                const QRegularExpressionMatch m = said.match(line);
                if (!m.hasMatch()) continue;
                std::lock_guard<std::mutex> lock(mutex_);
                spoken_.append(m.captured(1));
                grown_.notify_all();
            }
        }
    }

    int leader_ = -1;
    int follower_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    std::condition_variable grown_;
    QStringList spoken_;
};

// The session a player's desktop gives a screen reader: a session bus, the
// accessibility bus it starts, and Orca with settings of its own.
class OrcaSession {
public:
    ~OrcaSession() {
        for (QProcess* p : {&orca_, &bus_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    // 0 when Orca listens, kSkipX11 when something it needs is missing, 1
    // when it fails.
    int Start() {
        struct Tool {
            const char* path;
            const char* package;
        };
        for (const Tool& tool : {Tool{"orca", "orca"}, Tool{"dbus-daemon", "dbus-daemon"},
                                 Tool{"dbus-send", "dbus-bin"}, Tool{"xdotool", "xdotool"}})
            if (QStandardPaths::findExecutable(tool.path).isEmpty()) {
                std::fprintf(stderr, "SKIP: %s is not installed (Debian package %s)\n", tool.path,
                             tool.package);
                return kSkipX11;
            }
        if (!QFile::exists("/usr/libexec/at-spi-bus-launcher")) {
            std::fprintf(stderr, "SKIP: the accessibility bus is not installed (Debian package "
                                 "at-spi2-core)\n");
            return kSkipX11;
        }
        if (!dir_.isValid()) return 1;
        const QString runtime = dir_.filePath("run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS",
                                 "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"})
            env_.remove(name);
        env_.insert("XDG_RUNTIME_DIR", runtime);
        // Orca's own words ("Screen reader on.") in English.
        env_.insert("LANG", "C.UTF-8");
        env_.insert("LANGUAGE", "en");
        env_.remove("LC_ALL");

        bus_.setProcessEnvironment(env_);
        bus_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        QByteArray address;
        const QDeadlineTimer busUp(20000);
        while (!address.endsWith('\n') && bus_.waitForReadyRead(int(busUp.remainingTime())))
            address += bus_.readAllStandardOutput();
        if (!address.endsWith('\n')) {
            std::fprintf(stderr, "FAIL: the session bus did not start\n");
            return 1;
        }
        env_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLocal8Bit(address.trimmed()));
        // Asking for its address starts the accessibility bus.
        QProcess ask;
        ask.setProcessEnvironment(env_);
        ask.start("dbus-send", {"--session", "--print-reply", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
        if (!ask.waitForFinished(20000) || ask.exitCode() != 0) {
            std::fprintf(stderr, "FAIL: the accessibility bus did not start: %s\n",
                         ask.readAllStandardError().constData());
            return 1;
        }

        const QString log = speech_.Open();
        if (log.isEmpty()) {
            std::fprintf(stderr, "FAIL: no pseudo-terminal for Orca's log\n");
            return 1;
        }
        QProcessEnvironment orcaEnv = env_;
        const QString home = dir_.filePath("home");
        QDir().mkpath(home);
        orcaEnv.insert("HOME", home);
        orcaEnv.insert("XDG_CONFIG_HOME", home + "/.config");
        orcaEnv.insert("XDG_DATA_HOME", home + "/.local/share");
        orcaEnv.insert("XDG_CACHE_HOME", home + "/.cache");
        // No speech server: the speech library would start one through
        // this command, which refuses, and Orca goes on logging what it
        // would say.
        orcaEnv.insert("SPEECHD_CMD", "/bin/false");
        orca_.setProcessEnvironment(orcaEnv);
        orca_.setProcessChannelMode(QProcess::MergedChannels);
        orca_.setStandardOutputFile(dir_.filePath("orca.out"));
        // Orca will not start beside another Orca of this user's, another
        // run of this test say; --replace would end that one, which is not
        // ours to end. So while one runs this tries again, until it has gone.
        const QDeadlineTimer patience(180000);
        for (;;) {
            const Started started = startOrca(log);
            if (started == Started::Listening) return 0;
            if (started == Started::Failed) return 1;
            if (patience.hasExpired()) {
                std::fprintf(stderr, "SKIP: another Orca of this user is running\n");
                return kSkipX11;
            }
            QThread::msleep(500);
        }
    }

    QProcessEnvironment Environment() const { return env_; }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    SpeechLog& Speech() { return speech_; }

private:
    enum class Started { Listening, Refused, Failed };
    Started startOrca(const QString& log) {
        orca_.start("orca", {"--disable", "braille", "--user-prefs", dir_.filePath("orca"),
                             "--debug-file", log});
        static const QRegularExpression on("^Screen reader on\\.$");
        int from = speech_.Count();
        const QDeadlineTimer up(60000);
        while (!speech_.WaitFor(on, &from, 200).hasMatch()) {
            if (orca_.waitForFinished(1)) {
                QFile out(dir_.filePath("orca.out"));
                out.open(QIODevice::ReadOnly);
                const QByteArray said = out.readAll();
                if (said.contains("Another screen reader process is already running"))
                    return Started::Refused;
                std::fprintf(stderr, "FAIL: Orca ended: %s\n", said.constData());
                return Started::Failed;
            }
            if (up.hasExpired()) {
                std::fprintf(stderr, "FAIL: Orca said nothing in a minute\n");
                return Started::Failed;
            }
        }
        return Started::Listening;
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QProcess bus_;
    QProcess orca_;
    SpeechLog speech_;
};

OrcaSession* session = nullptr;

QString Literal(const QString& heard) {
    return '^' + QRegularExpression::escape(heard) + '$';
}

// How long a step may take to be heard: long, so that a slow machine or a
// sanitizer build is no failure. A first hint builds the solver's tables.
constexpr int StepMs = 30000;
constexpr int HintMs = 240000;

} // namespace

class TestOrca : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void launcherTellsItsKeys();
    void quirlo();
    void game_data();
    void game();

private:
    // Presses key (xdotool's name for it) on the window with the keyboard.
    void press(const QString& key);
    // What Orca says next that matches pattern; empty when it says nothing
    // of the kind, and missed_ tells what was heard instead.
    QRegularExpressionMatch hear(const QString& pattern, int ms = StepMs);

    QProcess brimzel_;
    int heard_ = 0;
    QString missed_;
};

// Each test starts the program afresh, with the launcher on the screen and
// told by Orca.
void TestOrca::init() {
    heard_ = session->Speech().Count();
    brimzel_.setProcessEnvironment(session->Environment());
    brimzel_.setProcessChannelMode(QProcess::MergedChannels);
    brimzel_.setStandardOutputFile(session->Path("brimzel.out"));
    brimzel_.start(QStringLiteral(BRIMZEL_BINARY), {});
    QVERIFY(brimzel_.waitForStarted());
    QVERIFY2(hear(Literal("BRIMZEL frame.")).hasMatch(), qPrintable(missed_));
}

void TestOrca::cleanup() {
    brimzel_.terminate();
    if (!brimzel_.waitForFinished(10000)) {
        brimzel_.kill();
        brimzel_.waitForFinished();
    }
}

void TestOrca::press(const QString& key) {
    QProcess xdotool;
    xdotool.start("xdotool", {"key", key});
    QVERIFY2(xdotool.waitForFinished(20000) && xdotool.exitCode() == 0,
             xdotool.readAllStandardError().constData());
}

QRegularExpressionMatch TestOrca::hear(const QString& pattern, int ms) {
    const QRegularExpressionMatch m =
        session->Speech().WaitFor(QRegularExpression(pattern), &heard_, ms);
    missed_ = m.hasMatch() ? QString() : "Orca did not say " + pattern + session->Speech().Tail(12);
    return m;
}

// The buttons take no focus: the launcher's keys are heard as the window's
// own description, right after its title.
void TestOrca::launcherTellsItsKeys() {
    QVERIFY2(
        hear(Literal("Keys: Q, picture puzzle; C, picture puzzle with circles; W, word puzzle; M, "
                     "magic cube; S, start or stop the clock; R, reset the clock; F1 or question "
                     "mark, about; Control+Q, exit."))
            .hasMatch(),
        qPrintable(missed_));
}

// Quirlo's mess is random, so what is heard is checked against what was
// heard before it: the chip the cursor names goes into the gap heard, goes
// back to the cursor's cell on Ctrl+Z, and the hint moves a chip into that
// same gap again.
void TestOrca::quirlo() {
    press("q");
    QVERIFY2(hear("^Space or Enter messes the chips up").hasMatch(), qPrintable(missed_));
    press("space");
    QVERIFY2(hear(Literal("Chips messed up.")).hasMatch(), qPrintable(missed_));
    press("space");
    const QRegularExpressionMatch gap = hear("^Gap, row (\\d+), column (\\d+)\\.$");
    QVERIFY2(gap.hasMatch(), qPrintable(missed_));
    const QString row = gap.captured(1);
    const int column = gap.captured(2).toInt();
    // Towards the middle, so that the cursor has a chip to go to.
    const int next = column > 1 ? column - 1 : column + 1;
    press(column > 1 ? "Left" : "Right");
    const QRegularExpressionMatch chip =
        hear(QStringLiteral("^Chip (\\d+), row %1, column %2\\.$").arg(row).arg(next));
    QVERIFY2(chip.hasMatch(), qPrintable(missed_));
    const QString k = chip.captured(1);
    press("Return");
    QVERIFY2(hear(Literal(QStringLiteral("Chip %1 to row %2, column %3.").arg(k, row).arg(column)))
                 .hasMatch(),
             qPrintable(missed_));
    press("ctrl+z");
    QVERIFY2(
        hear(Literal(QStringLiteral("Undo: chip %1 to row %2, column %3.").arg(k, row).arg(next)))
            .hasMatch(),
        qPrintable(missed_));
    press("h");
    QVERIFY2(hear(QStringLiteral("^Hint: chip \\d+ to row %1, column %2\\.$").arg(row).arg(column),
                  HintMs)
                 .hasMatch(),
             qPrintable(missed_));
}

// WENDLO and the cube: the launcher's key, what Orca says last as the window
// opens, then each key and what is heard after it. WENDLO opens on its
// slogan, LESS RAIN MORE SUN with the gap last; a hint one slide from it
// can only slide back. The cube's scramble is random, so its hint is any
// layer's move.
void TestOrca::game_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("steps"); // key, what is heard, key, ...
    QTest::addColumn<QString>("hint");
    QTest::newRow("WENDLO")
        << "w" << Literal("Gap in row 4, column 4.")
        << QStringList{"Right", Literal("N moved right; gap in row 4, column 3."), "Down",
                       Literal("R moved down; gap in row 3, column 3."), "ctrl+z",
                       Literal("Undo: R moved up; gap in row 4, column 3."), "ctrl+y",
                       Literal("Redo: R moved down; gap in row 3, column 3."), "ctrl+z",
                       Literal("Undo: R moved up; gap in row 4, column 3."),
                       // F1's list of keys, read line by line; Esc gives the
                       // board back.
                       "F1", QString("Arrow keys: slide the tile beside the gap into it"), "Down",
                       QString("Alt\\+C, then letters: ChangeText"), "Escape",
                       QString("Gap in row 4, column 3")}
        << Literal("Hint: N moved left; gap in row 4, column 4.");
    QTest::newRow("cube") << "m" << QString("^Arrow keys choose a row or column")
                          << QStringList{"Up",        Literal("Front, middle row."),
                                         "Up",        Literal("Front, top row."),
                                         "space",     Literal("Front, left column."),
                                         "shift+Up",  Literal("Left column turned up."),
                                         "ctrl+Left", Literal("Cube turned left."),
                                         "ctrl+z",    Literal("Undo: cube turned right."),
                                         "ctrl+y",    Literal("Redo: cube turned left.")}
                          << QString(
                                 "^Hint: ((top|middle|bottom) row turned (left|right)|"
                                 "(left|middle|right) column turned (up|down)|"
                                 "(front|middle|back) layer turned (clockwise|anticlockwise))\\.$");
}

void TestOrca::game() {
    QFETCH(QString, open);
    QFETCH(QString, opened);
    QFETCH(QStringList, steps);
    QFETCH(QString, hint);
    press(open);
    QVERIFY2(hear(opened).hasMatch(), qPrintable(missed_));
    for (int i = 0; i + 1 < steps.size(); i += 2) {
        press(steps[i]);
        QVERIFY2(hear(steps[i + 1]).hasMatch(), qPrintable("after " + steps[i] + ": " + missed_));
    }
    press("h");
    QVERIFY2(hear(hint, HintMs).hasMatch(), qPrintable(missed_));
}

int main(int argc, char** argv) {
    PrivateXServer server;
    if (const int rc = server.Start()) return rc;
    QCoreApplication app(argc, argv);
    OrcaSession orca;
    if (const int rc = orca.Start()) return rc;
    session = &orca;
    TestOrca test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orca_x11.moc"
