#pragma once
#include "cube/cubegame.h"
#include "cube/cubelayout.h"
#include "cube/cubesolver.h"
#include "platform/core/backgroundtask.h"
#include "platform/widgets/control.h"
#include "platform/widgets/form.h"

#include <QWidget>
#include <atomic>

class QAction;
class QKeyEvent;
namespace platform {
class Announcer;
}
class QMenu;
class QPainter;
class QTimer;

// Paints the three visible faces (Front, Up, Right) of the model in the
// layout's cells. Nothing is cleared: every visible cell is painted over.
void DrawCube(QPainter& canvas, const CubeModel& cube, const CubeLayout& layout);
// Paints the keyboard's cursor where the layout puts it, if it is shown.
void DrawCursor(QPainter& canvas, const CubeCursor& cursor, const CubeLayout& layout);

// The magic cube simulation: rows and columns are dragged, the whole cube
// turns when the player presses beside it, and a timer can play at random.
// The keyboard makes the same moves through a cursor on Front's rows and
// columns. The player's moves can be taken back and made again, and a hint
// makes the next move of a short solution, searched off the UI thread.
class Tfmagiccube : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfmagiccube(QWidget* parent = nullptr);
    ~Tfmagiccube() override;

    platform::TPaintBox* PaintBox1;
    QTimer* Timer1;
    QAction* Return1;
    QAction* New1;
    QAction* movebyrandom1;
    QMenu* options;
    QAction* delay05;
    QAction* delay1;
    QAction* delay25;
    QAction* delay5;
    QAction* delay10;
    QAction* Score1;
    // Keys of the window with no menu item: Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y; H.
    QAction* Undo1;
    QAction* Redo1;
    QAction* Hint1;

    CubeGame Game;
    CubeLayout Layout; // as of the last resize; drawing and hit tests read it

    // Asks for the cube to be painted again (DrawCube paints it).
    void InvalidateCube();
    // Whether a drag on the cube is under way.
    bool Dragging() const { return dragging_; }

    void New1Click();
    void movebyrandomClick();
    void Return1Click();
    void Timer1Timer();
    void delay05Click();
    void delay1Click();
    void delay25Click();
    void delay5Click();
    void delay10Click();
    void Undo1Click();
    void Redo1Click();
    void Hint1Click();

    void PaintBox1Paint(QPainter& canvas);
    void PaintBox1MouseDown(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                            Qt::KeyboardModifiers Shift, int X, int Y);
    void PaintBox1MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);
    void PaintBox1MouseUp(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                          Qt::KeyboardModifiers Shift, int X, int Y);
    // Whether a drag released at (X, Y) drops there.
    bool PaintBox1DragOver(int X, int Y) const;
    void PaintBox1DragDrop(int X, int Y);

    void FormShow();
    // The client area (which the paint box fills) changed size.
    void FormResize();

protected:
    void FormPrepare() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowChange(const CubeChange& change);
    void ChooseDelay(QAction* item, int interval);
    void TellCursor();
    // Tells a screen reader the move the game just made, if it made one;
    // cause comes first ("Undo: "), empty for a move of the player's.
    void TellMove(const QString& cause = QString());
    // The game's last move in words ("left column turned up"); empty if none.
    QString MoveWords() const;
    void EndDrag();

    // Tells a screen reader of each step of the cursor and each move.
    platform::Announcer* spoken_;

    bool dragging_ = false;
    // The hint's tables, made on the worker the first time a hint is asked
    // for, and kept.
    CubeSolver solver_;
    // Raised as the window ends, so that a table build under way stops.
    std::atomic<bool> closing_ = false;
    // Last, so that it ends first: it waits for its work, which uses the solver.
    platform::BackgroundTask hint_;
};

// The cube window, made once at start-up (CreateForms).
extern Tfmagiccube* fmagiccube;
