#pragma once
// Work off the UI thread (hints, thinking ahead, tables) kept back while
// an object of this lives, until Release() or until the work is told to
// stop: for tests of what a window does while a hint is awaited, which a
// quick search would otherwise end before the test can look.
#include "platform/core/workhold.h"

#include <QSemaphore>
#include <atomic>
#include <memory>

class HeldWork {
public:
    HeldWork() {
        platform::SetWorkHold([gate = gate_](const std::atomic<bool>& stop) {
            while (!gate->released.load() && !stop.load())
                gate->wake.tryAcquire(1, 2);
        });
    }
    ~HeldWork() {
        Release();
        platform::SetWorkHold({});
    }
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;

    // Lets the work kept back, and any to come, go on.
    void Release() {
        gate_->released = true;
        gate_->wake.release(1000);
    }

private:
    struct Gate {
        std::atomic<bool> released{false};
        QSemaphore wake;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};
