#pragma once
#include "cube/cubegame.h"
#include "cube/cubelayout.h"
#include "cube/cubesolver.h"
#include "platform/widgets/control.h"
#include "platform/widgets/form.h"
#include "platform/widgets/moveloop.h"

#include <QWidget>
#include <memory>
#include <optional>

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

// What taking a move back brings back: the faces and the score (a layer
// move taken back takes its point with it, a whole-cube turn has none), and
// the move that brought them, which a screen reader is told as it is taken
// back or made again.
struct CubePosition {
    CubeModel Cube;
    int MoveCount = 0;
    std::optional<CubeMove> By;
    friend bool operator==(const CubePosition&, const CubePosition&) = default;
};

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
    // The player's moves taken back and made again, and the hint. The loop
    // owns the keys of the window with no menu item: Ctrl+Z; Ctrl+Shift+Z
    // and Ctrl+Y; H. Its end stops a hint's search and the building of its
    // tables, and waits for them.
    platform::MoveLoop<CubePosition>* Loop;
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
    // H: the next move of a short solution, searched off the UI thread and
    // made as the player's own when it comes.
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
    // Every move goes through here: made, and kept with the loop where it
    // is one of the player's that stands.
    CubeChange Play(const CubeGameMove& move);
    CubePosition Where() const;
    // Undo and redo: the game put back at position, shown and told.
    void Restore(const CubePosition& position, const QString& cause);
    // The hint's answer, on the UI thread, for the faces it was searched for.
    void TakeHint(std::optional<CubeMove> move);
    void ShowChange(const CubeChange& change);
    void ChooseDelay(QAction* item, int interval);
    void TellCursor();
    // Tells a screen reader the move the game just made, if it made one;
    // cause comes first ("Hint: "), empty for a move of the player's.
    void TellMove(const QString& cause = QString());
    void TellMove(const std::optional<CubeMove>& move, const QString& cause);
    // A move in words ("left column turned up"); empty for none.
    static QString MoveWords(const std::optional<CubeMove>& move);
    void EndDrag();

    // Tells a screen reader of each step of the cursor and each move.
    platform::Announcer* spoken_;

    bool dragging_ = false;
    // The player's move that brought the faces as they are; none after a
    // new game and random play.
    std::optional<CubeMove> madeLast_;
    // The hint's solver, shared with the loop's work, which outlives the
    // window's own parts. Its tables are prepared while the window is shown.
    std::shared_ptr<CubeSolver> solver_;
    // How long the solver goes on shortening the plan after a hint while
    // nothing else happens: what one H after another gains (bench
    // cube_cubesolver) comes within the first seconds.
    static constexpr int ThinkLimitMs = 10000;
};

// The cube window, made once at start-up (CreateForms).
extern Tfmagiccube* fmagiccube;
