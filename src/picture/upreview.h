#pragma once
#include "platform/form.h"

// The quarter-size preview shown while a picture file is chosen.
class Tfpreview : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfpreview(QWidget* parent = nullptr);

    void ShowPreview(const QString& FileName);
};
