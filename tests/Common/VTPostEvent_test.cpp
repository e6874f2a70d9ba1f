#include "VTPostEvent.h"

#include "TestWait.h"

#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

const auto CarryType = QEvent::Type(QEvent::User + 7);

// An event whose payload the posting thread fills in and the receiving
// thread reads and frees.
class TCarry : public QEvent
{
public:
    explicit TCarry(std::vector<int> values) : QEvent(CarryType), Values(std::move(values)) {}
    std::vector<int> Values;
};

class TReceiver : public QObject
{
public:
    std::vector<int> Got;
    int Events = 0;

protected:
    void customEvent(QEvent *e) override
    {
        if (e->type() != CarryType)
            return;
        const auto &values = static_cast<TCarry *>(e)->Values;
        Got.insert(Got.end(), values.begin(), values.end());
        ++Events;
    }
};

} // namespace

// Events made and filled on two other threads arrive whole, each thread's in
// its order; in the ThreadSanitizer build reading and freeing them on the
// receiving thread is not a report.
TEST(PostEvent, EventsFilledOnOtherThreadsArriveWholeAndInOrder)
{
    TReceiver receiver;
    // Enough that many arrive while the receiving thread is already awake,
    // past the wake-up's own ordering: an unmarked post then shows.
    constexpr int Posts = 1000;
    const auto post = [&](int base) {
        for (int i = 0; i < Posts; ++i)
            PostEvent(&receiver, new TCarry({base, i, i * i}));
    };
    std::thread first(post, 1), second(post, 2);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return receiver.Events == 2 * Posts; }));
    first.join();
    second.join();
    int next[3] = {0, 0, 0};
    ASSERT_EQ(receiver.Got.size(), size_t(3 * 2 * Posts));
    for (size_t at = 0; at < receiver.Got.size(); at += 3) {
        const int base = receiver.Got[at], i = receiver.Got[at + 1];
        ASSERT_TRUE(base == 1 || base == 2);
        EXPECT_EQ(i, next[base]++);
        EXPECT_EQ(receiver.Got[at + 2], i * i);
    }
}
