#include "VTQueuedCall.h"

#include "TestWait.h"

#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

// Pool tasks get data filled on this thread and hand their results back
// through queued calls; in the ThreadSanitizer build neither hand-off is a
// report.
TEST(QueuedCall, PoolTasksAndTheirQueuedAnswersCarryTheirData)
{
    QObject context;
    constexpr int Tasks = 200;
    std::vector<long> sums;
    for (int t = 0; t < Tasks; ++t) {
        std::vector<int> values(64);
        std::iota(values.begin(), values.end(), t);
        StartPoolTask([&context, &sums, values = std::move(values)] {
            const long sum = std::accumulate(values.begin(), values.end(), 0L);
            PostQueuedCall(&context, [&sums, sum] { sums.push_back(sum); });
        });
    }
    ASSERT_TRUE(TestWait::WaitUntil([&] { return sums.size() == size_t(Tasks); }));
    std::sort(sums.begin(), sums.end());
    for (int t = 0; t < Tasks; ++t)
        EXPECT_EQ(sums[size_t(t)], 64L * t + 63 * 64 / 2);
}
