#pragma once
#include "platform/widgets/form.h"
#include "platform/widgets/speedbutton.h"

#include <QList>
#include <QPointer>
#include <QTimer>

enum class StartPicture;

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

    // The stopwatch's reading.
    int ClockHours = 0;
    int ClockMinutes = 0;
    int ClockSeconds = 0;

    void btnexitClick();
    // Both picture buttons: the button pressed says which picture to load.
    void btnquirloClick(StartPicture what);
    void btnwordClick();
    void btnmagicClick();
    void btnaboutClick();
    void btnstartstopClick();
    void btnresetclockClick();
    void Timer1Timer();
    void ShowClock();

protected:
    // The launcher's keys: each presses one button, so that a player without
    // a mouse reaches the games (Q, C, W, M, S, R, F1 or ?, and Ctrl+Q to
    // end).
    void keyPressEvent(QKeyEvent* event) override;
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
