#include "picture/pictureinput.h"

#include <algorithm>
#include <cstdlib>

bool PlayableSize(QSize picture) {
    return picture.width() >= 100 && picture.height() >= 50;
}

namespace {

// A refused move arrives here as Nothing and becomes an input of kind None, so callers can pass on
// the result of ReadMove untested.
PictureInput Play(const ChipPress& press) {
    if (press.kind == ChipPress::Nothing) return {};
    return {PictureInput::Play, press};
}

} // namespace

PictureInput ReadPress(const ChipBoard& board, QSize picture, Qt::MouseButton button, int x,
                       int y) {
    // The button pressed, not every button held: a middle press while the
    // left is held is no move.
    if (board.ChipSizeMode && button == Qt::LeftButton) return {PictureInput::ChipSizeDrag};
    // Tested after the chip-size drag, which therefore works on a picture of any size, and before
    // the right button, so a small picture gives no popup.
    if (!PlayableSize(picture)) return {PictureInput::TooSmall};
    if (button == Qt::RightButton) return {PictureInput::Popup};
    if (button != Qt::LeftButton) return {};
    // The strips beside the grid belong to no chip, whatever the state.
    const int L = board.LocationAt(x, y);
    if (L == 0) return {};
    if (board.PlayState == 0) return Play({ChipPress::Mess});
    if (board.PlayState == 1) return Play({ChipPress::OpenGap});
    return Play(ReadMove(board, L));
}

bool HintWanted(const ChipBoard& board) {
    return board.Playing() && !board.ChipSizeMode && board.Count() > 0 && !board.IsSolved();
}

ChipPress ReadMove(const ChipBoard& board, int L) {
    const int G = board.GapLocation();
    if (G == 0 || L < 1 || L > board.Count() || L == G) return {};
    if (board.Level2) {
        const int cols = board.GridCols;
        const int gapCol = (G - 1) % cols, gapRow = (G - 1) / cols;
        const int col = (L - 1) % cols, row = (L - 1) / cols;
        // Columns and rows are compared apart because location numbers run on across row ends:
        // with 4 columns, locations 4 and 5 are consecutive but lie 3 columns apart, so the move
        // is refused.
        if (std::abs(col - gapCol) > 1 || std::abs(row - gapRow) > 1) return {};
    }
    return {ChipPress::Move, L};
}

ChipKey ReadKey(const ChipBoard& board, const ChipCursor& cursor, QSize picture, int key,
                Qt::KeyboardModifiers modifiers) {
    // Keys on the number pad carry the keypad flag; they are the same keys.
    modifiers &= ~Qt::KeypadModifier;
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    ChipKey result{.used = true, .cursor = cursor};
    if (board.ChipSizeMode && modifiers == Qt::NoModifier) {
        // Esc is the popup menu's in every mode.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return {.used = true, .cursor = cursor, .input = {PictureInput::EndChipSize}};
        if (!arrow) return {.cursor = cursor};
        const bool rows = key == Qt::Key_Up || key == Qt::Key_Down;
        const bool larger = key == Qt::Key_Right || key == Qt::Key_Down;
        const std::int32_t count = (rows ? board.GridRows : board.GridCols) + (larger ? -1 : 1);
        return {.used = true,
                .cursor = cursor,
                .input = {.kind = PictureInput::ChipSize,
                          .grid = {.Rows = rows,
                                   .Count = std::clamp<std::int32_t>(count, ChipBoard::MinGrid,
                                                                     ChipBoard::MaxGrid)}}};
    }
    if (board.ChipSizeMode || modifiers != Qt::NoModifier || !(press || arrow))
        return {.cursor = cursor};

    if (!board.Playing()) {
        if (!press) return {.cursor = cursor};
        if (!PlayableSize(picture)) {
            result.input = {PictureInput::TooSmall};
        } else if (board.Count() == 0) {
            return {.cursor = cursor};
        } else if (board.PlayState == 0) {
            result.input = Play({ChipPress::Mess});
        } else {
            result.input = Play({ChipPress::OpenGap});
            result.cursor = {.Shown = true, .Location = board.GapLocation()};
        }
        return result;
    }

    const int n = board.Count();
    if (!cursor.Shown || cursor.Location < 1 || cursor.Location > n) {
        result.cursor = {.Shown = true, .Location = board.GapLocation()};
        return result;
    }
    if (press) {
        result.input = Play(ReadMove(board, cursor.Location));
        return result;
    }
    const int cols = board.GridCols;
    int col = (cursor.Location - 1) % cols, row = (cursor.Location - 1) / cols;
    if (key == Qt::Key_Left) col = std::max(col - 1, 0);
    if (key == Qt::Key_Right) col = std::min(col + 1, cols - 1);
    if (key == Qt::Key_Up) row = std::max(row - 1, 0);
    if (key == Qt::Key_Down) row = std::min(row + 1, board.GridRows - 1);
    result.cursor.Location = row * cols + col + 1;
    return result;
}

QList<GridChange> ChipSizeDrag::Over(const ChipBoard& board, int X, int Y) {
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
        return std::clamp<std::int32_t>(next, ChipBoard::MinGrid, ChipBoard::MaxGrid);
    };
    if (std::abs(X - DragAnchorX) > board.ChipWidth / 3)
        changes.append({.Rows = false, .Count = read(board.GridCols, DragAnchorX, X)});
    if (std::abs(Y - DragAnchorY) > board.ChipHeight / 3)
        changes.append({.Rows = true, .Count = read(board.GridRows, DragAnchorY, Y)});
    return changes;
}
