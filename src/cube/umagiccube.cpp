#include "cube/umagiccube.h"

#include "platform/artwork.h"
#include "platform/dragdrop.h"
#include "platform/pixelops.h"
#include "platform/random.h"

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPolygon>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

CubeModel Cube;
CubeLayout Layout;
int DragStartX = 0;
int DragStartY = 0;
int MoveCount = 0;
bool RandomPlay = false;

namespace {

constexpr Colour clGray = 0x00808080;
constexpr Colour clBlack = 0x00000000;

QColor ToQColor(Colour c) {
    return QColor(platform::FromColour(c));
}

// A polygon outlined with the current pen and filled with colour; its
// corners are pixel positions, every corner and edge pixel is drawn.
void FillPolygon(QPainter& canvas, Colour colour, std::initializer_list<QPoint> corners) {
    canvas.setBrush(ToQColor(colour));
    canvas.drawPolygon(QPolygon(QList<QPoint>(corners)));
}

} // namespace

void DrawCube(QPainter& canvas, const CubeModel& cube, const CubeLayout& layout) {
    const int C = layout.CellSize, D = layout.CellDepth, ox = layout.OriginX, oy = layout.OriginY;
    // A collapsed layout would only leave a dot of outline colour.
    if (C <= 0) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);

    // Front: rounded cells with a heavy outline. A cell runs from its left and
    // top to one pixel short of its right and bottom (the next cell's left and
    // top); the 3-pixel pen is centred on its first and last pixel rows and
    // columns, so two neighbours make one line 4 pixels wide.
    canvas.setPen(QPen(ToQColor(clBlack), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const qreal radius = layout.CornerSize / 2.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            canvas.setBrush(ToQColor(cube.Front[3 * i + j]));
            const int left = ox + j * C, top = oy + i * C;
            canvas.drawRoundedRect(QRectF(left, top, C - 1, C - 1), radius, radius);
        }

    canvas.setPen(QPen(ToQColor(clBlack), 1));
    // Up: the row next to Front first, each further row on top of the last.
    for (int k = 0; k < 3; ++k) {
        const int y = oy - 1 - k * D;
        const int shift = k * D;
        for (int j = 0; j < 3; ++j) {
            const int x0 = ox + j * C + shift;
            FillPolygon(canvas, cube.Up[3 * (2 - k) + j],
                        {QPoint(x0, y), QPoint(x0 + D, y - D), QPoint(x0 + D + C, y - D),
                         QPoint(x0 + C, y)});
        }
    }
    // Right: column by column from the one next to Front.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int x0 = ox + 3 * C + i * D;
            const int y0 = oy + j * C - i * D;
            FillPolygon(canvas, cube.Right[3 * j + i],
                        {QPoint(x0, y0), QPoint(x0 + D, y0 - D), QPoint(x0 + D, y0 - D + C),
                         QPoint(x0, y0 + C)});
        }
    canvas.restore();
}

