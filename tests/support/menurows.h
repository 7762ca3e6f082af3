#pragma once
// The rows a menu bar too narrow for its items is shown in (menus.h: the
// rows after the first are menu bars of the window's own, named after the
// bar, "MainMenu1Row2" and on; a row not needed keeps no items).
#include <QMenuBar>
#include <QString>

// The bar itself first, then every further row that holds items, top to bottom.
inline QList<QMenuBar*> MenuBarRows(QMenuBar* bar) {
    QList<QMenuBar*> rows{bar};
    QWidget* window = bar->parentWidget();
    if (!window) return rows;
    for (int number = 2;; ++number) {
        auto* row = window->findChild<QMenuBar*>(
            QStringLiteral("%1Row%2").arg(bar->objectName()).arg(number),
            Qt::FindDirectChildrenOnly);
        if (!row || row->actions().isEmpty()) return rows;
        rows << row;
    }
}
