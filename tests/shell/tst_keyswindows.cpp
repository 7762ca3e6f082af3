// F1 in each game window: a small window of that game's keys, as a list a
// screen reader reads line by line, which Esc or its Close button shuts;
// the game window stays as it was. (The launcher's F1, About, is
// tst_launcher's.)
#include "cube/umagiccube.h"
#include "picture/upicture.h"
#include "platform/widgets/keyswindow.h"
#include "shell/forms.h"
#include "testsupport.h"
#include "word/uword.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Runs once per game: builds that game's form, sends it F1, compares the keys window's title and
// list with the data row, queries the list through Qt's accessibility interface, then shuts the
// keys window by Esc or by button. Each row builds its own form and doesn't call CreateForms, so
// no launcher is involved.
class TestKeysWindows : public QObject {
    Q_OBJECT
private slots:
    void f1ListsTheGamesKeys_data();
    void f1ListsTheGamesKeys();
};

// The "first" text must be the list's top line, while "hint" may stand on any line. Both are
// compared whole, so a reworded key line has to be changed here too.
void TestKeysWindows::f1ListsTheGamesKeys_data() {
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Quirlo, Esc")
        << "quirlo"
        << "Quirlo keys"
        << "Space or Enter: messes the chips up, then takes one out; in play, moves the chip "
           "under the cursor into the gap"
        << "H: makes the next move of a shortest way home; at level 2 on a grid other than 3 by "
           "3 or 4 by 4, of a short one"
        << false;
    QTest::newRow("WENDLO, Close")
        << "wendlo"
        << "WENDLO keys"
        << "Arrow keys: slide the tile beside the gap into it, the way the arrow points"
        << "H: makes the next slide of a shortest way back to the slogan" << true;
    QTest::newRow("cube, Esc") << "cube"
                               << "Magic cube keys"
                               << "Arrow keys: choose a row or column of the front face"
                               << "H: makes the next move of a short solution" << false;
}

// QVERIFY and its kin return from the function on failure, so each pointer is checked before the
// steps that use it.
void TestKeysWindows::f1ListsTheGamesKeys() {
    QFETCH(QString, game);
    QFETCH(bool, byButton);
    std::unique_ptr<platform::TForm> window;
    if (game == "quirlo") {
        auto* picture = new Tfpicture;
        // The global is set by hand here, as CreateForms would otherwise do it; the form itself is
        // owned by window.
        fpicture = picture;
        window.reset(picture);
    } else if (game == "wendlo") {
        window.reset(new Tfword);
    } else {
        window.reset(new Tfmagiccube);
    }
    window->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    // Looked up without waiting, so F1 must have created the keys window as a descendant of the
    // game window by the time keyClick returns; only its showing may come later.
    auto* keys = window->findChild<platform::KeysWindow*>();
    QVERIFY(keys);
    QTRY_VERIFY(keys->isVisible());
    QTEST(keys->windowTitle(), "title");
    auto* list = keys->findChild<QListWidget*>(QStringLiteral("KeyList"));
    QVERIFY(list);
    // Five is what the checks below need: the first line, the hint, the two Ctrl lines and the
    // closing F1 line are all different texts.
    QVERIFY(list->count() >= 5);
    QTEST(list->item(0)->text(), "first");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    QFETCH(QString, hint);
    QVERIFY2(lines.contains(hint), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains("Ctrl+Z: takes the last move back"));
    QVERIFY(lines.contains("Ctrl+Shift+Z or Ctrl+Y: makes the move taken back again"));
    QVERIFY(lines.last().startsWith("F1: "));

    // A screen reader meets a list with the keys as its items, the first
    // one current.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(list);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::List);
    QCOMPARE(reader->text(QAccessible::Name), keys->windowTitle());
    QVERIFY(reader->childCount() >= list->count());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));

    // The QPointer turns null only when the keys window is destroyed, so hiding it would not pass
    // the check below.
    QPointer<platform::KeysWindow> gone = keys;
    if (byButton) {
        QPushButton* close = keys->findChild<QPushButton*>(QStringLiteral("Close"));
        QVERIFY(close);
        // The ampersand marks the button's mnemonic letter and is dropped before comparing.
        QCOMPARE(close->text().remove('&'), QStringLiteral("Close"));
        QTest::mouseClick(close, Qt::LeftButton);
    } else {
        // Sent to the list, which has the focus, so Esc has to work from there.
        QTest::keyClick(list, Qt::Key_Escape);
    }
    QTRY_VERIFY(!gone);
    // The game window is still there and takes its keys again.
    QVERIFY(window->isVisible());
    if (game == "quirlo") fpicture = nullptr;
}

QTEST_MAIN(TestKeysWindows)
#include "tst_keyswindows.moc"
