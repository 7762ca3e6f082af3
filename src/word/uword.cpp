#include "word/uword.h"

#include "platform/artwork.h"
#include "platform/fonts.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/pixelops.h"
#include "platform/random.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <algorithm>
#include <iterator>

Tfword* fword = nullptr;

namespace uword {

WordBoard Board;
Tmypanel* Tiles[TileCount] = {};
TCellOrigin CellOrigin[CellCount];
int TileWidth = 0;
int TileHeight = 0;

} // namespace uword

using namespace uword;

namespace {

const QColor Lime = QColor::fromRgb(platform::FromColour(0x0000FF00));
const QColor Fuchsia = QColor::fromRgb(platform::FromColour(0x00FF00FF));

const char* const ChangeTextWarning = "The slogan will be deleted\n\rThen type a new one";

QString CaptionOf(char32_t letter) {
    if (letter == 0) return QString();
    return QString::fromUcs4(&letter, 1);
}

// "Row 2, column 3" for cell 6.
QString CellText(const QString& row, int cell) {
    return QStringLiteral("%1 %2, column %3").arg(row).arg(cell / 4 + 1).arg(cell % 4 + 1);
}

} // namespace

Tfword::Tfword(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fword");
    setWindowTitle("WENDLO - A Word puzzle");
    setWindowIcon(platform::IconFromArtwork(QStringLiteral(":/word/icon")));

    using platform::OnClick;
    platform::AddMenuItems(
        menuBar(), {
                       {"&Return", "Return1", OnClick(this, &Tfword::Return1Click), &Return1},
                       {"&New Game", "New1", OnClick(this, &Tfword::New1Click), &New1},
                       {"&ChangeText", "Edit1", OnClick(this, &Tfword::changettextclick), &Edit1},
                       {"Score: 0", "Score1", {}, &Score1},
                   });

    SetClientSize(380, 380);
    move(311, 175);

    Panel = new platform::TPanel(Client());
    Panel->setObjectName("Panel");
    Panel->setGeometry(0, 0, 380, 380);
    Panel->SetBevelOuter(platform::Bevel::Lowered);
    Panel->SetBevelInner(platform::Bevel::Lowered);
    Panel->SetBevelWidth(5);

    FormCreate(this);

    // The arrows are the board's wherever the focus is.
    SetKeyPreview(true);
}

// The tiles go with the window; a later window must not find them.
Tfword::~Tfword() {
    if (Tiles[0] && Tiles[0]->window() == this)
        std::fill(std::begin(Tiles), std::end(Tiles), nullptr);
}

