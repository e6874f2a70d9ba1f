#include "DebugOutput.h"
#include "VTCore_IPHelp.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

namespace
{

// Restores the system's table when a test ends.
class ProviderTest : public ::testing::Test
{
protected:
    void TearDown() override { SetIPAddrTableProvider({}); }
};

TIPAddrRow Row(const char *address, quint32 index)
{
    TIPAddrRow row;
    row.Addr = inet_addr(address);
    row.Index = index;
    row.Mask = inet_addr("255.255.255.0");
    return row;
}

} // namespace

TEST(VTCore_IPHelp, AddrToStr)
{
    EXPECT_EQ(IPAddrToStr(0x0100007F), "127.0.0.1");
    EXPECT_EQ(IPAddrToStr(inet_addr("192.168.10.254")), "192.168.10.254");
    EXPECT_EQ(IPAddrToStr(0), "0.0.0.0");
    EXPECT_EQ(IPAddrToStr(0xFFFFFFFF), "255.255.255.255");
}

TEST_F(ProviderTest, TableKeepsTheProvidersOrder)
{
    const TIPAddrTable given = {Row("10.0.0.5", 2), Row("127.0.0.1", 1), Row("192.168.1.9", 3)};
    SetIPAddrTableProvider([&](TIPAddrTable &rows) {
        rows = given;
        return true;
    });
    TIPAddrTable table = {Row("1.2.3.4", 9)};
    GetLocalIPAddrTable(table, true);
    ASSERT_EQ(table.size(), 3);
    for (qsizetype i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].Addr, given[i].Addr) << i;
        EXPECT_EQ(table[i].Index, given[i].Index) << i;
    }
}

TEST_F(ProviderTest, FailureOrEmptyLeavesTheTable)
{
    const TIPAddrTable before = {Row("1.2.3.4", 9)};
    TIPAddrTable table = before;

    SetIPAddrTableProvider([](TIPAddrTable &rows) {
        rows = {Row("10.0.0.1", 1)};
        return false;
    });
    GetLocalIPAddrTable(table, true);
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table[0].Addr, before[0].Addr);

    SetIPAddrTableProvider([](TIPAddrTable &rows) { return rows.isEmpty(); });
    GetLocalIPAddrTable(table, true);
    ASSERT_EQ(table.size(), 1);

    DebugOutput::Capture capture;
    SetIPAddrTableProvider([](TIPAddrTable &) -> bool { throw std::runtime_error("no table"); });
    GetLocalIPAddrTable(table, false);
    ASSERT_EQ(table.size(), 1);
    EXPECT_TRUE(capture.Contains("[unitname]:VTCore_IPHelp, [methodname]:GetLocalIPAddrTable"));
}

// The system reader's conversion, fed a hand-made interface list.
TEST(VTCore_IPHelp, RowsFromInterfacesSortsIPv4Rows)
{
    struct Entry {
        sockaddr_in addr{}, mask{}, bcast{};
        ifaddrs node{};
    };
    auto make = [](Entry &e, const char *addr, const char *mask, const char *bcast,
                   unsigned flags) {
        for (auto [sa, text] : {std::pair{&e.addr, addr}, {&e.mask, mask}, {&e.bcast, bcast}}) {
            sa->sin_family = AF_INET;
            sa->sin_addr.s_addr = inet_addr(text);
        }
        e.node.ifa_name = const_cast<char *>("no-such-if0");
        e.node.ifa_flags = flags;
        e.node.ifa_addr = reinterpret_cast<sockaddr *>(&e.addr);
        e.node.ifa_netmask = reinterpret_cast<sockaddr *>(&e.mask);
        e.node.ifa_broadaddr = reinterpret_cast<sockaddr *>(&e.bcast);
    };
    Entry high, low, loop, v6, noAddr;
    make(high, "192.168.1.20", "255.255.255.0", "192.168.1.255", IFF_UP | IFF_BROADCAST);
    make(low, "10.1.2.3", "255.0.0.0", "10.255.255.255", IFF_BROADCAST); // down
    make(loop, "127.0.0.1", "255.0.0.0", "0.0.0.0", IFF_UP | IFF_LOOPBACK);
    make(v6, "1.1.1.1", "255.0.0.0", "0.0.0.0", IFF_UP);
    v6.addr.sin_family = AF_INET6;
    make(noAddr, "2.2.2.2", "255.0.0.0", "0.0.0.0", IFF_UP);
    noAddr.node.ifa_addr = nullptr;
    high.node.ifa_next = &v6.node;
    v6.node.ifa_next = &loop.node;
    loop.node.ifa_next = &noAddr.node;
    noAddr.node.ifa_next = &low.node;

    const auto rows = AddressTable::RowsFromInterfaces(&high.node);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(IPAddrToStr(rows[0].Addr), "10.1.2.3");
    EXPECT_EQ(IPAddrToStr(rows[1].Addr), "127.0.0.1");
    EXPECT_EQ(IPAddrToStr(rows[2].Addr), "192.168.1.20");
    EXPECT_EQ(IPAddrToStr(rows[0].Mask), "255.0.0.0");
    EXPECT_EQ(IPAddrToStr(rows[2].BCastAddr), "192.168.1.255");
    EXPECT_EQ(rows[1].BCastAddr, 0u); // no broadcast on loopback
    EXPECT_EQ(rows[0].Type, AddressTable::AddrPrimary | AddressTable::AddrDisconnected);
    EXPECT_EQ(rows[2].Type, AddressTable::AddrPrimary);
    EXPECT_EQ(rows[2].ReasmSize, AddressTable::MaxReassemblySize);
}
