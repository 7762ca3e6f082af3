// A panel's bevels, pixel by pixel: each ring light at the top and left and
// dark at the bottom and right (raised), the other way round (lowered), the
// ring's top-right and bottom-left pixels taken by the top and the left.
#include "platform/widgets/bevelpanel.h"

#include <QtTest>

class TestBevelPanel : public QObject {
    Q_OBJECT
private slots:
    void rings_data();
    void rings();
};

void TestBevelPanel::rings_data() {
    QTest::addColumn<int>("outer"); // Bevel
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");
    const QRgb light = qRgb(255, 255, 255), dark = qRgb(128, 128, 128), face = qRgb(0, 255, 0);
    const int raised = int(platform::Bevel::Raised), lowered = int(platform::Bevel::Lowered),
              none = int(platform::Bevel::None);
    // A 20 by 10 panel.
    QTest::newRow("raised, top-left") << raised << none << 1 << QPoint(0, 0) << light;
    QTest::newRow("raised, top-right") << raised << none << 1 << QPoint(19, 0) << light;
    QTest::newRow("raised, bottom-left") << raised << none << 1 << QPoint(0, 9) << light;
    QTest::newRow("raised, bottom-right") << raised << none << 1 << QPoint(19, 9) << dark;
    QTest::newRow("raised, right") << raised << none << 1 << QPoint(19, 1) << dark;
    QTest::newRow("raised, bottom") << raised << none << 1 << QPoint(1, 9) << dark;
    QTest::newRow("raised, inside") << raised << none << 1 << QPoint(1, 1) << face;
    QTest::newRow("lowered, top-right") << lowered << none << 1 << QPoint(19, 0) << dark;
    QTest::newRow("lowered, bottom-right") << lowered << none << 1 << QPoint(19, 9) << light;
    // Three rings of each bevel: the inner bevel's rings start at 3.
    QTest::newRow("wide, third ring's top-right")
        << raised << lowered << 3 << QPoint(17, 2) << light;
    QTest::newRow("wide, inner bevel's top-right")
        << raised << lowered << 3 << QPoint(16, 3) << dark;
    QTest::newRow("wide, inner bevel's bottom-left")
        << raised << lowered << 3 << QPoint(4, 5) << dark;
    QTest::newRow("wide, inner bevel's bottom-right")
        << raised << lowered << 3 << QPoint(15, 5) << light;
    // Rings stop once nothing is left inside.
    QTest::newRow("wider than the panel, centre") << raised << raised << 8 << QPoint(10, 5) << dark;
}

void TestBevelPanel::rings() {
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(int, width);
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    platform::TPanel panel;
    panel.resize(20, 10);
    panel.SetColor(QColor(0, 255, 0));
    panel.SetBevelOuter(platform::Bevel(outer));
    panel.SetBevelInner(platform::Bevel(inner));
    panel.SetBevelWidth(width);
    const QImage shot = panel.grab().toImage();
    QCOMPARE(shot.size(), QSize(20, 10));
    QCOMPARE(shot.pixel(at), colour);
}

QTEST_MAIN(TestBevelPanel)
#include "tst_bevelpanel.moc"
