#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

namespace platform {

// A flat tool-bar button that shows either a glyph or a caption, centred.
// It never takes the keyboard focus. The glyph's bottom-left pixel names its
// transparent colour: every pixel of that colour lets the button face show
// through. The hint is the tooltip; for screen readers a glyph button is
// named by its hint, a caption button by its caption (so a changing caption
// stays readable) with the hint as its description.
class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    // The bitmap as given, pixel for pixel (the transparency is applied only
    // when drawing).
    const QImage& Glyph() const { return glyph_; }
    void SetGlyph(const QImage& glyph);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);

    // What a screen reader names the button by, where neither its hint nor
    // its caption says it in words that tell it apart (a glyph for a
    // caption, two buttons with one hint); the hint is then its description.
    void SetSpokenName(const QString& name);

    // Caption colour.
    void SetFontColor(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateAccessibleTexts();

    QImage glyph_;
    QPixmap face_; // the glyph with its transparent colour cut out
    QString hint_;
    QString spoken_;
    bool hovered_ = false;
};

} // namespace platform
