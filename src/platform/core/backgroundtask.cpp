/*
 * Runs queued jobs one after another on a single worker thread, made when the first job is posted.
 * The lock guards the queue and the quitting flag; ticket, busy state and wait cursor belong to
 * the object's own thread. Each new piece of work or Cancel sets the older cancel flag and raises
 * the ticket, by which late results are recognised and dropped.
 */
#include "platform/core/backgroundtask.h"

namespace platform {

QString HintFailureText(TaskFailure failure) {
    switch (failure) {
    case TaskFailure::OutOfMemory:
        return QStringLiteral("Not enough memory for a hint.");
    case TaskFailure::NoThread:
        return QStringLiteral("The system has no thread to spare for a hint.");
    }
    return QString();
}

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {
    waitDelay_.setSingleShot(true);
    waitDelay_.setInterval(WaitCursorDelayMs);
    connect(&waitDelay_, &QTimer::timeout, this, [this] {
        if (busy_ && !waitCursor_) waitCursor_.emplace();
    });
}

BackgroundTask::~BackgroundTask() {
    // The flag comes first so that a running job can stop early; the join then waits for it while
    // the members it uses still exist.
    if (cancel_) cancel_->store(true);
    {
        const std::lock_guard lock(lock_);
        jobs_.clear();
        quitting_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool BackgroundTask::post(std::function<void()> job) {
    {
        const std::lock_guard lock(lock_);
        jobs_.push_back(std::move(job));
    }
    if (worker_.joinable()) {
        wake_.notify_one();
        return true;
    }
    try {
        worker_ = std::thread([this] { runJobs(); });
        return true;
    } catch (const std::system_error&) {
    }
    const std::lock_guard lock(lock_);
    // The caller is told of the failure, so the job must not stay queued for a worker made later.
    jobs_.clear();
    return false;
}

void BackgroundTask::runJobs() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(lock_);
            // The predicate also covers a job posted before the worker began to wait, whose
            // notification would be lost.
            wake_.wait(lock, [this] { return quitting_ || !jobs_.empty(); });
            if (quitting_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // What the job did not catch itself (it catches the machine's
        // limits) must not end the program from this thread.
        try {
            job();
        } catch (...) {
        }
    }
}

void BackgroundTask::fail(std::uint64_t ticket, TaskFailure failure, Failed failed) {
    QTimer::singleShot(0, this, [this, ticket, failure, failed = std::move(failed)] {
        // A Start, Run or Cancel since then has raised the ticket, and this failure is no longer
        // awaited.
        if (ticket != ticket_) return;
        end();
        if (failed) failed(failure);
    });
}

std::shared_ptr<std::atomic<bool>> BackgroundTask::begin() {
    if (cancel_) cancel_->store(true);
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    ++ticket_;
    // Replacing awaited work keeps the first delay running: starts at 0 and 100 ms show the cursor
    // at 150 ms, not 250.
    if (!busy_) {
        busy_ = true;
        waitDelay_.start();
    }
    return cancel_;
}

void BackgroundTask::end() {
    waitDelay_.stop();
    waitCursor_.reset();
    busy_ = false;
}

void BackgroundTask::Run(std::function<void(const std::atomic<bool>&)> work) {
    Cancel();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // A worker that cannot be made leaves the thinking undone: nobody asked.
    post([cancel = cancel_, work = std::move(work)] {
        if (cancel->load()) return;
        try {
            PassWorkHold(*cancel);
            work(*cancel);
        } catch (const std::bad_alloc&) {
        } catch (const std::system_error&) {
        }
    });
}

void BackgroundTask::Cancel() {
    if (cancel_) cancel_->store(true);
    cancel_.reset();
    ++ticket_;
    end();
}

} // namespace platform
