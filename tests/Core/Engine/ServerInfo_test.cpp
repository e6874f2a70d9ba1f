// The server information of the login answer and the server clock: optional
// nodes keep their values, the clock runs on an injected 64-bit tick past
// the 32-bit range, and dates read as today, yesterday or a date by server day.
#include "BTDOC20.h"
#include "VTCore_Common.h"
#include "VTCore_ServerInfo.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{

constexpr double MsPerDay = 86400000.0;

std::unique_ptr<TBTDOC20> Answer(const std::function<void(TBTNode20 &info)> &fill)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->SetName(QStringLiteral("Users.Login[ACK]"));
    fill(*doc->TopNode()->AddDirectory(QStringLiteral("ServerInfo")));
    return doc;
}

TEST(ServerInfo, MissingNodesKeepTheirValues)
{
    TServerInfo info;
    info.InitWhenLoginSuccess(*Answer([](TBTNode20 &dir) {
        dir.AddInt32(QStringLiteral("P2PService"), 7000);
        dir.AddAnsiString(QStringLiteral("ChatFilter_KeyWords"), QStringLiteral("bad,worse"));
    }));
    EXPECT_EQ(info.SubCmd, 5802);
    EXPECT_EQ(info.Http_Port, 5880);
    EXPECT_EQ(info.P2PService, 7000);
    EXPECT_EQ(info.ChatFilter_KeyWords, QStringLiteral("bad,worse"));

    // A later login without them keeps the previous login's values.
    info.InitWhenLoginSuccess(
        *Answer([](TBTNode20 &dir) { dir.AddInt32(QStringLiteral("SubCmd"), 6000); }));
    EXPECT_EQ(info.SubCmd, 6000);
    EXPECT_EQ(info.P2PService, 7000);
    EXPECT_EQ(info.ChatFilter_KeyWords, QStringLiteral("bad,worse"));
}

TEST(ServerInfo, ClockStartsAtTheServerTimeOfTheLoginRequest)
{
    std::atomic<qint64> tick{5000};
    TServerInfo info([&] { return tick.load(); });
    info.PrepareParamsToCalculateServerTime(); // "Users.Login" goes out at 5000
    tick = 8000;                               // the answer arrives 3 s later
    const TDateTime utc = 45000.5;
    info.InitWhenLoginSuccess(
        *Answer([&](TBTNode20 &dir) { dir.AddDateTime(QStringLiteral("ServerTime"), utc); }));
    EXPECT_EQ(info.BaseTick, 5000);
    EXPECT_DOUBLE_EQ(info.ServerTime, UTCToLocal(utc));
    EXPECT_NEAR(info.GetCurrentServerTime(), UTCToLocal(utc) + 3000 / MsPerDay, 1e-9);
}

TEST(ServerInfo, ClockRunsPastThe32BitRange)
{
    std::atomic<qint64> tick{0xFFFFF000LL};
    TServerInfo info([&] { return tick.load(); });
    info.SetServerTime(0xFFFFF000LL, 40000.0);
    tick = 0x100001000LL; // 0x2000 ms later, where a 32-bit tick wraps
    EXPECT_NEAR(info.GetCurrentServerTime(), 40000.0 + 0x2000 / MsPerDay, 1e-9);
}

TEST(ServerInfo, OffsetTextByServerDay)
{
    std::atomic<qint64> tick{0};
    TServerInfo info([&] { return tick.load(); });
    const TDateTime now = 45000 + 10.0 / 24; // 10:00 on the server's day
    info.SetServerTime(0, now);
    struct Case {
        TDateTime Value;
        const char16_t *Expected;
    };
    const Case cases[] = {
        {45000 + (9 * 60 + 5) / 1440.0, u"09:05"},
        {45000 + 0.999, u"23:58"},
        {44999 + 0.5, u"昨天"},
        {44998 + 0.5, u"2023-03-13"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(info.GetOffsetTimeStr(c.Value), QString::fromUtf16(c.Expected)) << c.Value;
}

} // namespace
