/*
 * Builds one menu bar from a nested table and checks the result against it: order, names,
 * captions, separators, radio groups and handlers. The actions are looked up by their table names
 * and then triggered, and each handler writes its name to a list that is compared at the end. The
 * triggers build on each other, so their order counts.
 */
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
    QStringList chosen;
    // Makes a handler that appends the given name to the list, so the list shows both which
    // handlers ran and in what order.
    auto record = [&chosen](const char* name) { return [&chosen, name] { chosen << name; }; };
    using platform::MenuItem;
    const platform::MenuActions made = platform::AddMenuItems(
        &bar,
        {
            {"&Open", "Open1", record("Open1")},
            {"Score: 0", "Score1"},
            {.Caption = "&Speed",
             .Name = "Speed1",
             .Items =
                 {
                     {.Caption = "Slow",
                      .Name = "slow",
                      .OnClick = record("slow"),
                      .RadioItem = true,
                      .GroupIndex = 1},
                     {.Caption = "Fast",
                      .Name = "fast",
                      .Checked = true,
                      .RadioItem = true,
                      .GroupIndex = 1},
                     {.Name = "N1", .Separator = true},
                     {.Caption = "Big",
                      .Name = "big",
                      .Checked = true,
                      .RadioItem = true,
                      .GroupIndex = 2},
                     {.Caption = "Small", .Name = "small", .RadioItem = true, .GroupIndex = 2},
                     {.Caption = "&Grid", .Name = "grid", .Checkable = true},
                 },
             .MenuName = "SpeedMenu"},
        });
    QAction* open = made.Action("Open1");
    QAction* quiet = made.Action("Score1");
    QAction* speed = made.Action("Speed1");
    QAction* slow = made.Action("slow");
    QAction* fast = made.Action("fast");
    QAction* line = made.Action("N1");
    QAction* big = made.Action("big");
    QAction* small = made.Action("small");
    QAction* grid = made.Action("grid");
    QMenu* speedMenu = made.Menu("SpeedMenu");

    QStringList shown;
    for (QAction* a : bar.actions())
        shown << a->objectName() + " " + a->text();
    QCOMPARE(shown, (QStringList{"Open1 &Open", "Score1 Score: 0", "Speed1 &Speed"}));
    // The same pointers, not just equal texts: looking up a name gives the very action that sits
    // on the bar.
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
    // Fast and Big are both checked at the start, which is possible only because they are in
    // groups 1 and 2.
    QVERIFY(!slow->isChecked() && fast->isChecked() && big->isChecked() && !grid->isChecked());
    QVERIFY(slow->actionGroup() && slow->actionGroup() == fast->actionGroup());
    QVERIFY(big->actionGroup() != slow->actionGroup());
    slow->trigger();
    // Slow takes the mark from Fast in group 1, while Big in group 2 keeps its own.
    QVERIFY(slow->isChecked() && !fast->isChecked() && big->isChecked());
    slow->trigger(); // chosen again, it keeps its mark
    QVERIFY(slow->isChecked());
    grid->trigger();
    QVERIFY(grid->isChecked() && big->isChecked());

    // Each item calls its own handler, once a choice; an item without one
    // does nothing.
    open->trigger();
    quiet->trigger();
    // Slow stands twice because choosing a checked radio item still calls its handler. Grid was
    // triggered too, but has no handler and leaves no entry.
    QCOMPARE(chosen, (QStringList{"slow", "slow", "Open1"}));
}

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
