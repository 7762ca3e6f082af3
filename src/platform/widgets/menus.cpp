#include "platform/widgets/menus.h"

#include <QAccessible>
#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace platform {

QAction* MenuActions::Action(const QString& name) const {
    QAction* action = actions_.value(name);
    Q_ASSERT_X(action, "MenuActions::Action", qPrintable(name));
    return action;
}

QMenu* MenuActions::Menu(const QString& name) const {
    QMenu* menu = menus_.value(name);
    Q_ASSERT_X(menu, "MenuActions::Menu", qPrintable(name));
    return menu;
}

MenuActions AddMenuItems(QWidget* menu, const std::vector<MenuItem>& items) {
    MenuActions made;
    QMap<int, QActionGroup*> groups;
    for (const MenuItem& item : items) {
        QAction* action;
        if (!item.Items.empty()) {
            auto* sub = new QMenu(item.Caption, menu);
            sub->setObjectName(item.MenuName);
            const MenuActions inner = AddMenuItems(sub, item.Items);
            made.actions_.insert(inner.actions_);
            made.menus_.insert(inner.menus_);
            if (!item.MenuName.isEmpty()) made.menus_.insert(item.MenuName, sub);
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
        // Tied to the action, not to the menu: a menu bar drops every
        // connection with an item it gives up, and a bar that wraps hands
        // items on to its other rows.
        if (item.OnClick) QObject::connect(action, &QAction::triggered, action, item.OnClick);
        if (!item.Name.isEmpty()) made.actions_.insert(item.Name, action);
        menu->addAction(action);
    }
    return made;
}

namespace {

// A row after the first. Alt on its own hands the keyboard to the first
// row; a row that answered it as well would light an item of its own and
// take the keyboard from it.
class MenuRow final : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return QWidget::eventFilter(watched, event);
    }
};

// The access key an ampersand gives a caption, as Alt and the letter.
QKeySequence AccessKey(const QAction* action) {
    return QKeySequence::mnemonic(action->text());
}

// Keeps a menu bar's items in rows that fit its width. The bar itself is
// the first row and is made tall enough for all of them, so the window's
// layout leaves the client area below the last; the other rows lie over the
// bar's lower part. They are the window's children, not the bar's, as a
// screen reader finds a window's controls but not a menu bar's.
//
// A row no longer needed is hidden and kept, never freed: the change of
// width that empties it may come from one of its own items (an access key
// whose picture widens the window), and Qt's bar still works on itself
// after the item has run.
class MenuRows final : public QObject {
public:
    explicit MenuRows(QMenuBar* bar)
        : QObject(bar), bar_(bar), window_(bar->parentWidget()), order_(bar->actions()) {
        setObjectName(QStringLiteral("menuRows"));
        bar_->installEventFilter(this);
        if (window_) window_->installEventFilter(this);
    }
    ~MenuRows() override {
        qApp->removeEventFilter(this);
        for (const QPointer<MenuRow>& row : rows_) {
            if (!row) continue;
            row->removeEventFilter(this);
            delete row.data();
        }
    }

    int Fit(int width) {
        width_ = width;
        const QList<QList<QAction*>> split = Split(width);
        QHash<QAction*, QMenuBar*> before;
        for (QMenuBar* bar : Bars())
            for (QAction* action : bar->actions())
                before.insert(action, bar);
        moving_ = true;
        Assign(bar_, split.first());
        used_ = int(split.size()) - 1;
        while (rows_.size() < used_)
            rows_ << NewRow(int(rows_.size()) + 2);
        for (int k = 0; k < rows_.size(); ++k)
            if (rows_[k]) Assign(rows_[k], k < used_ ? split[k + 1] : QList<QAction*>());
        moving_ = false;
        for (QMenuBar* bar : Bars())
            for (QAction* action : bar->actions())
                if (before.value(action, bar) != bar) Reintroduce(bar, action);

        rowHeight_ = bar_->heightForWidth(width);
        if (rowHeight_ < 0) rowHeight_ = bar_->sizeHint().height();
        Place();
        if (used_ == 0) {
            if (wrapped_) {
                bar_->setMinimumHeight(0);
                bar_->setMaximumHeight(QWIDGETSIZE_MAX);
                wrapped_ = false;
            }
            return rowHeight_;
        }
        wrapped_ = true;
        const int height = rowHeight_ * int(split.size());
        // The bar's new height resizes it at its old width, which lags the
        // window's while the window is being laid out: that resize is this
        // fit's own.
        fitting_ = true;
        bar_->setFixedHeight(height);
        fitting_ = false;
        return height;
    }

