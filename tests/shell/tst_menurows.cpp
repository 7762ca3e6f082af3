// Menu bars too narrow for their items go on in rows below: every item in
// view, reachable by its access key, and a menu item to a screen reader,
// with the client area at its size below the last row.
#include "cube/umagiccube.h"
#include "menurows.h"
#include "picturesupport.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/style.h"
#include "testsupport.h"
#include "word/uword.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

QStringList Names(const QList<QAction*>& actions) {
    QStringList names;
    for (QAction* a : actions)
        names << a->objectName();
    return names;
}

QList<QStringList> RowNames(QMenuBar* bar) {
    QList<QStringList> rows;
    for (QMenuBar* row : MenuBarRows(bar))
        rows << Names(row->actions());
    return rows;
}

// Each row in view across the window, one under the other from the bar's
// top, every item inside its row with no overflow button, and the client
// area right under the last row.
void CheckRows(platform::TForm& w) {
    QMenuBar* bar = w.menuBar();
    const QList<QMenuBar*> rows = MenuBarRows(bar);
    const int h = bar->height() / int(rows.size());
    QVERIFY(h > 0);
    QCOMPARE(bar->height(), h * int(rows.size()));
    for (int k = 0; k < rows.size(); ++k) {
        QMenuBar* row = rows[k];
        const QByteArray which = "row " + QByteArray::number(k + 1);
        QVERIFY2(row->isVisible(), which);
        QVERIFY2(!row->actions().isEmpty(), which);
        const auto* overflow = row->findChild<QToolButton*>("qt_menubar_ext_button");
        QVERIFY2(!overflow || !overflow->isVisible(), which);
        const QPoint topLeft = row->mapTo(&w, QPoint(0, 0));
        QCOMPARE(topLeft, QPoint(0, bar->y() + k * h));
        QCOMPARE(row->width(), w.width());
        const QRect shown(0, 0, row->width(), h);
        for (QAction* a : row->actions())
            QVERIFY2(shown.contains(row->actionGeometry(a)), qPrintable(a->objectName()));
    }
    QCOMPARE(w.Client()->geometry().top(), bar->y() + bar->height());
    QCOMPARE(w.Client()->geometry().bottom(), w.height() - 1);
}

// What a screen reader finds among the window's children: each row a menu
// bar, its items menu items by their captions. An item that is not where
// its row draws it, or that names another row as its parent, is read as "?".
QList<QStringList> SpokenRows(QWidget& w) {
    QList<QStringList> rows;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child->role() != QAccessible::MenuBar) continue;
        if (child->state().invisible) continue;
        auto* bar = qobject_cast<QMenuBar*>(child->object());
        QStringList items;
        for (int j = 0; j < child->childCount(); ++j) {
            QAccessibleInterface* item = child->child(j);
            auto* action = bar ? bar->actions().value(j) : nullptr;
            const bool placed =
                action && item->parent() && item->parent()->object() == bar &&
                item->rect() == QRect(bar->mapToGlobal(bar->actionGeometry(action).topLeft()),
                                      bar->actionGeometry(action).size()) &&
                !item->rect().isEmpty();
            items << (item->role() == QAccessible::MenuItem && placed
                          ? item->text(QAccessible::Name)
                          : QStringLiteral("?"));
        }
        rows << items;
    }
    return rows;
}

} // namespace

class TestMenuRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void picturesOfEveryWidth_data();
    void picturesOfEveryWidth();
    void accessKeysReachEveryRow();
    void pictureAfterPicture_data();
    void pictureAfterPicture();
    void accessKeyThatRefitsItsOwnRow_data();
    void accessKeyThatRefitsItsOwnRow();
    void sharedAccessKeysOnlyChoose();
    void cubeKeepsItsMenuAndACube();
    void sizeableWindowWrapsAsItNarrows();
    void wordWindowKeepsOneRow();

private:
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<PictureWindow> w;
    QTemporaryDir dir;
};

void TestMenuRows::initTestCase() {
    platform::UseDeferredIconStyle(); // the program's style, as at start-up
}

void TestMenuRows::init() {
    messages = std::make_unique<MessageRecorder>();
    w = std::make_unique<PictureWindow>();
    fpicture = w.get();
    w->ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

void TestMenuRows::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    fpicture = nullptr;
    w.reset();
    messages.reset();
}

