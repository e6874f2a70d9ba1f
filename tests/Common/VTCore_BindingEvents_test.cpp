#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTThread.h"

#include "DebugOutput.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// A worker running a function; stopped and joined by its handle.
class TFnThread : public TThread
{
public:
    TFnThread(const TMaking &making, std::function<void(TFnThread &)> body)
        : TThread(making), FBody(std::move(body))
    {
        Start();
    }
    using TThread::Terminated;

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TFnThread &)> FBody;
};

int Fire(const QString &name, void *data = nullptr, int64_t value = 0, int type = 0)
{
    return BindingEventManager().Fire(type, name, data, value);
}

// Waits on the main thread, running hand-offs, until every worker is done.
bool WaitAll(const std::vector<TThreadPtr<TFnThread>> &threads)
{
    return MainThreadWaitUntil(
        [&] {
            for (const auto &t : threads)
                if (!t->Finished())
                    return false;
            return true;
        },
        TestWait::Patience);
}

TEST(BindingEvents, MatchesNamesWithoutCaseInCreationOrderAndReturnsLastResult)
{
    std::vector<int> calls;
    auto handler = [&](int id) {
        return [&calls, id](TBindingEvent *sender) {
            calls.push_back(id);
            sender->Result = id;
        };
    };
    // Subscribed field by field: the name is set after registration.
    TBindingEvent first;
    first.UIThread = true;
    first.OnExecute = handler(1);
    first.EventName = QStringLiteral("Elsewhere");
    TBindingEvent second(QStringLiteral("CLIENT:ONTEST"), handler(2));
    TBindingEvent otherType(QStringLiteral("Client:OnTest"), handler(3));
    otherType.EventType = 1;
    TBindingEvent otherName(QStringLiteral("Client:OnTest2"), handler(4));
    // Renamed after the second was created, it still runs first.
    first.EventName = QStringLiteral("client:ontest");
    EXPECT_TRUE(first.EventName == QStringLiteral("client:ontest"));

    EXPECT_EQ(Fire(QStringLiteral("Client:OnTest")), 2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    calls.clear();
    EXPECT_EQ(Fire(QStringLiteral("client:ONTEST"), nullptr, 0, 1), 3);
    EXPECT_EQ(calls, (std::vector<int>{3}));

    calls.clear();
    EXPECT_EQ(Fire(QStringLiteral("Client:OnNobody")), 0);
    EXPECT_EQ(Fire(QStringLiteral("Elsewhere")), 0);
    EXPECT_TRUE(calls.empty());
}

TEST(BindingEvents, HandlerExceptionsAreSwallowedUnreportedAndTheFireGoesOn)
{
    DebugOutput::Capture capture;
    std::vector<int> calls;
    TBindingEvent a(QStringLiteral("Raise"), [&](TBindingEvent *) {
        calls.push_back(1);
        throw std::runtime_error("first");
    });
    TBindingEvent b(QStringLiteral("Raise"), [&](TBindingEvent *) { calls.push_back(2); });
    TBindingEvent c(QStringLiteral("Raise"), [&](TBindingEvent *sender) {
        calls.push_back(3);
        sender->Result = 7;
        throw 42;
    });
    EXPECT_EQ(Fire(QStringLiteral("Raise")), 7);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(capture.Lines().isEmpty());
}

TEST(BindingEvents, SubscriptionFreedDuringAFireIsNotCalled)
{
    for (const bool fromWorker : {false, true}) {
        SCOPED_TRACE(fromWorker ? "worker fire" : "main-thread fire");
        std::vector<int> calls;
        std::unique_ptr<TBindingEvent> victim;
        TBindingEvent killer(QStringLiteral("Free"), [&](TBindingEvent *sender) {
            calls.push_back(1);
            victim.reset();
            sender->Result = 5;
        });
        victim = std::make_unique<TBindingEvent>(QStringLiteral("Free"),
                                                 [&](TBindingEvent *) { calls.push_back(2); });
        // A window closing itself from its own handler: its Result still counts.
        auto self = std::make_unique<TBindingEvent>();
        self->UIThread = true;
        self->OnExecute = [&](TBindingEvent *sender) {
            calls.push_back(3);
            sender->Result = 9;
            self.reset();
        };
        self->EventName = QStringLiteral("Free");

        std::atomic<int> result{-1};
        if (fromWorker) {
            std::vector<TThreadPtr<TFnThread>> workers;
            workers.push_back(
                MakeThread<TFnThread>([&](TFnThread &) { result = Fire(QStringLiteral("free")); }));
            ASSERT_TRUE(WaitAll(workers));
        } else {
            result = Fire(QStringLiteral("free"));
        }
        EXPECT_EQ(calls, (std::vector<int>{1, 3}));
        EXPECT_EQ(result.load(), 9);
        EXPECT_EQ(Fire(QStringLiteral("Free")), 5);
    }
}

TEST(BindingEvents, NestedFireOfTheSameSubscriptionKeepsEachCallsArguments)
{
    int outer = 0, inner = 0;
    std::vector<void *> seenAfterNested;
    TBindingEvent sub(QStringLiteral("Nest"), [&](TBindingEvent *sender) {
        if (sender->Value == 1) {
            sender->Result = 11;
            EXPECT_EQ(Fire(QStringLiteral("Nest"), &inner, 2), 22);
            seenAfterNested.push_back(sender->Data);
            EXPECT_EQ(sender->Value, 1);
            EXPECT_EQ(sender->Result, 11);
        } else {
            sender->Result = 22;
        }
    });
    EXPECT_EQ(Fire(QStringLiteral("Nest"), &outer, 1), 11);
    EXPECT_EQ(seenAfterNested, (std::vector<void *>{&outer}));
}

TEST(BindingEvents, WorkerFireReturnsAfterTheHandlerRanOnTheMainThreadWithItsArguments)
{
    int payload = 0;
    std::atomic<bool> handlerDone{false};
    TBindingEvent sub(QStringLiteral("Server:Push"), [&](TBindingEvent *sender) {
        EXPECT_TRUE(IsMainThread());
        EXPECT_EQ(sender->Data, &payload);
        EXPECT_EQ(sender->Value, int64_t(1) << 40); // values are 64-bit
        sender->Result = 3;
        handlerDone = true;
    });
    std::atomic<int> result{-1};
    std::atomic<bool> doneWhenReturned{false};
    auto body = [&](TFnThread &) {
        EXPECT_FALSE(IsMainThread());
        result = Fire(QStringLiteral("server:push"), &payload, int64_t(1) << 40);
        doneWhenReturned = handlerDone.load();
    };

    // Drained by the wait helper.
    {
        std::vector<TThreadPtr<TFnThread>> workers;
        workers.push_back(MakeThread<TFnThread>(body));
        ASSERT_TRUE(WaitAll(workers));
        EXPECT_EQ(result.load(), 3);
        EXPECT_TRUE(doneWhenReturned.load());
    }
    // Drained by the queued wake-up of the event loop.
    handlerDone = false;
    result = -1;
    doneWhenReturned = false;
    auto worker = MakeThread<TFnThread>(body);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return worker->Finished(); }));
    EXPECT_EQ(result.load(), 3);
    EXPECT_TRUE(doneWhenReturned.load());
}

