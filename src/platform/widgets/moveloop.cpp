#include "platform/widgets/moveloop.h"

#include "platform/widgets/messages.h"

#include <QEvent>
#include <QKeySequence>
#include <QTimer>

namespace platform {

namespace {

QAction* addKey(QWidget* window, const char* name, QList<QKeySequence> keys) {
    auto* action = new QAction(QLatin1String(name), window);
    action->setObjectName(QLatin1String(name) + QLatin1Char('1'));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

// Qt's own redo keys for the desktop, and both that players of other
// programs reach for, whichever the desktop leaves out.
QList<QKeySequence> redoKeys() {
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                             QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!keys.contains(key)) keys.append(key);
    return keys;
}

QList<QKeySequence> undoKeys() {
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_Z)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Undo))
        if (!keys.contains(key)) keys.append(key);
    return keys;
}

} // namespace

MoveLoopBase::MoveLoopBase(QWidget* window)
    : QObject(window), window_(window), undo_(addKey(window, "Undo", undoKeys())),
      redo_(addKey(window, "Redo", redoKeys())),
      hint_(addKey(window, "Hint", {QKeySequence(Qt::Key_H)})),
      keys_(addKey(window, "Keys", {QKeySequence(Qt::Key_F1)})) {
    keys_->setEnabled(false);
    connect(keys_, &QAction::triggered, this, [this] { showKeys(); });
    connect(undo_, &QAction::triggered, this, [this] { undo(); });
    connect(redo_, &QAction::triggered, this, [this] { redo(); });
    window->installEventFilter(this);
}

MoveLoopBase::~MoveLoopBase() {
    // A search may be waiting for the preparation: stop that first, then
    // the task's end waits for its work, and the preparation's for its own.
    if (preparation_) preparation_->Stop();
    task_.reset();
    preparation_.reset();
}

BackgroundTask& MoveLoopBase::task() {
    if (!task_) task_ = std::make_unique<BackgroundTask>();
    return *task_;
}

void MoveLoopBase::PositionChanged() {
    ++position_;
    CancelHint();
}

bool MoveLoopBase::HintPending() const {
    return task_ && task_->Busy();
}

void MoveLoopBase::CancelHint() {
    ++thinking_;
    if (task_) task_->Cancel();
}

void MoveLoopBase::ThinkAhead(std::function<void(const std::atomic<bool>&)> think, int limitMs) {
    const unsigned mine = ++thinking_;
    task().Run(std::move(think));
    QTimer::singleShot(limitMs, this, [this, mine] {
        if (mine == thinking_ && task_) task_->Cancel();
    });
}

void MoveLoopBase::SetKeys(const QString& title, QList<KeyLine> lines, const QString& hint) {
    keysTitle_ = title;
    lines.append({QStringLiteral("Ctrl+Z"), QStringLiteral("takes the last move back")});
    lines.append({QStringLiteral("Ctrl+Shift+Z or Ctrl+Y"),
                  QStringLiteral("makes the move taken back again")});
    lines.append({QStringLiteral("H"), hint});
    lines.append({QStringLiteral("Alt+letter"),
                  QStringLiteral("the menu item with that underlined letter; where two items "
                                 "share it, each press lights the next and Enter chooses it")});
    lines.append({QStringLiteral("F1"), QStringLiteral("this list; Esc closes it")});
    keyLines_ = std::move(lines);
    keys_->setEnabled(true);
}

void MoveLoopBase::showKeys() {
    if (!window_) return;
    if (!keysWindow_) {
        keysWindow_ = new KeysWindow(keysTitle_, keyLines_, window_);
        keysWindow_->setAttribute(Qt::WA_DeleteOnClose);
        // Back in the game, the keyboard should return to where it was;
        // where no window manager hands it back, it went nowhere and Orca
        // said nothing. The game window takes it, and Orca says the board
        // again ("Gap in row 4, column 3"). (tst_orca_x11)
        connect(keysWindow_, &QObject::destroyed, this, [this] {
            if (window_) window_->activateWindow();
        });
    }
    keysWindow_->show();
    keysWindow_->raise();
    keysWindow_->activateWindow();
}

void MoveLoopBase::failed(TaskFailure failure) {
    ShowMessage(HintFailureText(failure), window_);
}

void MoveLoopBase::SetPreparation(Preparation::Work prepare, std::function<bool()> prepared) {
    // What is under way builds the tables these replace (another slogan's):
    // it stops, and a search that waits for it does so only until then.
    if (preparation_) {
        preparation_->Stop();
        preparation_.reset();
    }
    prepare_ = std::move(prepare);
    prepared_ = std::move(prepared);
    if (window_ && window_->isVisible()) prepareAhead();
}

void MoveLoopBase::prepareAhead() {
    if (!prepare_ || (prepared_ && prepared_())) return;
    if (preparation_ && !preparation_->Ended()) return;
    // An older preparation was stopped when the window was hidden and has
    // ended; a hint's search may still hold it, which is why it is shared.
    preparation_ = std::make_shared<Preparation>(prepare_);
}

bool MoveLoopBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Show) {
            prepareAhead();
        } else if (event->type() == QEvent::Hide) {
            CancelHint();
            if (preparation_) preparation_->Stop();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
