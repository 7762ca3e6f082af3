/*
 * Runs the rules of a picture puzzle whose chips are shuffled, one is taken out as the gap, and
 * the others move into it until all are home. Requests enter through Apply, which deals with
 * set-up, settings and New Game first and then with play, where PlayState fixes the order: 0 to 1
 * by messing, 1 to 2 by opening the gap, one more for each move. RandomArrangement and putBack
 * write only Targets; ApplyArrangement turns these into Locations by swapping, so each location
 * keeps exactly one chip.
 */
#include "picture/chipboard.h"

#include <QtGlobal>
#include <algorithm>
#include <utility>

int ChipBoard::Count() const {
    if (GridCols <= 0 || GridRows <= 0) return 0;
    return qMin(GridCols * GridRows, MaxChips);
}

void ChipBoard::SetupBoard(QSize picture) {
    const int w = qMax(0, picture.width());
    const int h = qMax(0, picture.height());
    // Whole-number division leaves a strip outside the grid: 640 pixels in 7 columns give chips 91
    // wide and 3 pixels over.
    ChipWidth = GridCols > 0 ? w / GridCols : 0;
    ChipHeight = GridRows > 0 ? h / GridRows : 0;
    PlayState = 0;
    GapUnder = 0;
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
        // Draws again until no lower-numbered chip has the same Target, so the Targets form a
        // permutation of 1 to n.
        do {
            Chips[k].Target = random(n) + 1;
        } while (TargetTaken(k));
    }
    GapChip = random(n) + 1;
}

bool ChipBoard::TargetTaken(int k) const {
    // Only chips before k are compared, since later ones still hold Targets from an earlier
    // arrangement.
    for (int j = 1; j < k; ++j)
        if (Chips[j].Target == Chips[k].Target) return true;
    return false;
}

void ChipBoard::ApplyArrangement() {
    const int n = Count();
    for (int k = 1; k <= n; ++k) {
        const int T = Chips[k].Target;
        const int C = Chips[k].Location;
        if (T == C) continue;
        // A Target outside the grid would be a broken arrangement: leave that chip.
        if (T < 1 || T > n || C < 1 || C > n) continue;
        // The chip lying at T takes k's old place, so k is settled for good and later swaps leave
        // it alone. With Targets 2, 3, 1 from home, Locations go 1, 2, 3 to 2, 1, 3 to 2, 3, 1.
        const int j = ChipAt(T);
        if (j == 0) continue;
        Chips[j].Location = C;
        Chips[k].Location = T;
    }
}

int ChipBoard::ChipAt(int L) const {
    const int n = Count();
    if (L < 1 || L > n) return 0;
    for (int k = 1; k <= n; ++k)
        if (Chips[k].Location == L) return k;
    return 0;
}

bool ChipBoard::IsSolved() const {
    const int n = Count();
    for (int k = 1; k <= n; ++k)
        if (Chips[k].Location != k) return false;
    return true;
}

int ChipBoard::LocationAt(int x, int y) const {
    // Negative points must go before the division, which rounds toward zero and would put x = -1
    // in column 0.
    if (x < 0 || y < 0 || ChipWidth <= 0 || ChipHeight <= 0) return 0;
    const int col = x / ChipWidth;
    const int row = y / ChipHeight;
    // Without the column test, a point in the right-hand strip would count as the next row's first
    // chip: on 4 columns, column 4 of row 0 gives location 5.
    if (col >= GridCols || row >= GridRows) return 0;
    const int L = row * GridCols + col + 1;
    return L <= Count() ? L : 0;
}

int ChipBoard::GapLocation() const {
    if (GapChip < 1 || GapChip > Count()) return 0;
    return Chips[GapChip].Location;
}

