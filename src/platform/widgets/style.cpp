#include "platform/widgets/style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace platform {

namespace {

// Stands for one of a style's icons and asks the style for it the first
// time anything about the picture is wanted.
class DeferredStyleIconEngine : public QIconEngine {
public:
    DeferredStyleIconEngine(const QStyle* style, QStyle::StandardPixmap which)
        : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return real().availableSizes(mode, state);
    }
    QIconEngine* clone() const override {
        auto* copy = new DeferredStyleIconEngine(style_, which_);
        copy->icon_ = icon_;
        copy->read_ = read_;
        return copy;
    }
    QString key() const override { return QStringLiteral("BrimzelDeferredStyleIcon"); }
    // Known not to be null before it is read: the style draws this icon.
    bool isNull() override { return read_ && icon_.isNull(); }

private:
    const QIcon& real() {
        if (!read_) {
            read_ = true;
            if (style_) icon_ = style_->standardIcon(which_);
        }
        return icon_;
    }

    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    QIcon icon_;
    bool read_ = false;
};

} // namespace

DeferredIconStyle::DeferredIconStyle(const QString& baseKey) : QProxyStyle(baseKey) {}
DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                      const QWidget* widget) const {
    if (which == SP_ToolBarHorizontalExtensionButton && !option)
        return QIcon(new DeferredStyleIconEngine(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
}

// Fusion, the style of most Linux desktops for Qt, draws a menu-bar item
// lit only while its menu is open; one lit from the keyboard (an access key
// two items share, the bar holding the keyboard until Enter) would look
// like the rest. It is drawn as an open item is. Guarded by the menu rows'
// test of shared access keys.
void DeferredIconStyle::drawControl(ControlElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (element == CE_MenuBarItem && widget && widget->hasFocus() &&
        (option->state & State_Selected) && !(option->state & State_Sunken)) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem lit(*item);
            lit.state |= State_Sunken;
            QProxyStyle::drawControl(element, &lit, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void UseDeferredIconStyle() {
    if (qobject_cast<DeferredIconStyle*>(QApplication::style())) return;
    // The style Qt picked for this desktop, or the one the user asked for.
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));
}

} // namespace platform
