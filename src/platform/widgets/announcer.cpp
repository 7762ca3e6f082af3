#include "platform/widgets/announcer.h"

#include <QAccessibleWidget>
#include <QWindow>

namespace platform {

namespace {

// How many spoken objects stay answerable (see voices_).
constexpr std::size_t KeptVoices = 8;

// One sentence, as an object a screen reader can move its focus onto. It
// has no widget of its own and no size: it is heard, not drawn. Its role,
// Qt's client area (AT-SPI's filler), is one whose name a screen reader
// says without a role word after it.
class Voice final : public QAccessibleInterface {
public:
    Voice(Announcer* owner, const QString& text) : owner_(owner), text_(text) {}

    bool isValid() const override { return owner_ && owner_->Control(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QWidget* control = owner_ ? owner_->Control() : nullptr;
        return control ? control->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        QWidget* control = owner_ ? owner_->Control() : nullptr;
        return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? text_ : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QWidget* control = owner_ ? owner_->Control() : nullptr;
        return control ? QRect(control->mapToGlobal(QPoint(0, 0)), QSize()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        QWidget* control = owner_ ? owner_->Control() : nullptr;
        s.focused = control && control->hasFocus() && owner_->Current() == this;
        return s;
    }

private:
    QPointer<Announcer> owner_;
    QString text_;
};

// The control as before, with the sentence last said as its last child.
class SpeakingControl final : public QAccessibleWidget {
public:
    SpeakingControl(QWidget* control, QAccessible::Role role, Announcer* owner)
        : QAccessibleWidget(control, role), owner_(owner) {}

    int childCount() const override { return QAccessibleWidget::childCount() + (voice() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        QAccessibleInterface* spoken = voice();
        if (spoken && index == QAccessibleWidget::childCount()) return spoken;
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        QAccessibleInterface* spoken = voice();
        if (spoken && child == spoken) return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QAccessibleInterface* voice() const { return owner_ ? owner_->Current() : nullptr; }
    QPointer<Announcer> owner_;
};

QAccessibleInterface* speakingControl(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    for (QObject* child : object->children())
        if (auto* owner = qobject_cast<Announcer*>(child))
            return new SpeakingControl(static_cast<QWidget*>(object), owner->ControlRole(), owner);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget* control, QAccessible::Role role)
    : QObject(control), control_(control), role_(role) {
    // Qt asks the factory installed last first: put this one there, ahead
    // of the one that would otherwise make the control's interface.
    QAccessible::removeFactory(speakingControl);
    QAccessible::installFactory(speakingControl);
}

Announcer::~Announcer() {
    for (const QAccessible::Id id : voices_)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* Announcer::Current() const {
    return voices_.empty() ? nullptr : QAccessible::accessibleInterface(voices_.back());
}

void Announcer::Say(const QString& text) {
    if (!control_ || !control_->hasFocus() || text.isEmpty()) return;
    said_ = text;
    auto* voice = new Voice(this, text);
    voices_.push_back(QAccessible::registerAccessibleInterface(voice));
    QAccessibleEvent created(voice, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
    QAccessibleEvent focus(voice, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    while (voices_.size() > KeptVoices) {
        QAccessible::deleteAccessibleInterface(voices_.front());
        voices_.pop_front();
    }
}

} // namespace platform