// The item widths (with their spacing) of this style and font: Return 54,
// Open 47, Paste 47, New Game 80, Options 61; a row holds what adds up to
// its width at most.
void TestMenuRows::picturesOfEveryWidth_data() {
    QTest::addColumn<QSize>("picture"); // an empty size: the built-in or circles
    QTest::addColumn<QString>("start");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QList<QStringList>>("rows");
    const QStringList all{"Return1", "Open1", "Paste1", "NewGame1", "Options"};
    QTest::newRow("built-in, 120 wide")
        << QSize() << "btnquirlo" << QSize(120, 84)
        << QList<QStringList>{{"Return1", "Open1"}, {"Paste1"}, {"NewGame1"}, {"Options"}};
    QTest::newRow("circles, 200 wide")
        << QSize() << "btncircles" << QSize(200, 200)
        << QList<QStringList>{{"Return1", "Open1", "Paste1"}, {"NewGame1", "Options"}};
    // A client narrower than the widest item is widened to it.
    QTest::newRow("a picture 1 pixel wide")
        << QSize(1, 60) << QString() << QSize(80, 60)
        << QList<QStringList>{{"Return1"}, {"Open1"}, {"Paste1"}, {"NewGame1"}, {"Options"}};
    QTest::newRow("a picture just wide enough for one row")
        << QSize(289, 50) << QString() << QSize(289, 50) << QList<QStringList>{all};
    QTest::newRow("a picture one pixel narrower")
        << QSize(288, 50) << QString() << QSize(288, 50)
        << QList<QStringList>{{"Return1", "Open1", "Paste1", "NewGame1"}, {"Options"}};
}

void TestMenuRows::picturesOfEveryWidth() {
    QFETCH(QSize, picture);
    QFETCH(QString, start);
    QFETCH(QSize, client);
    QFETCH(QList<QStringList>, rows);
    if (picture.isEmpty()) {
        w->LoadStartPicture(StartOf(start));
    } else {
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = dir.filePath("p.bmp");
        QVERIFY(image.save(path, "BMP"));
        w->chosen = path;
        w->Open1->trigger();
        QCOMPARE(messages->texts, QStringList());
        QCOMPARE(Picture().size(), picture);
    }
    QCOMPARE(RowNames(w->MainMenu1), rows);
    QTRY_COMPARE(w->Client()->size(), client);
    CheckRows(*w);

    QList<QStringList> spoken;
    for (const QStringList& row : rows) {
        QStringList captions;
        for (const QString& name : row)
            captions << w->findChild<QAction*>(name)->text().remove('&');
        spoken << captions;
    }
    QCOMPARE(SpokenRows(*w), spoken);

    // Back to a wide picture: one row again, the bar its usual height.
    w->LoadStartPicture(StartPicture::Glyph);
    QImage wide(641, 100, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    const QString path = dir.filePath("wide.bmp");
    QVERIFY(wide.save(path, "BMP"));
    w->chosen = path;
    w->Open1->trigger();
    QCOMPARE(MenuBarRows(w->MainMenu1).size(), 1);
    // Qt's own height for a bar of one row.
    QCOMPARE(w->MainMenu1->height(), w->MainMenu1->heightForWidth(641));
    QCOMPARE(w->Client()->size(), QSize(641, 100));
    CheckRows(*w);
}

// On the built-in picture every item is in a row of its own but Return and
// Open: Alt with each access key still reaches it, and Options, chosen
// through the O it shares with Open, opens under its own row.
void TestMenuRows::accessKeysReachEveryRow() {
    w->LoadStartPicture(StartPicture::Glyph);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(MenuBarRows(w->MainMenu1).size(), 4);
    QSignalSpy paste(w->Paste1, &QAction::triggered);
    QSignalSpy newGame(w->NewGame1, &QAction::triggered);
    QSignalSpy open(w->Open1, &QAction::triggered);
    QSignalSpy back(w->Return1, &QAction::triggered);

    QTest::keyClick(w.get(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(paste.count(), 1);
    QTest::keyClick(w.get(), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(newGame.count(), 1);

    QMenu* options = w->Options->menu();
    QMenuBar* optionsRow = MenuBarRows(w->MainMenu1).last();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(optionsRow->activeAction(), w->Options);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::activePopupWidget(), options);
    const QRect item = optionsRow->actionGeometry(w->Options);
    QCOMPARE(options->geometry().top(), optionsRow->mapToGlobal(item.bottomLeft()).y() + 1);
    options->close();
    QCOMPARE(open.count(), 0);
    QCOMPARE(paste.count(), 1);
    QCOMPARE(newGame.count(), 1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(back.count(), 1);
    QVERIFY(!w->isVisible());
}

// A window the player sizes wraps its bar as it narrows, and the client
// area gives up the rows' height; widened again, the bar is one row.
void TestMenuRows::sizeableWindowWrapsAsItNarrows() {
    Tfmagiccube cube;
    cube.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&cube));
    const QStringList all = Names(cube.menuBar()->actions());
    QCOMPARE(all.size(), 5);
    QCOMPARE(MenuBarRows(cube.menuBar()).size(), 1);
    const int oneRow = cube.menuBar()->height();
    const int height = cube.height();

    cube.resize(120, height);
    QTRY_COMPARE(cube.width(), 120);
    QTRY_VERIFY(MenuBarRows(cube.menuBar()).size() > 1);
    QTRY_COMPARE(cube.Client()->geometry().top(), cube.menuBar()->height());
    QStringList together;
    for (const QStringList& row : RowNames(cube.menuBar()))
        together += row;
    QCOMPARE(together, all);
    CheckRows(cube);
    QCOMPARE(cube.height(), height);

    cube.resize(600, height);
    QTRY_COMPARE(MenuBarRows(cube.menuBar()).size(), 1);
    QTRY_COMPARE(cube.menuBar()->height(), oneRow);
    QTRY_COMPARE(cube.Client()->height(), height - oneRow);
    CheckRows(cube);
}

// A move changes the score's caption; the bar of a window it fits stays
// one row.
void TestMenuRows::wordWindowKeepsOneRow() {
    Tfword word;
    word.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&word));
    QCOMPARE(RowNames(word.menuBar()),
             (QList<QStringList>{{"Return1", "New1", "Edit1", "Score1"}}));
    word.Score1->setText("Score: 123456789");
    QTest::qWait(0);
    QCOMPARE(MenuBarRows(word.menuBar()).size(), 1);
    QCOMPARE(word.Client()->size(), QSize(380, 380));
    CheckRows(word);
}

