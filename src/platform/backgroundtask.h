#pragma once
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/waitcursor.h"

namespace platform {

// One piece of slow work at a time (a search, the tables it needs) off the
// UI thread, whose answer comes back on the UI thread. A newer Start or a
// Cancel drops the older answer: the player who moved meanwhile must not get
// a move meant for a board that is gone. The work is told through its
// cancel flag and should stop soon; the object's end waits for it, so the
// work may use whatever its owner holds.
//
// While an answer is awaited for longer than a glance, the program shows
// the wait cursor; the window keeps answering.
class BackgroundTask : public QObject {
    Q_OBJECT
public:
    explicit BackgroundTask(QObject* parent = nullptr);
    ~BackgroundTask() override;

    // Runs work on the worker; then finish on this object's thread with its
    // answer, unless cancelled or replaced meanwhile.
    template <class R>
    void Start(std::function<R(const std::atomic<bool>& cancel)> work, std::function<void(R)> finish)
    {
        auto cancel = begin();
        const std::uint64_t ticket = ticket_;
        pool_.start([this, cancel, ticket, work = std::move(work), finish = std::move(finish)]() mutable {
            if (cancel->load())
                return;
            auto answer = std::make_shared<R>(work(*cancel));
            // Queued to this object: dropped by Qt if it is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, cancel, ticket, answer, finish = std::move(finish)]() {
                    if (cancel->load() || ticket != ticket_)
                        return;
                    end();
                    finish(std::move(*answer));
                },
                Qt::QueuedConnection);
        });
    }

    // Drops the answer of the work under way and tells it to stop.
    void Cancel();
    // Whether an answer is awaited.
    bool Busy() const { return busy_; }
    // How long an answer may take before the wait cursor shows.
    static constexpr int WaitCursorDelayMs = 150;

signals:
    void BusyChanged(bool busy);

private:
    std::shared_ptr<std::atomic<bool>> begin();
    void end();

    QThreadPool pool_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::uint64_t ticket_ = 0;
    bool busy_ = false;
    QTimer waitDelay_;
    std::optional<WaitCursor> waitCursor_;
};

} // namespace platform
