#pragma once
#include "platform/widgets/bevelpanel.h"
#include "platform/widgets/form.h"
#include "platform/widgets/moveloop.h"
#include "word/wordboard.h"

#include <QString>
#include <memory>

class QAction;
class QInputMethodEvent;
class QKeyEvent;
struct WordTables;
namespace platform {
class Announcer;
}

struct TCellOrigin {
    int x = 0;
    int y = 0;
};

// A letter tile. A press on it, whatever the button, is told as pressed,
// as a button tells its press.
class Tmypanel : public platform::TPanel {
    Q_OBJECT
public:
    using platform::TPanel::TPanel;

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent*) override { emit pressed(); }
};

// The WENDLO window: shows its Board and passes the player's clicks, keys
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

    // The game itself.
    WordBoard Board;
    // The tiles, tile k showing Board's tile k; made by FormCreate.
    Tmypanel* Tiles[TileCount] = {};
    // Top-left pixel of each cell on the board panel.
    TCellOrigin CellOrigin[CellCount];
    int TileWidth = 0;
    int TileHeight = 0;

    void FormCreate();
    void PlaceTiles();
    void New1Click();
    // A press on tile k, whatever the button, the modifiers or the spot.
    void PanelMouseDown(int Tile);
    void changettextclick();
    // A typed character, from a key or an input method.
    void FormKeyPress(char32_t Key);
    // An arrow key pressed in the window: it slides a tile. True when one
    // moved.
    bool ArrowKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void Return1Click();
    // H: the next slide of a shortest way back to the slogan, found off the
    // UI thread and made as the player's own when it comes.
    void HintKeyDown();

    // The slides that stand, taken back and made again, and the hint: the
    // loop owns Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y, and H, in no menu. They are
    // off during slogan entry, where every key types. Its end stops a
    // hint's search and the building of its tables, and waits for them.
    platform::MoveLoop<WordPosition>* Loop;
    QAction* UndoAction;
    QAction* RedoAction;
    QAction* HintAction;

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
    // Brings the tiles, the gap, the score and text input in line with the
    // board, as far as the change says.
    void Repaint(const WordChange& change);
    // A slide of the player's or a hint's: made, shown, kept to be taken
    // back and told to a screen reader, cause first ("Hint: "), empty for
    // the player's own.
    void Slide(const TileSlide& move, const QString& cause = QString());
    // Undo and redo: the board put back at position, shown and told.
    void Restore(const WordPosition& position, const QString& cause);
    // Tells a screen reader of the slide that took the gap from gapBefore
    // to where it is now ("N moved right; gap in row 4, column 3").
    void TellSlide(const WordChange& change, int gapBefore, const QString& cause);
    // Tells a screen reader of each slide (the board keeps the keyboard).
    platform::Announcer* Spoken = nullptr;
    // The arrows as shortcuts of the board, for when a control on it has the
    // focus; each is on while it has a tile to move.
    QAction* Arrows[4] = {};
    void EnableArrows();

    // The hint's tables for the slogan as it is now, prepared ahead while
    // the window is shown; a new slogan gets tables of its own (PrepareFor).
    std::shared_ptr<WordTables> Tables;
    void PrepareFor(const SlidePosition& goal);
};

// The WENDLO window, made once at start-up (CreateForms).
extern Tfword* fword;
