#pragma once
#include <QWidget>

#include <QImage>

namespace platform {

// An image control: shows its picture at the picture's own size from its
// top-left corner, cut off at its bounds. With AutoSize on it takes the
// picture's size whenever a picture with width and height above 0 is set.
// Edit the picture in place through Picture() and call Changed().
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    QImage& Picture() { return picture_; }
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // Repaint after the picture was changed in place.
    void Changed();
    // Repaint only the part r (in picture pixels) after a change inside it:
    // on a large picture, repainting the whole of it for a few changed
    // pixels costs far more than the change.
    void Changed(const QRect& r);

    void SetAutoSize(bool on) { autoSize_ = on; }
    bool AutoSize() const { return autoSize_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    bool autoSize_ = false;
};

} // namespace platform
