// The About window: layout, its list of lines, Copy URL, and keeping its
// place while hidden.
#include "shell/forms.h"
#include "shell/uabout.h"
#include "shell/ustart.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QtTest>

namespace {

// The description between the informational lines at the top and the end.
const QStringList Description = {
    "Description:",
    "",
    "Quirlo - A picture puzzle for everyone",
    "Open a picture in bmp- or jpg-format or use the picture",
    "generator for circles and play with it.",
    "",
    "Click to start the mess, then click to have a gap.",
    "Move the chips by clicking to clean up the mess.",
    "Do not make me liable for your mess!",
    "",
    "In Windows you can use keys <Alt> and <Print Screen> to get",
    "a screenshot of the active window or <Print Screen> alone to get",
    "the screen as bmp-file on the clipboard. Paste it in.",
    "A nice effect in full view mode.",
    "",
    "Options: (enabled before a new game is started)",
    "You can have a picture preview",
    "You have two levels: With level 2 only chips beside the gap can",
    "be moved. The grid can be shown",
    "Change the grid within certain limits by dragging the chipsize",
    "Full view: use the right mousebutton or <ESC> to get a menu",
    "",
    "Wendlo - A pastime for everyone",
    "The game is easy to play: Click and move a letter",
    "to compose the slogan. You can enter your own text.",
    "",
    "My simulation of the famous magic cube:",
    "Move any row or column by dragging it.",
    "Click outside to turn the cube.",
    "Change the size of the cube by resizing the window.",
    "",
};

QStringList lines() {
    QStringList all;
    for (int i = 0; i < fabout->lb->count(); ++i)
        all << fabout->lb->item(i)->text();
    return all;
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { CreateForms(); }
    void cleanupTestCase() { DestroyForms(); }
    void init() { fabout->hide(); }

    void window();
    void components_data();
    void components();
    void listLines();
    void listLooks();
    void copyUrl_data();
    void copyUrl();
    void keyboard();
    void keepsPlaceWhileHidden_data();
    void keepsPlaceWhileHidden();
};

void TestAbout::window() {
    QCOMPARE(fabout->windowTitle(), QString("About BRIMZEL"));
    QCOMPARE(fabout->ClientWidth(), 515);
    QCOMPARE(fabout->ClientHeight(), 394);
    QCOMPARE(fabout->minimumSize(), fabout->maximumSize());
    QCOMPARE(fabout->windowType(), Qt::Dialog);
    QVERIFY(!(fabout->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(fabout->windowFlags() & Qt::WindowMaximizeButtonHint));
    // OK, first in the tab order, has the focus when the window first shows.
    fabout->ShowForm();
    QCOMPARE(fabout->focusWidget(), fabout->Okbtn);
}

void TestAbout::components_data() {
    // The address label measures its text when the window is first shown.
    fabout->ShowForm();
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");
    QTest::newRow("logo") << "logo" << QRect(8, 8, 174, 32) << "";
    QTest::newRow("OK") << "Okbtn" << QRect(223, 360, 70, 24) << "OK";
    QTest::newRow("Copy URL") << "btncopy" << QRect(427, 14, 81, 25) << "Copy URL";
    QTest::newRow("list") << "lb" << QRect(8, 48, 500, 300) << "";
    // The label sizes itself to its caption.
    QTest::newRow("address") << "url" << QRect(QPoint(221, 19), fabout->url->sizeHint())
                             << HomePage;
}

// Each at its place and size, on the client area, in the bold system face
// in black.
void TestAbout::components() {
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    auto* w = fabout->Client()->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), fabout->Client());
    QCOMPARE(w->geometry(), rect);
    QVERIFY(w->font().bold());
    QCOMPARE(w->font().pixelSize(), 11);
    QCOMPARE(w->palette().color(w->foregroundRole()), QColor(Qt::black));
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        QCOMPARE(b->text(), caption);
        QVERIFY(!b->isDefault());
    }
    if (name == "logo") QCOMPARE(fabout->logo->pixmap().size(), QSize(174, 32));
    if (name == "url") QCOMPARE(fabout->url->text(), caption);
}

void TestAbout::listLines() {
    const QStringList all = lines();
    QCOMPARE(all.first(), QString("BRIMZEL for Windows 9*"));
    const qsizetype start = all.indexOf("Description:");
    // Informational lines after the first, the last of them empty.
    QVERIFY2(start >= 3, qPrintable(QString::number(start)));
    QCOMPARE(all[start - 1], QString());
    for (qsizetype i = 1; i < start - 1; ++i)
        QVERIFY(!all[i].isEmpty());
    QCOMPARE(all.mid(start, Description.size()), Description);
    // More informational lines close the list.
    const QStringList tail = all.mid(start + Description.size());
    QVERIFY(!tail.isEmpty());
    for (const QString& line : tail)
        QVERIFY(!line.isEmpty());
}