// One picture after another, each changing the rows: the window is its
// rows and its picture, nothing more, and a screen reader finds every item
// where it is drawn. Sizes are the outer window's: the picture's width, and
// its height with 19 pixels for each row (the item widths are above).
void TestMenuRows::pictureAfterPicture_data() {
    QTest::addColumn<QStringList>("pictures"); // btnquirlo, btncircles or a BMP's WxH
    QTest::addColumn<QList<QSize>>("windows");
    QTest::newRow("built-in, circles")
        << QStringList{"btnquirlo", "btncircles"} << QList<QSize>{{120, 160}, {200, 238}};
    QTest::newRow("built-in, 127 by 64, 127 by 64")
        << QStringList{"btnquirlo", "127x64", "127x64"}
        << QList<QSize>{{120, 160}, {127, 121}, {127, 121}};
    QTest::newRow("built-in, 641 wide, built-in")
        << QStringList{"btnquirlo", "641x100", "btnquirlo"}
        << QList<QSize>{{120, 160}, {641, 119}, {120, 160}};
    QTest::newRow("circles, built-in, 289 wide, circles")
        << QStringList{"btncircles", "btnquirlo", "289x50", "btncircles"}
        << QList<QSize>{{200, 238}, {120, 160}, {289, 69}, {200, 238}};
}

void TestMenuRows::pictureAfterPicture() {
    QFETCH(QStringList, pictures);
    QFETCH(QList<QSize>, windows);
    for (int k = 0; k < pictures.size(); ++k) {
        const QString& what = pictures[k];
        const QByteArray step = QByteArray::number(k + 1) + ": " + what.toLatin1();
        if (what.startsWith("btn")) {
            w->LoadStartPicture(StartOf(what));
        } else {
            const QStringList wh = what.split('x');
            QImage image(wh[0].toInt(), wh[1].toInt(), QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            const QString path = dir.filePath(QString("p%1.bmp").arg(k));
            QVERIFY(image.save(path, "BMP"));
            w->chosen = path;
            w->Open1->trigger();
        }
        QApplication::processEvents();
        QVERIFY2(w->size() == windows[k], step + ": " + QByteArray::number(w->width()) + "x" +
                                              QByteArray::number(w->height()));
        QVERIFY2(w->Client()->size() == Picture().size(), step);
        CheckRows(*w);
        // Esc's popup at the window's corner and half the picture.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(QApplication::activePopupWidget(), w->Popupmenu1);
        QCOMPARE(w->Popupmenu1->pos(), w->frameGeometry().topLeft() +
                                           QPoint(Picture().width() / 2, Picture().height() / 2));
        w->Popupmenu1->close();
        QList<QStringList> spoken;
        for (const QStringList& row : RowNames(w->MainMenu1)) {
            QStringList captions;
            for (const QString& name : row)
                captions << w->findChild<QAction*>(name)->text().remove('&');
            spoken << captions;
        }
        QCOMPARE(SpokenRows(*w), spoken);
    }
}

// An access key whose item brings a picture that takes rows away (or adds
// them) must outlive the row that answered it: the row is not freed under
// the key, nor when its highlight times out afterwards.
void TestMenuRows::accessKeyThatRefitsItsOwnRow_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QSize>("pasted");
    QTest::newRow("built-in, a 400 by 300 paste") << "btnquirlo" << QSize(400, 300);
    QTest::newRow("circles, a 64 by 48 paste") << "btncircles" << QSize(64, 48);
}

