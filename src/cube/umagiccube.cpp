#include "cube/umagiccube.h"

#include "cube/cubeinput.h"
#include "platform/core/pixelops.h"
#include "platform/core/random.h"
#include "platform/widgets/announcer.h"
#include "platform/widgets/artwork.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/messages.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

Tfmagiccube* fmagiccube = nullptr;

namespace {

// The cube's paint box: it fills the client area, so its size is the
// client's, and hands its paint and its mouse to the window's handlers.
class TCubePaintBox final : public platform::TPaintBox {
public:
    TCubePaintBox(Tfmagiccube& form, QWidget* parent) : platform::TPaintBox(parent), form_(form) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter canvas(this);
        form_.PaintBox1Paint(canvas);
    }
    void resizeEvent(QResizeEvent*) override { form_.FormResize(); }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        form_.PaintBox1MouseDown(event->button(), event->buttons(), event->modifiers(), at.x(),
                                 at.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        form_.PaintBox1MouseMove(event->buttons(), event->modifiers(), at.x(), at.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        form_.PaintBox1MouseUp(event->button(), event->buttons(), event->modifiers(), at.x(),
                               at.y());
    }

private:
    Tfmagiccube& form_;
};

} // namespace

namespace {

// Front's rows and columns as the player hears them, by index.
const char* const RowNames[] = {"top row", "middle row", "bottom row"};
const char* const ColumnNames[] = {"left column", "middle column", "right column"};

constexpr Colour clGray = 0x00808080;
constexpr Colour clBlack = 0x00000000;

QColor ToQColor(Colour c) {
    return QColor(platform::FromColour(c));
}

// A polygon outlined with the current pen and filled with colour; its
// corners are pixel positions, every corner and edge pixel is drawn.
void FillPolygon(QPainter& canvas, Colour colour, const QPolygon& corners) {
    canvas.setBrush(ToQColor(colour));
    canvas.drawPolygon(corners);
}

// The six faces only; the work face means nothing between moves.
bool SameFaces(const CubeModel& a, const CubeModel& b) {
    return a.Up == b.Up && a.Front == b.Front && a.Down == b.Down && a.Back == b.Back &&
           a.Left == b.Left && a.Right == b.Right;
}

} // namespace

void DrawCube(QPainter& canvas, const CubeModel& cube, const CubeLayout& layout) {
    // A collapsed layout would only leave a dot of outline colour.
    if (layout.CellSize <= 0) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);

    // Front: rounded cells with a heavy outline. The 3-pixel pen is centred
    // on a cell's first and last pixel rows and columns, so two neighbours
    // make one line 4 pixels wide.
    canvas.setPen(QPen(ToQColor(clBlack), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const qreal radius = layout.CornerSize / 2.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            canvas.setBrush(ToQColor(cube.Front[3 * i + j]));
            const QRect cell = layout.FrontCell(i, j);
            canvas.drawRoundedRect(QRectF(cell).adjusted(0, 0, -1, -1), radius, radius);
        }

    // Where two cells share an edge, the one painted later owns its pixels.
    canvas.setPen(QPen(ToQColor(clBlack), 1));
    // Up: the row next to Front first, each further row on top of the last.
    for (int row = 2; row >= 0; --row)
        for (int j = 0; j < 3; ++j)
            FillPolygon(canvas, cube.Up[3 * row + j], layout.UpCell(row, j));
    // Right: column by column from the one next to Front.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            FillPolygon(canvas, cube.Right[3 * j + i], layout.RightCell(j, i));
    canvas.restore();
}

