#pragma once
#include "platform/bevelpanel.h"
#include "platform/form.h"

#include <QString>

class QAction;
class QInputMethodEvent;
class QKeyEvent;

// WENDLO: fifteen letter tiles and one gap on a 4 by 4 board. Cells are
// numbered 0..15 row by row from the top left.
constexpr int CellCount = 16;
constexpr int TileCount = 15;

// The letters the board starts with, tile k carrying letter k.
extern const char StartSlogan[TileCount + 1];

struct TCellOrigin {
    int x = 0;
    int y = 0;
};

// The board without any widgets: where each tile stands, its letter, the
// gap, the score and whether a slogan is being typed.
class WordBoard {
public:
    // The cell each tile stands in. Every cell but GapCell holds exactly one
    // tile.
    int Tag[TileCount];
    // Each tile's letter; 0 is a tile without a letter.
    char32_t Letter[TileCount];
    // Top-left pixel of each cell on the board panel.
    TCellOrigin CellOrigin[CellCount];
    int TileWidth = 0;
    int TileHeight = 0;
    // The arrangement PlaceTiles applies: tile k goes to StartCell[k], and
    // StartCell[15] is the gap. Left alone by moves.
    int StartCell[CellCount];
    // While typing a slogan, the cell that takes the next letter.
    int NextLetterCell = 0;
    int GapCell = 15;
    // Moves since the start or the last new game.
    int MoveCount = 0;
    bool SloganEntry = false;

    WordBoard();

    // The start position: the slogan in reading order, the gap bottom right.
    void Start();
    // Cells of tileWidth by tileHeight laid edge to edge inside a frame of
    // border pixels.
    void LayOut(int tileWidth, int tileHeight, int border);
    // Tile k to cell StartCell[k].
    void PlaceTiles();
    // Re-seeds the process-wide generator and shuffles every tile and the
    // gap; ends slogan entry and the score goes back to 0.
    void NewGame();
    // The tile standing in cell c, or -1 for the gap and cells off the board.
    int TileAt(int cell) const;
    // Whether cell t is the left, right, upper or lower neighbour of the gap.
    bool NextToGap(int t) const;
    // Slides the tile in cell t into the gap if it is a neighbour of the gap
    // and no slogan is being typed; true when it moved.
    bool MoveFrom(int t);
    // Wipes every letter and starts typing a new slogan from cell 0.
    void BeginSlogan();
    // Whether a character may go onto a tile: everything but control codes.
    static bool IsAcceptedKey(char32_t key);
    // A typed character. During slogan entry it goes onto the next tile,
    // a..z upper-cased. Returns the tile that took it, or -1.
    int TypeKey(char32_t key);
};

// The one board of the program.
extern WordBoard Word;

// A letter tile.
class Tmypanel : public platform::TPanel {
    Q_OBJECT
public:
    using platform::TPanel::TPanel;
};

// The WENDLO window: shows Word and passes the player's clicks, keys and
// menu choices to it.
class Tfword : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfword(QWidget* parent = nullptr);

    QAction* Return1;
    QAction* New1;
    QAction* Edit1;
    QAction* Score1;
    platform::TPanel* Panel;
    Tmypanel* Tiles[TileCount];

    void FormCreate(QObject* Sender);
    void PlaceTiles();
    void New1Click(QObject* Sender);
    void PanelMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                        int Y);
    void changettextclick(QObject* Sender);
    void FormKeyPress(QObject* Sender, char32_t Key);
    void Return1Click(QObject* Sender);

    // The character a key event types, or 0 when it types none the board takes.
    static char32_t TypedCharacter(const QKeyEvent* event);

    // Input methods are on only during slogan entry; the next cell is where
    // their candidate lists belong.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Text composed by an input method (a dead key, Compose, IBus) comes
    // here rather than as keys.
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Brings the tiles and the score item in line with Word.
    void ShowBoard();
};
