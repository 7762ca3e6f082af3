// What must hold under every common window manager (openbox, xfwm4,
// mutter, kwin, metacity, fluxbox, i3, icewm), read from the X server: the
// cube keeps the size it opens at, Quirlo's frame stays on the screen, the
// preview is never hidden behind the open dialog, and full view covers the
// whole screen, panels included.
#include "cube/umagiccube.h"
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "picturesupport.h"
#include "platform/widgets/imagecontrol.h"
#include "shell/forms.h"
#include "shell/ustart.h"
#include "windowmanager.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>
#include <QtMath>
#include <QtTest>

#include <cstdlib>
#include <functional>

namespace {

// The X window Qt draws the widget in now: a window whose flags change
// (full view) gets a new one, which the widget's own id may not follow.
quint32 Id(const QWidget* w) {
    return quint32(w->windowHandle() ? w->windowHandle()->winId() : w->winId());
}

QString Describe(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestManagers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cubeKeepsItsSize();
    void quirloFrameOnTheScreen();
    void previewNotHiddenByTheDialog();
    void fullViewCoversTheScreen();

private:
    QRect FrameOf(const QWidget* w) {
        const quint32 id = Id(w);
        [&] { QTRY_VERIFY2(x_.Managed(id), qPrintable(w->objectName() + " is not framed")); }();
        return x_.Frame(id);
    }
    void WaitForTheManager() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY(x11 && x11->connection());
        std::free(xcb_get_input_focus_reply(x11->connection(),
                                            xcb_get_input_focus(x11->connection()), nullptr));
        QVERIFY2(x_.ManagerCaughtUp(), "the window manager does not answer");
    }
    QString Bmp(int w, int h) {
        const QString path = dir_.filePath(QString("%1x%2/p.bmp").arg(w).arg(h));
        QDir(dir_.path()).mkpath(QFileInfo(path).dir().dirName());
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(40, 120, 200));
        return img.save(path, "BMP") ? path : QString();
    }

    // Device pixels to one of the program's: 1, 1.5 or 2.
    qreal Ratio() const { return fstart->windowHandle()->devicePixelRatio(); }
    // At 1.5 a place in the program's pixels lands on half a device pixel,
    // which the server rounds: an edge may end one device pixel out.
    bool OnScreen(const QRect& frame) const {
        const int slack = qCeil(Ratio()) - qFloor(Ratio());
        return x_.ScreenRect().adjusted(-slack, -slack, slack, slack).contains(frame);
    }

    XServerView x_;
    QTemporaryDir dir_;
    int scale_ = 1;
};

void TestManagers::initTestCase() {
    QVERIFY(dir_.isValid());
    StartTheProgram(x_, &scale_);
}

void TestManagers::cleanupTestCase() {
    DestroyForms();
}

// The cube opens with the client area the design gives it and keeps it:
// a manager that grows it on its own (fluxbox read a scaled window's size
// hints so) would leave no cube to see.
void TestManagers::cubeKeepsItsSize() {
    fstart->btnmagicClick();
    FrameOf(fmagiccube);
    WaitForTheManager();
    // A tiling manager (i3) sizes the window to its tile instead.
    if (qgetenv("BRIMZEL_WM") != "i3") QTRY_COMPARE(fmagiccube->Client()->size(), QSize(320, 320));
    QVERIFY2(x_.ScreenRect().contains(x_.SeenFrame(Id(fmagiccube))),
             qPrintable(Describe(x_.SeenFrame(Id(fmagiccube)))));
    // Nothing moves it once the manager has done what it was asked.
    const QRect frame = x_.Frame(Id(fmagiccube));
    QVERIFY(x_.WatchFrame(Id(fmagiccube)));
    WaitForTheManager();
    QTest::qWait(200);
    for (const QRect& moved : x_.FrameMoves())
        QVERIFY2(moved.size() == frame.size(), qPrintable(Describe(moved)));
    QCOMPARE(x_.Frame(Id(fmagiccube)).size(), frame.size());
    QVERIFY(fmagiccube->Client()->width() < 1280 && fmagiccube->Client()->height() < 1024);
    fmagiccube->close();
}