void TestAbout::listLooks() {
    QListWidget* lb = fabout->lb;
    fabout->ShowForm();
    QCOMPARE(lb->visualItemRect(lb->item(0)).height(), 16);
    QCOMPARE(lb->visualItemRect(lb->item(1)).top() - lb->visualItemRect(lb->item(0)).top(), 16);
    QCOMPARE(lb->palette().color(QPalette::Base), fabout->palette().color(QPalette::Window));
    QCOMPARE(lb->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!lb->isSortingEnabled());
    // 300 pixels do not hold the list: its end is reached by scrolling.
    QListWidgetItem* last = lb->item(lb->count() - 1);
    QVERIFY(!lb->viewport()->rect().contains(lb->visualItemRect(last)));
    lb->scrollToBottom();
    QVERIFY(lb->viewport()->rect().contains(lb->visualItemRect(last)));
    lb->scrollToTop();
}

void TestAbout::copyUrl_data() {
    QTest::addColumn<QString>("before");
    QTest::newRow("text on the clipboard") << "something else";
    QTest::newRow("empty clipboard") << "";
}

// Exactly the label's caption, as plain text, replacing what was there.
void TestAbout::copyUrl() {
    QFETCH(QString, before);
    QClipboard* clipboard = QApplication::clipboard();
    auto* old = new QMimeData;
    if (!before.isEmpty()) old->setText(before);
    old->setImageData(QImage(4, 4, QImage::Format_RGB32));
    clipboard->setMimeData(old);

    fabout->ShowForm();
    QTest::mouseClick(fabout->btncopy, Qt::LeftButton);
    QCOMPARE(clipboard->text(), fabout->url->text());
    QCOMPARE(clipboard->mimeData()->formats(), QStringList{"text/plain"});
    const QUrl home(clipboard->text(), QUrl::StrictMode);
    QVERIFY(home.isValid());
    QCOMPARE(home.scheme(), QString("https"));
    QVERIFY(fabout->isVisible());
}

// Tab runs OK, Copy URL, list; Enter works on the focused button only, and
// Esc does not close the window.
void TestAbout::keyboard() {
    fabout->ShowForm();
    fabout->Okbtn->setFocus();
    QTest::keyClick(fabout->focusWidget(), Qt::Key_Tab);
    QCOMPARE(fabout->focusWidget(), fabout->btncopy);
    QTest::keyClick(fabout->focusWidget(), Qt::Key_Tab);
    QCOMPARE(fabout->focusWidget(), fabout->lb);
    QTest::keyClick(fabout->focusWidget(), Qt::Key_Tab);
    QCOMPARE(fabout->focusWidget(), fabout->Okbtn);

    QTest::keyClick(fabout->lb, Qt::Key_Escape);
    QVERIFY(fabout->isVisible());
    QTest::keyClick(fabout->lb, Qt::Key_Return);
    QVERIFY(fabout->isVisible());

    QApplication::clipboard()->setText("x");
    fabout->btncopy->setFocus();
    QTest::keyClick(fabout->btncopy, Qt::Key_Return);
    QCOMPARE(QApplication::clipboard()->text(), QString(HomePage));
    QVERIFY(fabout->isVisible());

    fabout->Okbtn->setFocus();
    QTest::keyClick(fabout->Okbtn, Qt::Key_Return);
    QVERIFY(fabout->isHidden());
}

void TestAbout::keepsPlaceWhileHidden_data() {
    QTest::addColumn<bool>("okButton");
    QTest::newRow("OK") << true;
    QTest::newRow("close box") << false;
}

// Hidden by OK or the close box and shown again by the launcher, the list
// keeps its scroll position and selected line, the window its place.
void TestAbout::keepsPlaceWhileHidden() {
    QFETCH(bool, okButton);
    QTest::mouseClick(fstart->btnabout, Qt::LeftButton);
    QVERIFY(fabout->isVisible());
    QListWidget* lb = fabout->lb;
    lb->verticalScrollBar()->setValue(9);
    QTest::mouseClick(lb->viewport(), Qt::LeftButton, {},
                      lb->visualItemRect(lb->item(14)).center());
    QCOMPARE(lb->currentRow(), 14);
    fabout->move(fabout->pos() + QPoint(17, -11));
    const QPoint where = fabout->pos();

    if (okButton)
        QTest::mouseClick(fabout->Okbtn, Qt::LeftButton);
    else
        QVERIFY(fabout->close());
    QVERIFY(fabout->isHidden());

    QTest::mouseClick(fstart->btnabout, Qt::LeftButton);
    QVERIFY(fabout->isVisible());
    QCOMPARE(lb->verticalScrollBar()->value(), 9);
    QCOMPARE(lb->currentRow(), 14);
    QCOMPARE(lb->selectedItems(), QList<QListWidgetItem*>{lb->item(14)});
    QCOMPARE(fabout->pos(), where);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
