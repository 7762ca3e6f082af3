#include "platform/menus.h"

#include <QAction>
#include <QActionGroup>
#include <QMap>
#include <QMenu>

namespace platform {

void AddMenuItems(QWidget* menu, const std::vector<MenuItem>& items) {
    QMap<int, QActionGroup*> groups;
    for (const MenuItem& item : items) {
        QAction* action;
        if (!item.Items.empty()) {
            auto* sub = new QMenu(item.Caption, menu);
            sub->setObjectName(item.MenuName);
            AddMenuItems(sub, item.Items);
            if (item.MenuSlot) *item.MenuSlot = sub;
            action = sub->menuAction();
        } else {
            action = new QAction(item.Caption, menu);
        }
        action->setObjectName(item.Name);
        action->setSeparator(item.Separator);
        action->setCheckable(item.Checkable || item.RadioItem);
        action->setChecked(item.Checked);
        if (item.RadioItem) {
            QActionGroup*& group = groups[item.GroupIndex];
            if (!group) group = new QActionGroup(menu);
            group->addAction(action);
        }
        if (item.OnClick) QObject::connect(action, &QAction::triggered, menu, item.OnClick);
        if (item.Slot) *item.Slot = action;
        menu->addAction(action);
    }
}

} // namespace platform
