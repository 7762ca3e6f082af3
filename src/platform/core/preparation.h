#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// Work done ahead of need (a hint's tables, built while the player looks at
// a new window), on a thread of its own at the lowest priority, so that it
// takes only what the machine would otherwise leave idle and never slows a
// move being drawn. The thread is never raised again (an unprivileged
// thread cannot undo a lowered priority), so the work the player waits for
// runs elsewhere and, when it needs what this builds, waits for it here.
class Preparation {
public:
    using Work = std::function<void(const std::atomic<bool>& stop)>;

    // Starts work at once; where no thread can be made it is simply not
    // done, and whoever needs it does it when asked.
    explicit Preparation(Work work);
    // Tells the work to stop and waits for it.
    ~Preparation();
    Preparation(const Preparation&) = delete;
    Preparation& operator=(const Preparation&) = delete;

    // Tells the work to stop at its next look at the flag; returns at once.
    void Stop();
    // Until the work has ended, done or stopped; from any thread.
    void Wait();
    bool Ended() const;

private:
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace platform
