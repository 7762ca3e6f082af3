#include "picture/upreview.h"

Tfpreview::Tfpreview(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fpreview");
    SetBorderStyle(platform::BorderStyle::ToolWindow);
    SetScreenCenter(true);
    SetClientSize(160, 120);
}

void Tfpreview::ShowPreview(const QString&) {}
