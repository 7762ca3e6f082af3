#pragma once
#include "platform/form.h"

#include <QTimer>

class QAbstractButton;

// The launcher bar: opens the games, ends the program, runs the stopwatch.
class Tfstart : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfstart(QWidget* parent = nullptr);

    QAbstractButton* btnexit;
    QAbstractButton* btnquirlo;
    QAbstractButton* btncircles;
    QAbstractButton* btnword;
    QAbstractButton* btnmagic;
    QAbstractButton* btnstop99;
    QAbstractButton* btnresetclock;
    QAbstractButton* btnabout;
    QTimer* Timer1;

    void btnexitClick(QObject* Sender);
    void btnquirloClick(QObject* Sender);
    void btnwordClick(QObject* Sender);
    void btnmagicClick(QObject* Sender);
    void btnaboutClick(QObject* Sender);
    void btnstartstopClick(QObject* Sender);
    void btnresetclockClick(QObject* Sender);
    void Timer1Timer();
    void ShowClock();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The stopwatch's reading.
extern int ClockHours;
extern int ClockMinutes;
extern int ClockSeconds;
