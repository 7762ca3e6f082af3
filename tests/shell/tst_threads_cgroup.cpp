// A hint asked for when the machine has no thread to spare: with none at
// all the game says so in a box and keeps its game, the wait cursor goes,
// and once threads are there again the next H gives its hint; with one to
// spare WENDLO builds its tables on that one alone. Each case plays in a
// child of its own inside a pids cgroup the test makes for it; where the
// machine lets the test make none (no pids controller, not root) the whole
// test ends with 77, which CTest shows as skipped.
#include "hintgames.h"
#include "imagesupport.h"

#include <QClipboard>
#include <QMimeData>

#include <optional>

namespace {

// Quirlo pastes a picture it must convert, with no thread to spare.
int PlayPaste() {
    SaidMessages said;
    Tfpicture w;
    fpicture = &w;
    w.ShowForm();
    if (!QTest::qWaitForWindowExposed(&w)) return 4;
    w.LoadStartPicture(StartPicture::Circles);
    auto* offered = new QMimeData;
    offered->setData("image/png", LargeGreyPng());
    QGuiApplication::clipboard()->setMimeData(offered);
    {
        ThreadLimit limit(0);
        if (!limit.On()) return 1;
        w.Paste1->trigger();
    }
    const QImage now = w.PuzzleImage->Picture();
    Say(QString("pasted: %1 | %2x%3").arg(said.Take()).arg(now.width()).arg(now.height()));
    fpicture = nullptr;
    return 0;
}

int PlayCase(const QByteArray& name) {
    if (name == "paste") return PlayPaste();
    const QList<QByteArray> words = name.split(' ');
    const int room = words.value(1).toInt();
    std::optional<ThreadLimit> limit;
    return PlayHintCase(
        words.value(0),
        [&] {
            limit.emplace(room);
            return limit->On();
        },
        [&] { limit.reset(); });
}

} // namespace

class TestThreadsCgroup : public QObject {
    Q_OBJECT
private slots:
    void hintWithoutThreads_data();
    void hintWithoutThreads();
    void pasteWithoutThreads();
};

void TestThreadsCgroup::hintWithoutThreads_data() {
    QTest::addColumn<QByteArray>("game"); // the game, then the threads to spare
    QTest::addColumn<QString>("limited");
    const QString noThread =
        "limited: The system has no thread to spare for a hint. | game kept | no wait cursor";
    QTest::newRow("cube, no thread") << QByteArray("cube 0") << noThread;
    QTest::newRow("WENDLO, no thread") << QByteArray("wendlo 0") << noThread;
    QTest::newRow("Quirlo 3 by 3 at level 2, no thread") << QByteArray("quirlo 0") << noThread;
    // The hint's worker takes the one thread; its tables' second builder
    // finds none and the worker builds them alone.
    QTest::newRow("WENDLO, one thread to spare")
        << QByteArray("wendlo 1") << "limited: - | one move made | no wait cursor";
}

void TestThreadsCgroup::hintWithoutThreads() {
    QFETCH(QByteArray, game);
    QFETCH(QString, limited);
    const ChildCgroup cgroup;
    QVERIFY2(!cgroup.Env().isEmpty(), "no pids cgroup could be made");
    const CaseRun run = RunCase(game, {cgroup.Env()});
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.lines, (QStringList{limited, "lifted: - | one move made | no wait cursor"}));
}

// Qt converts a large picture in pieces on threads of its own and waits
// for them; with no thread to be had the pieces never ran and the paste
// waited for good.
void TestThreadsCgroup::pasteWithoutThreads() {
    const ChildCgroup cgroup;
    QVERIFY2(!cgroup.Env().isEmpty(), "no pids cgroup could be made");
    const CaseRun run = RunCase("paste", {cgroup.Env()}, 30000);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.lines, QStringList{"pasted: - | 600x500"});
}

int main(int argc, char** argv) {
    const QByteArray playCase = qgetenv("BRIMZEL_LIMITS_CASE");
    QApplication app(argc, argv);
    if (!playCase.isEmpty()) return PlayCase(playCase);
    if (ChildCgroup::Parent().isEmpty()) {
        std::fprintf(stderr, "SKIP: no pids cgroup can be made here (cgroup v1 pids or v2 with the "
                             "pids controller, as root)\n");
        return kSkipLimits;
    }
    TestThreadsCgroup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_threads_cgroup.moc"
