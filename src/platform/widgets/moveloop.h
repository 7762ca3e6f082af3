#pragma once
#include "platform/core/backgroundtask.h"
#include "platform/core/history.h"
#include "platform/core/preparation.h"
#include "platform/widgets/keyswindow.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

// What every game window does with its moves beyond making them: taking
// them back and making them again, and the hint, in one place, so that a
// game's core has no undo of its own and a new game needs none.
//
// The loop owns the window's Undo (Ctrl+Z), Redo (Ctrl+Shift+Z, Ctrl+Y) and
// Hint (H) actions: window-wide, with no menu item, so that they work
// whatever control has the focus and in full view without a menu bar. It
// runs the hint's search on a background task and hands the answer to the
// window only if the game has not moved since the search began. The tables
// a hint needs are prepared ahead, at the lowest priority, from the first
// time the window is shown until they are built; hiding the window stops
// them, as does the loop's end.
class MoveLoopBase : public QObject {
    Q_OBJECT
public:
    explicit MoveLoopBase(QWidget* window);
    ~MoveLoopBase() override;

    QAction* UndoAction() const { return undo_; }
    QAction* RedoAction() const { return redo_; }
    QAction* HintAction() const { return hint_; }
    QAction* KeysAction() const { return keys_; }

    // What F1 shows: the game's keys in a small window of their own, titled
    // title. The loop adds its own lines (undo, redo, the hint, with hint
    // saying what a hint is in this game, the access keys, F1) after the
    // game's lines.
    void SetKeys(const QString& title, QList<KeyLine> lines, const QString& hint);

    // The game moved (a move, taken back or not, a new game, a new
    // picture): a hint searched for the position that was is dropped, and
    // so is thinking ahead from it.
    void PositionChanged();

    // The hint's tables: prepare builds them, stopping when told;
    // prepared says whether they are there. Prepared ahead each time the
    // window is shown until they are. Called again (the game now needs
    // other tables), it stops what the last call's work had under way.
    void SetPreparation(Preparation::Work prepare, std::function<bool()> prepared);

    // H for the position as it stands: search runs off the UI thread
    // (after any preparation under way has ended, since it needs what that
    // builds); take gets its answer, on the UI thread, if the game is still
    // where it was. A failure for want of memory or threads is told to the
    // player. While a search runs, another H does nothing.
    template <class Answer>
    void Hint(std::function<Answer(const std::atomic<bool>& cancel)> search,
              std::function<void(Answer)> take) {
        if (HintPending()) return;
        ++thinking_;
        const unsigned position = position_;
        std::shared_ptr<Preparation> ahead = preparation_;
        task().Start<Answer>(
            [ahead, search = std::move(search)](const std::atomic<bool>& cancel) {
                if (ahead) ahead->Wait();
                return search(cancel);
            },
            [this, position, take = std::move(take)](Answer answer) {
                if (position != position_) return;
                take(std::move(answer));
            },
            [this](TaskFailure failure) { failed(failure); });
    }

    // After an answer was taken: work that goes on while the player looks
    // (a shorter plan for the next H). No wait cursor; the next move, H or
    // hiding the window stops it, and so does the end of limitMs: a player
    // who has gone away should not find a core kept busy for good.
    void ThinkAhead(std::function<void(const std::atomic<bool>& cancel)> think, int limitMs);

    bool HintPending() const;
    void CancelHint();

protected:
    virtual void undo() = 0;
    virtual void redo() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BackgroundTask& task();
    void failed(TaskFailure failure);
    void prepareAhead();
    void showKeys();

    QPointer<QWidget> window_;
    QAction* undo_;
    QAction* redo_;
    QAction* hint_;
    QAction* keys_;
    QString keysTitle_;
    QList<KeyLine> keyLines_;
    QPointer<KeysWindow> keysWindow_;
    // Counts the game's moves, so that an answer can tell whether the game
    // is still where its search began.
    unsigned position_ = 0;
    // Counts what the task was given, so that the end of a time allowed for
    // thinking ahead stops only that thinking.
    unsigned thinking_ = 0;
    Preparation::Work prepare_;
    std::function<bool()> prepared_;
    std::shared_ptr<Preparation> preparation_;
    std::unique_ptr<BackgroundTask> task_;
};

// The loop over a game whose position (what a move changes and undo brings
// back) is the plain data Position.
template <class Position> class MoveLoop : public MoveLoopBase {
public:
    struct Game {
        // The position as it stands.
        std::function<Position()> Current;
        // Puts the game at position, shows it and tells a screen reader
        // why ("Undo: ", "Redo: ").
        std::function<void(const Position& position, const QString& cause)> Restore;
    };

    MoveLoop(QWidget* window, Game game) : MoveLoopBase(window), game_(std::move(game)) {}

    // A move that stands took the game on from before.
    void Made(Position before) {
        history_.Record(std::move(before));
        PositionChanged();
    }
    // A new game, or a change that ends what could be taken back (the
    // game won, random play): nothing before it can be.
    void Forget() {
        history_.Clear();
        PositionChanged();
    }
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

protected:
    void undo() override {
        if (std::optional<Position> back = history_.Undo(game_.Current())) {
            PositionChanged();
            game_.Restore(*back, QStringLiteral("Undo: "));
        }
    }
    void redo() override {
        if (std::optional<Position> next = history_.Redo(game_.Current())) {
            PositionChanged();
            game_.Restore(*next, QStringLiteral("Redo: "));
        }
    }

private:
    Game game_;
    PositionHistory<Position> history_;
};

} // namespace platform
