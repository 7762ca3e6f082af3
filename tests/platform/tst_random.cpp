/*
 * Checks the pseudo-random generator against fixed expected steps, then checks that seeding takes
 * its value from the clock. Both halves work through the global platform::RandSeed, so each test
 * sets it, directly or through Randomize(), before it looks at a result.
 */
#include "testsupport.h"

#include <QtTest>

class TestRandom : public QObject {
    Q_OBJECT
private slots:
    void draws_data();
    void draws();
    void randomizeReadsTheClock();
    void realClockIsTimeOfDay();
};

void TestRandom::draws_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("n");
    QTest::addColumn<quint32>("nextSeed");
    QTest::addColumn<int>("value");
    // seed' = seed * 134775813 + 1 (mod 2^32); value = (seed' * n) >> 32.
    QTest::newRow("zero seed") << 0u << 100 << 1u << 0;
    QTest::newRow("seed 1") << 1u << 16 << 134775814u << 0;
    // The seed counts as -1 here: -134775813 + 1 modulo 2^32 is 4160191484, and 7 times that,
    // shifted down by 32 bits, gives 6.
    QTest::newRow("wraps") << 0xFFFFFFFFu << 7 << 4160191484u << 6;
    QTest::newRow("12345") << 12345u << 18 << 1655067934u << 6;
    QTest::newRow("n = 1") << 777u << 1 << 1641591598u << 0;
}

void TestRandom::draws() {
    QFETCH(quint32, seed);
    QFETCH(int, n);
    QFETCH(quint32, nextSeed);
    QFETCH(int, value);
    platform::RandSeed = seed;
    QCOMPARE(platform::Random(n), value);
    QCOMPARE(platform::RandSeed, nextSeed);
}

void TestRandom::randomizeReadsTheClock() {
    {
        FixedClock clock(43200000u); // noon
        platform::Randomize();
        QCOMPARE(platform::RandSeed, 43200000u);
        QCOMPARE(platform::Random(1000), 377);
    }
}

void TestRandom::realClockIsTimeOfDay() {
    // Read before seeding, so the seed can be smaller only across midnight: 86399990 and then 5
    // differ by 86399985, which passes.
    const quint32 before = platform::MillisecondsSinceMidnightUtc();
    platform::Randomize();
    const quint32 seed = platform::RandSeed;
    QVERIFY(seed < 86400000u);
    // The two readings are moments apart, unless midnight fell between them.
    QVERIFY(seed >= before || before - seed > 86000000u);
}

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
