// The program ended by exit() while a hint's tables are being built, as
// Qt's X platform ends it when the X server goes away: it ends with that
// code and nothing else, although the builders still run while the
// program's statics are destroyed. Each game plays in a child of its own,
// which calls exit(1) from the event loop, where Qt calls it, once the
// build is under way: the tables are prepared from the moment the window
// is shown, and an H before they are ready waits for them.
#include "hintgames.h"
#include "preparing.h"

#include <QTimer>
#include <cstdlib>

namespace {

int PlayCase(const QByteArray& name) {
    QTimer watch;
    return PlayHintCase(
        name,
        [&] {
            // The builders are at it while the window prepares its tables
            // (threads at the lowest priority), or once an H has waited
            // longer than a glance.
            QObject::connect(&watch, &QTimer::timeout, [] {
                if (PreparingThreads() > 0 || QGuiApplication::overrideCursor()) std::exit(1);
            });
            watch.start(5);
            return true;
        },
        [] {});
}

} // namespace

class TestExitDuringHint : public QObject {
    Q_OBJECT
private slots:
    void exitWhileTablesAreBuilt_data();
    void exitWhileTablesAreBuilt();
};

void TestExitDuringHint::exitWhileTablesAreBuilt_data() {
    QTest::addColumn<QByteArray>("game");
    QTest::newRow("cube") << QByteArray("cube");
    QTest::newRow("WENDLO, two builders") << QByteArray("wendlo");
}

void TestExitDuringHint::exitWhileTablesAreBuilt() {
    QFETCH(QByteArray, game);
    // Exit 1 and no sanitizer report: under the sanitizer its own exit
    // code is another. What a program ended by exit() mid-run still holds
    // is no leak, so the leak check is off for the child.
    const CaseRun run = RunCase(
        game,
        {"ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":exitcode=86:detect_leaks=0"},
        60000, 1);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.lines, QStringList{});
}

BRIMZEL_LIMITS_TEST_MAIN(TestExitDuringHint, PlayCase)
#include "tst_exitduringhint.moc"
