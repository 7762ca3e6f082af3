#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QApplication;

// What the program does before any window system is touched: the command
// line, the choice of Qt platform, and a plain message instead of Qt's abort
// when no display can be opened.
namespace startup {

// The environment that decides where the windows go.
struct Display {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray x11;            // DISPLAY
    QByteArray wayland;        // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QString platformArgument;  // -platform on the command line
    bool userPlatform = false; // the platform was named, not chosen here
    static Display FromEnvironment();
};

// Reads the options. --help and --version print to stdout; a wrong option
// prints a message to stderr. Returns the exit code when the program ends
// here, or -1 to go on and start the windows. Qt's -platform and -display,
// which Qt reads itself later, go into display.
int ReadCommandLine(const QStringList& arguments, Display* display);

// The QT_QPA_PLATFORM to set, or empty to leave Qt's own choice. The
// program places its windows itself, which Wayland does not let a client
// do, so on a Wayland session it runs through XWayland while X is there.
// A platform the user named always wins.
QByteArray ChoosePlatform(const Display& display);

// One line saying that no display is there to try and how to run the
// program anyway; empty when there is a display or a platform to try.
QString MissingDisplay(const Display& display);

// The line printed when the window system fails to start.
QString DisplayFailed(const Display& display);

// Runs the whole start-up: the command line, the platform choice, and the
// application object. Returns nullptr with exitCode set when the program
// ends before any window; messages Qt gives while it starts are held back
// and shown after a good start, or replaced by one plain line if it fails.
QApplication* CreateApplication(int& argc, char** argv, int* exitCode);

} // namespace startup
