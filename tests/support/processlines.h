#pragma once
// Tests that run a helper process (a clipboard owner, a paster) and wait for
// it to say it is ready.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>

// Whether the process writes line (alone on a line) within ms; false when it
// ends first.
inline bool WaitForLine(QProcess& process, const QByteArray& line, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        while (process.canReadLine())
            if (process.readLine().trimmed() == line) return true;
        if (process.state() == QProcess::NotRunning) return false;
        process.waitForReadyRead(100);
    }
    return false;
}
