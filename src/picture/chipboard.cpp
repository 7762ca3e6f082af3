#include "picture/chipboard.h"

#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <utility>

using platform::CopyRect;
using platform::TRect;

int ChipBoard::Count() const {
    if (GridCols <= 0 || GridRows <= 0) return 0;
    return qMin(GridCols * GridRows, MaxChips);
}

void ChipBoard::SetupBoard(const QImage& picture) {
    const int w = picture.isNull() ? 0 : picture.width();
    const int h = picture.isNull() ? 0 : picture.height();
    ChipWidth = GridCols > 0 ? w / GridCols : 0;
    ChipHeight = GridRows > 0 ? h / GridRows : 0;
    // Only its size matters; start it from the picture so it is never garbage.
    ChipBuffer = picture.isNull() || ChipWidth == 0 || ChipHeight == 0
                     ? QImage()
                     : platform::ToWorkFormat(picture.copy(0, 0, ChipWidth, ChipHeight));
    PlayState = 0;
    ScoreShown = false;
    GapUnder = 0;
    Moves.Clear();
    Cursor = {};
    const int n = Count();
    for (int k = 1; k <= n; ++k) {
        const int left = ((k - 1) % GridCols) * ChipWidth;
        const int top = ((k - 1) / GridCols) * ChipHeight;
        ChipRects[k] = platform::Rect(left, top, left + ChipWidth, top + ChipHeight);
        Chips[k].Location = k;
    }
}

void ChipBoard::RandomArrangement(const RandomSource& random) {
    const int n = Count();
    for (int k = 1; k <= n; ++k) {
        do {
            Chips[k].Target = random(n) + 1;
        } while (TargetTaken(k));
    }
    GapChip = random(n) + 1;
}

bool ChipBoard::TargetTaken(int k) const {
    for (int j = 1; j < k; ++j)
        if (Chips[j].Target == Chips[k].Target) return true;
    return false;
}

void ChipBoard::ApplyArrangement(QImage& picture) {
    const int n = Count();
    // The swaps are made on the records alone, noting for each location
    // which location's image it is to hold; the pixels then move once.
    // Swapping them one by one through ChipBuffer copied most of a large
    // picture three times over.
    std::array<int, MaxChips> from{};
    for (int L = 0; L < n; ++L)
        from[size_t(L)] = L;
    bool moved = false;
    for (int k = 1; k <= n; ++k) {
        const int T = Chips[k].Target;
        const int C = Chips[k].Location;
        if (T == C) continue;
        // A Target outside the grid would be a broken arrangement: leave that chip.
        if (T < 1 || T > n || C < 1 || C > n) continue;
        const int j = ChipAt(T);
        std::swap(from[size_t(T - 1)], from[size_t(C - 1)]);
        Chips[j].Location = C;
        Chips[k].Location = T;
        moved = true;
    }
    if (moved) platform::MoveRects(picture, &ChipRects[1], from.data(), n);
}

int ChipBoard::ChipAt(int L) const {
    const int n = Count();
    for (int k = 1; k <= n; ++k)
        if (Chips[k].Location == L) return k;
    return 1;
}

bool ChipBoard::IsSolved() const {
    const int n = Count();
    for (int k = 1; k <= n; ++k)
        if (Chips[k].Location != k) return false;
    return true;
}

int ChipBoard::LocationAt(int x, int y) const {
    if (x < 0 || y < 0 || ChipWidth <= 0 || ChipHeight <= 0) return 0;
    const int col = x / ChipWidth;
    const int row = y / ChipHeight;
    if (col >= GridCols || row >= GridRows) return 0;
    const int L = row * GridCols + col + 1;
    return L <= Count() ? L : 0;
}

int ChipBoard::GapLocation() const {
    if (GapChip < 1 || GapChip > Count()) return 0;
    return Chips[GapChip].Location;
}

void ChipBoard::hatch(QImage& picture, int location) {
    platform::HatchFill(picture, ChipRects[location], platform::FromColour(0x00000000));
}

ChipChange ChipBoard::Apply(QImage& picture, const ChipPress& press, const RandomSource& random) {
    if (Count() == 0 || ChipSizeMode) return {};
    switch (press.kind) {
    case ChipPress::Mess:
        if (PlayState != 0) return {};
        Moves.Clear();
        RandomArrangement(random);
        ApplyArrangement(picture);
        PlayState = 1;
        return {.Result = PressResult::Messed, .Whole = true};
    case ChipPress::OpenGap: {
        const int G = GapLocation();
        if (PlayState != 1 || G == 0) return {};
        CopyRect(ChipBuffer, ChipRects[1], picture, ChipRects[G]);
        hatch(picture, G);
        PlayState = 2;
        GapUnder = GapChip;
        Moves.Clear();
        shownBeforePlay_ = ScoreShown;
        scoreBeforePlay_ = LastScore;
        return {.Result = PressResult::GapOpened, .Chips = {G, 0}};
    }
    case ChipPress::Move: {
        if (!Playing()) return {};
        const ChipMove made{.From = press.Location, .To = GapLocation(), .Under = GapUnder};
        const ChipChange change = move(picture, press.Location);
        if (change.Result == PressResult::Moved) Moves.Record(made);
        return change;
    }
    case ChipPress::Undo:
        if (!Playing()) return {};
        return undo(picture);
    case ChipPress::Redo:
        if (!Playing()) return {};
        return redo(picture);
    case ChipPress::Nothing:
        break;
    }
    return {};
}

