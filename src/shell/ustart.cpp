#include "shell/ustart.h"

#include "cube/umagiccube.h"
#include "picture/quirloglyph.h"
#include "picture/upicture.h"
#include "platform/widgets/fonts.h"
#include "shell/artwork.h"
#include "shell/uabout.h"
#include "word/uword.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindowStateChangeEvent>
#include <functional>

Tfstart* fstart = nullptr;

namespace {
const QColor CaptionBlue(0, 0, 255);
}

Tfstart::Tfstart(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fstart");
    setWindowTitle("BRIMZEL");
    SetBorderStyle(platform::BorderStyle::Single);
    SetScreenCenter(true);
    SetClientSize(513, 50);
    setFont(platform::MakeFont("MS Sans Serif", -11));

    struct Button {
        platform::TSpeedButton** slot;
        const char* name;
        int left;
        int width;
        const char* hint;
        std::function<void()> click;
    };
    const Button buttons[] = {
        {&btnexit, "btnexit", 0, 60, "Exit", [this] { btnexitClick(); }},
        {&btnquirlo, "btnquirlo", 60, 60, "Picture puzzle",
         [this] { btnquirloClick(StartPicture::Glyph); }},
        {&btncircles, "btncircles", 120, 60, "Picture puzzle",
         [this] { btnquirloClick(StartPicture::Circles); }},
        {&btnword, "btnword", 180, 60, "Word puzzle", [this] { btnwordClick(); }},
        {&btnmagic, "btnmagic", 240, 60, "Magic cube", [this] { btnmagicClick(); }},
        {&btnstop99, "btnstop99", 300, 60, "Start/stop clock", [this] { btnstartstopClick(); }},
        {&btnresetclock, "btnresetclock", 360, 90, "Reset clock", [this] { btnresetclockClick(); }},
        {&btnabout, "btnabout", 450, 60, "About", [this] { btnaboutClick(); }},
    };
    for (const Button& entry : buttons) {
        auto* b = new platform::TSpeedButton(Client());
        b->setObjectName(entry.name);
        b->setGeometry(entry.left, 0, entry.width, 50);
        b->SetHint(entry.hint);
        *entry.slot = b;
        connect(b, &QAbstractButton::clicked, this, entry.click);
    }

    const QFont big = platform::MakeFont("Courier New", -48, true);
    btnexit->setFont(big);
    btnexit->SetFontColor(CaptionBlue);
    btnexit->SetCaption("X");
    btnabout->setFont(big);
    btnabout->SetFontColor(CaptionBlue);
    btnabout->SetCaption("?");
    btnresetclock->setFont(platform::MakeFont("MS Sans Serif", -19));
    btnresetclock->SetFontColor(CaptionBlue);
    btnresetclock->SetCaption("00:00:00");

    // For screen readers, in words: the captions "X" and "?" are glyphs, and
    // the two Quirlo buttons share a hint.
    btnexit->SetSpokenName("Exit");
    btnabout->SetSpokenName("About");
    btnquirlo->SetSpokenName("Picture puzzle, built-in picture");
    btncircles->SetSpokenName("Picture puzzle, circles");
    btnstop99->SetSpokenName("Start or stop the clock");
    // The buttons take no focus, so a screen reader never reaches them by
    // Tab: the window itself tells its keys, which Orca reads out after the
    // title whenever the launcher gets the keyboard.
    setAccessibleDescription(
        "Keys: Q, picture puzzle; C, picture puzzle with circles; W, word puzzle; M, magic "
        "cube; S, start or stop the clock; R, reset the clock; F1 or question mark, about; "
        "Control+Q, exit.");

    btnquirlo->SetGlyph(QuirloGlyph());
    btncircles->SetGlyph(CirclesGlyph());
    btnword->SetGlyph(WordGlyph());
    btnmagic->SetGlyph(MagicGlyph());
    btnstop99->SetGlyph(ClockGlyph());

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tfstart::Timer1Timer);
}