TEST(BindingEvents, ConcurrentFiresEachSeeTheirOwnArgumentsAndNeverOverlap)
{
    constexpr int Workers = 4;
    constexpr int FiresEach = 200;
    int markers[Workers + 1] = {};
    std::atomic<int> running{0}, overlaps{0}, mismatches{0}, offMain{0};
    auto check = [&](TBindingEvent *sender) {
        if (running.fetch_add(1) != 0)
            ++overlaps;
        if (!IsMainThread())
            ++offMain;
        const int64_t worker = sender->Value / 1000;
        if (sender->Data != &markers[worker])
            ++mismatches;
        // Any fire that overwrote this subscription's fields shows here.
        QThread::yieldCurrentThread();
        if (sender->Data != &markers[worker] || sender->Value / 1000 != worker)
            ++mismatches;
        sender->Result = int(sender->Value);
        running.fetch_sub(1);
    };
    TBindingEvent sub(QStringLiteral("Shared"), check);
    TBindingEvent second(QStringLiteral("SHARED"), check);

    std::atomic<int> wrongResults{0};
    std::vector<TThreadPtr<TFnThread>> workers;
    for (int w = 1; w <= Workers; ++w)
        workers.push_back(MakeThread<TFnThread>([&, w](TFnThread &) {
            for (int i = 0; i < FiresEach; ++i) {
                const int64_t value = w * 1000 + i;
                if (Fire(QStringLiteral("Shared"), &markers[w], value) != value)
                    ++wrongResults;
            }
        }));
    // The main thread fires the same topic between hand-offs.
    int mainFires = 0;
    ASSERT_TRUE(MainThreadWaitUntil(
        [&] {
            if (Fire(QStringLiteral("Shared"), &markers[0], mainFires % 1000) != mainFires % 1000)
                ++wrongResults;
            ++mainFires;
            for (const auto &t : workers)
                if (!t->Finished())
                    return false;
            return true;
        },
        TestWait::Patience));
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_EQ(wrongResults.load(), 0);
}

