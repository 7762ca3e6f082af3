/*
 * Shows a message or asks for OK or Cancel, through the installed handler when there is one and
 * otherwise in a modal QMessageBox that blocks until it is closed.
 */
#include "platform/widgets/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {
// Built on the first call, so a handler can be set even while another file's statics are still
// being initialised.
MessageHandler& handler() {
    static MessageHandler h;
    return h;
}

QWidget* ownerFor(QWidget* parent) {
    if (parent) return parent;
    return QApplication::activeWindow();
}
} // namespace

void SetMessageHandler(MessageHandler h) {
    handler() = std::move(h);
}

void ShowMessage(const QString& text, QWidget* parent) {
    if (handler()) {
        handler()({MessageKind::Plain, text});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("BRIMZEL"), text, QMessageBox::Ok,
                    ownerFor(parent));
    box.exec();
}

bool ConfirmWarning(const QString& text, QWidget* parent) {
    if (handler()) return handler()({MessageKind::WarningOkCancel, text});
    QMessageBox box(QMessageBox::Warning, QStringLiteral("BRIMZEL"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, ownerFor(parent));
    box.setDefaultButton(QMessageBox::Ok);
    // Esc and closing the window count as Cancel, so both return false.
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

} // namespace platform
