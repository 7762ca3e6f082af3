#include "word/wordboard.h"

#include <cstdlib>

const char StartSlogan[TileCount + 1] = "LESSRAINMORESUN";

WordBoard::WordBoard() {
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

void WordBoard::PlaceTiles() {
    for (int k = 0; k < TileCount; ++k)
        Tag[k] = StartCell[k];
}

void WordBoard::NewGame(const RandomSource& random) {
    SloganEntry = false;
    // Draw again until the cell is a new one: a uniformly random
    // permutation, and the exact sequence of draws the seed decides.
    for (int i = 0; i < CellCount; ++i) {
        bool taken;
        do {
            StartCell[i] = random(CellCount);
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

std::optional<TileSlide> WordBoard::PressMove(int t) const {
    if (SloganEntry || !NextToGap(t)) return std::nullopt;
    return TileSlide{t, GapCell};
}

std::optional<TileSlide> WordBoard::KeyMove(int key, Qt::KeyboardModifiers modifiers) const {
    // The keypad's arrows are arrows too; any other modifier leaves the key
    // to commands.
    if (SloganEntry || (modifiers & ~Qt::KeypadModifier)) return std::nullopt;
    const int row = GapCell / 4;
    const int column = GapCell % 4;
    int from;
    switch (key) {
    case Qt::Key_Left:
        if (column == 3) return std::nullopt;
        from = GapCell + 1;
        break;
    case Qt::Key_Right:
        if (column == 0) return std::nullopt;
        from = GapCell - 1;
        break;
    case Qt::Key_Up:
        if (row == 3) return std::nullopt;
        from = GapCell + 4;
        break;
    case Qt::Key_Down:
        if (row == 0) return std::nullopt;
        from = GapCell - 4;
        break;
    default:
        return std::nullopt;
    }
    return TileSlide{from, GapCell};
}

bool WordBoard::Apply(const TileSlide& move) {
    if (SloganEntry || move.To != GapCell || !NextToGap(move.From)) return false;
    const int k = TileAt(move.From);
    if (k < 0) return false;
    Tag[k] = GapCell;
    GapCell = move.From;
    ++MoveCount;
    return true;
}

bool WordBoard::MoveFrom(int t) {
    const std::optional<TileSlide> move = PressMove(t);
    return move && Apply(*move);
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

char32_t WordBoard::TypedCharacter(const QString& text, Qt::KeyboardModifiers modifiers) {
    // Ctrl or Alt with a key is a command, not typing; both together are
    // how some keyboards reach their third level of characters.
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (ctrl != alt || (modifiers & Qt::MetaModifier)) return 0;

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
    return IsAcceptedKey(key) ? key : 0;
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
