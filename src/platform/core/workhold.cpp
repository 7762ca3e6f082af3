/*
 * Keeps one replaceable hold behind a mutex and runs it on the calling thread.
 */
#include "platform/core/workhold.h"

#include <memory>
#include <mutex>

namespace platform {

namespace {
std::mutex holdLock;
std::shared_ptr<const WorkHold> hold;
} // namespace

void SetWorkHold(WorkHold next) {
    const std::lock_guard lock(holdLock);
    hold = next ? std::make_shared<const WorkHold>(std::move(next)) : nullptr;
}

void PassWorkHold(const std::atomic<bool>& stop) {
    std::shared_ptr<const WorkHold> current;
    {
        const std::lock_guard lock(holdLock);
        current = hold;
    }
    // Run outside the lock, so a blocking hold cannot stall SetWorkHold; current keeps it alive if
    // replaced.
    if (current) (*current)(stop);
}

} // namespace platform
