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
        const TRect& from = now.ChipRects[before.Chips[size_t(now.GapChip)].Location];
        ChipBuffer = picture.copy(from.Left, from.Top, from.Width(), from.Height());
    }
    // Each location takes the image of the chip it is to show from where
    // that chip lay. Only the gap chip's own place held no clean image of
    // it (the hatch lay there): where that chip is shown it is drawn from
    // the kept image below.
    std::array<int, ChipBoard::MaxChips> from{};
    for (int L = 1; L <= n; ++L) {
        const int chip = now.ChipAt(L);
        from[size_t(L - 1)] = (chip ? before.Chips[size_t(chip)].Location : L) - 1;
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
    if (now.Playing()) {
        const int G = now.GapLocation();
        if (!(LookAt(before, G) == LookAt(now, G))) {
            chipImage(now.GapUnder, G);
            platform::HatchFill(picture, now.ChipRects[G], platform::FromColour(0x00000000));
        }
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
