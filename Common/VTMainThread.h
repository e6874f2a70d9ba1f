#pragma once
// The main thread's side of the hand-off: workers queue calls that must run
// on the main (user-interface) thread and wait for them; the main thread runs
// them from one queued wake-up and whenever it waits for a worker. Waiting
// never processes other events, so timers, posted teardowns and input cannot
// re-enter the code that waits.

#include <chrono>
#include <cstddef>
#include <functional>

inline constexpr std::chrono::milliseconds InfiniteWait = std::chrono::milliseconds::max();

// True on the thread of the QCoreApplication (false when there is none).
bool IsMainThread();

// The one way the main thread waits for workers: returns when pred() holds
// (true) or the timeout passed (false); pred() is checked at least once. On
// the main thread pending hand-offs run while it waits; elsewhere it is a
// plain wait.
bool MainThreadWaitUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout);

// Makes every MainThreadWaitUntil re-check its predicate at once. Call it
// after changing what a waiting predicate reads.
void WakeMainThreadWaiter();

// Runs call on the main thread and returns once it has run (true). Without
// an application object, or on the main thread itself, call runs directly.
// Once shutdown has begun a worker's call is dropped and false returned at
// once, also for calls still waiting in the queue. Exceptions escaping call
// are swallowed.
bool RunOnMainThread(const std::function<void()> &call);

// Hand-offs queued and not yet started (diagnostics and tests).
size_t PendingMainThreadCalls();

// From now on hand-offs are refused and waiting workers released.
void BeginShutdown();
bool ShutdownBegun();
