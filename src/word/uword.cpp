#include "word/uword.h"

#include "platform/core/pixelops.h"
#include "platform/core/random.h"
#include "platform/widgets/announcer.h"
#include "platform/widgets/artwork.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/messages.h"
#include "word/wordsolver.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <mutex>

Tfword* fword = nullptr;

// The hint's solver and the slogan its tables are for. The preparation
// builds them on its thread and a search reads them on the hint's: the
// lock keeps the two apart, where a window hidden and shown again starts a
// new preparation while a search called off is still at work.
struct WordTables {
    explicit WordTables(const SlidePosition& goal) : Goal(goal) {}
    const SlidePosition Goal;
    std::mutex Lock;
    WordSolver Solver;
    std::atomic<bool> Ready{false};

    // False when told to stop first, or where the goal is no position.
    bool Prepare(const std::atomic<bool>& stop) {
        const std::lock_guard lock(Lock);
        if (!Ready && !stop && Solver.Prepare(Goal, &stop)) Ready = true;
        return Ready;
    }
};

namespace {

const QColor Lime = QColor::fromRgb(platform::FromColour(0x0000FF00));
const QColor Fuchsia = QColor::fromRgb(platform::FromColour(0x00FF00FF));

const char* const ChangeTextWarning = "The slogan will be deleted\n\rThen type a new one";
const char* const NoWayBack = "This board cannot be brought back to its slogan.";

const int ArrowKeys[4] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};

QString CaptionOf(char32_t letter) {
    if (letter == 0) return QString();
    return QString::fromUcs4(&letter, 1);
}

// "Row 2, column 3" for cell 6.
QString CellText(const QString& row, int cell) {
    return QStringLiteral("%1 %2, column %3")
        .arg(row)
        .arg(cell / BoardSide + 1)
        .arg(cell % BoardSide + 1);
}

// An input method talks to the control that has the keyboard, the board;
// what it composes is typing into the window, as keys are, and its
// candidate list belongs by the window's next cell, given to it in the
// board's coordinates.
class ComposeForWindow final : public QObject {
public:
    ComposeForWindow(QWidget* board, QWidget* window)
        : QObject(board), board_(board), window_(window) {
        board->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            QCoreApplication::sendEvent(window_, event);
            return true;
        }
        if (event->type() != QEvent::InputMethodQuery) return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        QCoreApplication::sendEvent(window_, query);
        if (query->queries() & Qt::ImCursorRectangle)
            query->setValue(Qt::ImCursorRectangle,
                            query->value(Qt::ImCursorRectangle)
                                .toRect()
                                .translated(-board_->mapTo(window_, QPoint())));
        return true;
    }

private:
    QWidget* board_;
    QWidget* window_;
};

} // namespace

