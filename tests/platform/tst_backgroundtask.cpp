/*
 * Runs work through BackgroundTask and checks which threads the work and its answer run on, which
 * answers are dropped, when the wait cursor shows and what ending the task does. All but the first
 * test hold the work in a Gate, whose flags let the test act at a known moment. Answers arrive on
 * the test's own thread, so the tests wait with the QTRY macros, which process events meanwhile.
 */
#include "platform/backgroundtask.h"

#include <QGuiApplication>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

using platform::BackgroundTask;

// Work that holds until the test lets it go or it is told to stop.
struct Gate {
    QSemaphore open;
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    // Polls in steps of 5 ms instead of blocking, because a cancel sets only the flag and does not
    // release the semaphore. A cancelled wait gives -1, which differs from the answers the tests
    // pass in.
    int Wait(const std::atomic<bool>& cancel, int answer)
    {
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
};

void TestBackgroundTask::answerComesBackOnTheUiThread()
{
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
    // No event has been processed since Start, so however quick the work is, its answer is still
    // pending here.
    QVERIFY(task.Busy());
    QTRY_COMPARE(got, 42);
    QVERIFY(!task.Busy());
    QVERIFY(workThread != QThread::currentThread());
    QCOMPARE(finishThread, QThread::currentThread());
}

void TestBackgroundTask::newerStartOrCancelDropsTheOlderAnswer_data()
{
    QTest::addColumn<bool>("startAnother");
    QTest::newRow("a newer start") << true;
    QTest::newRow("cancel") << false;
}

void TestBackgroundTask::newerStartOrCancelDropsTheOlderAnswer()
{
    QFETCH(bool, startAnother);
    BackgroundTask task;
    Gate gate;
    QList<int> answers;
    task.Start<int>([&](const std::atomic<bool>& c) { return gate.Wait(c, 1); },
                    [&](int a) { answers << a; });
    // Work cancelled before it began might never reach Wait, and sawCancel would then stay false.
    QTRY_VERIFY(gate.started.load());
    if (startAnother)
        task.Start<int>([](const std::atomic<bool>&) { return 2; }, [&](int a) { answers << a; });
    else
        task.Cancel();
    QTRY_VERIFY(gate.sawCancel.load());
    if (startAnother) {
        QTRY_COMPARE(answers, QList<int>{2});
    } else {
        QVERIFY(!task.Busy());
        // Gives a wrongly delivered answer time to arrive before the list is checked.
        QTest::qWait(50);
        QCOMPARE(answers, QList<int>{});
    }
}

void TestBackgroundTask::waitCursorOnlyWhileASlowAnswerIsAwaited()
{
    BackgroundTask task;
    Gate gate;
    bool done = false;
    task.Start<int>([&](const std::atomic<bool>& c) { return gate.Wait(c, 1); }, [&](int) { done = true; });
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QTRY_VERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    gate.open.release();
    QTRY_VERIFY(done);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestBackgroundTask::endingWhileWorkingStopsTheWork()
{
    // Declared outside the block so that both outlive the task, whose functions hold references to
    // them.
    Gate gate;
    bool finished = false;
    {
        BackgroundTask task;
        task.Start<int>([&](const std::atomic<bool>& c) { return gate.Wait(c, 1); },
                        [&](int) { finished = true; });
        QTRY_VERIFY(gate.started.load());
    }
    // Checked once, without retrying: the work must have seen the flag by the time the task's
    // destructor returned.
    QVERIFY(gate.sawCancel.load());
    QCoreApplication::processEvents();
    QVERIFY(!finished);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestBackgroundTask)
#include "tst_backgroundtask.moc"
