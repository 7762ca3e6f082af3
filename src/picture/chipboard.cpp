#include "picture/chipboard.h"

#include <QtGlobal>
#include <algorithm>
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
        return {.Result = PressResult::GapOpened, .Chips = {G, 0}};
    }
    case ChipPress::Move:
        if (!Playing()) return {};
        return move(picture, press.Location);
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
    ++PlayState;
    LastScore = PlayState - 2;
    // A move changes two chips: the one it filled and the new gap.
    ChipChange change{.Result = PressResult::Moved,
                      .Chips = {G, L},
                      .ScoreChanged = true,
                      .Score = LastScore};
    if (!IsSolved()) return change;
    // The gap is back at the gap chip's home: put its image there.
    CopyRect(picture, ChipRects[Chips[GapChip].Location], ChipBuffer, ChipRects[1]);
    PlayState = 0;
    Cursor.Shown = false;
    change.Result = PressResult::Solved;
    return change;
}

bool ChipBoard::PutBack(QImage& picture) {
    if (PlayState == 0) return false;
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
