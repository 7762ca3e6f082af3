#pragma once
#include "platform/dragdrop.h"

#include <QImage>
#include <QWidget>
#include <functional>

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

    void SetAutoSize(bool on) { autoSize_ = on; }
    bool AutoSize() const { return autoSize_; }

    DragController& Drag() { return drag_; }

    // Mouse press: the button pressed, all buttons now down, the modifiers,
    // and the position in picture pixels.
    std::function<void(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int, int)>
        OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    bool autoSize_ = false;
    DragController drag_;
};

} // namespace platform
