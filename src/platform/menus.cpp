#include "platform/menus.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include <algorithm>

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
        // Tied to the action, not to the menu: a menu bar drops every
        // connection with an item it gives up, and a bar that wraps hands
        // items on to its other rows.
        if (item.OnClick) QObject::connect(action, &QAction::triggered, action, item.OnClick);
        if (item.Slot) *item.Slot = action;
        menu->addAction(action);
    }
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

// Keeps a menu bar's items in rows that fit its width. The bar itself is
// the first row and is made tall enough for all of them, so the window's
// layout leaves the client area below the last; the other rows lie over the
// bar's lower part. They are the window's children, not the bar's, as a
// screen reader finds a window's controls but not a menu bar's.
class MenuRows final : public QObject {
public:
    explicit MenuRows(QMenuBar* bar)
        : QObject(bar), bar_(bar), window_(bar->parentWidget()), order_(bar->actions()) {
        setObjectName(QStringLiteral("menuRows"));
        bar_->installEventFilter(this);
        if (window_) window_->installEventFilter(this);
    }
    ~MenuRows() override {
        for (const QPointer<MenuRow>& row : rows_)
            delete row.data();
    }

    int Fit(int width) {
        width_ = width;
        const QList<QList<QAction*>> split = Split(width);
        moving_ = true;
        Assign(bar_, split.first());
        while (rows_.size() < split.size() - 1)
            rows_ << NewRow(rows_.size() + 2);
        while (rows_.size() > split.size() - 1)
            delete rows_.takeLast().data();
        for (int k = 1; k < split.size(); ++k)
            Assign(rows_[k - 1], split[k]);
        moving_ = false;

        rowHeight_ = bar_->heightForWidth(width);
        if (rowHeight_ < 0) rowHeight_ = bar_->sizeHint().height();
        if (rows_.isEmpty()) {
            if (wrapped_) {
                bar_->setMinimumHeight(0);
                bar_->setMaximumHeight(QWIDGETSIZE_MAX);
                wrapped_ = false;
            }
            return rowHeight_;
        }
        wrapped_ = true;
        bar_->setFixedHeight(rowHeight_ * int(split.size()));
        Place();
        return bar_->maximumHeight();
    }

    int MinimumWidth() {
        int widest = 0;
        for (QAction* action : std::as_const(order_))
            widest = qMax(widest, ItemWidth(action));
        return widest == 0 ? 0 : widest + Overhead();
    }

    QList<QMenuBar*> Bars() const {
        QList<QMenuBar*> bars{bar_};
        for (const QPointer<MenuRow>& row : rows_)
            if (row) bars << row.data();
        return bars;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            // Before the window's layout reads the bar's height.
            if (event->type() == QEvent::Resize) FitIfChanged(window_->contentsRect().width());
            return false;
        }
        switch (event->type()) {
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
            if (watched == bar_) FitIfChanged(bar_->width());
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
        if (bar->actions() == actions) return;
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
        return row;
    }

    void Place() {
        for (int k = 0; k < rows_.size(); ++k) {
            if (!rows_[k]) continue;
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
    QList<QPointer<MenuRow>> rows_;
    int width_ = -1;
    int rowHeight_ = 0;
    bool wrapped_ = false;
    bool moving_ = false;
    bool refitPending_ = false;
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

QList<QMenuBar*> MenuBarRows(QMenuBar* bar) {
    return RowsOf(bar)->Bars();
}

} // namespace platform