void TestMenuRows::accessKeyThatRefitsItsOwnRow() {
    QFETCH(QString, start);
    QFETCH(QSize, pasted);
    w->LoadStartPicture(StartOf(start));
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QImage image(pasted, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(image);
    QTest::keyClick(w.get(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(Picture().size(), pasted);
    // Past the moment a bar lets go of an item its key lit.
    QTest::qWait(300);
    QTest::mouseClick(w->MainMenu1, Qt::LeftButton, {},
                      w->MainMenu1->actionGeometry(w->Return1).center());
    QVERIFY(!w->isVisible());
}

// Open and Options share the O, Return and Random move the R: each press
// lights the next of them and runs nothing, and Enter chooses the lit one,
// whether the two are on one row or on two.
void TestMenuRows::sharedAccessKeysOnlyChoose() {
    w->LoadStartPicture(StartPicture::Circles);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QSignalSpy open(w->Open1, &QAction::triggered);
    const auto lit = [this]() -> QAction* {
        for (QMenuBar* row : MenuBarRows(w->MainMenu1))
            if (row->activeAction()) return row->activeAction();
        return nullptr;
    };
    QStringList reached;
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QVERIFY(lit());
        reached << lit()->objectName();
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
    QCOMPARE(reached, (QStringList{"Open1", "Options", "Open1"}));
    // Lit where a sighted player sees it: in the highlight's colour.
    const auto highlighted = [](QMenuBar* bar, QAction* item) {
        const QImage shot = bar->grab(bar->actionGeometry(item)).toImage();
        const QRgb colour = bar->palette().color(QPalette::Highlight).rgb();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixel(x, y) == colour;
        return n > 0;
    };
    QVERIFY(highlighted(w->MainMenu1, w->Open1));
    QVERIFY(!highlighted(w->MainMenu1, w->Paste1));
    QCOMPARE(open.count(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::activePopupWidget(), w->Options->menu());
    w->Options->menu()->close();
    QCOMPARE(open.count(), 0);
    // A key of one item alone still runs it at once.
    QSignalSpy newGame(w->NewGame1, &QAction::triggered);
    // The keyboard is back on the picture.
    QCOMPARE(QApplication::focusWidget(), w->PuzzleImage);
    QTest::keyClick(w.get(), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(newGame.count(), 1);

    Tfmagiccube cube;
    cube.ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(&cube));
    QSignalSpy random(cube.movebyrandom1, &QAction::triggered);
    for (int press = 0; press < 4; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(random.count(), 0);
    QVERIFY(cube.isVisible());
    QCOMPARE(cube.menuBar()->activeAction(), cube.movebyrandom1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(random.count(), 1);
    QVERIFY(cube.isVisible());
}

// The cube's window goes no narrower than its widest item, nor so low that
// no cube is left between the rows; narrowed and widened again, every item
// is still there to a screen reader.
void TestMenuRows::cubeKeepsItsMenuAndACube() {
    Tfmagiccube cube;
    cube.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&cube));
    cube.resize(60, 60);
    QApplication::processEvents();
    // As narrow as the cube's least client area, which is wider than any item.
    QCOMPARE(cube.width(), 96);
    QVERIFY(MenuBarRows(cube.menuBar()).size() > 1);
    CheckRows(cube);
    QVERIFY2(cube.Client()->width() >= 96 && cube.Client()->height() >= 96,
             QByteArray::number(cube.Client()->width()) + "x" +
                 QByteArray::number(cube.Client()->height()));
    cube.resize(600, 400);
    QTRY_COMPARE(MenuBarRows(cube.menuBar()).size(), 1);
    CheckRows(cube);
    QStringList captions;
    for (QAction* a : cube.menuBar()->actions())
        captions << a->text().remove('&');
    QCOMPARE(SpokenRows(cube), QList<QStringList>{captions});
}

QTEST_MAIN(TestMenuRows)
#include "tst_menurows.moc"