ChipChange ChipBoard::Apply(const ChipPress& press, const RandomSource& random) {
    switch (press.kind) {
    case ChipPress::Nothing:
        return {};
    case ChipPress::Setup:
        if (press.Cols > 0) GridCols = std::clamp<std::int32_t>(press.Cols, MinGrid, MaxGrid);
        if (press.Rows > 0) GridRows = std::clamp<std::int32_t>(press.Rows, MinGrid, MaxGrid);
        SetupBoard(press.Picture);
        return {.Result = PressResult::SetUp};
    case ChipPress::ChangeGrid: {
        const std::int32_t count = std::clamp<std::int32_t>(press.Grid.Count, MinGrid, MaxGrid);
        (press.Grid.Rows ? GridRows : GridCols) = count;
        SetupBoard(press.Picture);
        return {.Result = PressResult::SetUp};
    }
    case ChipPress::SetLevel:
        if (Level2 == press.On) return {};
        Level2 = press.On;
        return {.Result = PressResult::Settings};
    case ChipPress::SetChipSizeMode:
        if (ChipSizeMode == press.On) return {};
        ChipSizeMode = press.On;
        return {.Result = PressResult::Settings};
    case ChipPress::NewGame:
        // The chip-size mode keeps no game from being put back.
        return putBack() ? ChipChange{.Result = PressResult::PutBack} : ChipChange{};
    case ChipPress::Mess:
    case ChipPress::OpenGap:
    case ChipPress::Move:
        break;
    }
    // Past here a grid exists, so the draws and locations below have a range of at least 1.
    if (Count() == 0 || ChipSizeMode) return {};
    switch (press.kind) {
    case ChipPress::Mess:
        if (PlayState != 0) return {};
        RandomArrangement(random);
        ApplyArrangement();
        PlayState = 1;
        return {.Result = PressResult::Messed};
    case ChipPress::OpenGap:
        if (PlayState != 1 || GapLocation() == 0) return {};
        PlayState = 2;
        GapUnder = GapChip;
        return {.Result = PressResult::GapOpened};
    case ChipPress::Move:
        if (!Playing()) return {};
        return move(press.Location);
    default:
        return {};
    }
}

ChipChange ChipBoard::move(int L) {
    const int G = GapLocation();
    if (G == 0 || L < 1 || L > Count() || L == G) return {};
    const int k = ChipAt(L);
    if (k == 0) return {};
    Chips[k].Location = G;
    Chips[GapChip].Location = L;
    // The place just left shows the moved chip's image under its hatch.
    GapUnder = k;
    ++PlayState;
    // The score is read after the increment and before a solved board resets PlayState, which
    // would make it 0. The first move takes PlayState from 2 to 3 and scores 1.
    ChipChange change{.Result = PressResult::Moved, .ScoreChanged = true, .Score = Score()};
    if (!IsSolved()) return change;
    // The gap is back at the gap chip's home: the picture is whole.
    PlayState = 0;
    GapUnder = 0;
    change.Result = PressResult::Solved;
    return change;
}

bool ChipBoard::putBack() {
    if (PlayState == 0) return false;
    PlayState = 0;
    GapUnder = 0;
    const int n = Count();
    for (int k = 1; k <= n; ++k)
        Chips[k].Target = k;
    ApplyArrangement();
    return true;
}

bool ChipBoard::Resume(const ChipPlay& play) {
    const int n = Count();
    if (n == 0 || play.PlayState < 0) return false;
    // In-range locations with no repeats prove that every place holds one chip. All checks come
    // before the assignment, so a refused position leaves the board untouched.
    std::array<bool, MaxChips + 1> seen{};
    for (int k = 1; k <= n; ++k) {
        const int L = play.Chips[size_t(k)].Location;
        if (L < 1 || L > n || seen[size_t(L)]) return false;
        seen[size_t(L)] = true;
    }
    if (play.PlayState >= 1 && (play.GapChip < 1 || play.GapChip > n)) return false;
    if (play.PlayState >= 2 && (play.GapUnder < 1 || play.GapUnder > n)) return false;
    // Assigning through the base replaces only the play; grid, rectangles and settings stay.
    static_cast<ChipPlay&>(*this) = play;
    return true;
}
