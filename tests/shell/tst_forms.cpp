// The window set: creation, what is shown, showing again, minimising
// together, and the two ways the program ends.
#include "cube/umagiccube.h"
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "platform/widgets/artwork.h"
#include "shell/artwork.h"
#include "shell/forms.h"
#include "shell/uabout.h"
#include "shell/ustart.h"
#include "testsupport.h"
#include "word/uword.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

namespace {

// Notes the top-level widgets in the order they begin to get children,
// which is the order they are built in.
class CreationOrder : public QObject {
public:
    QList<QObject*> windows;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow() && !windows.contains(o))
            windows.append(o);
        return false;
    }
};

// Counts the times a window goes from hidden to shown.
class ShowCounter : public QObject {
public:
    int shows = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show && !e->spontaneous()) ++shows;
        return false;
    }
};

QList<platform::TForm*> allForms() {
    return {fstart, fpicture, fword, fmagiccube, fabout, fpreview};
}

QWidget* formNamed(const QString& name) {
    for (platform::TForm* f : allForms())
        if (f->objectName() == name) return f;
    return nullptr;
}

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void startUp();
    void windowIcons();
    void closingOnlyHides_data();
    void closingOnlyHides();
    void showingVisibleWindowOnlyRaises_data();
    void showingVisibleWindowOnlyRaises();
    void minimiseTogether();
    // Last: these end the event loop and close every window.
    void launcherEndsProgram_data();
    void launcherEndsProgram();

private:
    QList<QObject*> created_;
};

void TestForms::initTestCase() {
    // As the program runs: the launcher, not the last window, ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    CreationOrder order;
    qApp->installEventFilter(&order);
    {
        // The launcher is centred on the screen the first time it is shown.
        FixedScreen screen(1280, 1024);
        CreateForms();
        qApp->removeEventFilter(&order);
        created_ = order.windows;
        QCOMPARE(allForms().count(nullptr), 0);
        for (platform::TForm* f : allForms())
            QVERIFY2(f->isHidden(), qPrintable(f->objectName()));
        fstart->ShowForm();
    }
}

void TestForms::cleanupTestCase() {
    DestroyForms();
}

void TestForms::init() {
    for (platform::TForm* f : allForms())
        if (f != fstart) f->hide();
    fstart->showNormal();
}

void TestForms::startUp() {
    // Built in this order; no other top-level window is built along the way
    // before the launcher.
    QList<QObject*> forms;
    for (QObject* o : created_)
        if (allForms().contains(o)) forms.append(o);
    const QList<QObject*> expected = {fstart, fpicture, fword, fmagiccube, fabout, fpreview};
    QCOMPARE(forms, expected);
    QCOMPARE(created_.first(), fstart);

    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown << w->objectName();
    QCOMPARE(shown, QStringList{"fstart"});
    // Centred, give or take the window frame, which is unknown before the
    // first showing.
    const QPoint off = fstart->frameGeometry().center() - QPoint(640, 512);
    QVERIFY2(qAbs(off.x()) <= 4 && qAbs(off.y()) <= 4,
             qPrintable(QString("%1,%2").arg(off.x()).arg(off.y())));

    QCOMPARE(fstart->windowTitle(), QString("BRIMZEL"));
    QCOMPARE(fword->windowTitle(), QString("WENDLO - A Word puzzle"));
    QCOMPARE(fmagiccube->windowTitle(), QString("A Simulation of the Magic Cube"));
    QCOMPARE(fabout->windowTitle(), QString("About BRIMZEL"));
    QCOMPARE(fpreview->windowTitle(), QString());
}

void TestForms::windowIcons() {
    struct Expect {
        QWidget* window;
        int ownSize;
    };
    for (const Expect& e :
         {Expect{fstart, 32}, Expect{fpicture, 32}, Expect{fword, 16}, Expect{fmagiccube, 32}}) {
        // What the window manager is sent: the sizes title and task bars
        // draw, the window's own among them; Qt converts and sends each
        // twice as the window is made.
        const QList<QSize> sizes = e.window->windowIcon().availableSizes();
        QCOMPARE(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
        QVERIFY(sizes.contains(QSize(e.ownSize, e.ownSize)));
    }
    // Four different pictures.
    QList<QImage> pictures;
    for (QWidget* w : {static_cast<QWidget*>(fstart), static_cast<QWidget*>(fpicture),
                       static_cast<QWidget*>(fword), static_cast<QWidget*>(fmagiccube)})
        pictures << w->windowIcon().pixmap(32, 32).toImage();
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            QVERIFY(pictures[i] != pictures[j]);
    QVERIFY(!fabout->windowIcon().isNull());

    // Each size is the picture drawn for it, read when first asked for; a
    // size between two is the next larger one scaled down.
    const QIcon app = fstart->windowIcon();
    for (int s : platform::IconSizes())
        QCOMPARE(app.pixmap(s, s).toImage().convertToFormat(QImage::Format_ARGB32),
                 AppIconImage(s));
    QCOMPARE(app.pixmap(20, 20).size(), QSize(20, 20));
    QCOMPARE(app.actualSize(QSize(20, 20)), QSize(20, 20));
    QCOMPARE(app.actualSize(QSize(1000, 1000)), QSize(256, 256));
}

void TestForms::closingOnlyHides_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("picture") << "btnquirlo"
                             << "fpicture";
    QTest::newRow("word") << "btnword"
                          << "fword";
    QTest::newRow("cube") << "btnmagic"
                          << "fmagiccube";
    QTest::newRow("about") << "btnabout"
                           << "fabout";
}