// White, so that it stands out against the grey and hides no colour.
void DrawCursor(QPainter& canvas, const CubeCursor& cursor, const CubeLayout& layout) {
    const QPolygon mark = layout.CursorMark(cursor);
    if (mark.isEmpty()) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(QPen(ToQColor(clBlack), 1));
    canvas.setBrush(ToQColor(clWhite));
    canvas.drawPolygon(mark);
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

    PaintBox1 = new TCubePaintBox(*this, Client());
    // Before anything asks the paint box what it is to a screen reader.
    spoken_ = new platform::Announcer(PaintBox1, QAccessible::Client);
    PaintBox1->setObjectName("PaintBox1");
    auto* fill = new QVBoxLayout(Client());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(PaintBox1);
    // The paint box takes the keyboard, so that a screen reader names the
    // layer the cursor is on; it draws no focus frame.
    PaintBox1->setFocusPolicy(Qt::StrongFocus);
    PaintBox1->setAccessibleDescription(
        "Arrow keys choose a row or column of the front face, Space switches between rows and "
        "columns, Shift with an arrow moves it, Ctrl with an arrow turns the whole cube. Ctrl+Z "
        "takes a move back, Ctrl+Y makes it again, H makes the next move of a solution.");
    TellCursor();
    // A double click arrives as a second press, so quick clicks beside the
    // cube turn it each time. The paint box keeps the mouse from the press to
    // the release, so a drag's moves and release come here wherever they are.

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
    // (The tighter spacing is a style sheet, set in FormPrepare.)
    QFont menuFont = MainMenu1->font();
    menuFont.setPointSizeF(menuFont.pointSizeF() - 1);
    MainMenu1->setFont(menuFont);
    using platform::OnClick;
    auto delay = [](const char* caption, const char* name, std::function<void()> click) {
        return platform::MenuItem{.Caption = caption,
                                  .Name = name,
                                  .OnClick = std::move(click),
                                  .RadioItem = true,
                                  .GroupIndex = 1};
    };
    const platform::MenuActions items = platform::AddMenuItems(
        MainMenu1,
        {
            {"&Return", "Return1", OnClick(this, &Tfmagiccube::Return1Click)},
            {"&New Game", "New1", OnClick(this, &Tfmagiccube::New1Click)},
            {"&Random move", "movebyrandom1", OnClick(this, &Tfmagiccube::movebyrandomClick)},
            {.Caption = "&Delay",
             .Name = "options",
             .Items = {delay("0.5 sec", "delay05", OnClick(this, &Tfmagiccube::delay05Click)),
                       delay("1 sec", "delay1", OnClick(this, &Tfmagiccube::delay1Click)),
                       delay("2.5 sec", "delay25", OnClick(this, &Tfmagiccube::delay25Click)),
                       delay("5 sec", "delay5", OnClick(this, &Tfmagiccube::delay5Click)),
                       delay("10 sec", "delay10", OnClick(this, &Tfmagiccube::delay10Click))},
             .MenuName = "options"},
            {"Score: 0", "Score1"},
        });
    Return1 = items.Action("Return1");
    New1 = items.Action("New1");
    movebyrandom1 = items.Action("movebyrandom1");
    options = items.Menu("options");
    delay05 = items.Action("delay05");
    delay1 = items.Action("delay1");
    delay25 = items.Action("delay25");
    delay5 = items.Action("delay5");
    delay10 = items.Action("delay10");
    Score1 = items.Action("Score1");
    delay1->setChecked(true);

    // Undo, redo and the hint have no menu item: the menu bar has no room
    // left at the window's width.
    const MoveKeys keys =
        AddMoveKeys([this] { Undo1Click(); }, [this] { Redo1Click(); }, [this] { Hint1Click(); });
    Undo1 = keys.Undo;
    Redo1 = keys.Redo;
    Hint1 = keys.Hint;

    SetBorderStyle(platform::BorderStyle::Sizeable);
    // Cells of 12 pixels, on which a drag is still told from a click.
    SetMinimumClientSize(96, 96);
    SetClientSize(320, 320);
    move(335, 137);
}

// A table build under way stops at once; the hint task, ending next, waits
// only for that.
Tfmagiccube::~Tfmagiccube() {
    closing_ = true;
}

void Tfmagiccube::InvalidateCube() {
    PaintBox1->update();
}

void Tfmagiccube::ShowChange(const CubeChange& change) {
    // A hint searched for other faces would be a wrong move now.
    if (change.Faces) hint_.Cancel();
    if (change.Score) Score1->setText(Game.ScoreCaption());
    if (change.Cursor) TellCursor();
    if (change.Faces || change.Cursor) InvalidateCube();
}

void Tfmagiccube::PaintBox1Paint(QPainter& canvas) {
    DrawCube(canvas, Game.Cube, Layout);
    DrawCursor(canvas, Game.Cursor, Layout);
}

void Tfmagiccube::FormResize() {
    Layout.Recompute(ClientWidth(), ClientHeight());
    InvalidateCube();
}

