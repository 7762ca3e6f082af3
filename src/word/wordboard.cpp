#include "word/wordboard.h"

#include <algorithm>
#include <cstdlib>

const char StartSlogan[TileCount + 1] = "LESSRAINMORESUN";

WordChange WordChange::Everything() {
    WordChange all;
    for (int k = 0; k < TileCount; ++k) {
        all.Moved.push_back(k);
        all.Lettered.push_back(k);
    }
    all.Gap = all.Score = all.Entry = true;
    return all;
}

WordBoard::WordBoard() {
    Start();
}

void WordBoard::Start() {
    for (int k = 0; k < TileCount; ++k)
        Letter[k] = char32_t(StartSlogan[k]);
    for (int c = 0; c < CellCount; ++c)
        StartCell[c] = SloganCell[c] = c;
    PlaceTiles();
    GapCell = LastCell;
    MoveCount = 0;
    NextLetterCell = 0;
    SloganEntry = false;
}

void WordBoard::PlaceTiles() {
    for (int k = 0; k < TileCount; ++k)
        Tag[k] = StartCell[k];
}

int WordBoard::TileAt(int cell) const {
    for (int k = 0; k < TileCount; ++k)
        if (Tag[k] == cell) return k;
    return -1;
}

bool WordBoard::NextToGap(int t) const {
    if (t < 0 || t >= CellCount || t == GapCell) return false;
    const int g = GapCell;
    const bool sameRow =
        t / BoardSide == g / BoardSide && std::abs(t % BoardSide - g % BoardSide) <= 1;
    const bool sameColumn =
        t % BoardSide == g % BoardSide && std::abs(t / BoardSide - g / BoardSide) <= 1;
    return sameRow || sameColumn;
}

int WordBoard::LetterCell() const {
    // The gap is passed over once: the cell after it always holds a tile or
    // lies off the board.
    return NextLetterCell == GapCell ? NextLetterCell + 1 : NextLetterCell;
}

namespace {

// Each tile's caption class: the first tile carrying the same letter. Tiles
// without a letter all carry 0, so they are one class too.
std::array<std::int8_t, TileCount> ClassesOf(const char32_t (&letter)[TileCount]) {
    std::array<std::int8_t, TileCount> classes{};
    for (int k = 0; k < TileCount; ++k) {
        int first = 0;
        while (letter[first] != letter[k])
            ++first;
        classes[k] = std::int8_t(first);
    }
    return classes;
}

} // namespace

SlidePosition WordBoard::Position() const {
    const auto classes = ClassesOf(Letter);
    SlidePosition position;
    position.fill(-1);
    for (int k = 0; k < TileCount; ++k)
        position[Tag[k]] = classes[k];
    return position;
}

SlidePosition WordBoard::SloganGoal() const {
    const auto classes = ClassesOf(Letter);
    SlidePosition goal;
    goal.fill(-1);
    for (int k = 0; k < TileCount; ++k)
        goal[SloganCell[k]] = classes[k];
    return goal;
}

std::optional<TileSlide> WordBoard::PressMove(int t) const {
    if (SloganEntry || !NextToGap(t)) return std::nullopt;
    return TileSlide{t, GapCell};
}

std::optional<TileSlide> WordBoard::KeyMove(int key, Qt::KeyboardModifiers modifiers) const {
    // The keypad's arrows are arrows too; any other modifier leaves the key
    // to commands.
    if (SloganEntry || (modifiers & ~Qt::KeypadModifier)) return std::nullopt;
    const int row = GapCell / BoardSide;
    const int column = GapCell % BoardSide;
    int from;
    switch (key) {
    case Qt::Key_Left:
        if (column == BoardSide - 1) return std::nullopt;
        from = GapCell + 1;
        break;
    case Qt::Key_Right:
        if (column == 0) return std::nullopt;
        from = GapCell - 1;
        break;
    case Qt::Key_Up:
        if (row == BoardSide - 1) return std::nullopt;
        from = GapCell + BoardSide;
        break;
    case Qt::Key_Down:
        if (row == 0) return std::nullopt;
        from = GapCell - BoardSide;
        break;
    default:
        return std::nullopt;
    }
    return TileSlide{from, GapCell};
}

