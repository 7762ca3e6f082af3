#include "word/uword.h"

#include "platform/artwork.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/pixelops.h"
#include "platform/random.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <cstdlib>

const char StartSlogan[TileCount + 1] = "LESSRAINMORESUN";

WordBoard Word;

// ---------------------------------------------------------------- the board

WordBoard::WordBoard() {
    LayOut(90, 90, 10);
    Start();
}

void WordBoard::Start() {
    for (int k = 0; k < TileCount; ++k)
        Letter[k] = char32_t(StartSlogan[k]);
    for (int c = 0; c < CellCount; ++c)
        StartCell[c] = c;
    PlaceTiles();
    GapCell = 15;
    MoveCount = 0;
    NextLetterCell = 0;
    SloganEntry = false;
}

void WordBoard::LayOut(int tileWidth, int tileHeight, int border) {
    TileWidth = tileWidth;
    TileHeight = tileHeight;
    for (int c = 0; c < CellCount; ++c)
        CellOrigin[c] = {TileWidth * (c % 4) + border, TileHeight * (c / 4) + border};
}

void WordBoard::PlaceTiles() {
    for (int k = 0; k < TileCount; ++k)
        Tag[k] = StartCell[k];
}

void WordBoard::NewGame() {
    SloganEntry = false;
    platform::Randomize();
    // Draw again until the cell is a new one: a uniformly random
    // permutation, and the exact sequence of draws the seed decides.
    for (int i = 0; i < CellCount; ++i) {
        bool taken;
        do {
            StartCell[i] = platform::Random(CellCount);
            taken = false;
            for (int j = 0; j < i; ++j)
                if (StartCell[j] == StartCell[i]) taken = true;
        } while (taken);
    }
    GapCell = StartCell[15];
    MoveCount = 0;
    PlaceTiles();
}

int WordBoard::TileAt(int cell) const {
    for (int k = 0; k < TileCount; ++k)
        if (Tag[k] == cell) return k;
    return -1;
}

bool WordBoard::NextToGap(int t) const {
    if (t < 0 || t >= CellCount || t == GapCell) return false;
    const int g = GapCell;
    const bool sameRow = t / 4 == g / 4 && std::abs(t % 4 - g % 4) <= 1;
    const bool sameColumn = t % 4 == g % 4 && std::abs(t / 4 - g / 4) <= 1;
    return sameRow || sameColumn;
}

bool WordBoard::MoveFrom(int t) {
    if (SloganEntry || !NextToGap(t)) return false;
    const int k = TileAt(t);
    if (k < 0) return false;
    Tag[k] = GapCell;
    GapCell = t;
    ++MoveCount;
    return true;
}

void WordBoard::BeginSlogan() {
    SloganEntry = true;
    for (char32_t& letter : Letter)
        letter = 0;
    NextLetterCell = 0;
}

bool WordBoard::IsAcceptedKey(char32_t key) {
    if (key < 0x20 || (key >= 0x7F && key <= 0x9F)) return false;
    if (key >= 0xD800 && key <= 0xDFFF) return false;
    return key <= 0x10FFFF;
}

int WordBoard::TypeKey(char32_t key) {
    if (!IsAcceptedKey(key)) return -1;
    int typed = -1;
    if (SloganEntry) {
        if (NextLetterCell == GapCell) ++NextLetterCell;
        typed = TileAt(NextLetterCell);
        if (typed >= 0) Letter[typed] = key >= U'a' && key <= U'z' ? key - (U'a' - U'A') : key;
        ++NextLetterCell;
    }
    // Fifteen letters fill the board: the last one lands in cell 14 when the
    // gap is in cell 15, in cell 15 otherwise.
    if ((NextLetterCell == 15 && GapCell == 15) || NextLetterCell >= 16) SloganEntry = false;
    return typed;
}

// --------------------------------------------------------------- the window

namespace {

const QColor Lime = QColor::fromRgb(platform::FromColour(0x0000FF00));
const QColor Fuchsia = QColor::fromRgb(platform::FromColour(0x00FF00FF));

const char* const ChangeTextWarning = "The slogan will be deleted\n\rThen type a new one";

QString CaptionOf(char32_t letter) {
    if (letter == 0) return QString();
    return QString::fromUcs4(&letter, 1);
}

} // namespace