// A style sheet brings Qt's whole style-sheet machinery into the program,
// a good part of what the hidden windows cost at start-up; the bar is only
// measured and drawn once the window is on its way to the screen.
void Tfmagiccube::showEvent(QShowEvent* event) {
    platform::TForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void Tfmagiccube::FormPrepare() {
    menuBar()->setStyleSheet("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 2px 4px; }");
}

// Each showing starts afresh, with the keyboard's cursor hidden on the middle
// row.
void Tfmagiccube::FormShow() {
    New1Click();
    ShowChange(Game.Apply(CubeGameMove::Cursor(CubeCursor{})));
}

void Tfmagiccube::New1Click() {
    Timer1->stop();
    movebyrandom1->setEnabled(true);
    platform::Randomize();
    ShowChange(Game.NewGame(platform::Random));
}

void Tfmagiccube::movebyrandomClick() {
    movebyrandom1->setEnabled(false);
    hint_.Cancel(); // random play takes no hint
    Timer1->start();
    ShowChange(Game.StartRandomPlay());
    platform::Randomize();
}

void Tfmagiccube::Timer1Timer() {
    ShowChange(Game.Apply(CubeGameMove::ByTimer(PickRandomMove(platform::Random))));
    TellMove(QStringLiteral("Random move: "));
}

void Tfmagiccube::Undo1Click() {
    ShowChange(Game.Apply(CubeGameMove::TakeBack()));
    TellMove(QStringLiteral("Undo: "));
}

void Tfmagiccube::Redo1Click() {
    ShowChange(Game.Apply(CubeGameMove::MakeAgain()));
    TellMove(QStringLiteral("Redo: "));
}

// The search runs on the worker; its move is made as the player's own when
// it comes back, if the faces are still those it was searched for (a move,
// an undo, a new game or hiding the window call it off before). The first
// hint also builds the tables, a few seconds under the wait cursor: a player
// who moves meanwhile drops the hint but not a build under way, which the
// next hint will want. A hint asked for while one is on its way is the same
// hint.
void Tfmagiccube::Hint1Click() {
    const std::optional<CubeModel> position = Game.HintPosition();
    if (!position || hint_.Busy()) return;
    hint_.Start<std::optional<CubeMove>>(
        [this, cube = *position](const std::atomic<bool>& cancel) -> std::optional<CubeMove> {
            if (!solver_.Prepare(&closing_)) return std::nullopt;
            return solver_.NextMove(cube, &cancel);
        },
        [this, cube = *position](std::optional<CubeMove> move) {
            if (move && SameFaces(Game.Cube, cube)) {
                ShowChange(Game.Apply(CubeGameMove::ByPlayer(*move)));
                TellMove(QStringLiteral("Hint: "));
            }
        },
        [this](platform::TaskFailure failure) {
            platform::ShowMessage(platform::HintFailureText(failure), this);
        });
}

void Tfmagiccube::Return1Click() {
    Timer1->stop();
    close();
}

// The check mark is the setting: it and the timer's interval always agree.
// Choosing the delay already in force leaves a running countdown alone.
void Tfmagiccube::ChooseDelay(QAction* item, int interval) {
    item->setChecked(true);
    if (Timer1->interval() != interval) Timer1->setInterval(interval);
}

void Tfmagiccube::delay05Click() {
    ChooseDelay(delay05, 500);
}
void Tfmagiccube::delay1Click() {
    ChooseDelay(delay1, 1000);
}
void Tfmagiccube::delay25Click() {
    ChooseDelay(delay25, 2500);
}
void Tfmagiccube::delay5Click() {
    ChooseDelay(delay5, 5000);
}
void Tfmagiccube::delay10Click() {
    ChooseDelay(delay10, 10000);
}

// The button and the shift keys are not looked at. The press takes the
// keyboard's cursor away: the player took the mouse, so the cube shows as a
// mouse player sees it.
void Tfmagiccube::PaintBox1MouseDown(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers,
                                     int X, int Y) {
    if (dragging_) return; // another button during a drag: the drag goes on
    CubeCursor hidden = Game.Cursor;
    hidden.Shown = false;
    CubeChange changed = Game.Apply(CubeGameMove::Cursor(hidden));
    const CubePress press = ReadPress(Layout, X, Y);
    if (press.kind == CubePress::BeginDrag)
        changed |= Game.Apply(CubeGameMove::DragFrom(X, Y));
    else if (press.kind == CubePress::Turn)
        changed |= Game.Apply(CubeGameMove::ByPlayer(press.turn));
    if (changed.DragBegun) {
        dragging_ = true;
        PaintBox1->setCursor(Qt::PointingHandCursor);
    }
    ShowChange(changed);
    if (press.kind == CubePress::Turn && changed.Faces) TellMove();
}

// The pointer tells whether a release here would drop.
void Tfmagiccube::PaintBox1MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int X, int Y) {
    if (!dragging_) return;
    PaintBox1->setCursor(PaintBox1DragOver(X, Y) ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

// Any button's release ends the drag; outside the cube's outline it drops
// nothing.
void Tfmagiccube::PaintBox1MouseUp(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int X,
                                   int Y) {
    if (!dragging_) return;
    EndDrag();
    if (PaintBox1DragOver(X, Y)) PaintBox1DragDrop(X, Y);
}

bool Tfmagiccube::PaintBox1DragOver(int X, int Y) const {
    return PaintBox1->rect().contains(X, Y) && Layout.InCube(X, Y);
}

void Tfmagiccube::PaintBox1DragDrop(int X, int Y) {
    CubeChange changed;
    // A drop may make two moves: a screen reader hears both, as keys' moves.
    QStringList said;
    for (CubeMove move : ReadDrop(Layout, Game.DragStartX, Game.DragStartY, X, Y)) {
        const CubeChange step = Game.Apply(CubeGameMove::Dropped(move));
        if (step.Faces) said << MoveWords();
        changed |= step;
    }
    ShowChange(changed);
    if (!said.isEmpty()) {
        QString words = said.join(QStringLiteral("; "));
        words[0] = words[0].toUpper();
        spoken_->Say(words);
    }
}

void Tfmagiccube::EndDrag() {
    dragging_ = false;
    PaintBox1->unsetCursor();
}

// Esc ends a drag without a drop. The cube's keys make the same moves as the
// mouse; any other key goes on to the menu.
void Tfmagiccube::keyPressEvent(QKeyEvent* event) {
    if (dragging_ && event->key() == Qt::Key_Escape) {
        EndDrag();
        event->accept();
        return;
    }
    const CubeKey read = ReadKey(Game.Cursor, event->key(), event->modifiers());
    if (!read.used) {
        platform::TForm::keyPressEvent(event);
        return;
    }
    event->accept();
    CubeChange changed = Game.Apply(CubeGameMove::Cursor(read.cursor));
    if (changed.Cursor) {
        ShowChange(changed);
        spoken_->Say(PaintBox1->accessibleName());
    }
    for (CubeMove move : read.moves) {
        ShowChange(Game.Apply(CubeGameMove::ByPlayer(move)));
        TellMove();
    }
}

// A window closed in the middle of a drag never sees the release; a hint
// would move a cube nobody sees.
void Tfmagiccube::hideEvent(QHideEvent* event) {
    if (dragging_) EndDrag();
    hint_.Cancel();
    platform::TForm::hideEvent(event);
}

// What a move did, in the words of the cursor's layers: "Middle row turned
// left", "Cube turned up".
void Tfmagiccube::TellMove(const QString& cause) {
    QString said = MoveWords();
    if (said.isEmpty()) return;
    if (cause.isEmpty()) said[0] = said[0].toUpper();
    spoken_->Say(cause + said);
}

QString Tfmagiccube::MoveWords() const {
    if (!Game.LastMove) return QString();
    static const char* const layers[] = {"front layer", "middle layer", "back layer"};
    struct Words {
        const char* const* layer; // none: the whole cube
        const char* way;
    };
    // In the order of CubeMove::Kind.
    static const Words words[] = {
        {ColumnNames, "up"},   {ColumnNames, "down"},     {RowNames, "left"}, {RowNames, "right"},
        {layers, "clockwise"}, {layers, "anticlockwise"}, {nullptr, "up"},    {nullptr, "down"},
        {nullptr, "left"},     {nullptr, "right"},
    };
    static_assert(std::size(words) == CubeMove::TurnCubeRight + 1);
    const CubeMove move = *Game.LastMove;
    const Words& w = words[move.kind];
    return QStringLiteral("%1 turned %2")
        .arg(QLatin1String(w.layer ? w.layer[qBound(0, move.index, 2)] : "cube"),
             QLatin1String(w.way));
}

// The paint box's accessible name is the layer under the cursor.
void Tfmagiccube::TellCursor() {
    const CubeCursor& c = Game.Cursor;
    PaintBox1->setAccessibleName(QString("Front, ") +
                                 (c.Columns ? ColumnNames[c.Index] : RowNames[c.Index]));
}
