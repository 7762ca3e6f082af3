#pragma once
#include "platform/bevelpanel.h"
#include "platform/form.h"
#include "word/wordboard.h"

#include <QString>

class QAction;
class QInputMethodEvent;
class QKeyEvent;

struct TCellOrigin {
    int x = 0;
    int y = 0;
};

// A letter tile.
class Tmypanel : public platform::TPanel {
    Q_OBJECT
public:
    using platform::TPanel::TPanel;
};

// The word puzzle's module state: the game itself and what the window needs
// to show it. It lasts as long as the program, like the window.
namespace uword {

// The one board of the program.
extern WordBoard Board;
// The tiles, tile k showing Board's tile k; made by FormCreate, owned by the
// window.
extern Tmypanel* Tiles[TileCount];
// Top-left pixel of each cell on the board panel.
extern TCellOrigin CellOrigin[CellCount];
extern int TileWidth;
extern int TileHeight;

} // namespace uword

// The WENDLO window: shows uword::Board and passes the player's clicks, keys
// and menu choices to it.
class Tfword : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfword(QWidget* parent = nullptr);
    ~Tfword() override;

    QAction* Return1;
    QAction* New1;
    QAction* Edit1;
    QAction* Score1;
    platform::TPanel* Panel;

    void FormCreate(QObject* Sender);
    void PlaceTiles();
    void New1Click(QObject* Sender);
    void PanelMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                        int Y);
    void changettextclick(QObject* Sender);
    void FormKeyPress(QObject* Sender, char32_t Key);
    // A key pressed anywhere in the window, before the control with the
    // focus sees it: the arrows slide tiles. Sets Key to 0 when one moved.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    void Return1Click(QObject* Sender);

    // Input methods are on only during slogan entry; the next cell is where
    // their candidate lists belong.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void FormPrepare() override;
    void keyPressEvent(QKeyEvent* event) override;
    // Text composed by an input method (a dead key, Compose, IBus) comes
    // here rather than as keys.
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Brings the tiles and the score item in line with the board.
    void ShowBoard();
};

// The WENDLO window, made once at start-up (CreateForms).
extern Tfword* fword;