TEST(BindingEvents, DirectSubscriptionRunsOnTheFiringThreadOneCallAtATime)
{
    int markers[3] = {};
    std::atomic<int> running{0}, overlaps{0}, mismatches{0}, onMain{0};
    TBindingEvent sub(
        QStringLiteral("Direct"),
        [&](TBindingEvent *sender) {
            if (running.fetch_add(1) != 0)
                ++overlaps;
            if (IsMainThread())
                ++onMain;
            QThread::yieldCurrentThread();
            if (sender->Data != &markers[sender->Value])
                ++mismatches;
            running.fetch_sub(1);
        },
        false);
    std::vector<TThreadPtr<TFnThread>> workers;
    for (int w = 0; w < 3; ++w)
        workers.push_back(MakeThread<TFnThread>([&, w](TFnThread &) {
            for (int i = 0; i < 300; ++i)
                Fire(QStringLiteral("Direct"), &markers[w], w);
        }));
    ASSERT_TRUE(WaitAll(workers));
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(onMain.load(), 0);
}

TEST(BindingEvents, MainThreadCanStopAWorkerThatIsFiringAUserInterfaceTopic)
{
    std::atomic<int> handled{0};
    TBindingEvent sub(QStringLiteral("Busy"), [&](TBindingEvent *) { ++handled; });
    auto firing = [](TFnThread &self) {
        while (!self.Terminated())
            Fire(QStringLiteral("Busy"));
    };

    // Joined straight from the main thread.
    auto worker = MakeThread<TFnThread>(firing);
    ASSERT_TRUE(MainThreadWaitUntil([&] { return handled > 0; }, TestWait::Patience));
    worker->Stop();
    EXPECT_TRUE(worker->Finished());

    // Joined from inside a handler that another worker's fire handed over.
    auto busy = MakeThread<TFnThread>(firing);
    std::atomic<bool> stopped{false};
    TBindingEvent stopper(QStringLiteral("StopBusy"), [&](TBindingEvent *) {
        busy->Stop();
        stopped = true;
    });
    std::vector<TThreadPtr<TFnThread>> workers;
    workers.push_back(MakeThread<TFnThread>([](TFnThread &) { Fire(QStringLiteral("StopBusy")); }));
    ASSERT_TRUE(WaitAll(workers));
    EXPECT_TRUE(stopped.load());
    EXPECT_TRUE(busy->Finished());
}

TEST(BindingEvents, WaitHelperTimesOutAndWakesOnRequest)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(MainThreadWaitUntil([] { return false; }, 30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_TRUE(MainThreadWaitUntil([] { return true; }, 0ms));

    std::atomic<bool> flag{false};
    auto worker = MakeThread<TFnThread>([&](TFnThread &) {
        flag = true;
        WakeMainThreadWaiter();
    });
    EXPECT_TRUE(MainThreadWaitUntil([&] { return flag.load(); }, TestWait::Patience));
}

} // namespace
