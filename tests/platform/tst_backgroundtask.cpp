/*
 * Runs work through BackgroundTask and checks what the UI thread gets back: an answer, nothing
 * once the work is cancelled or replaced, or a failure when it throws. Start hands the work a
 * cancel flag on another thread, and the finish function runs back on the test's own. Gate holds
 * the work at a known point, so that a test can act while it is surely running. The QTRY macros
 * matter here, since they keep the event loop going while the test waits.
 */
#include "platform/core/backgroundtask.h"

#include <QGuiApplication>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <new>
#include <system_error>

using platform::BackgroundTask;

// Work that holds until the test lets it go or it is told to stop.
struct Gate {
    QSemaphore open;
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    // Tries the semaphore for 5 ms at a time and looks at the flag between tries, so a cancel is
    // noticed within about one slice. The -1 is an answer no test expects: if a dropped answer got
    // through, it would show in the list.
    int Wait(const std::atomic<bool>& cancel, int answer) {
        started = true;
        while (!open.tryAcquire(1, 5)) {
            if (cancel.load()) {
                sawCancel = true;
                return -1;
            }
        }
        return answer;
    }
};

class TestBackgroundTask : public QObject {
    Q_OBJECT
private slots:
    void answerComesBackOnTheUiThread();
    void newerStartOrCancelDropsTheOlderAnswer_data();
    void newerStartOrCancelDropsTheOlderAnswer();
    void waitCursorOnlyWhileASlowAnswerIsAwaited();
    void endingWhileWorkingStopsTheWork();
    void workThatRunsOutComesBackAsAFailure_data();
    void workThatRunsOutComesBackAsAFailure();
};

void TestBackgroundTask::answerComesBackOnTheUiThread() {
    BackgroundTask task;
    QThread* workThread = nullptr;
    QThread* finishThread = nullptr;
    int got = 0;
    task.Start<int>(
        [&](const std::atomic<bool>&) {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](int answer) {
            finishThread = QThread::currentThread();
            got = answer;
        });
    QVERIFY(task.Busy());
    QTRY_COMPARE(got, 42);
    QVERIFY(!task.Busy());
    QVERIFY(workThread != QThread::currentThread());
    QCOMPARE(finishThread, QThread::currentThread());
}

void TestBackgroundTask::newerStartOrCancelDropsTheOlderAnswer_data() {
    QTest::addColumn<bool>("startAnother");
    QTest::newRow("a newer start") << true;
    QTest::newRow("cancel") << false;
}

void TestBackgroundTask::newerStartOrCancelDropsTheOlderAnswer() {
    QFETCH(bool, startAnother);
    BackgroundTask task;
    Gate gate;
    QList<int> answers;
    task.Start<int>([&](const std::atomic<bool>& c) { return gate.Wait(c, 1); },
                    [&](int a) { answers << a; });
    // Waits until the work is inside the gate; work cancelled before it began might never get to
    // set sawCancel.
    QTRY_VERIFY(gate.started.load());
    if (startAnother)
        task.Start<int>([](const std::atomic<bool>&) { return 2; }, [&](int a) { answers << a; });
    else
        task.Cancel();
    // Nothing opens this gate, so the cancel flag is the only way out of it.
    QTRY_VERIFY(gate.sawCancel.load());
    if (startAnother) {
        QTRY_COMPARE(answers, QList<int>{2});
    } else {
        QVERIFY(!task.Busy());
        // Lets events run for a while, so that a late -1 would land in the list before it is
        // compared.
        QTest::qWait(50);
        QCOMPARE(answers, QList<int>{});
    }
}

void TestBackgroundTask::waitCursorOnlyWhileASlowAnswerIsAwaited() {
    BackgroundTask task;
    Gate gate;
    bool done = false;
    task.Start<int>([&](const std::atomic<bool>& c) { return gate.Wait(c, 1); },
                    [&](int) { done = true; });
    // The cursor comes with a delay. The gate stays shut until it has shown, so the answer is slow
    // enough on any machine.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QTRY_VERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    gate.open.release();
    QTRY_VERIFY(done);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestBackgroundTask::endingWhileWorkingStopsTheWork() {
    Gate gate;
    bool finished = false;
    {
        BackgroundTask task;
        task.Start<int>([&](const std::atomic<bool>& c) { return gate.Wait(c, 1); },
                        [&](int) { finished = true; });
        QTRY_VERIFY(gate.started.load());
    }
    // Checked without waiting: the end of the task must itself have waited for the work, which
    // uses the gate by reference.
    QVERIFY(gate.sawCancel.load());
    QCoreApplication::processEvents();
    QVERIFY(!finished);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// Work that finds no memory or no thread for itself: the failure comes
// back instead of an answer, the task is free again with the cursor
// restored, and the next work runs as ever.
void TestBackgroundTask::workThatRunsOutComesBackAsAFailure_data() {
    QTest::addColumn<bool>("memory");
    QTest::addColumn<int>("failure");
    QTest::newRow("no memory") << true << int(platform::TaskFailure::OutOfMemory);
    QTest::newRow("no thread") << false << int(platform::TaskFailure::NoThread);
}

void TestBackgroundTask::workThatRunsOutComesBackAsAFailure() {
    QFETCH(bool, memory);
    QFETCH(int, failure);
    BackgroundTask task;
    QList<int> failures;
    bool answered = false;
    task.Start<int>(
        [memory](const std::atomic<bool>&) -> int {
            // Twice the cursor's delay, so the cursor is up before the throw and its removal can
            // be seen.
            QThread::msleep(2 * BackgroundTask::WaitCursorDelayMs);
            if (memory) throw std::bad_alloc();
            // The error std::thread throws when the system can start no more threads; here it
            // comes from the work and must be reported as NoThread.
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        },
        [&](int) { answered = true; }, [&](platform::TaskFailure f) { failures << int(f); });
    QTRY_VERIFY(QGuiApplication::overrideCursor() != nullptr);
    QTRY_COMPARE(failures, QList<int>{failure});
    QVERIFY(!answered);
    QVERIFY(!task.Busy());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    int got = 0;
    task.Start<int>([](const std::atomic<bool>&) { return 7; }, [&](int a) { got = a; });
    QTRY_COMPARE(got, 7);
    QCOMPARE(failures.size(), 1);
}

QTEST_MAIN(TestBackgroundTask)
#include "tst_backgroundtask.moc"