// The whole frame, title bar and all, stays on the screen, also where the
// manager does not tell the frame it gives (i3), as Quirlo opens and as a
// picture grows it.
void TestManagers::quirloFrameOnTheScreen() {
    const QRect screen = x_.ScreenRect();
    fstart->btnquirloClick(StartPicture::Glyph);
    QRect frame;
    FrameOf(fpicture);
    WaitForTheManager();
    QTRY_VERIFY2(OnScreen(frame = x_.SeenFrame(Id(fpicture))), qPrintable(Describe(frame)));
    const QSize big = (QSizeF(screen.size()) / Ratio() * 0.7).toSize();
    OpenInQuirlo(Bmp(big.width(), big.height()));
    QTRY_COMPARE(fpicture->Client()->size(), big);
    WaitForTheManager();
    QTRY_VERIFY2(OnScreen(frame = x_.SeenFrame(Id(fpicture))), qPrintable(Describe(frame)));
}

// The preview belongs to the open dialog: above it, or where the dialog
// does not cover it (i3 keeps a focused dialog above what belongs to it).
void TestManagers::previewNotHiddenByTheDialog() {
    fstart->btnquirloClick(StartPicture::Glyph);
    const QString file = Bmp(300, 200);
    RunOpenDialog(QFileInfo(file).path(), [&](QFileDialog* dialog) {
        auto* list = dialog->findChild<QListView*>("listView");
        QVERIFY(list);
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
        list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
        QTRY_COMPARE(fpreview->windowTitle(), QString(" (300 x 200) "));
        QTRY_VERIFY(x_.Managed(Id(dialog)) && x_.Managed(Id(fpreview)));
        WaitForTheManager();
        const auto seen = [&] {
            const QList<quint32> s = x_.Stacking();
            return s.indexOf(Id(fpreview)) > s.indexOf(Id(dialog)) ||
                   !x_.Frame(Id(fpreview)).intersects(x_.Frame(Id(dialog)));
        };
        // At scale 2 the dialog leaves no room beside it on this screen:
        // where the manager keeps it above the preview, it gives up width.
        QTRY_VERIFY2(seen(), qPrintable(Describe(x_.Frame(Id(fpreview))) + " under " +
                                        Describe(x_.Frame(Id(dialog)))));
    });
}

// A picture the size of the screen in full view covers all of it: no
// panel or task bar stays over it, and it stands at the screen's corner.
void TestManagers::fullViewCoversTheScreen() {
    const QRect screen = x_.ScreenRect();
    fstart->btnquirloClick(StartPicture::Glyph);
    FrameOf(fpicture);
    // The screen in the program's pixels, as Qt rounds it.
    const QSize logical = fstart->screen()->size();
    OpenInQuirlo(Bmp(logical.width(), logical.height()));
    QTRY_COMPARE(fpicture->PuzzleImage->Picture().size(), logical);
    fpicture->Fullview->trigger();
    QVERIFY(fpicture->Fullview->isChecked());
    WaitForTheManager();
    // At 1.5 the picture, in whole pixels of the program's, may reach a
    // device pixel past the screen's edge.
    const auto covers = [&] {
        const QRect outer = x_.Outer(Id(fpicture));
        return outer.topLeft() == screen.topLeft() && outer.contains(screen);
    };
    const auto told = [&] {
        const bool full = x_.Property(Id(fpicture), "_NET_WM_STATE", XCB_ATOM_ATOM)
                              .contains(x_.Atom("_NET_WM_STATE_FULLSCREEN"));
        // Whether the manager allows the window the full screen at all.
        const bool allowed = x_.Property(Id(fpicture), "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM)
                                 .contains(x_.Atom("_NET_WM_ACTION_FULLSCREEN"));
        const QList<quint32> hints =
            x_.Property(Id(fpicture), "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
        QString sizes;
        if (hints.size() >= 9)
            sizes = QString(", sized %1x%2 to %3x%4")
                        .arg(hints[5])
                        .arg(hints[6])
                        .arg(hints[7])
                        .arg(hints[8]);
        return Describe(x_.Outer(Id(fpicture))) + (full ? ", full screen" : ", not full screen") +
               (allowed ? ", allowed" : ", not allowed") + sizes;
    };
    QTRY_VERIFY2(covers(), qPrintable(told()));
    QTRY_VERIFY2(x_.CoveredBy(Id(fpicture)).isEmpty(),
                 qPrintable("covered by " + x_.CoveredBy(Id(fpicture)).join(", ")));
    fpicture->FullView1->trigger();
    QVERIFY(!fpicture->Fullview->isChecked());
}

BRIMZEL_WM_TEST_MAIN(TestManagers)
#include "tst_managers_wm_x11.moc"
