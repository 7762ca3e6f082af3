#include "shell/ustart.h"

#include "cube/umagiccube.h"
#include "picture/upicture.h"
#include "platform/formrefs.h"
#include "shell/uabout.h"
#include "word/uword.h"

#include <QApplication>
#include <QCloseEvent>
#include <QToolButton>

int ClockHours = 0;
int ClockMinutes = 0;
int ClockSeconds = 0;

Tfstart::Tfstart(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fstart");
    setWindowTitle("BRIMZEL");
    SetScreenCenter(true);
    SetClientSize(513, 50);
    struct Spec {
        QAbstractButton** slot;
        const char* name;
        int left;
        int width;
        const char* caption;
        const char* hint;
        void (Tfstart::*click)(QObject*);
    };
    const Spec buttons[] = {
        {&btnexit, "btnexit", 0, 60, "X", "Exit", &Tfstart::btnexitClick},
        {&btnquirlo, "btnquirlo", 60, 60, "", "Picture puzzle", &Tfstart::btnquirloClick},
        {&btncircles, "btncircles", 120, 60, "", "Picture puzzle", &Tfstart::btnquirloClick},
        {&btnword, "btnword", 180, 60, "", "Word puzzle", &Tfstart::btnwordClick},
        {&btnmagic, "btnmagic", 240, 60, "", "Magic cube", &Tfstart::btnmagicClick},
        {&btnstop99, "btnstop99", 300, 60, "", "Start/stop clock", &Tfstart::btnstartstopClick},
        {&btnresetclock, "btnresetclock", 360, 90, "00:00:00", "Reset clock",
         &Tfstart::btnresetclockClick},
        {&btnabout, "btnabout", 450, 60, "?", "About", &Tfstart::btnaboutClick},
    };
    for (const Spec& s : buttons) {
        auto* b = new QToolButton(Client());
        b->setObjectName(s.name);
        b->setGeometry(s.left, 0, s.width, 50);
        b->setText(s.caption);
        b->setToolTip(s.hint);
        b->setFocusPolicy(Qt::NoFocus);
        *s.slot = b;
        connect(b, &QAbstractButton::clicked, this, [this, b, click = s.click] { (this->*click)(b); });
    }
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tfstart::Timer1Timer);
}

void Tfstart::btnexitClick(QObject*) { QApplication::quit(); }

void Tfstart::btnquirloClick(QObject* Sender) {
    fpicture->ShowForm();
    fpicture->LoadStartPicture(Sender);
}

void Tfstart::btnwordClick(QObject*) { fword->ShowForm(); }
void Tfstart::btnmagicClick(QObject*) { fmagiccube->ShowForm(); }
void Tfstart::btnaboutClick(QObject*) { fabout->ShowForm(); }

void Tfstart::btnstartstopClick(QObject*) {
    if (Timer1->isActive()) Timer1->stop();
    else Timer1->start();
}

void Tfstart::btnresetclockClick(QObject*) {
    Timer1->stop();
    ClockHours = 0;
    ClockMinutes = 0;
    ClockSeconds = 0;
    ShowClock();
}

void Tfstart::Timer1Timer() {
    ClockSeconds = ClockSeconds + 1;
    if (ClockSeconds >= 60) {
        ClockSeconds -= 60;
        ClockMinutes += 1;
    }
    if (ClockMinutes >= 60) {
        ClockMinutes -= 60;
        ClockHours += 1;
    }
    if (ClockHours == 100) ClockHours = 0;
    ShowClock();
}

void Tfstart::ShowClock() {
    btnresetclock->setText(QString::asprintf("%2.2d:%2.2d:%2.2d", ClockHours, ClockMinutes,
                                             ClockSeconds));
}

// Closing the launcher ends the program, whatever else is open.
void Tfstart::closeEvent(QCloseEvent* event) {
    event->accept();
    QApplication::quit();
}

void Tfstart::changeEvent(QEvent* event) { platform::TForm::changeEvent(event); }
