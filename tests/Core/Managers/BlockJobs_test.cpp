// The block-job runner's own rules: a stop ends a wait for a silent server
// at once (a session or manager going away never waits out the time-out), a
// connect loop against nothing gives up after its tries, and the rate
// samples of both kinds of transfer.
#include "TestBlockServer.h"
#include "TestWait.h"
#include "VTCore_BlockJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using TestWait::WaitUntil;
using namespace std::chrono_literals;

namespace
{

TEST(BlockJob, StopEndsAWaitForASilentServerAtOnce)
{
    TestPeer::TTestBlockServer server;
    ASSERT_TRUE(server.Start());
    server.SetResponder([](const TBTDOC20 &) { return TestPeer::TBlockReply{.Answer = false}; });
    TBlockJobSettings settings;
    settings.AnswerTimeoutMs = 600000; // far beyond the test's patience
    const int port = server.Port();
    SetSubCmdEndpointSource([port] { return TSubCmdEndpoint{"127.0.0.1", port, 0}; });
    TBlockJobStop stop;
    std::atomic<bool> done{false}, answered{true};
    std::thread worker([&] {
        TBlockJob job(settings, stop, TSubCmdObject::DocumentAnswerSize);
        answered = job.Open() && job.Call(QStringLiteral("FileTrans.UploadOfflineFilesStart"), {});
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1; }));
    stop.Stop();
    EXPECT_TRUE(WaitUntil([&] { return bool(done); }));
    worker.join();
    EXPECT_FALSE(answered);
    SetSubCmdEndpointSource({});
}

TEST(BlockJob, ConnectGivesUpAfterItsTries)
{
    TestPeer::TTestBlockServer server;
    ASSERT_TRUE(server.Start());
    const int port = server.Port();
    server.Stop(); // nothing listens there now
    TBlockJobSettings settings;
    settings.ConnectTries = 3;
    settings.ConnectTimeoutMs = 200;
    settings.ConnectPause = 10ms;
    SetSubCmdEndpointSource([port] { return TSubCmdEndpoint{"127.0.0.1", port, 0}; });
    TBlockJobStop stop;
    TBlockJob job(settings, stop, TSubCmdObject::DocumentAnswerSize);
    EXPECT_FALSE(job.Open());
    EXPECT_FALSE(job.Failure().isEmpty());
    SetSubCmdEndpointSource({});
}

TEST(RateSampler, OneSamplePerWindowMeanOfTheLastFive)
{
    using Clock = TRateSampler::Clock;
    const Clock::time_point t0{};
    struct TCase {
        double Scale;
        double Expected; // after the windows below
    };
    // Windows of 10 KiB, 20 KiB, then 30 KiB: the mean of the three samples.
    for (const TCase c : {TCase{TRateSampler::KiBPerWindow, 20.0},
                          TCase{TRateSampler::KiBPerSecond, 20.0 * 1000 / 600}}) {
        TRateSampler rate(c.Scale);
        EXPECT_EQ(rate.Update(10240, t0), 0); // the first block starts the window
        EXPECT_EQ(rate.Update(0, t0 + 599ms), 0);
        EXPECT_DOUBLE_EQ(rate.Update(0, t0 + 600ms), 10 * c.Scale * 1024);
        rate.Update(20480, t0 + 1300ms);
        EXPECT_DOUBLE_EQ(rate.Update(30720, t0 + 2000ms), c.Expected);
    }
}

} // namespace
