#include "platform/widgets/keyswindow.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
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
    list_->setCurrentRow(0);
    // Every line in sight without scrolling, as far as the screen allows.
    const int rows = int(lines.size());
    list_->setMinimumSize(widest + 4 * metrics.averageCharWidth(),
                          qMin(rows, 20) * (metrics.height() + 4) + 2 * list_->frameWidth());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    // The list holds the keyboard, so that a screen reader starts reading
    // at the first key.
    list_->setFocus();
}

} // namespace platform
