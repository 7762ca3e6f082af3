#include "platform/core/resources.h"
#include "platform/system/screen.h"
#include "shell/forms.h"
#include "shell/startup.h"
#include "shell/ustart.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    // Before Qt opens anything: the dialog and a paste need descriptors to
    // spare (tst_commandline, tst_fewfiles_x11).
    platform::RaiseOpenFilesLimit();
    // The command line, the display check and the platform choice all come
    // before the window system is touched: --help and --version work
    // without a display, and a missing display is one plain line.
    int exitCode = 0;
    std::unique_ptr<QApplication> app(startup::CreateApplication(argc, argv, &exitCode));
    if (!app) return exitCode;

    // The launcher ends the program; hiding the last game window must not.
    QApplication::setQuitOnLastWindowClosed(false);
    CreateForms();
    fstart->ShowForm();
    // The launcher goes to the screen now; the event loop's first round
    // (the hidden windows' own posted work) comes after.
    platform::SendToDisplay();
    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
