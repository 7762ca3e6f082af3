#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

// Menus described as tables. Every window builds its menu bar and popup
// menus the same way: one row per item, in the order shown.
namespace platform {

struct MenuItem {
    QString Caption = {}; // an ampersand marks the access key: "&New Game"
    QString Name = {};    // the item's object name, by which MenuActions finds it
    // Without it, choosing the item does nothing.
    std::function<void()> OnClick = {};
    bool Checkable = false;
    bool Checked = false;
    // Radio items of one menu with the same group index uncheck each other;
    // a radio item is always checkable.
    bool RadioItem = false;
    int GroupIndex = 0;
    bool Separator = false;
    // A submenu: its items, and the object name of the menu itself (the
    // item's own name stays with the item in the parent).
    std::vector<MenuItem> Items = {};
    QString MenuName = {};
};

// What AddMenuItems made, by object name, submenus' items included: a
// window takes the items it keeps from here.
class MenuActions {
public:
    // The item of that name; asking for one the table has not is a fault.
    QAction* Action(const QString& name) const;
    // The submenu of that MenuName.
    QMenu* Menu(const QString& name) const;

private:
    friend MenuActions AddMenuItems(QWidget* menu, const std::vector<MenuItem>& items);
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
};

// Appends the items to a menu bar or a menu. The actions, radio groups and
// submenus are children of menu.
MenuActions AddMenuItems(QWidget* menu, const std::vector<MenuItem>& items);

// A window's menu bar that is too narrow for its items goes on in further
// rows below the first, as on the platform the program comes from, rather
// than hiding the rest behind an overflow button: every item stays in view
// and keeps its access key. The rows after the first are menu bars of their
// own, laid over the lower part of the bar, so that a screen reader still
// finds menu bars and menu items; a bar that fits in one row is left exactly
// as Qt draws it.
//
// Lays the bar out for its window being `width` pixels wide and returns its
// height in all its rows; the bar keeps that height until its width changes.
int FitMenuBar(QMenuBar* bar, int width);
// The narrowest bar that shows every item whole: one row per item.
int MenuBarMinimumWidth(QMenuBar* bar);
// The height of the bar laid out at this width, without laying it out.
int MenuBarHeightAt(QMenuBar* bar, int width);

// A form's handler as an OnClick: OnClick(this, &Tfsome::New1Click).
template <class Form> std::function<void()> OnClick(Form* form, void (Form::*handler)()) {
    return [form, handler] { (form->*handler)(); };
}

} // namespace platform
