#include "word/uword.h"

Tfword::Tfword(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fword");
    setWindowTitle("WENDLO - A Word puzzle");
    SetClientSize(380, 380);
    move(311, 175);
}
