// The program under a real window manager (openbox, xfwm4), as a person sees
// it: which window is above which, where the frames stand, which window has
// the keyboard. Everything is read from the X server, never from Qt.
#include "imagesupport.h"
#include "picturesupport.h"
#include "windowmanager.h"

#include "cube/umagiccube.h"
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "shell/forms.h"
#include "shell/uabout.h"
#include "shell/ustart.h"
#include "word/uword.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <cstdlib>
#include <functional>

namespace {

quint32 Id(const QWidget* w) {
    return quint32(w->winId());
}

QString Describe(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void previewAboveTheDialog();
    void focusBackInQuirloAfterAMessage();
    void everyWindowInsideTheScreen_data();
    void everyWindowInsideTheScreen();

private:
    void RunOpenDialog(const QString& folder, const std::function<void(QFileDialog*)>& drive) {
        ::RunOpenDialog(dir_.filePath(folder), drive);
    }
    // Where the manager put the window's frame, once it has framed it.
    QRect FrameOf(const QWidget* w);
    // Returns once the window manager has done all that the program asked
    // of it so far.
    void WaitForTheManager();
    bool PreviewAboveDialog(const QFileDialog* dialog) const {
        const QList<quint32> s = x_.Stacking();
        const int dialogAt = s.indexOf(Id(dialog));
        return dialogAt >= 0 && s.indexOf(Id(fpreview)) > dialogAt;
    }
    QString StackingNames() const;
    // A BMP of one colour in a folder of the test's own.
    QString BmpOf(int w, int h, const QString& folder, const QString& name);

    XServerView x_;
    QTemporaryDir dir_;
    // Device pixels to one of the program's pixels.
    int scale_ = 1;
};

void TestDesktop::initTestCase() {
    QVERIFY(dir_.isValid());
    StartTheProgram(x_, &scale_);
}

void TestDesktop::cleanupTestCase() {
    DestroyForms();
}

QString TestDesktop::BmpOf(int w, int h, const QString& folder, const QString& name) {
    QDir(dir_.path()).mkpath(folder);
    const QString path = dir_.filePath(folder + "/" + name);
    if (!QFile::exists(path)) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(40, 120, 200));
        if (!img.save(path, "BMP")) return QString();
    }
    return path;
}

QString TestDesktop::StackingNames() const {
    QStringList names;
    for (quint32 id : x_.Stacking()) {
        QString name = QString::number(id, 16);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->internalWinId() == id) name = w->objectName() + "/" + w->windowTitle();
        // Whom it belongs to, and where its frame stands: a window tied to
        // none, or beside its owner, is not kept above it.
        const QList<quint32> owner = x_.Property(id, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
        if (!owner.isEmpty()) name += " of " + QString::number(owner.first(), 16);
        name += " [" + QString::number(id, 16) + " at " + Describe(x_.Frame(id)) + "]";
        names << name;
    }
    return names.join(", ");
}

QRect TestDesktop::FrameOf(const QWidget* w) {
    const quint32 id = Id(w);
    [&] { QTRY_VERIFY2(x_.Managed(id), qPrintable(w->objectName() + " is not framed")); }();
    return x_.Frame(id);
}

void TestDesktop::WaitForTheManager() {
    // The server has read every request of the program's connection...
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11 && x11->connection());
    std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()),
                                        nullptr));
    // ...and so passed on to the manager what the manager decides.
    QVERIFY2(x_.ManagerCaughtUp(), "the window manager does not answer");
}

