#include "cube/umagiccube.h"

#include "cube/cubeinput.h"
#include "platform/artwork.h"
#include "platform/dragdrop.h"
#include "platform/menus.h"
#include "platform/pixelops.h"
#include "platform/random.h"

#include <QAction>
#include <QMenuBar>
#include <QPainter>
#include <QPolygon>
#include <QTimer>
#include <QVBoxLayout>

Tfmagiccube* fmagiccube = nullptr;

namespace umagiccube {
CubeGame Game;
CubeLayout Layout;
} // namespace umagiccube

using umagiccube::Game;
using umagiccube::Layout;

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

// A white arrowhead pointing at the chosen row from the left of Front, or
// at the chosen column from below it: in the strip beside the outline where
// no press does anything, so it hides no colour and asks for no new rule.
void DrawCursor(QPainter& canvas, const CubeCursor& cursor, const CubeLayout& layout) {
    const int C = layout.CellSize, ox = layout.OriginX, oy = layout.OriginY;
    // Front's 3-pixel outline reaches one pixel outside it; keep one pixel of
    // background between the outline and the tip, and stay clear of the
    // regions beside the cube that begin D out.
    const int size = layout.CellDepth - 5;
    if (!cursor.Shown || size < 2) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(QPen(ToQColor(clBlack), 1));
    canvas.setBrush(ToQColor(clWhite));
    const int middle = cursor.Index * C + C / 2;
    if (cursor.Columns) {
        const QPoint tip(ox + middle, oy + 3 * C + 2);
        canvas.drawPolygon(QPolygon({tip, tip + QPoint(-size, size), tip + QPoint(size, size)}));
    } else {
        const QPoint tip(ox - 3, oy + middle);
        canvas.drawPolygon(QPolygon({tip, tip + QPoint(-size, -size), tip + QPoint(-size, size)}));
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
    // The paint box takes the keyboard, so that a screen reader names the
    // layer the cursor is on; it draws no focus frame.
    PaintBox1->setFocusPolicy(Qt::StrongFocus);
    PaintBox1->setAccessibleDescription(
        "Arrow keys choose a row or column of the front face, Space switches between rows and "
        "columns, Shift with an arrow moves it, Ctrl with an arrow turns the whole cube.");
    TellCursor();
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
    using platform::OnClick;
    auto delay = [](const char* caption, const char* name, std::function<void(QObject*)> click,
                    QAction** slot) {
        return platform::MenuItem{.Caption = caption,
                                  .Name = name,
                                  .OnClick = std::move(click),
                                  .Slot = slot,
                                  .RadioItem = true,
                                  .GroupIndex = 1};
    };
    platform::AddMenuItems(
        MainMenu1,
        {
            {"&Return", "Return1", OnClick(this, &Tfmagiccube::Return1Click), &Return1},
            {"&New Game", "New1", OnClick(this, &Tfmagiccube::New1Click), &New1},
            {"&Random move", "movebyrandom1", OnClick(this, &Tfmagiccube::movebyrandomClick),
             &movebyrandom1},
            {.Caption = "&Delay",
             .Name = "options",
             .Items =
                 {delay("0.5 sec", "delay05", OnClick(this, &Tfmagiccube::delay05Click), &delay05),
                  delay("1 sec", "delay1", OnClick(this, &Tfmagiccube::delay1Click), &delay1),
                  delay("2.5 sec", "delay25", OnClick(this, &Tfmagiccube::delay25Click), &delay25),
                  delay("5 sec", "delay5", OnClick(this, &Tfmagiccube::delay5Click), &delay5),
                  delay("10 sec", "delay10", OnClick(this, &Tfmagiccube::delay10Click), &delay10)},
             .MenuName = "options",
             .MenuSlot = &options},
            {"Score: 0", "Score1", {}, &Score1},
        });
    delay1->setChecked(true);

    SetBorderStyle(platform::BorderStyle::Sizeable);
    SetClientSize(320, 320);
    move(335, 137);
}

void Tfmagiccube::DrawCube() {
    PaintBox1->update();
}

void Tfmagiccube::PaintBox1Paint(QPainter& canvas) {
    ::DrawCube(canvas, Game.Cube, Layout);
    DrawCursor(canvas, Game.Cursor, Layout);
}

void Tfmagiccube::FormResize() {
    Layout.Recompute(ClientWidth(), ClientHeight());
    DrawCube();
}

// Each showing starts afresh, with the keyboard's cursor hidden on the middle
// row.
void Tfmagiccube::FormShow() {
    Game.Cursor = {};
    TellCursor();
    New1Click(this);
}

void Tfmagiccube::New1Click(QObject*) {
    Timer1->stop();
    movebyrandom1->setEnabled(true);
    platform::Randomize();
    Game.NewGame(platform::Random);
    Score1->setText("Score: 0");
    DrawCube();
}

void Tfmagiccube::movebyrandomClick(QObject*) {
    movebyrandom1->setEnabled(false);
    Timer1->start();
    Game.RandomPlay = true;
    Score1->setText("");
    platform::Randomize();
}

void Tfmagiccube::Timer1Timer() {
    Game.Cube.RandomMove(platform::Random);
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
    if (Game.CountMove()) Score1->setText("Score: " + QString::number(Game.MoveCount));
    DrawCube();
}

void Tfmagiccube::PaintBox1MouseDown(Qt::MouseButton, int X, int Y) {
    if (Game.RandomPlay) return;
    // The player took the mouse: show the cube as a mouse player sees it.
    if (Game.Cursor.Shown) {
        Game.Cursor.Shown = false;
        DrawCube();
    }
    const CubePress press = ReadPress(Layout, X, Y);
    if (press.kind == CubePress::BeginDrag) {
        Game.DragStartX = X;
        Game.DragStartY = Y;
        PaintBox1Drag->BeginDrag(QPoint(X, Y));
    } else if (press.kind == CubePress::Turn) {
        Game.Cube.Apply(press.turn);
        DrawCube();
    }
}

void Tfmagiccube::PaintBox1DragOver(int X, int Y, bool& Accept) {
    Accept = Layout.InCube(X, Y);
}

void Tfmagiccube::PaintBox1DragDrop(int X, int Y) {
    for (CubeMove move : ReadDrop(Layout, Game.DragStartX, Game.DragStartY, X, Y)) {
        Game.Cube.Apply(move);
        CountMove();
    }
}

// A key makes the same moves as the mouse: a layer moved counts, a whole-cube
// turn does not, and during random play nothing happens.
void Tfmagiccube::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift) {
    if (Game.RandomPlay) return;
    const CubeKey read = ReadKey(Game.Cursor, Key, Shift);
    if (!read.used) return;
    Key = 0;
    if (read.cursor != Game.Cursor) {
        Game.Cursor = read.cursor;
        TellCursor();
        DrawCube();
    }
    for (CubeMove move : read.moves) {
        Game.Cube.Apply(move);
        if (move.TurnsWholeCube())
            DrawCube();
        else
            CountMove();
    }
}

// The paint box's accessible name is the layer under the cursor.
void Tfmagiccube::TellCursor() {
    static const char* const rows[] = {"top row", "middle row", "bottom row"};
    static const char* const columns[] = {"left column", "middle column", "right column"};
    const CubeCursor& c = Game.Cursor;
    PaintBox1->setAccessibleName(QString("Front, ") +
                                 (c.Columns ? columns[c.Index] : rows[c.Index]));
}
