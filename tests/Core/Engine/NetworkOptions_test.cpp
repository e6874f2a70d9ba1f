// The server list: loading rules of Network.xml, the round trip, the current
// entry, and the probe against the test peer's peer-to-peer server.

#include "AppRootFixture.h"
#include "TestP2PServer.h"
#include "VTCore_NetworkOptions.h"

#include <QList>
#include <thread>

namespace
{

QString NetworkXml(const QString &children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Network>" + children + "</Network>";
}

struct TEntry {
    QString Name;
    QString Address;
    int Port;
    int LocalPort;
};

QList<TEntry> Entries(const QList<TNetworkItem> &items)
{
    QList<TEntry> result;
    for (const TNetworkItem &item : items)
        result.append({item.NetworkName, item.Address, item.Port, item.LocalPort});
    return result;
}

bool operator==(const TEntry &a, const TEntry &b)
{
    return a.Name == b.Name && a.Address == b.Address && a.Port == b.Port &&
           a.LocalPort == b.LocalPort;
}

std::ostream &operator<<(std::ostream &os, const TEntry &e)
{
    return os << '{' << e.Name.toStdString() << ',' << e.Address.toStdString() << ',' << e.Port
              << ',' << e.LocalPort << '}';
}

TEntry DefaultEntry()
{
    return {DefaultNetworkName, DefaultServerHost, DefaultServerPort, DefaultLocalPort};
}

} // namespace

class NetworkOptionsTest : public AppRootFixture
{
};

TEST_F(NetworkOptionsTest, LoadRules)
{
    const struct {
        const char *Case;
        const char16_t *File; // null: no file
        QList<TEntry> Expected;
    } cases[] = {
        {"no file: the default entry", nullptr, {DefaultEntry()}},
        {"only an address: ports 0, address trimmed",
         u"<Item><Address>  10.0.0.1 </Address></Item>",
         {{"", "10.0.0.1", 0, 0}}},
        {"numbers read untrimmed, bad ones 0",
         u"<Item><NetworkName> A </NetworkName><Port>abc</Port><LocalPort> 9</LocalPort>"
         u"</Item><Item><Port>5801</Port><LocalPort>4000</LocalPort></Item>",
         {{" A ", "", 0, 0}, {"", "", 5801, 4000}}},
        {"\"item\" in any case taken, other children skipped",
         u"<item><NetworkName>one</NetworkName></item><Server><NetworkName>x</NetworkName>"
         u"</Server><ITEM><NetworkName>two</NetworkName></ITEM>",
         {{"one", "", 0, 0}, {"two", "", 0, 0}}},
        {"no item at all: the default entry", u"<Server/>", {DefaultEntry()}},
    };
    for (const auto &c : cases) {
        QFile::remove(TNetworkOptions::FileName());
        if (c.File)
            WriteUtf16("Config/Network.xml", NetworkXml(QString::fromUtf16(c.File)));
        TNetworkOptions options;
        EXPECT_EQ(Entries(options.Items()), c.Expected) << c.Case;
    }
}

TEST_F(NetworkOptionsTest, UnreadableFileLeavesTheListEmpty)
{
    WriteBytes("Config/Network.xml", "<Network><Item>");
    TNetworkOptions options;
    EXPECT_TRUE(options.Items().isEmpty());
}

TEST_F(NetworkOptionsTest, RoundTripKeepsEveryStoredFieldAndHidesTheProxyPassword)
{
    TNetworkItem a;
    a.NetworkName = QStringLiteral(u"总部");
    a.SetAddress("  server.example  ");
    a.Port = 5801;
    a.LocalPort = 6000;
    a.ProxyType = 2;
    a.ProxyAddress = "proxy.example";
    a.ProxyPort = 8080;
    a.Username = "bob";
    a.Password = "proxy-secret";
    a.Domain = "CORP";
    TNetworkItem b;
    b.NetworkName = "B";
    b.SetAddress("10.1.2.3");
    b.Port = 7000;
    {
        TNetworkOptions options;
        options.SetItems({a, b});
        options.SaveData();
    }
    const QString text = ReadUtf16("Config/Network.xml");
    EXPECT_TRUE(text.contains("<Address>server.example</Address>"));
    EXPECT_FALSE(text.contains("proxy-secret"));
    EXPECT_TRUE(text.contains("<Password>enc:"));
    // Ten elements per item, in file order.
    const QStringList order = {"NetworkName",  "Address",   "Port",     "LocalPort", "ProxyType",
                               "ProxyAddress", "ProxyPort", "Username", "Password",  "Domain"};
    qsizetype at = 0;
    for (const QString &name : order) {
        const qsizetype next = text.indexOf("<" + name, at);
        EXPECT_GT(next, at) << name.toStdString();
        at = next;
    }

    TNetworkOptions loaded;
    const QList<TNetworkItem> items = loaded.Items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0].SameStoredFields(a));
    EXPECT_TRUE(items[1].SameStoredFields(b));
    EXPECT_EQ(items[0].ProbeTime, -1);
}

