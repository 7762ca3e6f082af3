#pragma once
// For the few tests that need a real X server (what a window manager reads
// from a window, keys going through the keyboard map and an input method, a
// pointer grab): each starts its own Xvfb, so that the tests run headless
// and side by side. Main of such a test:
//
//     BRIMZEL_X11_TEST_MAIN(TestClass)
//
// Without Xvfb installed the test ends with kSkipX11, which CTest shows as
// skipped; an Xvfb that does not start is a failure.
#include <QApplication>
#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr int kSkipX11 = 77;

class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    // 0 when DISPLAY names the new server, else the exit code for the test.
    int Start() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) {
            std::fprintf(stderr, "SKIP: Xvfb is not installed (Debian package xvfb)\n");
            return kSkipX11;
        }
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        const QByteArray path = QFile::encodeName(xvfb);
        const QByteArray fd = QByteArray::number(fds[1]);
        pid_ = ::fork();
        if (pid_ < 0) return 1;
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, STDERR_FILENO);
            ::execl(path.constData(), "Xvfb", "-displayfd", fd.constData(), "-nolisten", "tcp",
                    "-screen", "0", "1280x1024x24", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the display number it took once it accepts clients.
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        while (!number.endsWith('\n') && ::poll(&p, 1, 20000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.endsWith('\n')) {
            std::fprintf(stderr, "FAIL: Xvfb did not start\n");
            return 1;
        }
        display_ = ':' + number.trimmed();
        qputenv("DISPLAY", display_);
        qputenv("QT_QPA_PLATFORM", "xcb");
        // Dead keys and Compose go through Qt's own composing, whatever
        // input method the calling session uses.
        qputenv("QT_IM_MODULE", "compose");
        qunsetenv("XAUTHORITY");
        return 0;
    }

    QByteArray Display() const { return display_; }

private:
    pid_t pid_ = -1;
    QByteArray display_;
};

// Runs an X client on the private server (setxkbmap, xdotool) and waits
// for it; false with its error output when it cannot run or fails.
inline bool RunXClient(const QString& program, const QStringList& args, QString* error) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        *error = program + " is not installed";
        return false;
    }
    QProcess p;
    p.start(path, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + ": " + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

#define BRIMZEL_X11_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char** argv) {                                                              \
        PrivateXServer server;                                                                     \
        if (const int rc = server.Start()) return rc;                                              \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
