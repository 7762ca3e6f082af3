#include "picture/upicture.h"

Tfpicture::Tfpicture(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fpicture");
    SetScreenCenter(true);
    SetClientSize(306, 210);
}

void Tfpicture::LoadStartPicture(QObject*) {}
