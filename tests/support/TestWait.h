#pragma once
// The one way a test waits for something to happen: on a condition, with a
// limit generous enough for a loaded machine (ctest -j twice the cores, or
// two cores). A test never sleeps to let something happen and never relies
// on a short wall-clock limit; only a test of a time-out itself uses one.
// Header-only, so benchmarks that drive the same fixtures can use it too.

#include "VTHappensBefore.h"
#include "VTMainThread.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

namespace TestWait
{

using namespace std::chrono_literals;

// How long a test waits for what must happen. Reached only when a test
// fails, so it can be long; under ThreadSanitizer everything runs several
// times slower.
#ifdef VT_TSAN_BUILD
inline constexpr std::chrono::milliseconds Patience = 120s;
#else
inline constexpr std::chrono::milliseconds Patience = 30s;
#endif

// Returns once pred() holds (true) or limit has passed (false); pred() is
// checked at least once. On the main thread the event loop runs meanwhile
// (main-thread hand-offs, posted events, timers, deferred deletes): a nested
// loop, not processEvents, so deferred deletes run as in the application.
// The loop wakes for every event; state that workers change without posting
// anything is checked every 2 ms. On any other thread it is a plain wait.
inline bool WaitUntil(const std::function<bool()> &pred, std::chrono::milliseconds limit = Patience)
{
    if (!IsMainThread())
        return MainThreadWaitUntil(pred, limit);
    const QDeadlineTimer deadline(limit);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline.remainingTimeAsDuration());
        QTimer::singleShot(std::min<std::chrono::milliseconds>(2ms, left), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs the main thread's event loop for span: lets whatever must not happen
// show, before a test checks that it did not.
inline void PumpFor(std::chrono::milliseconds span)
{
    WaitUntil([] { return false; }, span);
}

} // namespace TestWait
