#pragma once
// For the tests that run the program on Wayland: a private weston on a
// socket of its own, in a runtime folder of its own, so that the tests run
// headless and side by side. Its headless backend offers no keyboard and no
// pointer; its X11 backend, on an X server (see xserver.h), has both.
//
// Without weston installed Start() says so and returns kSkipWayland, which
// CTest shows as skipped; a weston that is installed and does not start is a
// failure.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

inline constexpr int kSkipWayland = 77;

// Where a missing piece is reported: one SKIP line naming the package.
inline int MissingForWayland() {
    if (QStandardPaths::findExecutable("weston").isEmpty()) {
        std::fprintf(stderr, "SKIP: weston is not installed (Debian package weston)\n");
        return kSkipWayland;
    }
    const QString plugin =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so";
    if (!QFileInfo::exists(plugin)) {
        std::fprintf(stderr, "SKIP: Qt's Wayland platform is not installed (Debian package "
                             "qt6-wayland)\n");
        return kSkipWayland;
    }
    return 0;
}

class PrivateWeston {
public:
    enum class Backend { Headless, X11 };

    PrivateWeston() = default;
    PrivateWeston(const PrivateWeston&) = delete;
    PrivateWeston& operator=(const PrivateWeston&) = delete;
    ~PrivateWeston() {
        if (weston_.state() == QProcess::NotRunning) return;
        weston_.terminate();
        if (!weston_.waitForFinished(10000)) {
            weston_.kill();
            weston_.waitForFinished(5000);
        }
    }

    // Starts weston; the X11 backend opens its output on `display`. False
    // with the reason when it does not come up.
    bool Start(Backend backend, const QByteArray& display, QString* error) {
        if (!runtime_.isValid()) {
            *error = "no runtime folder";
            return false;
        }
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.remove("WAYLAND_DISPLAY");
        if (backend == Backend::X11)
            env.insert("DISPLAY", QString::fromLocal8Bit(display));
        else
            env.remove("DISPLAY");
        weston_.setProcessEnvironment(env);
        weston_.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args{"--socket=" + socket_, "--idle-time=0", "--no-config"};
        args << (backend == Backend::X11
                     ? QStringList{"--backend=x11-backend.so", "--width=1024", "--height=768"}
                     : QStringList{"--backend=headless-backend.so"});
        weston_.start(QStandardPaths::findExecutable("weston"), args);
        if (!weston_.waitForStarted(10000)) {
            *error = "weston did not start: " + weston_.errorString();
            return false;
        }
        // The socket appears once the compositor takes clients.
        const QString socketPath = runtime_.filePath(socket_);
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(socketPath) && weston_.state() == QProcess::Running &&
               clock.elapsed() < 20000)
            QThread::msleep(50);
        if (!QFileInfo::exists(socketPath)) {
            weston_.waitForFinished(100);
            *error = "weston did not open its socket: " +
                     QString::fromLocal8Bit(weston_.readAll()).right(2000);
            return false;
        }
        return true;
    }

    // For a client of this compositor: Qt on Wayland, and no X display to
    // fall back on.
    QProcessEnvironment ClientEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("WAYLAND_DISPLAY", socket_);
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.remove("DISPLAY");
        return env;
    }

    bool Running() const { return weston_.state() == QProcess::Running; }
    QString Log() { return QString::fromLocal8Bit(weston_.readAll()); }

private:
    QTemporaryDir runtime_;
    QString socket_ = "brimzel-test-wayland";
    QProcess weston_;
};
