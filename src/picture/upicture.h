#pragma once
#include "platform/form.h"

// Quirlo, the picture puzzle.
class Tfpicture : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfpicture(QWidget* parent = nullptr);

    // Starts afresh on the start picture of the pressed launcher button:
    // the circles for "btncircles", the built-in picture otherwise.
    void LoadStartPicture(QObject* Sender);
};
