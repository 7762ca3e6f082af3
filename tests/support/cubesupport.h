#pragma once
// Helpers for the cube's tests: faces written as colour letters, and moves
// and the keyboard's cursor named in failure messages.
#include "cube/cubegame.h"
#include "cube/cubeinput.h"
#include "cube/cubemodel.h"

#include <QString>
#include <QTest>

namespace cubetest {

// Each face as nine letters, cell 0 first, in the order Up, Front, Down,
// Back, Left, Right: Y yellow, R red, F fuchsia, W white, L lime, B blue,
// ? anything else.
inline QString Letters(const CubeModel& cube) {
    QString text;
    for (const TFace* face :
         {&cube.Up, &cube.Front, &cube.Down, &cube.Back, &cube.Left, &cube.Right}) {
        if (!text.isEmpty()) text += ' ';
        for (Colour c : *face)
            text += c == clYellow    ? 'Y'
                    : c == clRed     ? 'R'
                    : c == clFuchsia ? 'F'
                    : c == clWhite   ? 'W'
                    : c == clLime    ? 'L'
                    : c == clBlue    ? 'B'
                                     : '?';
    }
    return text;
}

} // namespace cubetest

// Found by QCOMPARE through argument-dependent lookup.
inline char* toString(const CubeMove& move) {
    static const char* const names[] = {
        "ColumnUp",           "ColumnDown", "RowLeft",      "RowRight",     "LayerClockwise",
        "LayerAnticlockwise", "TurnCubeUp", "TurnCubeDown", "TurnCubeLeft", "TurnCubeRight"};
    return QTest::toString(QString("%1(%2)").arg(names[move.kind]).arg(move.index));
}

inline char* toString(const CubeCursor& cursor) {
    return QTest::toString(QString("%1%2 %3")
                               .arg(cursor.Shown ? "" : "hidden ")
                               .arg(cursor.Columns ? "column" : "row")
                               .arg(cursor.Index));
}

inline char* toString(const CubeChange& change) {
    QStringList parts;
    if (change.Faces) parts << "Faces";
    if (change.Score) parts << "Score";
    if (change.Cursor) parts << "Cursor";
    if (change.DragBegun) parts << "DragBegun";
    return QTest::toString(parts.isEmpty() ? QString("nothing") : parts.join('+'));
}
