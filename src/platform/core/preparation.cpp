#include "platform/core/preparation.h"

#include "platform/core/workhold.h"

#include <new>
#include <system_error>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

Preparation::Preparation(Work work) {
    try {
        thread_ = std::thread([this, work = std::move(work)] {
            // Linux gives each thread its own nice value. 19 rather than
            // SCHED_IDLE: an idle-class thread gets nothing while anything
            // else runs, so on a busy machine a hint waiting for these
            // tables would wait for good.
            setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19);
            try {
                PassWorkHold(stop_);
                work(stop_);
            } catch (const std::bad_alloc&) {
                // Not built: the hint builds it when asked, and says so if
                // it cannot either.
            } catch (const std::system_error&) {
            }
            const std::lock_guard lock(lock_);
            done_ = true;
            ended_.notify_all();
        });
    } catch (const std::system_error&) {
        const std::lock_guard lock(lock_);
        done_ = true;
    }
}

Preparation::~Preparation() {
    Stop();
    if (thread_.joinable()) thread_.join();
}

void Preparation::Stop() {
    stop_.store(true);
}

void Preparation::Wait() {
    std::unique_lock lock(lock_);
    ended_.wait(lock, [this] { return done_; });
}

bool Preparation::Ended() const {
    const std::lock_guard lock(lock_);
    return done_;
}

} // namespace platform