void Tfword::FormCreate(QObject*) {
    const int bevel = Panel->BevelWidth();
    TileWidth = (Panel->width() - 4 * bevel) / 4;
    TileHeight = (Panel->height() - 4 * bevel) / 4;
    // The tiles take the board's font, made when the window is first
    // prepared for the screen (FormPrepare).
    Panel->SetFontColor(Fuchsia);

    // Cells edge to edge inside the board's two bevels.
    for (int c = 0; c < CellCount; ++c)
        CellOrigin[c] = {TileWidth * (c % 4) + 2 * bevel, TileHeight * (c / 4) + 2 * bevel};
    Board.Start();
    for (int k = 0; k < TileCount; ++k) {
        auto* tile = new Tmypanel(Panel);
        tile->setObjectName(QStringLiteral("Tile%1").arg(k));
        tile->resize(TileWidth, TileHeight);
        tile->SetBevelOuter(platform::Bevel::Raised);
        tile->SetBevelInner(platform::Bevel::Raised);
        tile->SetBevelWidth(5);
        tile->SetColor(Lime);
        tile->SetFontColor(Fuchsia);
        tile->OnMouseDown = [this, tile](Qt::MouseButton button, Qt::MouseButtons,
                                         Qt::KeyboardModifiers shift, int x,
                                         int y) { PanelMouseDown(tile, button, shift, x, y); };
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

void Tfword::ShowBoard() {
    for (int k = 0; k < TileCount; ++k) {
        Tmypanel* tile = Tiles[k];
        const TCellOrigin& origin = CellOrigin[Board.Tag[k]];
        tile->Tag = Board.Tag[k];
        tile->move(origin.x, origin.y);
        const QString caption = CaptionOf(Board.Letter[k]);
        tile->SetCaption(caption);
        // A screen reader reads the board from the tiles' names; the tiles
        // come to it in the order they were made, so each says where it is.
        if (tile->accessibleName() != caption) tile->setAccessibleName(caption);
        const QString where = CellText(QStringLiteral("Row"), Board.Tag[k]);
        if (tile->accessibleDescription() != where) tile->setAccessibleDescription(where);
    }
    // Where the arrows take the tiles from, for a player who cannot see it.
    const QString gap = CellText(QStringLiteral("Gap in row"), Board.GapCell);
    if (Panel->accessibleDescription() != gap) Panel->setAccessibleDescription(gap);
    Score1->setText(QStringLiteral("Score: %1").arg(Board.MoveCount));
    // Input methods only while a slogan is typed: at other times a dead key
    // or a Compose sequence has nothing to fill. Qt tells the input method
    // itself when the window holds the keyboard.
    if (testAttribute(Qt::WA_InputMethodEnabled) != Board.SloganEntry)
        setAttribute(Qt::WA_InputMethodEnabled, Board.SloganEntry);
}

void Tfword::PlaceTiles() {
    Board.PlaceTiles();
    ShowBoard();
}

void Tfword::New1Click(QObject*) {
    platform::Randomize();
    Board.NewGame(platform::Random);
    ShowBoard();
}

// Any button moves a tile: the puzzle has no use for the others.
void Tfword::PanelMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    auto* tile = qobject_cast<Tmypanel*>(Sender);
    if (!tile) return;
    if (Board.MoveFrom(tile->Tag)) ShowBoard();
}

void Tfword::changettextclick(QObject*) {
    if (!platform::ConfirmWarning(QString::fromLatin1(ChangeTextWarning), this)) return;
    Board.BeginSlogan();
    ShowBoard();
}

void Tfword::FormKeyPress(QObject*, char32_t Key) {
    if (Board.TypeKey(Key) >= 0) ShowBoard();
}

void Tfword::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift) {
    const std::optional<TileSlide> move = Board.KeyMove(Key, Shift);
    if (!move || !Board.Apply(*move)) return;
    Key = 0;
    ShowBoard();
}

void Tfword::Return1Click(QObject*) {
    close();
}

// A key that types a character goes on the tiles; the others (the arrows
// among them) go to FormKeyDown. None of the window's controls takes keys of
// its own, so every key ends up here.
void Tfword::keyPressEvent(QKeyEvent* event) {
    const char32_t key = WordBoard::TypedCharacter(event->text(), event->modifiers());
    if (key == 0) {
        platform::TForm::keyPressEvent(event);
        return;
    }
    FormKeyPress(this, key);
    event->accept();
}

void Tfword::inputMethodEvent(QInputMethodEvent* event) {
    // Each committed character fills the next cell as the same character
    // typed on a key would. A letter and its combining accent are one.
    const QString text = event->commitString().normalized(QString::NormalizationForm_C);
    for (const char32_t c : text.toUcs4())
        if (const char32_t key = WordBoard::TypedCharacter(QString::fromUcs4(&c, 1), {}))
            FormKeyPress(this, key);
    event->accept();
}

QVariant Tfword::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return Board.SloganEntry;
    case Qt::ImCursorRectangle: {
        // Where the next letter goes, for an input method's candidate list.
        int cell = Board.NextLetterCell;
        if (cell == Board.GapCell) ++cell; // passed over, as typing does
        cell = qBound(0, cell, CellCount - 1);
        const TCellOrigin& origin = CellOrigin[cell];
        const QPoint topLeft = Panel->mapTo(this, QPoint(origin.x, origin.y));
        return QRect(topLeft, QSize(TileWidth, TileHeight));
    }
    default:
        return platform::TForm::inputMethodQuery(query);
    }
}
