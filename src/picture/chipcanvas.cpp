#include "picture/chipcanvas.h"

#include <array>

using platform::CopyRect;
using platform::TRect;

namespace {

// What a location shows: the image of one chip, hatched over at the gap.
struct Look {
    int chip = 0;
    bool hatched = false;
    bool operator==(const Look&) const = default;
};

Look LookAt(const ChipBoard& board, int L) {
    if (board.Playing() && L == board.GapLocation()) return {board.GapUnder, true};
    return {board.ChipAt(L), false};
}

bool SameGrid(const ChipBoard& a, const ChipBoard& b) {
    return a.GridCols == b.GridCols && a.GridRows == b.GridRows && a.ChipWidth == b.ChipWidth &&
           a.ChipHeight == b.ChipHeight;
}

} // namespace

QList<int> ChipCanvas::Show(QImage& picture, const ChipBoard& before, const ChipBoard& now) {
    const int n = now.Count();
    QList<int> changed;
    if (picture.isNull() || n == 0 || !SameGrid(before, now) || now.ChipWidth <= 0 ||
        now.ChipHeight <= 0)
        return changed;
    for (int L = 1; L <= n; ++L)
        if (!(LookAt(before, L) == LookAt(now, L))) changed << L;
    if (changed.isEmpty()) return changed;
    const TRect* rects = &now.ChipRects[1];
    // The game begins: the gap chip's image is kept aside, as it shows
    // nowhere once its place is hatched.
    if (now.Playing() && !before.Playing()) {
        const TRect& at = now.ChipRects[before.Chips[size_t(now.GapChip)].Location];
        ChipBuffer = picture.copy(at.Left, at.Top, at.Width(), at.Height());
    }
    // Each location takes the image of the chip it is to show from where
    // that chip lay: one permutation of the rectangles.
    std::array<int, ChipBoard::MaxChips> from{};
    for (int L = 1; L <= n; ++L) {
        const int chip = now.ChipAt(L);
        from[size_t(L - 1)] = (chip ? before.Chips[size_t(chip)].Location : L) - 1;
    }
    // Only the gap held no clean image of its chip (the hatch lay there),
    // and the place that is to show the gap chip now is drawn over below,
    // from the kept image or as the new gap. So that place is left out:
    // the cycle through it becomes a chain of plain copies ending there,
    // which for a move is the one copy of the chip into the gap.
    const int newGap = now.Playing() ? now.GapLocation() : 0;
    const bool newGapStays = newGap > 0 && from[size_t(newGap - 1)] == newGap - 1;
    int kept = 0;
    if (before.Playing()) {
        const int gap = before.GapLocation();
        for (int L = 1; L <= n; ++L)
            if (L != gap && from[size_t(L - 1)] == gap - 1) kept = L;
        for (int L = gap; kept && L != kept;) {
            const int source = from[size_t(L - 1)] + 1;
            CopyRect(picture, now.ChipRects[L], picture, now.ChipRects[source]);
            from[size_t(L - 1)] = L - 1;
            L = source;
        }
        if (kept) from[size_t(kept - 1)] = kept - 1;
    }
    platform::MoveRects(picture, rects, from.data(), n);
    const auto chipImage = [&](int chip, int onto) {
        const TRect& r = now.ChipRects[onto];
        if (before.Playing() && chip == before.GapChip) {
            CopyRect(picture, r, ChipBuffer, platform::Rect(0, 0, r.Width(), r.Height()));
            return;
        }
        const int at = now.Chips[size_t(chip)].Location;
        if (at != onto) CopyRect(picture, r, picture, now.ChipRects[at]);
    };
    // The game ends: the gap chip's image comes back, where the chips now
    // have it; its place held the hatch.
    if (before.Playing() && !now.Playing())
        chipImage(before.GapChip, now.Chips[size_t(before.GapChip)].Location);
    if (newGap > 0 && !(LookAt(before, newGap) == LookAt(now, newGap))) {
        // A place left as it was that showed the chip now under the hatch
        // (the place a chip just left) needs only the hatch.
        const bool shows =
            (newGap == kept || newGapStays) && LookAt(before, newGap) == Look{now.GapUnder, false};
        if (!shows) chipImage(now.GapUnder, newGap);
        platform::HatchFill(picture, now.ChipRects[newGap], platform::FromColour(0x00000000));
    }
    return changed;
}

void ChipCanvas::DrawGrid(QImage& picture, const ChipBoard& board) {
    if (board.ChipWidth <= 0 || board.ChipHeight <= 0) return;
    for (int r = 0; r < board.GridRows; ++r)
        for (int c = 0; c < board.GridCols; ++c) {
            const int x = c * board.ChipWidth;
            const int y = r * board.ChipHeight;
            platform::InvertOutline(picture, x, y, x + board.ChipWidth - 1,
                                    y + board.ChipHeight - 1);
        }
}

void ChipCanvas::DrawFirstChipOutline(QImage& picture, const ChipBoard& board) {
    platform::InvertOutline(picture, 0, 0, board.ChipWidth, board.ChipHeight);
}