void TestForms::closingOnlyHides() {
    QFETCH(QString, button);
    QFETCH(QString, window);
    auto* b = fstart->findChild<QAbstractButton*>(button);
    QPointer<QWidget> w = formNamed(window);
    QVERIFY(b && w);
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(w->isVisible());
    QVERIFY(w->close());
    QVERIFY(w);
    QVERIFY(w->isHidden());
    QVERIFY(fstart->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(w->isVisible());
}

void TestForms::showingVisibleWindowOnlyRaises_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("word") << "btnword"
                          << "fword";
    QTest::newRow("cube") << "btnmagic"
                          << "fmagiccube";
    QTest::newRow("about") << "btnabout"
                           << "fabout";
}

void TestForms::showingVisibleWindowOnlyRaises() {
    QFETCH(QString, button);
    QFETCH(QString, window);
    auto* b = fstart->findChild<QAbstractButton*>(button);
    QWidget* w = formNamed(window);
    ShowCounter counter;
    w->installEventFilter(&counter);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(counter.shows, 1);
    QVERIFY(QTest::qWaitForWindowActive(w));
    const QRect where = w->geometry();

    // Another window comes to the front; the button brings this one back
    // without building it again.
    QWidget* other = w == fword ? static_cast<QWidget*>(fabout) : static_cast<QWidget*>(fword);
    static_cast<platform::TForm*>(other)->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(other));
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(counter.shows, 1);
    QCOMPARE(w->geometry(), where);

    // Minimised on its own, the window is still visible to Qt; its button
    // brings it back all the same.
    w->setWindowState(w->windowState() | Qt::WindowMinimized);
    QVERIFY(w->isMinimized());
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(!w->isMinimized());
    QCOMPARE(counter.shows, 1);
    w->removeEventFilter(&counter);
}

void TestForms::minimiseTogether() {
    fword->ShowForm();
    fabout->ShowForm();
    fpicture->ShowForm();
    fpicture->showMinimized(); // the player put this one away already
    QVERIFY(fmagiccube->isHidden());

    fstart->setWindowState(fstart->windowState() | Qt::WindowMinimized);
    QVERIFY(fword->isMinimized());
    QVERIFY(fabout->isMinimized());
    QVERIFY(fpicture->isMinimized());
    QVERIFY(fmagiccube->isHidden()); // hidden windows are not shown by it

    fstart->setWindowState(fstart->windowState() & ~Qt::WindowMinimized);
    QVERIFY(!fword->isMinimized());
    QVERIFY(!fabout->isMinimized());
    QVERIFY(fword->isVisible());
    QVERIFY(fabout->isVisible());
    QVERIFY(fpicture->isMinimized()); // it went down on its own, so it stays down
    QVERIFY(fmagiccube->isHidden());
    // The restored launcher ends up in front of the windows that came back with it.
    QVERIFY(QTest::qWaitForWindowActive(fstart));
}

void TestForms::launcherEndsProgram_data() {
    QTest::addColumn<bool>("exitButton");
    QTest::newRow("close box") << false;
    QTest::newRow("exit button") << true;
}

// With game windows open, either way ends the event loop, asking nothing.
void TestForms::launcherEndsProgram() {
    QFETCH(bool, exitButton);
    MessageRecorder messages;
    fword->ShowForm();
    fabout->ShowForm();
    QTimer::singleShot(0, fstart, [exitButton] {
        if (exitButton)
            QTest::mouseClick(fstart->btnexit, Qt::LeftButton);
        else
            fstart->close();
    });
    // A launcher that fails to end the program would leave the loop running.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(30000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(messages.texts.isEmpty());
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
