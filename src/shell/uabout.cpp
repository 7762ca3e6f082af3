#include "shell/uabout.h"

Tfabout::Tfabout(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fabout");
    setWindowTitle("About BRIMZEL");
    SetBorderStyle(platform::BorderStyle::Dialog);
    SetScreenCenter(true);
    SetClientSize(515, 394);
}