Tfword::Tfword(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fword");
    setWindowTitle("WENDLO - A Word puzzle");
    setWindowIcon(platform::IconFromArtwork(QStringLiteral(":/word/icon")));

    using platform::OnClick;
    const platform::MenuActions items = platform::AddMenuItems(
        menuBar(), {
                       {"&Return", "Return1", OnClick(this, &Tfword::Return1Click)},
                       {"&New Game", "New1", OnClick(this, &Tfword::New1Click)},
                       {"&ChangeText", "Edit1", OnClick(this, &Tfword::changettextclick)},
                       {"Score: 0", "Score1"},
                   });
    Return1 = items.Action("Return1");
    New1 = items.Action("New1");
    Edit1 = items.Action("Edit1");
    Score1 = items.Action("Score1");

    SetClientSize(380, 380);
    move(311, 175);

    Panel = new platform::TPanel(Client());
    // The board is a group of tiles to a screen reader, not the unnamed
    // filler Qt makes of a plain panel, which it passes over when the board
    // takes the keyboard. Made before anything asks the board what it is.
    Spoken = new platform::Announcer(Panel, QAccessible::Grouping);
    Panel->setObjectName("Panel");
    Panel->setGeometry(0, 0, 380, 380);
    Panel->SetBevelOuter(platform::Bevel::Lowered);
    Panel->SetBevelInner(platform::Bevel::Lowered);
    Panel->SetBevelWidth(5);
    // The board holds the keyboard from the start, so that a screen reader
    // follows the game there: each move changes what the board says of
    // itself (where the gap is). Keys it does not take go on to the window.
    Panel->setAccessibleName("Board");
    Panel->setFocusPolicy(Qt::StrongFocus);
    Panel->setFocus();
    new ComposeForWindow(Panel, this);

    // The arrows reach the window's keyPressEvent when nothing else has the
    // focus. A control on the board that takes keys would keep them, so
    // there they are shortcuts as well; each is on only while it has a tile
    // to move, and otherwise the key goes on to the control. The menu bar
    // lies outside the board and keeps its arrows.
    for (int i = 0; i < 4; ++i) {
        const int key = ArrowKeys[i];
        auto* arrow = new QAction(Client());
        arrow->setShortcut(QKeySequence(key));
        arrow->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(arrow, &QAction::triggered, this, [this, key] { ArrowKeyDown(key, {}); });
        Client()->addAction(arrow);
        Arrows[i] = arrow;
    }

    // Keys without a menu item: the menu bar stays as the game has always
    // had it.
    Loop = new platform::MoveLoop<WordPosition>(
        this, {.Current = [this] { return Board.Where(); },
               .Restore = [this](const WordPosition& position,
                                 const QString& cause) { Restore(position, cause); }});
    UndoAction = Loop->UndoAction();
    RedoAction = Loop->RedoAction();
    HintAction = Loop->HintAction();
    connect(HintAction, &QAction::triggered, this, &Tfword::HintKeyDown);
    Loop->SetKeys(QStringLiteral("WENDLO keys"),
                  {{QStringLiteral("Arrow keys"),
                    QStringLiteral("slide the tile beside the gap into it, the way the arrow "
                                   "points")},
                   {QStringLiteral("Alt+C, then letters"),
                    QStringLiteral("ChangeText: type a new slogan onto the tiles")}},
                  QStringLiteral("makes the next slide of a shortest way back to the slogan"));

    FormCreate();
}

// The loop, a child of the window, ends after the window's own parts; its
// work holds nothing of the window but the tables, which it shares.
Tfword::~Tfword() = default;

void Tfword::FormCreate() {
    const int bevel = Panel->BevelWidth();
    TileWidth = (Panel->width() - 4 * bevel) / BoardSide;
    TileHeight = (Panel->height() - 4 * bevel) / BoardSide;
    // The tiles take the board's font, made when the window is first
    // prepared for the screen (FormPrepare).
    Panel->SetFontColor(Fuchsia);

    // Cells edge to edge inside the board's two bevels.
    for (int c = 0; c < CellCount; ++c)
        CellOrigin[c] = {TileWidth * (c % BoardSide) + 2 * bevel,
                         TileHeight * (c / BoardSide) + 2 * bevel};
    Board.Start();
    PrepareFor(Board.SloganGoal());
    for (int k = 0; k < TileCount; ++k) {
        auto* tile = new Tmypanel(Panel);
        tile->setObjectName(QStringLiteral("Tile%1").arg(k));
        tile->resize(TileWidth, TileHeight);
        tile->SetBevelOuter(platform::Bevel::Raised);
        tile->SetBevelInner(platform::Bevel::Raised);
        tile->SetBevelWidth(5);
        tile->SetColor(Lime);
        tile->SetFontColor(Fuchsia);
        connect(tile, &Tmypanel::pressed, this, [this, k] { PanelMouseDown(k); });
        Tiles[k] = tile;
    }
    PlaceTiles();
}

// A positive height is the whole character cell, so a letter fills its tile
// from top to bottom; finding that size means measuring the face, which is
// left until the board is first on its way to the screen.
void Tfword::FormPrepare() {
    Panel->setFont(platform::MakeFont("Courier New", TileHeight, true));
}

