#pragma once
#include <QColor>
#include <QWidget>

namespace platform {

enum class Bevel { None, Lowered, Raised };

// A panel with an outer and an inner bevel, each BevelWidth pixels wide, a
// face colour and a caption centred in its font. Raised bevels are light at
// the top and left and dark at the bottom and right; lowered ones the other
// way round. A press goes on to the parent unless a subclass takes it in its
// mousePressEvent (a word tile does).
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    void SetBevelOuter(Bevel b);
    void SetBevelInner(Bevel b);
    void SetBevelWidth(int width);
    int BevelWidth() const { return bevelWidth_; }
    void SetColor(QColor colour);
    QColor Color() const { return colour_; }
    // Empty colour: the window's own.
    void SetFontColor(QColor colour);
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_ = Bevel::Raised;
    Bevel inner_ = Bevel::None;
    int bevelWidth_ = 1;
    QColor colour_;
    QColor fontColour_;
    QString caption_;
};

} // namespace platform
