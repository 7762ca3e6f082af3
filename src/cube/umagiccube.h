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
namespace platform {
class DragController;
}

// The cube window's state, alive as long as the program.
namespace umagiccube {
extern CubeGame Game;
extern CubeLayout Layout; // as of the last resize; the hit tests use it too
} // namespace umagiccube

// Paints the three visible faces (Front, Up, Right) of the model with the
// given layout. Nothing is cleared: every visible cell is painted over.
void DrawCube(QPainter& canvas, const CubeModel& cube, const CubeLayout& layout);
// Paints the keyboard's cursor, if it is shown, outside the cube's cells.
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
    platform::DragController* PaintBox1Drag;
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

    // Asks for the cube to be painted again from the model.
    void DrawCube();
    void CountMove();

    void New1Click(QObject* Sender);
    void movebyrandomClick(QObject* Sender);
    void Return1Click(QObject* Sender);
    void Timer1Timer();
    void delay05Click(QObject* Sender);
    void delay1Click(QObject* Sender);
    void delay25Click(QObject* Sender);
    void delay5Click(QObject* Sender);
    void delay10Click(QObject* Sender);

    void PaintBox1Paint(QPainter& canvas);
    void PaintBox1MouseDown(Qt::MouseButton Button, int X, int Y);
    void PaintBox1DragOver(int X, int Y, bool& Accept);
    void PaintBox1DragDrop(int X, int Y);
    // Sets Key to 0 when the cube takes the key.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void FormShow() override;
    void FormResize() override;

private:
    void ChooseDelay(QAction* item, int interval);
    void TellCursor();
};

// The cube window, made once at start-up (CreateForms).
extern Tfmagiccube* fmagiccube;
