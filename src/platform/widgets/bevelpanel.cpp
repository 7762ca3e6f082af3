#include "platform/widgets/bevelpanel.h"

#include <QPainter>

namespace platform {

TPanel::TPanel(QWidget* parent) : QWidget(parent) {}

void TPanel::SetBevelOuter(Bevel b) {
    outer_ = b;
    update();
}
void TPanel::SetBevelInner(Bevel b) {
    inner_ = b;
    update();
}
void TPanel::SetBevelWidth(int width) {
    bevelWidth_ = qMax(0, width);
    update();
}
void TPanel::SetColor(QColor colour) {
    colour_ = colour;
    update();
}
void TPanel::SetFontColor(QColor colour) {
    fontColour_ = colour;
    update();
}
void TPanel::SetCaption(const QString& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, colour_.isValid() ? colour_ : palette().color(QPalette::Window));
    const QColor light(255, 255, 255);
    const QColor dark(128, 128, 128);
    // Ring by ring, by hand: qDrawShadePanel (and qDrawWinPanel) give the
    // top-right and bottom-left pixel of every ring to the bottom-right
    // colour, where these bevels have always given them to the top-left
    // one, so Qt's helpers cannot draw the same pixels (tst_bevelpanel pins
    // those corners).
    auto frame = [&](Bevel bevel) {
        if (bevel == Bevel::None) return;
        const QColor topLeft = bevel == Bevel::Raised ? light : dark;
        const QColor bottomRight = bevel == Bevel::Raised ? dark : light;
        for (int i = 0; i < bevelWidth_ && r.width() > 0 && r.height() > 0; ++i) {
            p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
            p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
            p.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 1, 1), bottomRight);
            p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
            r.adjust(1, 1, -1, -1);
        }
    };
    frame(outer_);
    frame(inner_);
    if (!caption_.isEmpty()) {
        p.setFont(font());
        p.setPen(fontColour_.isValid() ? fontColour_ : palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, caption_);
    }
}

} // namespace platform
