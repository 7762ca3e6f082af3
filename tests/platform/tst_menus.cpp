#include "platform/widgets/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void buildsTheTable();
};

void TestMenus::buildsTheTable() {
    QMenuBar bar;
    QAction *open = nullptr, *quiet = nullptr, *slow = nullptr, *fast = nullptr, *big = nullptr,
            *small = nullptr, *grid = nullptr, *line = nullptr, *speed = nullptr;
    QMenu* speedMenu = nullptr;
    QStringList chosen;
    auto record = [&chosen](const char* name) { return [&chosen, name] { chosen << name; }; };
    using platform::MenuItem;
    platform::AddMenuItems(
        &bar, {
                  {"&Open", "Open1", record("Open1"), &open},
                  {"Score: 0", "Score1", {}, &quiet},
                  {.Caption = "&Speed",
                   .Name = "Speed1",
                   .Slot = &speed,
                   .Items =
                       {
                           {.Caption = "Slow",
                            .Name = "slow",
                            .OnClick = record("slow"),
                            .Slot = &slow,
                            .RadioItem = true,
                            .GroupIndex = 1},
                           {.Caption = "Fast",
                            .Name = "fast",
                            .Slot = &fast,
                            .Checked = true,
                            .RadioItem = true,
                            .GroupIndex = 1},
                           {.Name = "N1", .Slot = &line, .Separator = true},
                           {.Caption = "Big",
                            .Name = "big",
                            .Slot = &big,
                            .Checked = true,
                            .RadioItem = true,
                            .GroupIndex = 2},
                           {.Caption = "Small",
                            .Name = "small",
                            .Slot = &small,
                            .RadioItem = true,
                            .GroupIndex = 2},
                           {.Caption = "&Grid", .Name = "grid", .Slot = &grid, .Checkable = true},
                       },
                   .MenuName = "SpeedMenu",
                   .MenuSlot = &speedMenu},
              });

    QStringList shown;
    for (QAction* a : bar.actions())
        shown << a->objectName() + " " + a->text();
    QCOMPARE(shown, (QStringList{"Open1 &Open", "Score1 Score: 0", "Speed1 &Speed"}));
    QCOMPARE(bar.actions(), (QList<QAction*>{open, quiet, speed}));
    QVERIFY(speedMenu);
    QCOMPARE(speedMenu->objectName(), QString("SpeedMenu"));
    QCOMPARE(speed->menu(), speedMenu);
    QCOMPARE(speedMenu->actions(), (QList<QAction*>{slow, fast, line, big, small, grid}));
    QVERIFY(line->isSeparator());
    QCOMPARE(line->objectName(), QString("N1"));

    // Radio items uncheck the others of their own group only.
    QVERIFY(!open->isCheckable());
    QVERIFY(slow->isCheckable() && grid->isCheckable());
    QVERIFY(!slow->isChecked() && fast->isChecked() && big->isChecked() && !grid->isChecked());
    QVERIFY(slow->actionGroup() && slow->actionGroup() == fast->actionGroup());
    QVERIFY(big->actionGroup() != slow->actionGroup());
    slow->trigger();
    QVERIFY(slow->isChecked() && !fast->isChecked() && big->isChecked());
    slow->trigger(); // chosen again, it keeps its mark
    QVERIFY(slow->isChecked());
    grid->trigger();
    QVERIFY(grid->isChecked() && big->isChecked());

    // Each item calls its own handler, once a choice; an item without one
    // does nothing.
    open->trigger();
    quiet->trigger();
    QCOMPARE(chosen, (QStringList{"slow", "slow", "Open1"}));
}

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
