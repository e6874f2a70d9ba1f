// Shutdown is process-wide and one-way, so it has a test program of its own.
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace
{

class TFireThread : public TThread
{
public:
    TFireThread(const TMaking &making, const QString &topic) : TThread(making), FTopic(topic)
    {
        Start();
    }
    std::atomic<int> Result{-1};

protected:
    void Execute() override { Result = BindingEventManager().Fire(0, FTopic, nullptr, 0); }

private:
    QString FTopic;
};

TEST(BindingEventsShutdown, WorkerFiresReturnZeroAtOnceOnceShutdownBegins)
{
    std::atomic<int> handled{0};
    TBindingEvent sub(QStringLiteral("Client:OnLate"), [&](TBindingEvent *sender) {
        ++handled;
        sender->Result = 1;
    });

    // A fire already waiting in the queue is released without running.
    auto queued = MakeThread<TFireThread>(QStringLiteral("Client:OnLate"));
    // Waited for on another thread: on the main thread the wait would run
    // the queued call.
    const bool queuedUp =
        std::async(std::launch::async, [] {
            return TestWait::WaitUntil([] { return PendingMainThreadCalls() > 0; });
        }).get();
    ASSERT_TRUE(queuedUp);
    ASSERT_EQ(PendingMainThreadCalls(), 1u);
    BeginShutdown();
    EXPECT_TRUE(ShutdownBegun());
    queued->WaitFor();
    EXPECT_EQ(queued->Result.load(), 0);

    // A new one returns at once as well.
    auto late = MakeThread<TFireThread>(QStringLiteral("Client:OnLate"));
    late->WaitFor();
    EXPECT_EQ(late->Result.load(), 0);
    EXPECT_EQ(handled.load(), 0);

    // The main thread still runs its own fires during teardown.
    EXPECT_EQ(BindingEventManager().Fire(0, QStringLiteral("Client:OnLate"), nullptr, 0), 1);
    EXPECT_EQ(handled.load(), 1);
}

} // namespace
