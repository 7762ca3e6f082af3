// Under a dark desktop theme the windows keep the light faces their fixed
// text colours were chosen for: every text keeps the contrast it has on the
// design's face. The theme is Qt's GTK one with Adwaita's dark variant, as
// a GNOME desktop set to dark gives it; where that plugin is not installed
// the test is skipped, saying so.
#include "shell/forms.h"
#include "shell/startup.h"
#include "shell/uabout.h"
#include "shell/ustart.h"
#include "xserver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// WCAG's relative luminance and contrast ratio.
double Luminance(QColor c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The texts a window shows, each with the colour it is drawn in and the
// face under it.
struct Shown {
    QString what;
    QColor text;
    QColor face;
};

QList<Shown> TextsOf(QWidget* window) {
    QList<Shown> texts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const QPalette& p = w->palette();
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
            texts << Shown{button->objectName(), p.color(button->foregroundRole()),
                           p.color(button->backgroundRole())};
        else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            texts << Shown{label->objectName(), p.color(QPalette::WindowText),
                           p.color(QPalette::Window)};
        else if (auto* list = qobject_cast<QListWidget*>(w))
            texts << Shown{list->objectName(), p.color(QPalette::Text), p.color(QPalette::Base)};
        else if (auto* bar = qobject_cast<QMenuBar*>(w))
            texts << Shown{bar->objectName(), p.color(QPalette::ButtonText),
                           p.color(QPalette::Button)};
    }
    return texts;
}

} // namespace

class TestDarkTheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsKeepTheirContrast_data();
    void textsKeepTheirContrast();
};

void TestDarkTheme::initTestCase() {
    CreateForms();
}

void TestDarkTheme::cleanupTestCase() {
    DestroyForms();
}

void TestDarkTheme::textsKeepTheirContrast_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("launcher") << "fstart";
    QTest::newRow("About") << "fabout";
    QTest::newRow("Quirlo") << "fpicture";
    QTest::newRow("WENDLO") << "fword";
    QTest::newRow("cube") << "fmagiccube";
}

// The launcher's blue on the design's silver is 4.7 to 1: no text may fall
// below the 4.5 to 1 that readable text needs.
void TestDarkTheme::textsKeepTheirContrast() {
    QFETCH(QString, window);
    QWidget* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == window) w = top;
    QVERIFY(w);
    if (auto* form = qobject_cast<platform::TForm*>(w))
        form->ShowForm();
    else
        w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QList<Shown> texts = TextsOf(w);
    QVERIFY(!texts.isEmpty());
    for (const Shown& s : texts)
        QVERIFY2(Contrast(s.text, s.face) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3, %4 to 1")
                                .arg(s.what, s.text.name(), s.face.name())
                                .arg(Contrast(s.text, s.face), 0, 'f', 1)));
    w->hide();
}

int main(int argc, char** argv) {
    PrivateXServer server;
    if (const int rc = server.Start()) return rc;
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platformthemes/libqgtk3.so");
    if (!QFile::exists(plugin)) {
        std::fprintf(stderr, "SKIP: Qt's GTK theme is not installed (Debian package "
                             "qt6-gtk-platformtheme)\n");
        return kSkipX11;
    }
    qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
    qputenv("GTK_THEME", "Adwaita:dark");
    qputenv("NO_AT_BRIDGE", "1");
    int code = 0;
    std::unique_ptr<QApplication> app(startup::CreateApplication(argc, argv, &code));
    if (!app) return code ? code : 1;
    TestDarkTheme test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_darktheme_x11.moc"
