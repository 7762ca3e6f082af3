#pragma once
#include "platform/form.h"

// WENDLO, the sliding-letter puzzle.
class Tfword : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfword(QWidget* parent = nullptr);
};
