#pragma once
#include "platform/form.h"

// The About window.
class Tfabout : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfabout(QWidget* parent = nullptr);
};
