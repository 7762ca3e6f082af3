// Seeded walks of a player through the real windows, every rule checked
// after every step (tests/support/sequencewalker.h). A failure names its
// seed and step and lists the steps; the same seed walks the same way:
//
//     BRIMZEL_SEQ_SEED=7 BRIMZEL_SEQ_STEPS=120 ./tst_sequence
//
// replays that walk alone (BRIMZEL_SEQ_TRACE=1 prints each step as it is
// taken). `make soak` walks for minutes.
#include "sequencewalker.h"

#include <QtTest>

class TestSequence : public QObject {
    Q_OBJECT
private slots:
    void walk_data();
    void walk();
};

void TestSequence::walk_data() {
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("steps");
    if (qEnvironmentVariableIsSet("BRIMZEL_SEQ_SEED")) {
        const unsigned seed = qEnvironmentVariable("BRIMZEL_SEQ_SEED").toUInt();
        const int steps = qEnvironmentVariableIsSet("BRIMZEL_SEQ_STEPS")
                              ? qEnvironmentVariableIntValue("BRIMZEL_SEQ_STEPS")
                              : 150;
        QTest::addRow("seed %u", seed) << seed << steps;
        return;
    }
    for (unsigned seed : {1u, 13u, 31u, 58u, 2u, 20u})
        QTest::addRow("seed %u", seed) << seed << 150;
}

void TestSequence::walk() {
    QFETCH(unsigned, seed);
    QFETCH(int, steps);
    QVERIFY(steps > 0);
    walk::Walker walker(seed);
    for (int k = 0; k < steps; ++k) {
        const QString broken = walker.Step();
        if (!broken.isEmpty()) QFAIL(qPrintable(walker.Report(broken)));
    }
    QCOMPARE(walker.Steps(), steps);
}

QTEST_MAIN(TestSequence)
#include "tst_sequence.moc"
