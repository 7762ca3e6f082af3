#include "platform/backgroundtask.h"

namespace platform {

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent)
{
    // One worker: a newer search waits for the older one to notice its
    // cancel flag rather than racing it for the tables.
    pool_.setMaxThreadCount(1);
    waitDelay_.setSingleShot(true);
    waitDelay_.setInterval(WaitCursorDelayMs);
    connect(&waitDelay_, &QTimer::timeout, this, [this] {
        if (busy_ && !waitCursor_)
            waitCursor_.emplace();
    });
}

BackgroundTask::~BackgroundTask()
{
    if (cancel_)
        cancel_->store(true);
    pool_.clear();
    pool_.waitForDone();
}

std::shared_ptr<std::atomic<bool>> BackgroundTask::begin()
{
    if (cancel_)
        cancel_->store(true);
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    ++ticket_;
    if (!busy_) {
        busy_ = true;
        waitDelay_.start();
        emit BusyChanged(true);
    }
    return cancel_;
}

void BackgroundTask::end()
{
    waitDelay_.stop();
    waitCursor_.reset();
    if (busy_) {
        busy_ = false;
        emit BusyChanged(false);
    }
}

void BackgroundTask::Cancel()
{
    if (cancel_)
        cancel_->store(true);
    cancel_.reset();
    ++ticket_;
    end();
}

} // namespace platform