Shuffle WordBoard::ReadShuffle(const RandomSource& random) {
    Shuffle move;
    // Draw again until the cell is a new one: a uniformly random
    // permutation, and the exact sequence of draws the seed decides.
    for (int i = 0; i < CellCount; ++i) {
        bool taken;
        do {
            move.StartCell[i] = random(CellCount);
            taken = false;
            for (int j = 0; j < i; ++j)
                if (move.StartCell[j] == move.StartCell[i]) taken = true;
        } while (taken);
    }
    return move;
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

WordChange WordBoard::Apply(const WordMove& move) {
    const WordBoard before = *this;
    std::visit([this](const auto& m) { Make(m); }, move);
    return ChangeSince(before);
}

WordPosition WordBoard::Where() const {
    WordPosition position;
    std::copy(std::begin(Tag), std::end(Tag), position.Tag.begin());
    position.GapCell = GapCell;
    position.MoveCount = MoveCount;
    return position;
}

WordChange WordBoard::PutAt(const WordPosition& position) {
    const WordBoard before = *this;
    std::copy(position.Tag.begin(), position.Tag.end(), Tag);
    GapCell = position.GapCell;
    MoveCount = position.MoveCount;
    return ChangeSince(before);
}

WordChange WordBoard::ChangeSince(const WordBoard& before) const {
    WordChange change;
    for (int k = 0; k < TileCount; ++k) {
        if (Tag[k] != before.Tag[k]) change.Moved.push_back(k);
        if (Letter[k] != before.Letter[k]) change.Lettered.push_back(k);
    }
    change.Gap = GapCell != before.GapCell;
    change.Score = MoveCount != before.MoveCount;
    change.Entry =
        SloganEntry != before.SloganEntry || (SloganEntry && LetterCell() != before.LetterCell());
    return change;
}

bool WordBoard::Slide(int from, int to) {
    if (to != GapCell || !NextToGap(from)) return false;
    const int k = TileAt(from);
    if (k < 0) return false;
    Tag[k] = GapCell;
    GapCell = from;
    return true;
}

void WordBoard::Make(const TileSlide& move) {
    if (SloganEntry || !Slide(move.From, move.To)) return;
    ++MoveCount;
}

void WordBoard::Make(const TypeLetter& move) {
    const char32_t key = move.Key;
    if (!IsAcceptedKey(key)) return;
    if (SloganEntry) {
        const int cell = LetterCell();
        const int k = TileAt(cell);
        if (k >= 0) Letter[k] = key >= U'a' && key <= U'z' ? key - (U'a' - U'A') : key;
        NextLetterCell = cell + 1;
    }
    // Fifteen letters fill the board: the last one lands in the cell before
    // the last when the gap is in the last cell, in the last cell otherwise.
    if ((NextLetterCell == LastCell && GapCell == LastCell) || NextLetterCell >= CellCount)
        SloganEntry = false;
}

void WordBoard::Make(const ClearSlogan&) {
    SloganEntry = true;
    for (char32_t& letter : Letter)
        letter = 0;
    NextLetterCell = 0;
    // Tiles do not move during entry, so the slogan is written where they
    // stand now.
    std::copy(std::begin(Tag), std::end(Tag), SloganCell);
    SloganCell[TileCount] = GapCell;
}

void WordBoard::Make(const Shuffle& move) {
    // A shuffle that is not a permutation of the cells would stack tiles.
    std::array<bool, CellCount> seen{};
    for (const int c : move.StartCell) {
        if (c < 0 || c >= CellCount || seen[c]) return;
        seen[c] = true;
    }
    SloganEntry = false;
    std::copy(move.StartCell.begin(), move.StartCell.end(), StartCell);
    GapCell = StartCell[TileCount];
    MoveCount = 0;
    PlaceTiles();
}
