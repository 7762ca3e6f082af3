#include "cube/umagiccube.h"

Tfmagiccube::Tfmagiccube(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fmagiccube");
    setWindowTitle("A Simulation of the Magic Cube");
    SetBorderStyle(platform::BorderStyle::Sizeable);
    SetClientSize(320, 320);
    move(335, 137);
}
