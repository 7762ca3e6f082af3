/*
 * Draws a flat button from a glyph, a caption or both, and keeps its accessible texts in step with
 * them. The setters store their value and refresh what depends on it, and the enter and leave
 * events record whether the pointer is over the button. paintEvent then reads that state together
 * with Qt's own down, checked and enabled flags.
 */
#include "platform/widgets/speedbutton.h"

#include <QBitmap>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace platform {

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void TSpeedButton::SetGlyph(const QImage& glyph) {
    glyph_ = glyph;
    if (glyph.isNull()) {
        face_ = QPixmap();
    } else {
        // The key is a colour whatever its alpha: it is looked for in an
        // opaque copy.
        const QImage opaque = glyph.convertToFormat(QImage::Format_RGB32);
        face_ = QPixmap::fromImage(glyph.convertToFormat(QImage::Format_ARGB32));
        // The key colour is read from the last row: for a 16 by 16 glyph, the pixel at (0, 15). A
        // null image has no such pixel, hence the separate branch above.
        face_.setMask(QBitmap::fromImage(
            opaque.createMaskFromColor(opaque.pixel(0, opaque.height() - 1), Qt::MaskInColor)));
    }
    updateAccessibleTexts();
    updateGeometry();
    update();
}

void TSpeedButton::SetCaption(const QString& caption) {
    if (caption == text()) return;
    // setText itself asks for a new layout and a repaint, so only the accessible texts are left to
    // refresh.
    setText(caption);
    updateAccessibleTexts();
}

void TSpeedButton::SetHint(const QString& hint) {
    hint_ = hint;
    setToolTip(hint);
    updateAccessibleTexts();
}

void TSpeedButton::SetSpokenName(const QString& name) {
    spoken_ = name;
    updateAccessibleTexts();
}

void TSpeedButton::SetFontColor(const QColor& colour) {
    QPalette p = palette();
    // The Disabled group is left alone, so a disabled caption keeps the palette's own colour in
    // paintEvent.
    p.setColor(QPalette::Active, QPalette::ButtonText, colour);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    setPalette(p);
}

// A caption button keeps no name of its own, so screen readers read the
// caption itself and hear it change.
void TSpeedButton::updateAccessibleTexts() {
    // A spoken name comes first. With neither it nor a caption, the hint becomes the name and the
    // description is emptied, so the hint is not given twice.
    if (!spoken_.isEmpty()) {
        setAccessibleName(spoken_);
        setAccessibleDescription(hint_);
    } else if (text().isEmpty()) {
        setAccessibleName(hint_);
        setAccessibleDescription(QString());
    } else {
        setAccessibleName(QString());
        setAccessibleDescription(hint_);
    }
}

QSize TSpeedButton::sizeHint() const {
    // A 16 by 16 glyph with a 40 by 13 caption gives 40 by 16, then 46 by 22 with the margin.
    QSize content = glyph_.size();
    if (!text().isEmpty()) content = content.expandedTo(fontMetrics().size(0, text()));
    return content + QSize(6, 6);
}

void TSpeedButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().window());

    // Flat: a frame only while the pointer is over the button or it is held down.
    const bool down = isDown() || isChecked();
    if (down)
        qDrawShadePanel(&painter, r, palette(), true, 1);
    else if (hovered_ && isEnabled())
        qDrawShadePanel(&painter, r, palette(), false, 1);
    // Glyph and caption move one pixel right and down while pressed: a 16-pixel glyph in a
    // 26-pixel button starts at 5, or at 6 when down.
    const int shift = down ? 1 : 0;

    if (!face_.isNull()) {
        const QPoint at((r.width() - face_.width()) / 2 + shift,
                        (r.height() - face_.height()) / 2 + shift);
        if (isEnabled()) {
            painter.drawPixmap(at, face_);
        } else {
            QStyleOption option;
            option.initFrom(this);
            painter.drawPixmap(at, style()->generatedIconPixmap(QIcon::Disabled, face_, &option));
        }
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        painter.drawText(r.translated(shift, shift), Qt::AlignCenter | Qt::TextShowMnemonic,
                         text());
    }
}

} // namespace platform
