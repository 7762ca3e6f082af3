#pragma once
#include "cube/cubegame.h"
#include "cube/cubelayout.h"
#include "platform/control.h"
#include "platform/form.h"

#include <QWidget>

class QAction;
class QKeyEvent;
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
// columns.
class Tfmagiccube : public platform::TForm {
    Q_OBJECT
public:
    explicit Tfmagiccube(QWidget* parent = nullptr);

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

    void PaintBox1Paint(QPainter& canvas);
    void PaintBox1MouseDown(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                            Qt::KeyboardModifiers Shift, int X, int Y);
    void PaintBox1MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);
    void PaintBox1MouseUp(Qt::MouseButton Button, Qt::MouseButtons Buttons,
                          Qt::KeyboardModifiers Shift, int X, int Y);
    // Whether a drag released at (X, Y) drops there.
    bool PaintBox1DragOver(int X, int Y) const;
    void PaintBox1DragDrop(int X, int Y);

protected:
    void FormShow() override;
    void FormResize() override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowChange(const CubeChange& change);
    void ChooseDelay(QAction* item, int interval);
    void TellCursor();
    void EndDrag();

    bool dragging_ = false;
};

// The cube window, made once at start-up (CreateForms).
extern Tfmagiccube* fmagiccube;
