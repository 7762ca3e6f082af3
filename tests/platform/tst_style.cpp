#include "platform/widgets/style.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>

namespace {

// Fusion, counting the times anyone asks it for the overflow button's icon.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton) ++asked;
        return QProxyStyle::standardIcon(which, option, widget);
    }
    mutable int asked = 0;
};

// A bar of four items that does not fit its 60 pixels: Qt shows the rest
// behind the overflow button.
std::unique_ptr<QMenuBar> OverflowingBar() {
    auto bar = std::make_unique<QMenuBar>();
    for (const char* caption : {"&Return", "&Open", "&Paste", "&New Game"})
        bar->addAction(caption);
    bar->setFixedWidth(60);
    bar->adjustSize();
    return bar;
}

QImage ExtensionButton(QMenuBar& bar) {
    auto* button = bar.findChild<QToolButton*>("qt_menubar_ext_button");
    return button && button->isVisible() ? button->grab().toImage() : QImage();
}

} // namespace

class TestStyle : public QObject {
    Q_OBJECT
private slots:
    void overflowIconReadWhenDrawn();
};

// Making a menu bar asks for nothing; the overflow button, once shown,
// looks exactly as the style underneath draws it.
void TestStyle::overflowIconReadWhenDrawn() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    auto plain = OverflowingBar();
    plain->show();
    const QImage expected = ExtensionButton(*plain);
    QVERIFY(!expected.isNull());

    auto* counting = new CountingStyle;
    QPointer<QStyle> deferred = new platform::DeferredIconStyle(counting);
    QApplication::setStyle(deferred);
    auto bar = OverflowingBar();
    QCOMPARE(counting->asked, 0);
    bar->show();
    QCOMPARE(ExtensionButton(*bar), expected);
    QCOMPARE(counting->asked, 1);

    // Putting it over the application's style again changes nothing.
    platform::UseDeferredIconStyle();
    QCOMPARE(QApplication::style(), deferred.data());
}

QTEST_MAIN(TestStyle)
#include "tst_style.moc"
