#pragma once
// What a game window's hint tables are doing, seen from outside: they are
// built ahead on threads at the lowest priority (nice 19), which nothing
// else in the program runs at, so counting those threads tells whether the
// building is under way.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include "platform/widgets/form.h"

// Threads of this process at nice 19, from /proc/self/task/*/stat.
inline int PreparingThreads() {
    int count = 0;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly)) continue; // ended meanwhile
        const QByteArray line = stat.readAll();
        // The name in parentheses may hold spaces; the fields after it
        // start with the state (field 3), so nice (field 19) is the 17th.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16 && fields[16].toInt() == 19) ++count;
    }
    return count;
}

// A game window's tables are built while it is shown, never before (the
// window is made at start-up); closing it (close, its Return item) stops
// them, and shown again they are built to the end.
inline void CheckPreparedWhileShown(platform::TForm* window, QAction* close) {
    QTest::qWait(100);
    QCOMPARE(PreparingThreads(), 0);
    window->ShowForm();
    QTRY_VERIFY(PreparingThreads() > 0);
    close->trigger();
    QTRY_COMPARE(PreparingThreads(), 0);
    window->ShowForm();
    QTRY_VERIFY(PreparingThreads() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(PreparingThreads(), 0, 240000);
}
