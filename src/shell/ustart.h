#pragma once
#include "platform/form.h"
#include "platform/speedbutton.h"

#include <QList>
#include <QPointer>
#include <QTimer>

// The launcher's module state, alive as long as the program: the
// stopwatch's reading.
namespace ustart {
extern int ClockHours;
extern int ClockMinutes;
extern int ClockSeconds;
} // namespace ustart

// The launcher bar: opens the games, ends the program, runs the stopwatch.
class Tfstart : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfstart(QWidget* parent = nullptr);

    platform::TSpeedButton* btnexit;
    platform::TSpeedButton* btnquirlo;
    platform::TSpeedButton* btncircles;
    platform::TSpeedButton* btnword;
    platform::TSpeedButton* btnmagic;
    platform::TSpeedButton* btnstop99;
    platform::TSpeedButton* btnresetclock;
    platform::TSpeedButton* btnabout;
    QTimer* Timer1;

    void FormCreate(QObject* Sender);
    void btnexitClick(QObject* Sender);
    void btnquirloClick(QObject* Sender);
    void btnwordClick(QObject* Sender);
    void btnmagicClick(QObject* Sender);
    void btnaboutClick(QObject* Sender);
    void btnstartstopClick(QObject* Sender);
    void btnresetclockClick(QObject* Sender);
    void Timer1Timer();
    void ShowClock();

    // The launcher's keys: each presses one button, so that a player without
    // a mouse reaches the games (Q, C, W, M, S, R, F1 or ?, and Ctrl+Q to
    // end). Sets Key to 0 when it was one of them.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void quit();
    void minimiseOthers();
    void restoreOthers();

    // The windows minimised together with the launcher, restored with it.
    QList<QPointer<QWidget>> minimisedWithMe_;
    bool quitting_ = false;
};

// The launcher, made first at start-up (CreateForms), so the main window.
extern Tfstart* fstart;
