#pragma once
#include <QString>
#include <functional>

class QWidget;

// Message boxes go through here so that tests can read what would be shown
// and answer it, instead of blocking on a modal box.
namespace platform {

enum class MessageKind { Plain, WarningOkCancel };

struct MessageRequest {
    MessageKind kind;
    QString text;
};

// Returns true for OK, false for Cancel (or a box closed without an answer).
using MessageHandler = std::function<bool(const MessageRequest&)>;

// A plain box with an OK button.
void ShowMessage(const QString& text, QWidget* parent = nullptr);
// A warning box with OK and Cancel; true when the player chose OK.
bool ConfirmWarning(const QString& text, QWidget* parent = nullptr);

// Replace the real boxes; an empty handler restores them.
void SetMessageHandler(MessageHandler handler);

} // namespace platform