Tfword::Tfword(QWidget* parent) : platform::TForm(parent) {
    setObjectName("fword");
    setWindowTitle("WENDLO - A Word puzzle");
    setWindowIcon(platform::IconFromArtwork(QStringLiteral(":/word/icon")));

    struct Item {
        QAction** slot;
        const char* name;
        const char* caption;
        void (Tfword::*click)(QObject*);
    };
    const Item items[] = {
        {&Return1, "Return1", "&Return", &Tfword::Return1Click},
        {&New1, "New1", "&New Game", &Tfword::New1Click},
        {&Edit1, "Edit1", "&ChangeText", &Tfword::changettextclick},
        {&Score1, "Score1", "Score: 0", nullptr},
    };
    for (const Item& item : items) {
        auto* action = new QAction(item.caption, this);
        action->setObjectName(item.name);
        menuBar()->addAction(action);
        *item.slot = action;
        if (item.click)
            connect(action, &QAction::triggered, this,
                    [this, action, click = item.click] { (this->*click)(action); });
    }

    SetClientSize(380, 380);
    move(311, 175);

    Panel = new platform::TPanel(Client());
    Panel->setObjectName("Panel");
    Panel->setGeometry(0, 0, 380, 380);
    Panel->SetBevelOuter(platform::Bevel::Lowered);
    Panel->SetBevelInner(platform::Bevel::Lowered);
    Panel->SetBevelWidth(5);

    FormCreate(this);
}

void Tfword::FormCreate(QObject*) {
    const int bevel = Panel->BevelWidth();
    const int tileWidth = (Panel->width() - 4 * bevel) / 4;
    const int tileHeight = (Panel->height() - 4 * bevel) / 4;
    // The tiles take the board's font; a positive height is the whole
    // character cell, so a letter fills its tile from top to bottom.
    Panel->setFont(platform::MakeFont("Courier New", tileHeight, true));
    Panel->SetFontColor(Fuchsia);

    Word.LayOut(tileWidth, tileHeight, 2 * bevel);
    Word.Start();
    for (int k = 0; k < TileCount; ++k) {
        auto* tile = new Tmypanel(Panel);
        tile->setObjectName(QStringLiteral("Tile%1").arg(k));
        tile->resize(tileWidth, tileHeight);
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

void Tfword::ShowBoard() {
    for (int k = 0; k < TileCount; ++k) {
        Tmypanel* tile = Tiles[k];
        const TCellOrigin& origin = Word.CellOrigin[Word.Tag[k]];
        tile->Tag = Word.Tag[k];
        tile->move(origin.x, origin.y);
        const QString caption = CaptionOf(Word.Letter[k]);
        tile->SetCaption(caption);
        // A screen reader reads the board from the tiles' names.
        if (tile->accessibleName() != caption) tile->setAccessibleName(caption);
    }
    Score1->setText(QStringLiteral("Score: %1").arg(Word.MoveCount));
}

void Tfword::PlaceTiles() {
    Word.PlaceTiles();
    ShowBoard();
}

void Tfword::New1Click(QObject*) {
    Word.NewGame();
    ShowBoard();
}

// Any button moves a tile: the puzzle has no use for the others.
void Tfword::PanelMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    auto* tile = qobject_cast<Tmypanel*>(Sender);
    if (!tile) return;
    if (Word.MoveFrom(tile->Tag)) ShowBoard();
}

void Tfword::changettextclick(QObject*) {
    if (!platform::ConfirmWarning(QString::fromLatin1(ChangeTextWarning), this)) return;
    Word.BeginSlogan();
    ShowBoard();
}

void Tfword::FormKeyPress(QObject*, char32_t Key) {
    if (Word.TypeKey(Key) >= 0) ShowBoard();
}

void Tfword::Return1Click(QObject*) {
    close();
}

char32_t Tfword::TypedCharacter(const QKeyEvent* event) {
    // Ctrl or Alt with a key is a command, not typing; both together are
    // how some keyboards reach their third level of characters.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    if (ctrl != alt || (mods & Qt::MetaModifier)) return 0;

    const QString text = event->text();
    char32_t key = 0;
    if (text.size() == 1 && !text.at(0).isSurrogate())
        key = text.at(0).unicode();
    else if (text.size() == 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        key = QChar::surrogateToUcs4(text.at(0), text.at(1));
    else
        return 0;
    if (!QChar::isPrint(key)) return 0;
    const QChar::Category category = QChar::category(key);
    if (category == QChar::Separator_Line || category == QChar::Separator_Paragraph) return 0;
    return WordBoard::IsAcceptedKey(key) ? key : 0;
}

// The window sees every key first, wherever the focus is, since none of its
// controls takes keys of its own.
void Tfword::keyPressEvent(QKeyEvent* event) {
    const char32_t key = TypedCharacter(event);
    if (key == 0) {
        platform::TForm::keyPressEvent(event);
        return;
    }
    FormKeyPress(this, key);
    event->accept();
}
