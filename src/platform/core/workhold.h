#pragma once
#include <atomic>
#include <functional>

namespace platform {

// A seam, like the message boxes': every piece of work off the UI thread (a
// hint's search, thinking ahead, a preparation of tables) first passes the
// hold, which a test sets to keep the work back until the test lets it go
// or the work is told to stop. Hints are quick once their tables are built,
// and a test of what the window does while one is awaited (the wait
// cursor, closing the window, a move meanwhile) needs one that is. Unset,
// work starts at once.
using WorkHold = std::function<void(const std::atomic<bool>& stop)>;

// An empty hold lets work start at once again.
void SetWorkHold(WorkHold hold);
// Called by the work itself, on its own thread.
void PassWorkHold(const std::atomic<bool>& stop);

} // namespace platform
