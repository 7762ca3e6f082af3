#pragma once
#include <QProxyStyle>

namespace platform {

// The application's style as Qt chose it (or as -style named it), with one
// difference: the icon of a menu bar's overflow button is read only when
// the button is drawn. Qt reads it for every menu bar it makes, and reading
// it loads every image plugin into the program; the bars here wrap instead
// of overflowing, so that icon is drawn rarely, if ever.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit DeferredIconStyle(const QString& baseKey);
    // Over a style of the caller's, which it then owns.
    explicit DeferredIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    // A menu-bar item lit from the keyboard is drawn as lit (see the .cpp).
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Puts DeferredIconStyle over the application's current style.
void UseDeferredIconStyle();

} // namespace platform