ChipChange ChipBoard::move(QImage& picture, int L) {
    const int G = GapLocation();
    if (G == 0 || L < 1 || L > Count() || L == G) return {};
    CopyRect(picture, ChipRects[G], picture, ChipRects[L]);
    hatch(picture, L);
    const int k = ChipAt(L);
    Chips[k].Location = G;
    Chips[GapChip].Location = L;
    // The place just left shows the moved chip's image under its hatch.
    GapUnder = k;
    ++PlayState;
    LastScore = PlayState - 2;
    ScoreShown = true;
    // A move changes two chips: the one it filled and the new gap.
    ChipChange change{
        .Result = PressResult::Moved, .Chips = {G, L}, .ScoreChanged = true, .Score = LastScore};
    if (!IsSolved()) return change;
    // The gap is back at the gap chip's home: put its image there.
    CopyRect(picture, ChipRects[Chips[GapChip].Location], ChipBuffer, ChipRects[1]);
    PlayState = 0;
    Cursor.Shown = false;
    // The game is over: nothing of it is taken back.
    Moves.Clear();
    change.Result = PressResult::Solved;
    return change;
}

ChipChange ChipBoard::undo(QImage& picture) {
    const std::optional<ChipMove> m = Moves.TakeUndo();
    if (!m) return {};
    const int L = m->From, G = m->To, n = Count();
    // A history that does not fit the board (changed behind its back) is
    // dropped rather than followed into a broken board.
    if (GapLocation() != L || G < 1 || G > n || G == L || m->Under < 1 || m->Under > n) {
        Moves.Clear();
        return {};
    }
    CopyRect(picture, ChipRects[L], picture, ChipRects[G]);
    const int k = ChipAt(G);
    Chips[k].Location = L;
    Chips[GapChip].Location = G;
    // The gap showed the hatch over the image of the chip that had left it
    // (the gap chip's own, kept aside, if none had): draw the same again.
    if (m->Under == GapChip)
        CopyRect(picture, ChipRects[G], ChipBuffer, ChipRects[1]);
    else
        CopyRect(picture, ChipRects[G], picture, ChipRects[Chips[m->Under].Location]);
    hatch(picture, G);
    GapUnder = m->Under;
    --PlayState;
    ChipChange change{.Result = PressResult::Undone, .Chips = {L, G}, .ScoreChanged = true};
    if (PlayState > 2) {
        LastScore = PlayState - 2;
        ScoreShown = true;
    } else {
        // Back before the game's first move: the caption as it was then.
        LastScore = scoreBeforePlay_;
        ScoreShown = shownBeforePlay_;
        change.NoScore = !ScoreShown;
    }
    change.Score = LastScore;
    return change;
}

ChipChange ChipBoard::redo(QImage& picture) {
    const std::optional<ChipMove> m = Moves.TakeRedo();
    if (!m) return {};
    if (GapLocation() != m->To || m->From < 1 || m->From > Count()) {
        Moves.Clear();
        return {};
    }
    ChipChange change = move(picture, m->From);
    // A move that ended a game ended its history too, so it is never made
    // again; should one finish the picture all the same, the game is over.
    if (change.Result == PressResult::Moved) change.Result = PressResult::Redone;
    return change;
}

bool ChipBoard::PutBack(QImage& picture) {
    if (PlayState == 0) return false;
    Moves.Clear();
    ScoreShown = false;
    if (PlayState >= 2) {
        const int G = GapLocation();
        if (G != 0) CopyRect(picture, ChipRects[G], ChipBuffer, ChipRects[1]);
    }
    PlayState = 0;
    Cursor.Shown = false;
    const int n = Count();
    for (int k = 1; k <= n; ++k)
        Chips[k].Target = k;
    ApplyArrangement(picture);
    return true;
}

void ChipBoard::StartChipSizeDrag() {
    DragAnchorX = 0;
    DragAnchorY = 0;
}

QList<GridChange> ChipBoard::ChipSizeDragOver(int X, int Y) {
    QList<GridChange> changes;
    if (DragAnchorX == 0 && DragAnchorY == 0) {
        DragAnchorX = X;
        DragAnchorY = Y;
        return changes;
    }
    // Dragging towards the bottom right makes the chips larger, so fewer
    // of them fit. A count the clamp holds back is still a change: the
    // window lays the board afresh for it all the same. Rows are read with
    // the chip height in force, which a change of columns leaves alone.
    auto read = [](std::int32_t count, std::int32_t& anchor, int position) {
        const std::int32_t next = position > anchor ? count - 1 : count + 1;
        anchor = position;
        return std::clamp<std::int32_t>(next, MinGrid, MaxGrid);
    };
    if (qAbs(X - DragAnchorX) > ChipWidth / 3)
        changes.append({.Rows = false, .Count = read(GridCols, DragAnchorX, X)});
    if (qAbs(Y - DragAnchorY) > ChipHeight / 3)
        changes.append({.Rows = true, .Count = read(GridRows, DragAnchorY, Y)});
    return changes;
}

void ChipBoard::ChangeGrid(const GridChange& change) {
    const std::int32_t count = std::clamp<std::int32_t>(change.Count, MinGrid, MaxGrid);
    if (change.Rows)
        GridRows = count;
    else
        GridCols = count;
}
