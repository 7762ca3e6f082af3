#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/core/waitcursor.h"
#include "platform/core/workhold.h"

namespace platform {

// Why work could not give its answer: the machine had not the memory for it,
// or no thread to spare (for the worker itself or for the work's helpers).
enum class TaskFailure { OutOfMemory, NoThread };

// What a game tells the player when a hint could not be made.
QString HintFailureText(TaskFailure failure);

// One piece of slow work at a time (a search, the tables it needs) off the
// UI thread, whose answer comes back on the UI thread. A newer Start or a
// Cancel drops the older answer: the player who moved meanwhile must not get
// a move meant for a board that is gone. The work is told through its
// cancel flag and should stop soon; the object's end waits for it, so the
// work may use whatever its owner holds.
//
// The work may run out of memory or threads: that comes back as a failure
// instead of an answer, the task is free again at once, and the next Start
// tries anew. The worker thread is made on the first Start (again after a
// Start that could not make it), not taken from Qt's thread pool, which
// gives a runnable whose thread cannot start to nobody and counts the
// thread as busy for good.
//
// While an answer is awaited for longer than a glance, the program shows
// the wait cursor; the window keeps answering.
class BackgroundTask : public QObject {
    Q_OBJECT
public:
    explicit BackgroundTask(QObject* parent = nullptr);
    ~BackgroundTask() override;

    using Failed = std::function<void(TaskFailure)>;

    // Runs work on the worker; then finish on this object's thread with its
    // answer, unless cancelled or replaced meanwhile. When the work throws
    // for want of memory or threads, or no worker can be made, failed comes
    // instead (on this object's thread, never within Start itself).
    template <class R>
    void Start(std::function<R(const std::atomic<bool>& cancel)> work,
               std::function<void(R)> finish, Failed failed = {}) {
        auto cancel = begin();
        const std::uint64_t ticket = ticket_;
        auto job = [this, cancel, ticket, work = std::move(work), finish = std::move(finish),
                    failed]() mutable {
            if (cancel->load()) return;
            std::optional<TaskFailure> failure;
            std::shared_ptr<R> answer;
            try {
                PassWorkHold(*cancel);
                answer = std::make_shared<R>(work(*cancel));
            } catch (const std::bad_alloc&) {
                failure = TaskFailure::OutOfMemory;
            } catch (const std::system_error&) {
                // std::thread's way of saying no thread could be made.
                failure = TaskFailure::NoThread;
            }
            // Queued to this object: dropped by Qt if it is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, cancel, ticket, answer, failure, finish = std::move(finish), failed]() {
                    if (cancel->load() || ticket != ticket_) return;
                    end();
                    if (failure) {
                        if (failed) failed(*failure);
                    } else {
                        finish(std::move(*answer));
                    }
                },
                Qt::QueuedConnection);
        };
        if (!post(std::move(job))) fail(ticket, TaskFailure::NoThread, std::move(failed));
    }

    // Runs work whose answer nobody waits for (thinking ahead while the
    // player looks): no busy state, no wait cursor, and nothing comes back.
    // Like an answer's work, it is told to stop by the next Start, Run or
    // Cancel, and the object's end waits for it.
    void Run(std::function<void(const std::atomic<bool>& cancel)> work);

    // Drops the answer of the work under way and tells it to stop.
    void Cancel();
    // Whether an answer is awaited.
    bool Busy() const { return busy_; }
    // How long an answer may take before the wait cursor shows.
    static constexpr int WaitCursorDelayMs = 150;

private:
    std::shared_ptr<std::atomic<bool>> begin();
    void end();
    // Hands the job to the worker, making the worker first if there is
    // none; false when it cannot be made.
    bool post(std::function<void()> job);
    // Ends the ticket's wait with failure, from the event loop.
    void fail(std::uint64_t ticket, TaskFailure failure, Failed failed);
    void runJobs();

    std::shared_ptr<std::atomic<bool>> cancel_;
    std::uint64_t ticket_ = 0;
    bool busy_ = false;
    QTimer waitDelay_;
    std::optional<WaitCursor> waitCursor_;

    // One worker: a newer search waits for the older one to notice its
    // cancel flag rather than racing it for the tables.
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool quitting_ = false;
    std::thread worker_;
};

} // namespace platform