// The preview comes up above the dialog and stays there whatever is
// selected and whichever of the two the player last clicked; it goes away
// with the dialog.
void TestDesktop::previewAboveTheDialog() {
    fstart->btnquirloClick(StartPicture::Glyph);
    BmpOf(100, 60, "stacking", "a-small.bmp");
    BmpOf(1000, 800, "stacking", "b-large.bmp");
    RunOpenDialog("stacking", [&](QFileDialog* dialog) {
        QTRY_VERIFY2(x_.Managed(Id(dialog)) && x_.Managed(Id(fpreview)),
                     qPrintable(StackingNames()));
        QTRY_VERIFY2(PreviewAboveDialog(dialog), qPrintable(StackingNames()));
        // Centred on the screen the first time.
        const QPoint centre = x_.Frame(Id(fpreview)).center();
        QVERIFY2(qAbs(centre.x() - 640) <= 2 * scale_ && qAbs(centre.y() - 512) <= 2 * scale_,
                 qPrintable(Describe(x_.Frame(Id(fpreview)))));

        auto* list = dialog->findChild<QListView*>("listView");
        QVERIFY(list);
        // The folder is read in the background.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex file = list->model()->index(row, 0, list->rootIndex());
            const QString caption =
                file.data().toString().startsWith("a-small") ? " (100 x 60) " : " (1000 x 800) ";
            list->setCurrentIndex(file);
            QTRY_COMPARE(fpreview->windowTitle(), caption);
            QTRY_VERIFY2(PreviewAboveDialog(dialog), qPrintable(StackingNames()));
            // The player clicks on the dialog: it comes to the front, the
            // preview with it.
            QString error;
            QVERIFY2(RunXClient("xdotool",
                                {"windowactivate", "--sync", QString::number(Id(dialog))}, &error),
                     qPrintable(error));
            QTRY_COMPARE(x_.ActiveWindow(), Id(dialog));
            QTRY_VERIFY2(PreviewAboveDialog(dialog), qPrintable(StackingNames()));
        }
    });
    QVERIFY(!fpreview->isVisible());
    QTRY_VERIFY(!x_.Viewable(Id(fpreview)));
    QVERIFY(!x_.Stacking().contains(Id(fpreview)));
}

// Closing a message box gives the keyboard back to Quirlo, so that the
// player goes on with keys at once.
void TestDesktop::focusBackInQuirloAfterAMessage() {
    fstart->btnquirloClick(StartPicture::Glyph);
    QTRY_VERIFY(x_.Managed(Id(fpicture)));
    const QString damaged = WriteFile(dir_, "damaged.bmp", QByteArray("BM and nothing else"));
    bool answered = false;
    RunOpenDialog(".", [&](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        // The box comes up in its own event loop once the dialog is gone.
        QTimer::singleShot(0, this, [&] {
            QMessageBox* box = nullptr;
            [&] {
                QTRY_VERIFY((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())));
            }();
            if (!box) return;
            const QString text = box->text();
            QTRY_VERIFY2(x_.Managed(Id(box)) && x_.ActiveWindow() == Id(box),
                         qPrintable(StackingNames()));
            // As a player does: Enter on the box, which has the keyboard.
            QString error;
            QVERIFY2(RunXClient("xdotool", {"key", "Return"}, &error), qPrintable(error));
            QTRY_VERIFY(!box->isVisible());
            QCOMPARE(text, QString("Error: wrong format"));
            answered = true;
        });
        name->setText(damaged);
        QTest::keyClick(name, Qt::Key_Return);
    });
    if (QWidget* left = QApplication::activeModalWidget()) left->close();
    QVERIFY(answered);
    QTRY_COMPARE(x_.ActiveWindow(), Id(fpicture));
    QTRY_COMPARE(QApplication::activeWindow(), fpicture);
    // And the keys reach the game: the first Space messes the chips up.
    QString error;
    QVERIFY2(RunXClient("xdotool", {"key", "space"}, &error), qPrintable(error));
    QTRY_COMPARE(fpicture->Board.PlayState, 1);
}

// Each window keeps where the design puts it as long as its frame fits on
// the screen, else moves in just enough, never past the top-left corner.
// Rows run in order: the first show of a window is centred, later ones
// stay where the window was.
void TestDesktop::everyWindowInsideTheScreen_data() {
    QTest::addColumn<QString>("window");
    for (const char* w :
         {"launcher", "Quirlo grown by a picture", "Quirlo with a screen-sized picture",
          "preview grown by a picture", "WENDLO", "cube", "About"})
        QTest::newRow(w) << QString(w);
}

