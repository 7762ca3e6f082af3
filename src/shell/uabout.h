#pragma once
#include "platform/widgets/form.h"

class QLabel;
class QListWidget;
class QPushButton;

// The About window: logo, home-page address with a copy button, and a
// scrolling description of the games. It keeps its scroll position and
// selection while hidden.
class Tfabout : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfabout(QWidget* parent = nullptr);

    QLabel* logo;
    QLabel* url;
    QPushButton* Okbtn;
    QPushButton* btncopy;
    QListWidget* lb;

    void btncopyClick();
    void OkbtnClick();

    void FormShow();

protected:
    void FormPrepare() override;
    void showEvent(QShowEvent* event) override;
};

// The About window, made once at start-up (CreateForms).
extern Tfabout* fabout;

// The home-page address shown in the About window; "Copy URL" copies it.
extern const char* const HomePage;
