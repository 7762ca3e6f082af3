#pragma once
// Keys written one character each in test tables: < > ^ v for the arrows,
// any other character for the key of that code (Qt::Key_A is 'A').
#include <QChar>
#include <Qt>

inline Qt::Key KeyOf(QChar c) {
    switch (c.unicode()) {
    case '<':
        return Qt::Key_Left;
    case '>':
        return Qt::Key_Right;
    case '^':
        return Qt::Key_Up;
    case 'v':
        return Qt::Key_Down;
    default:
        return Qt::Key(c.unicode());
    }
}
