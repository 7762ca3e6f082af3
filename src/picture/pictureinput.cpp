#include "picture/pictureinput.h"

#include <cstdlib>

bool PlayableSize(QSize picture) {
    return picture.width() >= 100 && picture.height() >= 50;
}

ChipPress ReadPress(const ChipBoard& board, QSize picture, Qt::MouseButton button, int x, int y,
                    bool level2) {
    if (!PlayableSize(picture)) return {ChipPress::TooSmall};
    // The button pressed, not every button held: a middle press while the
    // left is held is no move.
    if (button == Qt::RightButton) return {ChipPress::Popup};
    if (button != Qt::LeftButton) return {};
    // The strips beside the grid belong to no chip, whatever the state.
    const int L = board.LocationAt(x, y);
    if (L == 0) return {};
    if (board.PlayState == 0) return {ChipPress::Mess};
    if (board.PlayState == 1) return {ChipPress::OpenGap};
    return ReadMove(board, L, level2);
}

ChipPress ReadMove(const ChipBoard& board, int L, bool level2) {
    const int G = board.GapLocation();
    if (G == 0 || L < 1 || L > board.Count() || L == G) return {};
    if (level2) {
        const int cols = board.GridCols;
        const int gapCol = (G - 1) % cols, gapRow = (G - 1) / cols;
        const int col = (L - 1) % cols, row = (L - 1) / cols;
        if (std::abs(col - gapCol) > 1 || std::abs(row - gapRow) > 1) return {};
    }
    return {ChipPress::Move, L};
}
