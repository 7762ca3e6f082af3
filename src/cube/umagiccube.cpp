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
        "takes a move back, Ctrl+Y makes it again, H makes the next move of a short solution.");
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
    Loop = new platform::MoveLoop<CubePosition>(
        this, {.Current = [this] { return Where(); },
               .Restore = [this](const CubePosition& position,
                                 const QString& cause) { Restore(position, cause); }});
    Undo1 = Loop->UndoAction();
    Redo1 = Loop->RedoAction();
    Hint1 = Loop->HintAction();
    connect(Hint1, &QAction::triggered, this, &Tfmagiccube::Hint1Click);
    Loop->SetKeys(
        QStringLiteral("Magic cube keys"),
        {{QStringLiteral("Arrow keys"), QStringLiteral("choose a row or column of the front face")},
         {QStringLiteral("Space"), QStringLiteral("switches between rows and columns")},
         {QStringLiteral("Shift+arrow"), QStringLiteral("moves the chosen row or column")},
         {QStringLiteral("Ctrl+arrow"), QStringLiteral("turns the whole cube")}},
        QStringLiteral("makes the next move of a short solution"));
    // The tables are built while the window is shown, at the lowest
    // priority, and kept once built; a hint asked meanwhile waits for them.
    solver_ = std::make_shared<CubeSolver>();
    Loop->SetPreparation(
        [solver = solver_](const std::atomic<bool>& stop) { solver->Prepare(&stop); },
        [solver = solver_] { return solver->Prepared(); });

    SetBorderStyle(platform::BorderStyle::Sizeable);
    // Cells of 12 pixels, on which a drag is still told from a click.
    SetMinimumClientSize(96, 96);
    SetClientSize(320, 320);
    move(335, 137);
}

// The loop, a child of the window, ends after the window's own parts: its
// work holds nothing of the window but the solver, which it shares.
Tfmagiccube::~Tfmagiccube() = default;

void Tfmagiccube::InvalidateCube() {
    PaintBox1->update();
}

CubePosition Tfmagiccube::Where() const {
    return {.Cube = Game.Cube, .MoveCount = Game.MoveCount, .By = madeLast_};
}

CubeChange Tfmagiccube::Play(const CubeGameMove& move) {
    const CubePosition before = Where();
    const CubeChange change = Game.Apply(move);
    if (Game.PlayersMove(move, change)) {
        madeLast_ = Game.LastMove;
        Loop->Made(before);
    } else if (change.Faces) {
        // A hint searched for other faces would be a wrong move now.
        Loop->PositionChanged();
    }
    return change;
}

// The move between the two positions is the one the position taken back
// was made by, turned round, or the one the position made again was made
// by.
void Tfmagiccube::Restore(const CubePosition& position, const QString& cause) {
    const bool back = cause == QLatin1String("Undo: ");
    const std::optional<CubeMove> between =
        back ? (madeLast_ ? std::optional(madeLast_->Reversed()) : std::nullopt) : position.By;
    madeLast_ = position.By;
    ShowChange(Game.PutAt(position.Cube, position.MoveCount));
    TellMove(between, cause);
}

void Tfmagiccube::ShowChange(const CubeChange& change) {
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
    const CubeChange change = Game.NewGame(platform::Random);
    madeLast_.reset();
    Loop->Forget();
    ShowChange(change);
}

// Random play's moves are not the player's: none is taken back, and what
// the player did before it can no longer be.
void Tfmagiccube::movebyrandomClick() {
    movebyrandom1->setEnabled(false);
    Timer1->start();
    const CubeChange change = Game.StartRandomPlay();
    madeLast_.reset();
    Loop->Forget(); // and random play takes no hint
    ShowChange(change);
    platform::Randomize();
}

void Tfmagiccube::Timer1Timer() {
    ShowChange(Play(CubeGameMove::ByTimer(PickRandomMove(platform::Random))));
    TellMove(QStringLiteral("Random move: "));
}

// The search runs on the loop's worker once the tables prepared while the
// window is shown are there (it builds them itself where they could not
// be: no thread to spare, or not the memory then). Its move is made as the
// player's own when it comes back, if the game has not moved meanwhile (a
// move, an undo, a new game or hiding the window call it off before). A
// hint asked for while one is on its way is the same hint.
void Tfmagiccube::Hint1Click() {
    const std::optional<CubeModel> position = Game.HintPosition();
    if (!position || Loop->HintPending()) return;
    Loop->Hint<std::optional<CubeMove>>(
        [solver = solver_,
         cube = *position](const std::atomic<bool>& cancel) -> std::optional<CubeMove> {
            if (!solver->Prepare(&cancel)) return std::nullopt;
            return solver->NextMove(cube, &cancel);
        },
        [this](std::optional<CubeMove> move) { TakeHint(move); });
}

// The one place where the hint's answer is taken. While the player looks
// at the move, the solver goes on shortening the plan from here, so that
// the next H follows a shorter one; the next move, H or hiding the window
// stops it, and so does a player gone for ThinkLimitMs.
void Tfmagiccube::TakeHint(std::optional<CubeMove> move) {
    if (!move) return;
    ShowChange(Play(CubeGameMove::ByPlayer(*move)));
    TellMove(QStringLiteral("Hint: "));
    Loop->ThinkAhead([solver = solver_, cube = Game.Cube](
                         const std::atomic<bool>& cancel) { solver->Improve(cube, &cancel); },
                     ThinkLimitMs);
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
    CubeChange changed = Play(CubeGameMove::Cursor(hidden));
    const CubePress press = ReadPress(Layout, X, Y);
    if (press.kind == CubePress::BeginDrag)
        changed |= Play(CubeGameMove::DragFrom(X, Y));
    else if (press.kind == CubePress::Turn)
        changed |= Play(CubeGameMove::ByPlayer(press.turn));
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
        const CubeChange step = Play(CubeGameMove::Dropped(move));
        if (step.Faces) said << MoveWords(Game.LastMove);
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
    CubeChange changed = Play(CubeGameMove::Cursor(read.cursor));
    if (changed.Cursor) {
        ShowChange(changed);
        spoken_->Say(PaintBox1->accessibleName());
    }
    for (CubeMove move : read.moves) {
        ShowChange(Play(CubeGameMove::ByPlayer(move)));
        TellMove();
    }
}

// A window closed in the middle of a drag never sees the release. (The
// loop calls off a hint, which would move a cube nobody sees.)
void Tfmagiccube::hideEvent(QHideEvent* event) {
    if (dragging_) EndDrag();
    platform::TForm::hideEvent(event);
}

// What a move did, in the words of the cursor's layers: "Middle row turned
// left", "Cube turned up".
void Tfmagiccube::TellMove(const QString& cause) {
    TellMove(Game.LastMove, cause);
}

void Tfmagiccube::TellMove(const std::optional<CubeMove>& move, const QString& cause) {
    QString said = MoveWords(move);
    if (said.isEmpty()) return;
    if (cause.isEmpty()) said[0] = said[0].toUpper();
    spoken_->Say(cause + said);
}

QString Tfmagiccube::MoveWords(const std::optional<CubeMove>& made) {
    if (!made) return QString();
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
    const CubeMove move = *made;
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
