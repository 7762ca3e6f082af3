#include "platform/formrefs.h"
#include "shell/forms.h"
#include "shell/ustart.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("brimzel");
    // The launcher ends the program; hiding the last game window must not.
    QApplication::setQuitOnLastWindowClosed(false);
    CreateForms();
    fstart->ShowForm();
    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