void Tfword::Repaint(const WordChange& change) {
    for (const int k : change.Moved) {
        Tmypanel* tile = Tiles[k];
        const TCellOrigin& origin = CellOrigin[Board.Tag[k]];
        tile->move(origin.x, origin.y);
        // A screen reader reads the board from the tiles' names; the tiles
        // come to it in the order they were made, so each says where it is.
        const QString where = CellText(QStringLiteral("Row"), Board.Tag[k]);
        if (tile->accessibleDescription() != where) tile->setAccessibleDescription(where);
    }
    for (const int k : change.Lettered) {
        Tmypanel* tile = Tiles[k];
        const QString caption = CaptionOf(Board.Letter[k]);
        tile->SetCaption(caption);
        if (tile->accessibleName() != caption) tile->setAccessibleName(caption);
    }
    if (change.Gap) {
        // Where the arrows take the tiles from, for a player who cannot see it.
        const QString gap = CellText(QStringLiteral("Gap in row"), Board.GapCell);
        if (Panel->accessibleDescription() != gap) Panel->setAccessibleDescription(gap);
    }
    if (change.Score) Score1->setText(QStringLiteral("Score: %1").arg(Board.MoveCount));
    // Input methods only while a slogan is typed: at other times a dead key
    // or a Compose sequence has nothing to fill. Qt tells the input method
    // itself when the window holds the keyboard.
    if (change.Entry && testAttribute(Qt::WA_InputMethodEnabled) != Board.SloganEntry) {
        setAttribute(Qt::WA_InputMethodEnabled, Board.SloganEntry);
        Panel->setAttribute(Qt::WA_InputMethodEnabled, Board.SloganEntry);
    }
    if (change.Gap || change.Entry) EnableArrows();
    // During entry H and Ctrl+Z are typing, like every other key.
    if (change.Entry)
        for (QAction* action : {UndoAction, RedoAction, HintAction})
            action->setEnabled(!Board.SloganEntry);
    // A slogan written, or cut short by a new game: the hint reads it from
    // now on.
    if ((change.Entry || !change.Lettered.empty()) && !Board.SloganEntry)
        PrepareFor(Board.SloganGoal());
}

void Tfword::PrepareFor(const SlidePosition& goal) {
    if (Tables && Tables->Goal == goal) return;
    Tables = std::make_shared<WordTables>(goal);
    Loop->SetPreparation(
        [tables = Tables](const std::atomic<bool>& stop) { tables->Prepare(stop); },
        [tables = Tables] { return tables->Ready.load(); });
}

void Tfword::Slide(const TileSlide& move, const QString& cause) {
    const WordPosition before = Board.Where();
    const WordChange change = Board.Apply(move);
    if (!change) return;
    Loop->Made(before);
    Repaint(change);
    TellSlide(change, before.GapCell, cause);
}

void Tfword::Restore(const WordPosition& position, const QString& cause) {
    const int gapBefore = Board.GapCell;
    const WordChange change = Board.PutAt(position);
    Repaint(change);
    TellSlide(change, gapBefore, cause);
}

// One slide moves one tile, from the gap after it into the gap before it:
// "N moved right; gap in row 4, column 3".
void Tfword::TellSlide(const WordChange& change, int gapBefore, const QString& cause) {
    if (change.Moved.size() != 1 || Board.GapCell == gapBefore) return;
    const int gap = Board.GapCell;
    const int across = gapBefore % BoardSide - gap % BoardSide;
    const int down = gapBefore / BoardSide - gap / BoardSide;
    const char* const way = across > 0 ? "right" : across < 0 ? "left" : down > 0 ? "down" : "up";
    QString letter = CaptionOf(Board.Letter[change.Moved.front()]).trimmed();
    if (letter.isEmpty())
        letter = cause.isEmpty() ? QStringLiteral("Blank") : QStringLiteral("blank");
    Spoken->Say(
        QStringLiteral("%1%2 moved %3; %4")
            .arg(cause, letter, QLatin1String(way), CellText(QStringLiteral("gap in row"), gap)));
}

void Tfword::EnableArrows() {
    for (int i = 0; i < 4; ++i)
        Arrows[i]->setEnabled(Board.KeyMove(ArrowKeys[i], {}).has_value());
}

