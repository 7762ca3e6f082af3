#pragma once
#include "platform/form.h"

// The magic cube simulation.
class Tfmagiccube : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfmagiccube(QWidget* parent = nullptr);
};
