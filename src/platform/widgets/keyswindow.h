#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;

namespace platform {

// One key of a game and what it does: "Ctrl+Z", "takes the last move back".
struct KeyLine {
    QString Keys;
    QString Does;
};

// The small window F1 opens in a game: that game's keys, one to a line.
// The lines are a list a screen reader walks with the arrows, each read as
// "key: what it does"; Esc or Close shuts it.
class KeysWindow : public QDialog {
    Q_OBJECT
public:
    KeysWindow(const QString& title, const QList<KeyLine>& lines, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list_;
    bool announced_ = false;
};

} // namespace platform
