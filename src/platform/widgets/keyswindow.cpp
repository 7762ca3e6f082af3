#include "platform/widgets/keyswindow.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

KeysWindow::KeysWindow(const QString& title, const QList<KeyLine>& lines, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("Keys"));
    list_->setObjectName(QStringLiteral("KeyList"));
    list_->setAccessibleName(title);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    int widest = 0;
    const QFontMetrics metrics(list_->font());
    for (const KeyLine& line : lines) {
        const QString text = line.Keys + QStringLiteral(": ") + line.Does;
        list_->addItem(text);
        widest = qMax(widest, metrics.horizontalAdvance(text));
    }
    // Every line in sight without scrolling, and no empty rows below them;
    // a line wider than most of the screen (a large font, a scale of 2) is
    // wrapped, so that the window and its Close button stay on it.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
    list_->setWordWrap(true);
    list_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list_->setMinimumWidth(qMin(widest + 4 * metrics.averageCharWidth(), room));
    list_->setMaximumWidth(qMax(room, list_->minimumWidth()));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    // The list holds the keyboard, so that a screen reader starts reading
    // at the first key.
    list_->setFocus();
    list_->installEventFilter(this);
}

bool KeysWindow::eventFilter(QObject* watched, QEvent* event) {
    // Orca, told that the list has the keyboard, says "List with 7 items"
    // and not the line that is current, even though Qt made it current on
    // the way in; a line made current after that is heard. So once the
    // list has the keyboard for the first time, its first line is made
    // current afresh. (tst_orca_x11)
    if (watched == list_ && event->type() == QEvent::FocusIn && !announced_) {
        announced_ = true;
        QTimer::singleShot(100, list_, [list = list_] {
            list->setCurrentItem(nullptr);
            list->setCurrentRow(0);
        });
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace platform