Tfmagiccube::Tfmagiccube(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fmagiccube");
    setWindowTitle("A Simulation of the Magic Cube");
    setWindowIcon(platform::IconFromArtwork(QStringLiteral(":/cube/icon")));

    QPalette background = Client()->palette();
    background.setColor(QPalette::Window, ToQColor(clGray));
    Client()->setPalette(background);
    Client()->setAutoFillBackground(true);

    PaintBox1 = new platform::TPaintBox(Client());
    PaintBox1->setObjectName("PaintBox1");
    auto* fill = new QVBoxLayout(Client());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(PaintBox1);
    PaintBox1->OnPaint = [this](QPainter& canvas) { PaintBox1Paint(canvas); };
    // A double click arrives as a second press, so quick clicks beside the
    // cube turn it each time.
    PaintBox1->OnMouseDown = [this](Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers,
                                    int x, int y) { PaintBox1MouseDown(button, x, y); };

    PaintBox1Drag = new platform::DragController(PaintBox1);
    PaintBox1Drag->SetDragMode(platform::DragMode::Manual);
    PaintBox1Drag->SetDragCursor(Qt::PointingHandCursor);
    PaintBox1Drag->OnDragOver = [this](int x, int y, platform::DragState, bool& accept) {
        PaintBox1DragOver(x, y, accept);
    };
    PaintBox1Drag->OnDragDrop = [this](int x, int y) { PaintBox1DragDrop(x, y); };

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The player picks the delay; keep it to the millisecond.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tfmagiccube::Timer1Timer);

    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    // All five items, the score among them, must fit in one row across the
    // window's 320-pixel design width: a point smaller and tighter than the
    // usual menu bar, or the score would hide behind the overflow button.
    QFont menuFont = MainMenu1->font();
    menuFont.setPointSizeF(menuFont.pointSizeF() - 1);
    MainMenu1->setFont(menuFont);
    MainMenu1->setStyleSheet("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 2px 4px; }");
    auto item = [this](QAction* action, const char* name, void (Tfmagiccube::*click)(QObject*)) {
        action->setObjectName(name);
        if (click)
            connect(action, &QAction::triggered, this,
                    [this, action, click] { (this->*click)(action); });
        return action;
    };
    Return1 = item(MainMenu1->addAction("&Return"), "Return1", &Tfmagiccube::Return1Click);
    New1 = item(MainMenu1->addAction("&New Game"), "New1", &Tfmagiccube::New1Click);
    movebyrandom1 = item(MainMenu1->addAction("&Random move"), "movebyrandom1",
                         &Tfmagiccube::movebyrandomClick);
    options = MainMenu1->addMenu("&Delay");
    options->setObjectName("options");
    options->menuAction()->setObjectName("options");
    auto* delays = new QActionGroup(this);
    delays->setObjectName("DelayGroup");
    delays->setExclusive(true);
    auto delay = [&](const char* caption, const char* name, void (Tfmagiccube::*click)(QObject*)) {
        QAction* action = item(options->addAction(caption), name, click);
        action->setCheckable(true);
        delays->addAction(action);
        return action;
    };
    delay05 = delay("0.5 sec", "delay05", &Tfmagiccube::delay05Click);
    delay1 = delay("1 sec", "delay1", &Tfmagiccube::delay1Click);
    delay25 = delay("2.5 sec", "delay25", &Tfmagiccube::delay25Click);
    delay5 = delay("5 sec", "delay5", &Tfmagiccube::delay5Click);
    delay10 = delay("10 sec", "delay10", &Tfmagiccube::delay10Click);
    delay1->setChecked(true);
    Score1 = item(MainMenu1->addAction("Score: 0"), "Score1", nullptr);

    SetBorderStyle(platform::BorderStyle::Sizeable);
    SetClientSize(320, 320);
    move(335, 137);
}

void Tfmagiccube::DrawCube() {
    PaintBox1->update();
}

void Tfmagiccube::PaintBox1Paint(QPainter& canvas) {
    ::DrawCube(canvas, Cube, Layout);
}

void Tfmagiccube::FormResize() {
    Layout.Recompute(ClientWidth(), ClientHeight());
    DrawCube();
}

void Tfmagiccube::FormShow() {
    New1Click(this);
}

void Tfmagiccube::New1Click(QObject*) {
    Timer1->stop();
    movebyrandom1->setEnabled(true);
    Cube.SetStartColours();
    platform::Randomize();
    for (int i = 0; i < 18; ++i)
        Cube.RandomMove();
    MoveCount = 0;
    Score1->setText("Score: 0");
    DrawCube();
    RandomPlay = false;
}

void Tfmagiccube::movebyrandomClick(QObject*) {
    movebyrandom1->setEnabled(false);
    Timer1->start();
    RandomPlay = true;
    Score1->setText("");
    platform::Randomize();
}

void Tfmagiccube::Timer1Timer() {
    Cube.RandomMove();
    DrawCube();
}

void Tfmagiccube::Return1Click(QObject*) {
    Timer1->stop();
    close();
}

// The check mark is the setting: it and the timer's interval always agree.
// Choosing the delay already in force leaves a running countdown alone.
void Tfmagiccube::ChooseDelay(QAction* item, int interval) {
    item->setChecked(true);
    if (Timer1->interval() != interval) Timer1->setInterval(interval);
}

void Tfmagiccube::delay05Click(QObject*) {
    ChooseDelay(delay05, 500);
}
void Tfmagiccube::delay1Click(QObject*) {
    ChooseDelay(delay1, 1000);
}
void Tfmagiccube::delay25Click(QObject*) {
    ChooseDelay(delay25, 2500);
}
void Tfmagiccube::delay5Click(QObject*) {
    ChooseDelay(delay5, 5000);
}
void Tfmagiccube::delay10Click(QObject*) {
    ChooseDelay(delay10, 10000);
}

void Tfmagiccube::CountMove() {
    if (!RandomPlay) {
        MoveCount = MoveCount + 1;
        Score1->setText("Score: " + QString::number(MoveCount));
    }
    DrawCube();
}

