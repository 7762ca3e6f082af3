// The picture windows on a real X server: what a window manager reads as
// the preview's title, and a chip-size drag whose window loses its border.
#include "picture/upicture.h"
#include "picture/upreview.h"
#include "picturesupport.h"
#include "platform/widgets/imagecontrol.h"
#include "previewwait.h"
#include "testsupport.h"
#include "xserver.h"

#include <QAction>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = Connection();
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A text property of a window as the X server holds it; "(none)" when the
// window does not have it.
QString Property(const QWidget& w, const char* name) {
    xcb_connection_t* c = Connection();
    const auto id = xcb_window_t(w.windowHandle()->winId());
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    QString value = QStringLiteral("(none)");
    if (reply && reply->type != XCB_ATOM_NONE)
        value = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

QString XdotoolMove(QPoint at) {
    return QString("mousemove %1 %2").arg(at.x()).arg(at.y());
}

} // namespace

class TestPictureX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void emptyCaptionEmptyTitleBar_data();
    void emptyCaptionEmptyTitleBar();
    void chipSizeDragReleasedAwayFromTheWindow();
};

void TestPictureX11::initTestCase() {
    QVERIFY(Connection());
}

void TestPictureX11::emptyCaptionEmptyTitleBar_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("empty from the start") << "start";
    QTest::newRow("a folder selected") << "folder";
    QTest::newRow("shown again") << "reshown";
}

// The caption as the program reads it and the title bar as a window
// manager reads it (_NET_WM_NAME, and WM_NAME for older ones) agree.
void TestPictureX11::emptyCaptionEmptyTitleBar() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString bmp = dir.filePath("pic.bmp");
    QImage picture(40, 24, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(bmp, "BMP"));

    Tfpreview preview;
    if (how != "start") preview.setWindowTitle("Preview");
    preview.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    if (how != "start") {
        QCOMPARE(Property(preview, "_NET_WM_NAME"), QString("Preview"));
        preview.ShowPreview(bmp);
        QVERIFY(Settled(preview));
        QCOMPARE(preview.windowTitle(), QString(" (40 x 24) "));
        QCOMPARE(Property(preview, "_NET_WM_NAME"), QString(" (40 x 24) "));
        preview.ShowPreview(dir.path());
    }
    if (how == "reshown") {
        preview.hide();
        preview.ShowForm();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
    }
    QCOMPARE(preview.windowTitle(), QString());
    QCOMPARE(Property(preview, "_NET_WM_NAME"), QString());
    const QString wmName = Property(preview, "WM_NAME");
    QVERIFY2(wmName.isEmpty() || wmName == "(none)", qPrintable(wmName));
}

// A chip-size drag in full view holds the pointer from the press to the
// release: the release far left of the window still ends it, and only then
// does the window leave full view (giving it a border maps it anew, which
// would take the pointer from the drag).
void TestPictureX11::chipSizeDragReleasedAwayFromTheWindow() {
    MessageRecorder boxes(true);
    Tfpicture w;
    w.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.LoadStartPicture(StartPicture::Glyph);
    const QImage plain = w.PuzzleImage->Picture();
    w.ChangeGrid1->trigger();
    w.FullView1->trigger();
    QCOMPARE(w.Border(), platform::BorderStyle::None);
    QTRY_VERIFY(w.windowHandle()->isExposed());
    QTRY_COMPARE(w.PuzzleImage->mapToGlobal(QPoint(0, 0)), w.geometry().topLeft());

    const QPoint press = w.PuzzleImage->mapToGlobal(QPoint(60, 40));
    QString error;
    QVERIFY2(RunXClient("xdotool", (XdotoolMove(press) + " mousedown 1").split(' '), &error),
             qPrintable(error));
    QTRY_VERIFY(w.ChipSizeDragging());
    // 20 to the left: four columns; full view stays until the drag ends.
    QVERIFY2(RunXClient("xdotool", XdotoolMove(press - QPoint(20, 0)).split(' '), &error),
             qPrintable(error));
    QTRY_COMPARE(w.Board.GridCols, 4);
    QCOMPARE(w.Border(), platform::BorderStyle::None);
    QVERIFY(w.ChipSizeDragging());

    const QPoint away(qMax(0, w.frameGeometry().left() - 300), press.y());
    QVERIFY2(RunXClient("xdotool", (XdotoolMove(away) + " mouseup 1").split(' '), &error),
             qPrintable(error));
    QTRY_VERIFY(!w.ChipSizeDragging());
    QCOMPARE(w.Board.ChipSizeMode, false);
    QCOMPARE(w.Border(), platform::BorderStyle::Single);
    QVERIFY(!w.FullView1->isChecked());
    QCOMPARE(w.PuzzleImage->Picture(), plain);
}

BRIMZEL_X11_TEST_MAIN(TestPictureX11)
#include "tst_picture_x11.moc"