void Tfword::PlaceTiles() {
    Board.PlaceTiles();
    Repaint(WordChange::Everything());
}

// A new game, and a new slogan, start with nothing to take back.
void Tfword::New1Click() {
    platform::Randomize();
    const WordChange change = Board.Apply(WordBoard::ReadShuffle(platform::Random));
    Loop->Forget();
    Repaint(change);
}

void Tfword::PanelMouseDown(int Tile) {
    if (const std::optional<TileSlide> move = Board.PressMove(Board.Tag[Tile])) Slide(*move);
}

void Tfword::changettextclick() {
    if (!platform::ConfirmWarning(QString::fromLatin1(ChangeTextWarning), this)) return;
    const WordChange change = Board.Apply(ClearSlogan{});
    Loop->Forget();
    Repaint(change);
}

void Tfword::FormKeyPress(char32_t Key) {
    const WordChange change = Board.Apply(TypeLetter{Key});
    if (change) Loop->PositionChanged();
    Repaint(change);
}

bool Tfword::ArrowKeyDown(int Key, Qt::KeyboardModifiers Shift) {
    const std::optional<TileSlide> move = Board.KeyMove(Key, Shift);
    if (move) Slide(*move);
    return move.has_value();
}

void Tfword::Return1Click() {
    close();
}

// The search waits for the tables the window prepares while shown, and
// builds them itself where that could not be done (no thread to spare, or
// not the memory then); its slide is made only if the board is still where
// it was asked (the loop sees to that).
void Tfword::HintKeyDown() {
    if (Board.SloganEntry || Loop->HintPending()) return;
    const SlidePosition goal = Board.SloganGoal();
    const SlidePosition from = Board.Position();
    if (from == goal) return;
    // New Game deals every arrangement, half of which cannot be slid back
    // when no two captions are alike.
    if (!WordSolver::Reachable(from, goal)) {
        platform::ShowMessage(QString::fromLatin1(NoWayBack), this);
        return;
    }
    PrepareFor(goal);
    Loop->Hint<std::optional<int>>(
        [tables = Tables, from](const std::atomic<bool>& cancel) -> std::optional<int> {
            if (!tables->Prepare(cancel)) return std::nullopt;
            const std::lock_guard lock(tables->Lock);
            return tables->Solver.NextMove(from, &cancel);
        },
        [this](std::optional<int> cell) {
            if (!cell) return;
            if (const std::optional<TileSlide> move = Board.PressMove(*cell))
                Slide(*move, QStringLiteral("Hint: "));
        });
}

// An arrow slides a tile, a key that types a character goes on the tiles;
// the others go on as Qt takes them (the menu's access keys among them).
// None of the window's controls takes keys of its own, so every key ends up
// here.
void Tfword::keyPressEvent(QKeyEvent* event) {
    if (ArrowKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    const char32_t key = WordBoard::TypedCharacter(event->text(), event->modifiers());
    if (key == 0) {
        platform::TForm::keyPressEvent(event);
        return;
    }
    FormKeyPress(key);
    event->accept();
}

void Tfword::inputMethodEvent(QInputMethodEvent* event) {
    // Each committed character fills the next cell as the same character
    // typed on a key would. A letter and its combining accent are one.
    const QString text = event->commitString().normalized(QString::NormalizationForm_C);
    for (const char32_t c : text.toUcs4())
        if (const char32_t key = WordBoard::TypedCharacter(QString::fromUcs4(&c, 1), {}))
            FormKeyPress(key);
    event->accept();
}

QVariant Tfword::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return Board.SloganEntry;
    case Qt::ImCursorRectangle: {
        // Where the next letter goes, for an input method's candidate list.
        const TCellOrigin& origin = CellOrigin[qBound(0, Board.LetterCell(), CellCount - 1)];
        const QPoint topLeft = Panel->mapTo(this, QPoint(origin.x, origin.y));
        return QRect(topLeft, QSize(TileWidth, TileHeight));
    }
    default:
        return platform::TForm::inputMethodQuery(query);
    }
}