void Tfmagiccube::PaintBox1MouseDown(Qt::MouseButton, int X, int Y) {
    if (RandomPlay) return;
    if (Layout.InCube(X, Y)) {
        DragStartX = X;
        DragStartY = Y;
        PaintBox1Drag->BeginDrag(QPoint(X, Y));
        return;
    }
    switch (Layout.TurnRegion(X, Y)) {
    case CubeLayout::Turn::Up:
        Cube.TurnCubeUp();
        break;
    case CubeLayout::Turn::Down:
        Cube.TurnCubeDown();
        break;
    case CubeLayout::Turn::Left:
        Cube.TurnCubeLeft();
        break;
    case CubeLayout::Turn::Right:
        Cube.TurnCubeRight();
        break;
    case CubeLayout::Turn::None:
        return;
    }
    DrawCube();
}

void Tfmagiccube::PaintBox1DragOver(int X, int Y, bool& Accept) {
    Accept = Layout.InCube(X, Y);
}

namespace {

// A quarter turn of the layer parallel to Front at depth k (0 at the front):
// turn the cube so that Right faces the viewer, move that column, turn back.
void LayerTurn(int k, bool columnUp) {
    Cube.TurnCubeLeft();
    if (columnUp)
        Cube.ColumnUp(k);
    else
        Cube.ColumnDown(k);
    Cube.TurnCubeRight();
}

} // namespace

// Every test is made, whatever the ones before it did: one drop may move
// two layers and count twice.
void Tfmagiccube::PaintBox1DragDrop(int X, int Y) {
    const int C = Layout.CellSize, D = Layout.CellDepth, T = Layout.DragThreshold;
    const int dx = X - DragStartX, dy = Y - DragStartY;
    // Moved right, left, up or down by more than t.
    auto right = [dx](int t) { return dx > t; };
    auto left = [dx](int t) { return -dx > t; };
    auto up = [dy](int t) { return -dy > t; };
    auto down = [dy](int t) { return dy > t; };

    // Front: only the start must lie on it; the drag may end on Up or Right.
    if (Layout.InFront(DragStartX, DragStartY)) {
        const int fromTop = DragStartY - Layout.OriginY, fromLeft = DragStartX - Layout.OriginX;
        const int r = fromTop < C ? 0 : fromTop < 2 * C ? 1 : 2;
        const int c = fromLeft < C ? 0 : fromLeft < 2 * C ? 1 : 2;
        if (right(D) && std::abs(dy) < T) {
            Cube.RowRight(r);
            CountMove();
        }
        if (left(D) && std::abs(dy) < T) {
            Cube.RowLeft(r);
            CountMove();
        }
        if (up(D) && std::abs(dx) < T) {
            Cube.ColumnUp(c);
            CountMove();
        }
        if (down(D) && std::abs(dx) < T) {
            Cube.ColumnDown(c);
            CountMove();
        }
    }

    // The bands of Right and Up: start and drop must lie in the same band.
    for (int r = 0; r < 3; ++r)
        if (Layout.InRightRow(r, DragStartX, DragStartY) && Layout.InRightRow(r, X, Y)) {
            if (right(T)) {
                Cube.RowRight(r);
                CountMove();
            } else if (left(T)) {
                Cube.RowLeft(r);
                CountMove();
            }
        }
    // Right column k and Up row 2 - k lie in the layer at depth k.
    for (int k = 0; k < 3; ++k)
        if (Layout.InRightColumn(k, DragStartX, DragStartY) && Layout.InRightColumn(k, X, Y)) {
            if (up(D)) {
                LayerTurn(k, true);
                CountMove();
            } else if (down(D)) {
                LayerTurn(k, false);
                CountMove();
            }
        }
    for (int row = 0; row < 3; ++row)
        if (Layout.InUpRow(row, DragStartX, DragStartY) && Layout.InUpRow(row, X, Y)) {
            if (right(D)) {
                LayerTurn(2 - row, false);
                CountMove();
            } else if (left(D)) {
                LayerTurn(2 - row, true);
                CountMove();
            }
        }
    for (int c = 0; c < 3; ++c)
        if (Layout.InUpColumn(c, DragStartX, DragStartY) && Layout.InUpColumn(c, X, Y)) {
            if (up(T)) {
                Cube.ColumnUp(c);
                CountMove();
            } else if (down(T)) {
                Cube.ColumnDown(c);
                CountMove();
            }
        }
}