TEST_F(NetworkOptionsTest, PlainProxyPasswordOfOlderFilesIsRead)
{
    WriteUtf16("Config/Network.xml",
               NetworkXml("<Item><Address>h</Address><Password>plain</Password></Item>"));
    TNetworkOptions options;
    ASSERT_EQ(options.Items().size(), 1);
    EXPECT_EQ(options.Items()[0].Password, "plain");
}

TEST_F(NetworkOptionsTest, CurrentNetworkTakesTheStoredFieldsAsACopy)
{
    TNetworkOptions options;
    EXPECT_TRUE(options.CurrentNetwork().Address.isEmpty());
    TNetworkItem chosen = options.Items().first();
    chosen.Address = " 127.0.0.5 ";
    chosen.ProbeTime = 12;
    options.SetCurrentNetwork(chosen);
    TNetworkItem current = options.CurrentNetwork();
    EXPECT_EQ(current.Address, "127.0.0.5");
    EXPECT_EQ(current.Port, DefaultServerPort);
    EXPECT_EQ(current.ProbeTime, -1);
    current.Address = "changed";
    EXPECT_EQ(options.CurrentNetwork().Address, "127.0.0.5");
}

TEST_F(NetworkOptionsTest, ReadersOnOtherThreadsGetWholeEntries)
{
    TNetworkOptions options;
    TNetworkItem x;
    x.SetAddress("host-x.example");
    x.Port = 1;
    TNetworkItem y;
    y.SetAddress("y.example");
    y.Port = 2;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const TNetworkItem item = options.CurrentNetwork();
            if (!item.Address.isEmpty() && (item.Address == "host-x.example") != (item.Port == 1))
                ++torn;
            (void)options.Items();
        }
    });
    for (int i = 0; i < 2000; ++i) {
        options.SetCurrentNetwork(i % 2 ? x : y);
        options.SetItems({i % 2 ? x : y});
    }
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

TEST_F(NetworkOptionsTest, ProbeMeasuresAnAnsweredRegistrationAndKeepsItOtherwise)
{
    TestP2PServer server;
    ASSERT_TRUE(server.Start("127.0.0.1"));
    const TProbeSettings settings{2000, "127.0.0.1"};

    TNetworkItem item;
    item.SetAddress("127.0.0.1");
    item.Probe(server.Port(), settings);
    EXPECT_GE(item.ProbeTime, 0);
    EXPECT_LT(item.ProbeTime, 2000);
    EXPECT_GE(server.RegisterRequests(), 1);

    const int answered = item.ProbeTime;
    server.SetRegisterMode(TestP2PServer::RegisterMode::Silent);
    item.Probe(server.Port(), {100, "127.0.0.1"});
    EXPECT_EQ(item.ProbeTime, answered);

    TNetworkItem fresh;
    fresh.SetAddress("127.0.0.1");
    fresh.Probe(server.Port(), {100, "127.0.0.1"});
    EXPECT_EQ(fresh.ProbeTime, -1);
}

TEST_F(NetworkOptionsTest, ProbeTimesStayInTheListUntilItIsReloaded)
{
    TestP2PServer server;
    ASSERT_TRUE(server.Start("127.0.0.1"));
    TNetworkItem answering;
    answering.SetAddress("127.0.0.1");
    TNetworkOptions options;
    options.SetItems({answering, answering, answering});

    int calls = 0;
    const QList<TNetworkItem> probed =
        options.ProbeItems(server.Port(), [&] { return ++calls == 2; }, {2000, "127.0.0.1"});
    ASSERT_EQ(probed.size(), 3);
    // Stopped before the third entry.
    EXPECT_GE(probed[0].ProbeTime, 0);
    EXPECT_GE(probed[1].ProbeTime, 0);
    EXPECT_EQ(probed[2].ProbeTime, -1);
    EXPECT_EQ(options.Items()[1].ProbeTime, probed[1].ProbeTime);

    options.LoadData();
    for (const TNetworkItem &item : options.Items())
        EXPECT_EQ(item.ProbeTime, -1);
}
