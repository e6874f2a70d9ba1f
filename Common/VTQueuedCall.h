#pragma once
// Queues call to run on the thread of context from its event loop (dropped
// when context goes first), as QMetaObject::invokeMethod does with
// Qt::QueuedConnection. Qt orders the post before the call with its own
// locking, which ThreadSanitizer cannot see in the uninstrumented library;
// in that build the posting thread holds a gate while Qt takes the call into
// its queue, and the receiving thread passes the gate before the call runs,
// so what the call carries is seen as handed over. Elsewhere it is the plain
// queued call. StartPoolTask does the same for a task on Qt's global thread
// pool.

#include "VTHappensBefore.h"

#include <QMetaObject>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>

#include <type_traits>
#include <utility>

#ifdef VT_TSAN_BUILD
#include <mutex>

inline std::mutex &QueuedCallGate()
{
    static std::mutex gate;
    return gate;
}
#endif

template <class F> void PostQueuedCall(QObject *context, F &&call)
{
#ifdef VT_TSAN_BUILD
    std::lock_guard posting(QueuedCallGate());
    QMetaObject::invokeMethod(
        context,
        [call = std::forward<F>(call)]() mutable {
            {
                std::lock_guard passing(QueuedCallGate());
            }
            call();
        },
        Qt::QueuedConnection);
#else
    QMetaObject::invokeMethod(context, std::forward<F>(call), Qt::QueuedConnection);
#endif
}

template <class F> void StartPoolTask(F &&task)
{
    class TTask final : public QRunnable
    {
    public:
        explicit TTask(F &&task) : FTask(std::forward<F>(task)) {}
        void run() override
        {
#ifdef VT_TSAN_BUILD
            {
                std::lock_guard passing(QueuedCallGate());
            }
#endif
            FTask();
        }

    private:
        std::decay_t<F> FTask;
    };
#ifdef VT_TSAN_BUILD
    std::lock_guard posting(QueuedCallGate());
#endif
    QThreadPool::globalInstance()->start(new TTask(std::forward<F>(task)));
}