    int MinimumWidth() {
        int widest = 0;
        for (QAction* action : std::as_const(order_))
            widest = qMax(widest, ItemWidth(action));
        return widest == 0 ? 0 : widest + Overhead();
    }

    // How many rows the items take at this width, without laying them out.
    int RowsAt(int width) const { return int(Split(width).size()); }
    int RowHeight() const { return rowHeight_; }

    QList<QMenuBar*> Bars() const {
        QList<QMenuBar*> bars{bar_};
        for (int k = 0; k < used_ && k < rows_.size(); ++k)
            if (rows_[k]) bars << rows_[k].data();
        return bars;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // While an item is lit, every press of the mouse passes here first:
        // the mouse takes over from the keyboard.
        if (watched != bar_ && watched != window_ && !rowObjects_.contains(watched)) {
            if (event->type() == QEvent::MouseButtonPress) Unlight();
            return false;
        }
        if (watched == window_) {
            // Before the window's layout reads the bar's height.
            if (event->type() == QEvent::Resize) FitIfChanged(window_->contentsRect().width());
            return false;
        }
        switch (event->type()) {
        case QEvent::Shortcut:
            return ChooseAmong(static_cast<QShortcutEvent*>(event)->key());
        case QEvent::KeyPress:
            if (watched == litBar_) return LitKey(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::FocusOut:
            // Qt's bar puts its light out itself.
            if (watched == litBar_ && !moving_) {
                litBar_ = nullptr;
                focusBefore_ = nullptr;
                qApp->removeEventFilter(this);
            }
            break;
        case QEvent::ActionAdded:
            if (!moving_ && watched == bar_) {
                auto* e = static_cast<QActionEvent*>(event);
                const qsizetype at = e->before() ? order_.indexOf(e->before()) : -1;
                order_.insert(at < 0 ? order_.size() : at, e->action());
                Refit();
            }
            break;
        case QEvent::ActionRemoved:
            // Also while the bar is being destroyed: touch nothing but the list.
            if (!moving_) {
                order_.removeAll(static_cast<QActionEvent*>(event)->action());
                Refit();
            }
            break;
        case QEvent::ActionChanged: // a new caption may be wider or narrower
            if (!moving_) Refit();
            break;
        case QEvent::Resize:
            // A bar laid out anew at its window's width; at any other width
            // it is on its way there.
            if (watched == bar_ && !fitting_ &&
                (!window_ || bar_->width() == window_->contentsRect().width()))
                FitIfChanged(bar_->width());
            break;
        case QEvent::Move:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (watched == bar_) Place();
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (watched == bar_) {
                for (const QPointer<MenuRow>& row : rows_)
                    if (row) CopyLook(row);
                Refit();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Where two items share an access key, as "&Open" and "&Options" do,
    // each press lights the next of them and runs none: choosing one is
    // Enter's, so that a key meant for one item never ends a game through
    // the other. A key of one item alone is left to Qt, which runs it.
    bool ChooseAmong(const QKeySequence& key) {
        QList<QAction*> sharing;
        int shown = 0;
        for (QAction* action : std::as_const(order_)) {
            if (!action->isVisible() || action->isSeparator() || AccessKey(action) != key) continue;
            ++shown;
            if (action->isEnabled()) sharing << action;
        }
        if (shown < 2) return false;
        if (sharing.isEmpty()) return true;
        // (A menu open under a bar keeps the keyboard: no key reaches here.)
        QMenuBar* litBar = litBar_ && litBar_->activeAction() ? litBar_.data() : nullptr;
        const qsizetype at = litBar ? sharing.indexOf(litBar->activeAction()) : -1;
        Light(sharing[(at + 1) % sharing.size()], litBar);
        return true;
    }

    // The bar lights an item without opening it only as the pointer
    // passes over it; it is told that the pointer did, and given the
    // keyboard for Enter, Esc and the arrows, which are answered here.
    void Light(QAction* action, QMenuBar* litBar) {
        QMenuBar* bar = BarOf(action);
        if (!bar) return;
        if (litBar && litBar != bar) Hover(litBar, QPoint(-1, -1));
        if (!litBar_) {
            QWidget* focus = QApplication::focusWidget();
            focusBefore_ = focus && !Bars().contains(focus) ? focus : nullptr;
            qApp->installEventFilter(this);
            WatchChoices();
        }
        moving_ = true; // the focus leaving one row for another ends nothing
        bar->setFocus(Qt::ShortcutFocusReason);
        moving_ = false;
        litBar_ = bar;
        Hover(bar, bar->actionGeometry(action).center());
    }

    void Unlight() {
        QMenuBar* bar = litBar_;
        const QPointer<QWidget> back = focusBefore_;
        litBar_ = nullptr;
        focusBefore_ = nullptr;
        qApp->removeEventFilter(this);
        if (!bar) return;
        Hover(bar, QPoint(-1, -1));
        if (back)
            back->setFocus(Qt::ShortcutFocusReason);
        else
            bar->clearFocus();
    }

    // Enter or the item's own key chooses it: a menu opens, a command runs.
    void Choose(QAction* action) {
        Unlight();
        if (!action || !action->isEnabled()) return;
        if (action->menu()) {
            if (QMenuBar* bar = BarOf(action)) bar->setActiveAction(action);
        } else {
            action->trigger();
        }
    }

    bool LitKey(QKeyEvent* key) {
        QAction* lit = litBar_ ? litBar_->activeAction() : nullptr;
        if (!lit) {
            Unlight();
            return false;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Choose(lit);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (lit->menu()) Choose(lit);
            return true;
        case Qt::Key_Escape:
            Unlight();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Along every row, as along one bar.
            const int step = key->key() == Qt::Key_Left || key->key() == Qt::Key_Backtab ? -1 : 1;
            const qsizetype n = order_.size();
            qsizetype at = order_.indexOf(lit);
            for (qsizetype k = 0; k < n; ++k) {
                at = (at + step + n) % n;
                QAction* next = order_[at];
                if (next->isVisible() && next->isEnabled() && !next->isSeparator()) {
                    Light(next, litBar_);
                    break;
                }
            }
            return true;
        }
        default:
            break;
        }
        if (key->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier))
            return true;
        if (key->key() < Qt::Key_A || key->key() > Qt::Key_Z) return true;
        // A letter while an item is lit is its access key.
        const QKeySequence access(Qt::ALT | Qt::Key(key->key()));
        if (ChooseAmong(access)) return true;
        for (QAction* action : std::as_const(order_))
            if (action->isVisible() && AccessKey(action) == access) {
                Choose(action);
                break;
            }
        return true;
    }

    // Whatever the player chooses, by the mouse or by another key, ends
    // the light as a choice from the keyboard does.
    void WatchChoices() {
        for (QAction* action : std::as_const(order_)) {
            if (watched_.contains(action)) continue;
            watched_.insert(action);
            connect(action, &QAction::triggered, this, [this] { Unlight(); });
            if (QMenu* menu = action->menu())
                connect(menu, &QMenu::triggered, this, [this] { Unlight(); });
        }
    }

    QMenuBar* BarOf(QAction* action) const {
        for (QMenuBar* bar : Bars())
            if (bar->actions().contains(action)) return bar;
        return nullptr;
    }

    static void Hover(QMenuBar* bar, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
    }

    // A screen reader's picture of an item that moved to another row. Qt
    // keeps one for each item, made by the bar that first showed it and
    // answering for that bar ever after: for a row that no longer holds the
    // item it tells no place, for a hidden row it is not shown at all. It
    // goes, and the new row makes its own.
    void Reintroduce(QMenuBar* bar, QAction* action) {
        if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(action)) {
            if (QAccessible::isActive()) {
                QAccessibleEvent gone(old, QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&gone);
            }
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
        }
        if (!QAccessible::isActive()) return;
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(bar);
        const qsizetype at = bar->actions().indexOf(action);
        if (QAccessibleInterface* item = row ? row->child(int(at)) : nullptr) {
            QAccessibleEvent made(item, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&made);
        }
    }

    // What a row takes besides its items: its frame, and a margin each side.
    int Overhead() const {
        QStyle* style = bar_->style();
        return style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar_) +
               2 * style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, bar_);
    }

    // An item's width with the space that follows it; a hidden item takes none.
    int ItemWidth(QAction* action) const {
        if (!action->isVisible()) return 0;
        for (QMenuBar* bar : Bars()) {
            if (!bar->actions().contains(action)) continue;
            bar->ensurePolished();
            return bar->actionGeometry(action).width() +
                   bar_->style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, bar_);
        }
        return 0;
    }

    QList<QList<QAction*>> Split(int width) const {
        QList<QList<QAction*>> rows(1);
        const int overhead = Overhead();
        int used = overhead;
        for (QAction* action : order_) {
            const int w = ItemWidth(action);
            const bool shown = std::any_of(rows.last().cbegin(), rows.last().cend(),
                                           [](QAction* a) { return a->isVisible(); });
            if (w > 0 && shown && used + w > width) {
                rows.append(QList<QAction*>());
                used = overhead;
            }
            rows.last() << action;
            used += w;
        }
        return rows;
    }

    static void Assign(QMenuBar* bar, const QList<QAction*>& actions) {
        // (Not QList's ==, which hands an empty list's null data to memcmp.)
        const QList<QAction*> now = bar->actions();
        if (std::equal(now.cbegin(), now.cend(), actions.cbegin(), actions.cend())) return;
        for (QAction* action : bar->actions())
            bar->removeAction(action);
        bar->addActions(actions);
        // The bar takes the access keys of its new items now, not at its
        // next paint.
        bar->actionGeometry(nullptr);
    }

    void CopyLook(QMenuBar* row) const {
        if (row->styleSheet() != bar_->styleSheet()) row->setStyleSheet(bar_->styleSheet());
        if (row->font() != bar_->font()) row->setFont(bar_->font());
    }

    MenuRow* NewRow(int number) {
        auto* row = new MenuRow(window_);
        row->setObjectName(QStringLiteral("%1Row%2").arg(bar_->objectName()).arg(number));
        row->setNativeMenuBar(false);
        CopyLook(row);
        row->installEventFilter(this);
        row->setVisible(!bar_->isHidden());
        rowObjects_ << row;
        return row;
    }

    void Place() {
        for (int k = 0; k < rows_.size(); ++k) {
            if (!rows_[k]) continue;
            if (k >= used_) {
                rows_[k]->hide();
                continue;
            }
            rows_[k]->setGeometry(bar_->x(), bar_->y() + (k + 1) * rowHeight_, bar_->width(),
                                  rowHeight_);
            rows_[k]->setVisible(!bar_->isHidden());
            rows_[k]->raise();
        }
    }

    void FitIfChanged(int width) {
        if (width != width_) Fit(width);
    }

    // Once the caller is done with its changes.
    void Refit() {
        if (refitPending_) return;
        refitPending_ = true;
        QTimer::singleShot(0, this, [this] {
            refitPending_ = false;
            if (width_ >= 0) Fit(width_);
        });
    }

    QMenuBar* bar_;
    QWidget* window_;
    QList<QAction*> order_;
    // Every row made so far; the first used_ of them hold items.
    QList<QPointer<MenuRow>> rows_;
    // The same, to tell a row's events from others' (a QPointer's cast would
    // read a row being destroyed as a row).
    QList<const QObject*> rowObjects_;
    int used_ = 0;
    int width_ = -1;
    int rowHeight_ = 0;
    bool wrapped_ = false;
    bool moving_ = false;
    bool fitting_ = false;
    bool refitPending_ = false;
    // The row whose item a shared access key lit, and whose the keyboard
    // was before.
    QPointer<QMenuBar> litBar_;
    QPointer<QWidget> focusBefore_;
    QSet<QAction*> watched_;
};

MenuRows* RowsOf(QMenuBar* bar) {
    QObject* rows =
        bar->findChild<QObject*>(QStringLiteral("menuRows"), Qt::FindDirectChildrenOnly);
    return rows ? static_cast<MenuRows*>(rows) : new MenuRows(bar);
}

} // namespace

int FitMenuBar(QMenuBar* bar, int width) {
    return RowsOf(bar)->Fit(width);
}

int MenuBarMinimumWidth(QMenuBar* bar) {
    return RowsOf(bar)->MinimumWidth();
}

int MenuBarHeightAt(QMenuBar* bar, int width) {
    MenuRows* rows = RowsOf(bar);
    const int row = rows->RowHeight() > 0 ? rows->RowHeight() : bar->heightForWidth(width);
    return row * rows->RowsAt(width);
}

} // namespace platform