// The buttons take no focus, so the keys come to the window.
void Tfstart::keyPressEvent(QKeyEvent* event) {
    // Shift is allowed where a keyboard needs it to type the key ("?").
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    struct Binding {
        int key;
        Qt::KeyboardModifiers mods;
        platform::TSpeedButton* button;
    };
    const Binding bindings[] = {
        {Qt::Key_Q, Qt::ControlModifier, btnexit},    {Qt::Key_Q, Qt::NoModifier, btnquirlo},
        {Qt::Key_C, Qt::NoModifier, btncircles},      {Qt::Key_W, Qt::NoModifier, btnword},
        {Qt::Key_M, Qt::NoModifier, btnmagic},        {Qt::Key_S, Qt::NoModifier, btnstop99},
        {Qt::Key_R, Qt::NoModifier, btnresetclock},   {Qt::Key_F1, Qt::NoModifier, btnabout},
        {Qt::Key_Question, Qt::NoModifier, btnabout},
    };
    for (const Binding& b : bindings)
        if (b.key == event->key() && b.mods == mods) {
            event->accept();
            b.button->click();
            return;
        }
    platform::TForm::keyPressEvent(event);
}

void Tfstart::btnexitClick() {
    quit();
}

// The two Quirlo buttons: the built-in picture and the circles.
void Tfstart::btnquirloClick(StartPicture what) {
    fpicture->ShowForm();
    fpicture->LoadStartPicture(what);
}

void Tfstart::btnwordClick() {
    fword->ShowForm();
}
void Tfstart::btnmagicClick() {
    fmagiccube->ShowForm();
}
void Tfstart::btnaboutClick() {
    fabout->ShowForm();
}

// Starting always begins a fresh second: QTimer::start() restarts the interval.
void Tfstart::btnstartstopClick() {
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
}

void Tfstart::btnresetclockClick() {
    Timer1->stop();
    ClockHours = 0;
    ClockMinutes = 0;
    ClockSeconds = 0;
    ShowClock();
}

void Tfstart::Timer1Timer() {
    ClockSeconds = ClockSeconds + 1;
    if (ClockSeconds >= 60) {
        ClockSeconds = ClockSeconds - 60;
        ClockMinutes = ClockMinutes + 1;
    }
    if (ClockMinutes >= 60) {
        ClockMinutes = ClockMinutes - 60;
        ClockHours = ClockHours + 1;
    }
    if (ClockHours == 100) ClockHours = 0;
    ShowClock();
}

void Tfstart::ShowClock() {
    btnresetclock->SetCaption(
        QString::asprintf("%2.2d:%2.2d:%2.2d", ClockHours, ClockMinutes, ClockSeconds));
}

// Closing the launcher ends the program, whatever else is open.
void Tfstart::closeEvent(QCloseEvent* event) {
    event->accept();
    quit();
}

// Quitting closes every window, this one included: that close must not
// start a second quit.
void Tfstart::quit() {
    if (quitting_) return;
    quitting_ = true;
    QApplication::quit();
    quitting_ = false;
}

void Tfstart::changeEvent(QEvent* event) {
    platform::TForm::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const bool wasMinimised =
        static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (isMinimized() && !wasMinimised)
        minimiseOthers();
    else if (!isMinimized() && wasMinimised)
        restoreOthers();
}

// The launcher stands for the whole program: its other open windows go
// down with it. Modal boxes are left to the platform.
void Tfstart::minimiseOthers() {
    minimisedWithMe_.clear();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w == this || !w->isVisible() || w->isMinimized() || w->isModal()) continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;
        minimisedWithMe_.append(w);
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
    }
}

void Tfstart::restoreOthers() {
    for (const QPointer<QWidget>& w : std::as_const(minimisedWithMe_))
        if (w && w->isVisible() && w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    minimisedWithMe_.clear();
    // The window manager raises each window as it comes back; the launcher
    // the player just restored belongs on top, with the keyboard.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
}
