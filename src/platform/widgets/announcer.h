#pragma once
#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>

namespace platform {

// Tells a screen reader what a key or a press just did on a control that
// keeps the keyboard: a cursor's step, a move, a move taken back, a hint.
//
// A renamed or re-described control is what Qt offers for that, but the
// AT-SPI bridge of Qt 6.4 sends such a change with the object in place of
// its new text, and Orca (43, as Debian 12 ships it) refuses it: it speaks
// nothing. What Orca does speak is a step of the focus onto another object,
// by that object's name. So each change is said as the focus moving onto a
// new object, a child of the control named with the sentence to hear; the
// control keeps the keyboard, and nothing is drawn. A new object each time,
// never a renamed one, so that no screen reader's cache can hold an old
// sentence, and so that two equal sentences in a row are both heard.
// tests/shell/tst_orca_x11.cpp hears it through Orca itself.
//
// Make it right after its control, before anything asks for the control's
// accessible interface: the control's interface, which lists the spoken
// object as its last child, is this one's making. Its role is the role the
// control shows a screen reader.
class Announcer : public QObject {
    Q_OBJECT
public:
    Announcer(QWidget* control, QAccessible::Role role);
    ~Announcer() override;

    // Says text now, if the control has the keyboard (otherwise nobody is
    // listening there, and the focus must not seem to leave where it is).
    void Say(const QString& text);
    // The last sentence said, empty before the first: what a screen reader
    // following the focus is reading now.
    QString Said() const { return said_; }

    QAccessible::Role ControlRole() const { return role_; }
    QWidget* Control() const { return control_; }
    // The spoken object the control lists as its child, or none.
    QAccessibleInterface* Current() const;

private:
    QPointer<QWidget> control_;
    QAccessible::Role role_;
    QString said_;
    // The spoken objects still known to the accessibility cache, newest
    // last: a screen reader works through its events a little behind the
    // program, and asks about the object it came from when it speaks the
    // next, so the last few stay answerable.
    std::deque<QAccessible::Id> voices_;
};

} // namespace platform
