#pragma once
#include "picture/chipboard.h"
#include "picture/circles.h"
#include "platform/form.h"

#include <QString>

class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;
namespace platform {
class TImage;
enum class DragState;
} // namespace platform

// The picture puzzle's module state, alive as long as the program.
namespace upicture {

// The one board of the program: the game, the chip-size drag and the
// keyboard's cursor.
extern ChipBoard Board;
// The control that holds and shows the picture; made by CreatePuzzleImage,
// freed when the window closes.
extern platform::TImage* PuzzleImage;

} // namespace upicture

// Quirlo, the picture puzzle: shows upicture::Board in the picture and
// passes the player's presses, keys and menu choices to it.
class Tfpicture : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfpicture(QWidget* parent = nullptr);
    ~Tfpicture() override;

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

    // Starts afresh on the start picture of the pressed launcher button:
    // the circles for "btncircles", the built-in picture otherwise.
    void LoadStartPicture(QObject* Sender);
    void CreatePuzzleImage();
    void MakeCircles();
    // Lays the grid over the current picture and resets game and window.
    void SetupBoard();
    void ClampToScreen();

    void NewGameClick(QObject* Sender);
    void Open1Click(QObject* Sender);
    void Paste1Click(QObject* Sender);
    void return1Click(QObject* Sender);
    void Level1Click(QObject* Sender);
    void Level2Click(QObject* Sender);

    // A press on the picture: Button is the button pressed, Shift the
    // buttons down with it, X and Y in picture pixels.
    void messMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::MouseButtons Shift, int X,
                       int Y);
    void FormKeyPress(QObject* Sender, QChar Key);
    // A key pressed in the window: Space, Enter and the arrows play (see
    // ReadKey). Sets Key to 0 when the game takes the key.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

    void Op1Show(QObject* Sender);
    void Op1SelectionChange(QObject* Sender);
    void Op1Close(QObject* Sender);

    // Grid, chip size and full view.
    void DrawGrid();
    void ShowgridClick(QObject* Sender);
    void ChangeGrid1Click(QObject* Sender);
    void messStartDrag(QObject* Sender);
    void messDragOver(QObject* Sender, QObject* Source, int X, int Y, platform::DragState State,
                      bool& Accept);
    void messEndDrag(QObject* Sender, QObject* Target, int X, int Y);
    void FullviewClick(QObject* Sender);

protected:
    // Runs Op1 and returns the chosen file, or an empty text when the
    // player cancels. Tests replace it to avoid the modal dialog.
    virtual QString ChooseOpenFile();

    void FormClose() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFileDialog* op1_ = nullptr;
    QString op1Current_;

    void freePicture();
    void keepOnScreen();
    void play(const ChipPress& press);
    void showScore(int score);
    void repaintChip(int location);
    void moveCursor(const ChipCursor& cursor);
    void tellCursor();
};

// The Quirlo window, made once at start-up (CreateForms).
extern Tfpicture* fpicture;
