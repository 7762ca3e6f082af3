#pragma once
#include "picture/chipboard.h"
#include "picture/chipcanvas.h"
#include "picture/circles.h"
#include "picture/pictureinput.h"
#include "platform/widgets/form.h"

#include <QString>
#include <cstdint>
#include <memory>

class ChipSolver;
class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;
class Tfpreview;
namespace platform {
class Announcer;
class TImage;
template <class Position> class MoveLoop;
} // namespace platform

// The two pictures Quirlo starts on from the launcher.
enum class StartPicture { Glyph, Circles };

// What the caption shows: the score after the last move, which outlives
// the game, or the picture's name (after the set-up and New Game, until
// the first move).
struct ChipCaption {
    std::int32_t LastScore = 0;
    bool ScoreShown = false;
    friend bool operator==(const ChipCaption&, const ChipCaption&) = default;
};

// A position of a game as the move loop keeps it: where the chips are,
// and what the caption showed there.
struct PicturePosition {
    ChipPlay Play;
    ChipCaption Caption;
    friend bool operator==(const PicturePosition&, const PicturePosition&) = default;
};

// Quirlo, the picture puzzle: shows its Board in the picture and passes the
// player's presses, keys and menu choices to it.
class Tfpicture : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfpicture(QWidget* parent = nullptr);
    ~Tfpicture() override;

    // The game and its settings, which only Board.Apply changes.
    ChipBoard Board;
    // What the window shows beside the picture: the caption's score and
    // the keyboard's cursor.
    ChipCaption Caption;
    ChipCursor Cursor;
    // The control that holds and shows the picture; made by
    // CreatePuzzleImage, freed when the window closes.
    platform::TImage* PuzzleImage = nullptr;

    // What draws the board's changes into the picture, with the gap chip's
    // image it keeps aside during play.
    const ChipCanvas& Canvas() const { return canvas_; }

    // The preview the open dialog shows beside it, if any.
    void SetPreview(Tfpreview* preview) { preview_ = preview; }

    QMenuBar* MainMenu1;
    QAction* Return1;
    QAction* Open1;
    QAction* Paste1;
    QAction* NewGame1;
    QAction* Options;
    QAction* Level1;
    QAction* Level2;
    QAction* Showgrid;
    QAction* ChangeGrid1;
    QAction* Fullview;

    // The move loop's keys, on the window and in no menu: Ctrl+Z takes the
    // last move back, Ctrl+Shift+Z and Ctrl+Y make it again, H makes the
    // next move of a shortest way home (of a short one at level 2 on a grid
    // other than 3 by 3 or 4 by 4).
    QAction* Undo1;
    QAction* Redo1;
    QAction* Hint1;

    QMenu* Popupmenu1;
    QAction* scorep;
    QAction* N2;
    QAction* Return2;
    QAction* newgame;
    QAction* FullView1;

    // The open dialog. It is made the first time it is asked for: building
    // a file dialog (its model, its watcher thread) is a large part of what
    // the program would otherwise do before the launcher shows.
    QFileDialog* Op1();

    // Starts afresh on a start picture, in a new picture control.
    void LoadStartPicture(StartPicture what);
    void CreatePuzzleImage();
    void MakeCircles();
    // Lays the grid over the current picture and resets game and window.
    void SetupBoard();
    void ClampToScreen();

    void NewGameClick();
    void Open1Click();
    void Paste1Click();
    void return1Click();
    void Level1Click();
    void Level2Click();
    // The search runs on the move loop's worker; its move is made when it
    // comes back, as the player's own, unless the board has changed meanwhile.
    void Hint1Click();
    // A hint is being looked for.
    bool HintPending() const;
    // The hint's tables are built (prepared while the window is shown).
    bool HintTablesReady() const;

    // A press on the picture: Button is the button pressed, X and Y in
    // picture pixels.
    void messMouseDown(Qt::MouseButton Button, int X, int Y);
    // The pointer moved over the picture (X, Y) or beyond it while a button
    // is held, and a button released: they matter to a chip-size drag only.
    void messMouseMove(int X, int Y);
    void messMouseUp(Qt::MouseButton Button);
    // Opens the popup menu at the window's centre (the right button, Esc).
    void Popup();

    void Op1Show();
    void Op1SelectionChange();
    void Op1Close();

    // Grid, chip size and full view.
    void DrawGrid();
    void ShowgridClick();
    void ChangeGrid1Click();
    // A chip-size drag: begun by a left press in the chip-size mode, it
    // sees every position over the picture and ends, leaving the mode, when
    // the button is released anywhere or Esc is pressed.
    void messStartDrag();
    void messDragOver(int X, int Y);
    void messEndDrag();
    bool ChipSizeDragging() const { return sizing_; }
    void FullviewClick();
    // The window closes: the picture goes with it.
    void FormClose();

protected:
    // Runs Op1 and returns the chosen file, or an empty text when the
    // player cancels. Tests replace it to avoid the modal dialog.
    virtual QString ChooseOpenFile();

    void closeEvent(QCloseEvent* event) override;
    // Space, Enter and the arrows play (see ReadKey); Esc opens the popup,
    // or ends a chip-size drag.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFileDialog* op1_ = nullptr;
    QString op1Current_;
    Tfpreview* preview_ = nullptr;
    // A chip-size drag is under way; the window's own reset waits for its end.
    bool sizing_ = false;
    bool resetPending_ = false;
    ChipSizeDrag drag_;
    // Draws each change of the board into the picture.
    ChipCanvas canvas_;
    // Shared with the loop's worker and its preparation, which may still
    // hold it while the window goes.
    std::shared_ptr<ChipSolver> solver_;
    // Whether level 2 was ever chosen: from then on its tables are prepared.
    bool tablesWanted_ = false;
    platform::MoveLoop<PicturePosition>* loop_ = nullptr;
    // Tells a screen reader of each step and move on the picture; it goes
    // with the picture control.
    platform::Announcer* spoken_ = nullptr;

    void freePicture();
    void installPicture(const QImage& picture);
    void resetWindow();
    void cancelHint();
    void perform(const PictureInput& input);
    // Every change of the board goes through here: the board applies it,
    // the canvas draws it, the loop records it. cause: what a screen reader
    // hears first ("Hint: "), empty for a move of the player's.
    void play(const ChipPress& press, const QString& cause = QString());
    // The move loop's: puts the game back at a position of this game.
    void restore(const PicturePosition& position, const QString& cause);
    PicturePosition position() const;
    void setUp(ChipPress press);
    void showChange(const ChipBoard& before, bool whole);
    void updateMoveKeys();
    void tellPlay(PressResult result, int gapBefore, const QString& cause);
    QString cellText(int location) const;
    void showCaption();
    void repaintChip(int location);
    void moveCursor(const ChipCursor& cursor);
    void tellCursor();
    void drawFirstChipOutline();
    void changeChipSize(const GridChange& change);
    void leaveChipSizeMode();
};

// The Quirlo window, made once at start-up (CreateForms).
extern Tfpicture* fpicture;