void TestDesktop::everyWindowInsideTheScreen() {
    QFETCH(QString, window);
    const QRect screen = x_.ScreenRect();
    // The logical screen, in the program's pixels.
    const QSize logical = screen.size() / scale_;
    // Where the design puts the frame's corner, in device pixels; "centre"
    // for a window centred on its first show.
    QPoint wanted;
    bool centred = false;
    bool watched = false;
    QWidget* w = nullptr;
    if (window == "launcher") {
        w = fstart;
        centred = true;
    } else if (window.startsWith("Quirlo ")) {
        w = fpicture;
        fstart->btnquirloClick(StartPicture::Glyph);
        wanted = FrameOf(w).topLeft();
        // Each place the frame takes on its way counts, not only the last.
        QVERIFY(x_.WatchFrame(Id(w)));
        watched = true;
        const QSize size = window.contains("screen-sized") ? screen.size() : logical * 7 / 10;
        // Each in a folder of its own, where nothing else is selected.
        const QString name = QString("%1x%2").arg(size.width()).arg(size.height());
        OpenInQuirlo(BmpOf(size.width(), size.height(), name, name + ".bmp"));
        QTRY_COMPARE(fpicture->Client()->size(), size.boundedTo(logical));
    } else if (window == "preview grown by a picture") {
        w = fpreview;
        const QSize size = logical * 4 * 7 / 10;
        BmpOf(size.width(), size.height(), "preview", "large.bmp");
        QRect frame;
        RunOpenDialog("preview", [&](QFileDialog* dialog) {
            wanted = FrameOf(fpreview).topLeft();
            auto* list = dialog->findChild<QListView*>("listView");
            QVERIFY(list);
            QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
            QTest::keyClick(list, Qt::Key_Down); // the only file there
            QTRY_COMPARE(fpreview->windowTitle(),
                         QString(" (%1 x %2) ").arg(size.width()).arg(size.height()));
            QTRY_COMPARE(fpreview->ClientWidth(), size.width() / 4);
            // A window of a fixed size moves before it grows: read the frame
            // once it has done both.
            WaitForTheManager();
            const QRect screenArea = screen;
            QTRY_VERIFY2(screenArea.contains(x_.Frame(Id(fpreview))),
                         qPrintable(Describe(x_.Frame(Id(fpreview)))));
            frame = x_.Frame(Id(fpreview));
        });
        QVERIFY(!frame.isEmpty());
        const int fx = qMax(0, qMin(wanted.x(), screen.width() - frame.width()));
        const int fy = qMax(0, qMin(wanted.y(), screen.height() - frame.height()));
        QVERIFY2(qAbs(frame.x() - fx) <= 2 * scale_ && qAbs(frame.y() - fy) <= 2 * scale_,
                 qPrintable(Describe(frame) + " wanted at " + QString("%1,%2").arg(fx).arg(fy)));
        return;
    } else if (window == "WENDLO") {
        fstart->btnwordClick();
        w = fword;
        wanted = QPoint(311, 175) * scale_;
    } else if (window == "cube") {
        fstart->btnmagicClick();
        w = fmagiccube;
        wanted = QPoint(335, 137) * scale_;
    } else if (window == "About") {
        fstart->btnaboutClick();
        w = fabout;
        centred = true;
    }
    QVERIFY(w);
    QRect frame = FrameOf(w);
    if (centred)
        wanted =
            QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2);
    const auto expected = [&](const QRect& f) {
        return QPoint(qMax(0, qMin(wanted.x(), screen.width() - f.width())),
                      qMax(0, qMin(wanted.y(), screen.height() - f.height())));
    };
    const auto placedAt = [&](const QRect& f) {
        const QPoint e = expected(f);
        return qAbs(f.x() - e.x()) <= 2 * scale_ && qAbs(f.y() - e.y()) <= 2 * scale_;
    };
    const auto describe = [&](const QRect& f) {
        return Describe(f) + " wanted at " +
               QString("%1,%2").arg(expected(f).x()).arg(expected(f).y());
    };
    if (watched) {
        WaitForTheManager();
        // Grown at its old corner and pulled in only afterwards, the window
        // stands off the screen in between, as a person sees. (What the
        // manager does on its own as the size hints change is its own.)
        const QRect grown = x_.Frame(Id(w));
        for (const QRect& f : x_.FrameMoves())
            if (f.size() == grown.size() && f.topLeft() == wanted)
                QVERIFY2(placedAt(f), qPrintable("grown at its old corner first: " + describe(f)));
    }
    // The frame may still move once the manager has drawn it.
    QTRY_VERIFY2(placedAt(frame = x_.Frame(Id(w))), qPrintable(describe(frame)));
    // Inside the screen, but for what a window larger than it cannot help.
    if (frame.width() <= screen.width()) {
        QVERIFY2(frame.left() >= 0 && frame.right() <= screen.right(), qPrintable(Describe(frame)));
    } else {
        // At scale 2 a window moves by two device pixels: an odd frame edge
        // may end one in.
        QVERIFY2(frame.left() >= 0 && frame.left() < scale_, qPrintable(Describe(frame)));
    }
    if (frame.height() <= screen.height()) {
        QVERIFY2(frame.top() >= 0 && frame.bottom() <= screen.bottom(),
                 qPrintable(Describe(frame)));
    } else {
        QVERIFY2(frame.top() >= 0 && frame.top() < scale_, qPrintable(Describe(frame)));
    }
}

BRIMZEL_WM_TEST_MAIN(TestDesktop)
#include "tst_desktop_wm_x11.moc"
