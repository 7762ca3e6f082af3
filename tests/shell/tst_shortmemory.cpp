// A hint asked for with too little memory for its tables: each game says
// so in a box, keeps its game as it was, and gives the hint once the memory
// is there again. Each game plays in a child of its own under an address-
// space limit of what it has mapped and a few MB; under AddressSanitizer,
// where no such limit can be set, the limit is a budget on operator new
// instead (see machinelimits.h), which the solvers' tables come from. The
// cube and WENDLO build their tables as their window is shown, so the
// limit is on before that.
#include "hintgames.h"

#include <optional>

namespace {

// Room for the hint's worker (its stack: 8 MB) and a little more, not for
// the tables (the cube's move tables alone take 4 MB, WENDLO's 17 MB a
// group, Quirlo's 3 by 3 tables 4 MB). Under the sanitizer's budget,
// which leaves stacks out: 1 MB.
constexpr std::size_t kHeadroom = kSanitized ? (std::size_t(1) << 20) : (std::size_t(10) << 20);
// The cube and WENDLO are shown under the limit, which must leave room for
// the window's first drawing too, and for the thread their tables are
// prepared on (another 8 MB stack).
constexpr std::size_t kShownHeadroom = kSanitized ? kHeadroom : (std::size_t(20) << 20);

int PlayCase(const QByteArray& name) {
    std::optional<AddressSpaceLimit> limit;
    const bool shown = name != "quirlo";
    return PlayHintCase(
        name,
        [&] {
            limit.emplace(shown ? kShownHeadroom : kHeadroom);
            return limit->On();
        },
        [&] { limit.reset(); }, shown);
}

} // namespace

class TestShortMemory : public QObject {
    Q_OBJECT
private slots:
    void hintWithoutMemoryForItsTables_data();
    void hintWithoutMemoryForItsTables();
};

void TestShortMemory::hintWithoutMemoryForItsTables_data() {
    QTest::addColumn<QByteArray>("game");
    QTest::newRow("cube") << QByteArray("cube");
    QTest::newRow("WENDLO, its tables built on two threads") << QByteArray("wendlo");
    QTest::newRow("Quirlo, 3 by 3 at level 2") << QByteArray("quirlo");
}

void TestShortMemory::hintWithoutMemoryForItsTables() {
    QFETCH(QByteArray, game);
    const CaseRun run = RunCase(game);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.lines, (QStringList{
                            "limited: Not enough memory for a hint. | game kept | no wait cursor",
                            "lifted: - | one move made | no wait cursor",
                        }));
}

BRIMZEL_LIMITS_TEST_MAIN(TestShortMemory, PlayCase)
#include "tst_shortmemory.moc"
