#include "cube/cubeinput.h"

#include <algorithm>
#include <cstdlib>

CubePress ReadPress(const CubeLayout& layout, int x, int y) {
    if (layout.InCube(x, y)) return {CubePress::BeginDrag};
    if (const std::optional<CubeMove> turn = layout.TurnAt(x, y)) return {CubePress::Turn, *turn};
    return {};
}

// Every test is made, whatever the ones before it found: a drag along a
// line where two bands meet moves both.
QList<CubeMove> ReadDrop(const CubeLayout& layout, int startX, int startY, int x, int y) {
    QList<CubeMove> moves;
    if (!layout.InCube(startX, startY) || !layout.InCube(x, y)) return moves;
    const int D = layout.CellDepth, T = layout.DragThreshold;
    const int dx = x - startX, dy = y - startY;
    // Moved right, left, up or down by more than t.
    auto right = [dx](int t) { return dx > t; };
    auto left = [dx](int t) { return -dx > t; };
    auto up = [dy](int t) { return -dy > t; };
    auto down = [dy](int t) { return dy > t; };
    auto add = [&moves](CubeMove::Kind kind, int index) { moves.append({kind, index}); };

    // Front: only the start must lie on it; the drag may end on Up or Right.
    if (layout.InFront(startX, startY)) {
        const int r = layout.FrontRowAt(startY), c = layout.FrontColumnAt(startX);
        if (right(D) && std::abs(dy) < T) add(CubeMove::RowRight, r);
        if (left(D) && std::abs(dy) < T) add(CubeMove::RowLeft, r);
        if (up(D) && std::abs(dx) < T) add(CubeMove::ColumnUp, c);
        if (down(D) && std::abs(dx) < T) add(CubeMove::ColumnDown, c);
    }

    // The bands of Right and Up: start and end must lie in the same band.
    for (int r = 0; r < 3; ++r)
        if (layout.InRightRow(r, startX, startY) && layout.InRightRow(r, x, y)) {
            if (right(T))
                add(CubeMove::RowRight, r);
            else if (left(T))
                add(CubeMove::RowLeft, r);
        }
    // Right's column k and Up's row 2 - k lie in the layer at depth k. Up on
    // Right and left on Up carry the layer anticlockwise, as seen from the
    // front.
    for (int k = 0; k < 3; ++k)
        if (layout.InRightColumn(k, startX, startY) && layout.InRightColumn(k, x, y)) {
            if (up(D))
                add(CubeMove::LayerAnticlockwise, k);
            else if (down(D))
                add(CubeMove::LayerClockwise, k);
        }
    for (int r = 0; r < 3; ++r)
        if (layout.InUpRow(r, startX, startY) && layout.InUpRow(r, x, y)) {
            if (right(D))
                add(CubeMove::LayerClockwise, 2 - r);
            else if (left(D))
                add(CubeMove::LayerAnticlockwise, 2 - r);
        }
    for (int c = 0; c < 3; ++c)
        if (layout.InUpColumn(c, startX, startY) && layout.InUpColumn(c, x, y)) {
            if (up(T))
                add(CubeMove::ColumnUp, c);
            else if (down(T))
                add(CubeMove::ColumnDown, c);
        }
    return moves;
}

CubeKey ReadKey(const CubeCursor& cursor, int key, Qt::KeyboardModifiers modifiers) {
    // Arrows on the number pad carry the keypad flag; they are the same keys.
    modifiers &= ~Qt::KeypadModifier;
    CubeKey result{.used = true, .cursor = cursor};
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;

    if (arrow && modifiers == Qt::ControlModifier) {
        const CubeMove::Kind turn = key == Qt::Key_Up     ? CubeMove::TurnCubeUp
                                    : key == Qt::Key_Down ? CubeMove::TurnCubeDown
                                    : key == Qt::Key_Left ? CubeMove::TurnCubeLeft
                                                          : CubeMove::TurnCubeRight;
        result.moves.append(CubeMove{turn});
        return result;
    }
    const bool cursorKey =
        (arrow && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) ||
        (key == Qt::Key_Space && modifiers == Qt::NoModifier);
    if (!cursorKey) return {.cursor = cursor};
    if (!cursor.Shown) {
        result.cursor.Shown = true;
        return result;
    }
    if (key == Qt::Key_Space) {
        result.cursor.Columns = !cursor.Columns;
        return result;
    }

    // Arrows along the line move the layer, arrows across it move the cursor.
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const bool along = horizontal != cursor.Columns;
    if (modifiers == Qt::ShiftModifier) {
        if (along) {
            const CubeMove::Kind kind = cursor.Columns
                                            ? (forward ? CubeMove::ColumnDown : CubeMove::ColumnUp)
                                            : (forward ? CubeMove::RowRight : CubeMove::RowLeft);
            result.moves.append({kind, cursor.Index});
        }
    } else if (!along) {
        result.cursor.Index = std::clamp(cursor.Index + (forward ? 1 : -1), 0, 2);
    }
    return result;
}
