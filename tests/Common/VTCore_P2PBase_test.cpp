#include "DebugOutput.h"
#include "P2PTestKit.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "VTCore_P2PBase.h"
#include "VTCore_P2PDatagrams.h"
#include "VTCore_P2PNoLossChannel.h"
#include "VTCore_P2PTraversal.h"
#include "VTException.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace P2PTest;
using namespace std::chrono_literals;
using TestWait::Patience;

namespace
{

// Counts what reaches ProcP2PMsgItem, so tests can tell a dropped datagram
// from a handled one.
class TCountingClient : public TP2PClient
{
public:
    ~TCountingClient() override { Disconnect(); }

    int Handled() const
    {
        std::lock_guard guard(FLock);
        return FHandled;
    }
    int LastType() const
    {
        std::lock_guard guard(FLock);
        return FLastType;
    }
    // Waits until at least count datagrams were handled.
    bool WaitHandled(int count, std::chrono::milliseconds timeout = Patience)
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, timeout, [&] { return FHandled >= count; });
    }

protected:
    void ProcP2PMsgItem(P2P::Bytes datagram, const sockaddr_in &from) override
    {
        TP2PClient::ProcP2PMsgItem(datagram, from);
        {
            std::lock_guard guard(FLock);
            FLastType = P2P::TypeOf(datagram);
            ++FHandled;
        }
        FChanged.notify_all();
    }

private:
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    int FHandled = 0;
    int FLastType = 0;
};

class TPlainChannel : public TP2PChannel
{
public:
    ~TPlainChannel() override { SetP2PClient(nullptr); }
    void Start() override { FActive = true; }
    void Stop() override { FActive = false; }
};

QByteArray Raw(std::initializer_list<int> bytes)
{
    QByteArray a;
    for (int b : bytes)
        a.append(char(b));
    return a;
}

sockaddr_in ClientAddr(const TP2PClient &client, const char *ip)
{
    return Addr(ip, client.LocalPort());
}

int ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - since)
                   .count());
}

} // namespace

TEST(P2PDatagrams, ParsersRefuseShortDatagrams)
{
    P2P::TRegisterAnswer answer;
    const QByteArray full = P2P::BuildRegisterAnswer({{Ip("127.0.0.5"), htons(4000)}, 1});
    ASSERT_EQ(full.size(), 11);
    EXPECT_TRUE(P2P::ParseRegisterAnswer(P2P::BytesOf(full), answer));
    EXPECT_EQ(answer.Reflexive.Addr, Ip("127.0.0.5"));
    EXPECT_EQ(P2P::PortFromNet(answer.Reflexive.Port), 4000);
    EXPECT_EQ(answer.Result, 1);
    EXPECT_FALSE(P2P::ParseRegisterAnswer(P2P::BytesOf(full.left(10)), answer));

    P2P::TProbe probe{P2P::ProbeAnswer, {Ip("127.0.0.2"), htons(1)}, {Ip("127.0.0.3"), htons(2)}};
    const QByteArray p = P2P::BuildProbe(probe);
    ASSERT_EQ(p.size(), 16);
    // Addresses and ports travel as the socket address holds them.
    EXPECT_EQ(p.mid(4, 6), Raw({127, 0, 0, 2, 0, 1}));
    EXPECT_EQ(p.mid(10, 6), Raw({127, 0, 0, 3, 0, 2}));
    P2P::TProbe back;
    EXPECT_TRUE(P2P::ParseProbe(P2P::BytesOf(p), back));
    EXPECT_EQ(back.Source, probe.Source);
    EXPECT_EQ(back.Target, probe.Target);
    EXPECT_FALSE(P2P::ParseProbe(P2P::BytesOf(p.left(15)), back));
    // Size 4 and type 5: the head alone, no addresses to read.
    EXPECT_FALSE(P2P::ParseProbe(P2P::BytesOf(Raw({4, 0, 5, 0})), back));
    EXPECT_EQ(P2P::ChannelIdByte(P2P::BytesOf(Raw({10, 0, 0xe9, 3, 1, 2, 3, 4, 5, 6}))), -1);
    EXPECT_FALSE(P2P::SizeMatches(P2P::Bytes{}));
}

TEST(P2PClient, SettersParseAndClamp)
{
    TP2PClient client;
    client.SetRemoteIP("10.0.0.5");
    client.SetRemotePort(70000);
    EXPECT_EQ(client.RemoteIP(), "10.0.0.5");
    EXPECT_EQ(client.PeerAddr().sin_addr.s_addr, Ip("10.0.0.5"));
    EXPECT_EQ(client.RemotePort(), 65535);
    for (const char *bad : {"192.168.1.300", "10.0.0", "", "1.2.3.4.5", "a.b.c.d", "1..2.3",
                            "-1.2.3.4", " 1.2.3.4"}) {
        client.SetRemoteIP(QString::fromLatin1(bad));
        EXPECT_EQ(client.RemoteIP(), "10.0.0.5") << bad;
        EXPECT_EQ(client.PeerAddr().sin_addr.s_addr, Ip("10.0.0.5")) << bad;
    }
    client.SetRemotePort(-1);
    EXPECT_EQ(client.RemotePort(), 0);
    client.SetServerPort(70000);
    EXPECT_EQ(client.ServerPort(), 65535);
    client.SetServerPort(-1);
    EXPECT_EQ(client.ServerPort(), 0);

    // Unregistered: P2PConnect clears the state and sends nothing.
    client.SetP2PState(true);
    EXPECT_TRUE(client.Direct());
    client.P2PConnect("127.0.0.2", 1000, 500);
    EXPECT_FALSE(client.Direct());
    EXPECT_FALSE(client.BackwardOK());
    EXPECT_FALSE(client.Connected());
}

TEST(P2PClient, SilentServerGetsFiveRequestsAndStrangersCannotAnswer)
{
    TestP2PServer server;
    ASSERT_TRUE(server.Start());
    server.SetRegisterMode(TestP2PServer::RegisterMode::Silent);
    TestP2PServer stranger;
    ASSERT_TRUE(stranger.Start("127.0.0.4"));
    stranger.SetPassive(true);

    TCountingClient client;
    Prepare(client, "127.0.0.2", server);
    bool result = true;
    int elapsed = 0;
    std::thread connecting([&] {
        const auto start = std::chrono::steady_clock::now();
        result = client.Connect(600);
        elapsed = ElapsedMs(start);
    });
    ASSERT_TRUE(server.WaitUntil([&] { return server.RegisterRequests() == 5; }, Patience));
    // A register answer from anyone but the server, and one too short to
    // hold its fields, are not answers.
    const sockaddr_in to = ClientAddr(client, "127.0.0.2");
    stranger.SendTo(P2P::BuildRegisterAnswer({{Ip("127.0.0.9"), htons(9)}, 1}), to);
    server.SendTo(Raw({4, 0, 2, 0}), to);
    EXPECT_TRUE(client.WaitHandled(2));
    connecting.join();
    EXPECT_FALSE(result);
    EXPECT_GE(elapsed, 590);
    EXPECT_FALSE(client.RegisterAnswered());
    EXPECT_FALSE(client.Registered());
    EXPECT_EQ(server.RegisterRequests(), 5);
}

TEST(P2PClient, ResultZeroEndsTheWaitAtOnce)
{
    TestP2PServer server;
    ASSERT_TRUE(server.Start());
    server.SetRegisterMode(TestP2PServer::RegisterMode::AnswerZero);
    TP2PClient client;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Register(client, "127.0.0.2", server, {}, 5000));
    EXPECT_LT(ElapsedMs(start), 2000);
    EXPECT_TRUE(client.RegisterAnswered());
    EXPECT_EQ(client.RegisterResult(), 0);
}

TEST(P2PClient, FirstAnswerWinsAndRegisteredClientSendsNothingMore)
{
    TestP2PServer server;
    ASSERT_TRUE(server.Start());
    server.SetRegisterMode(TestP2PServer::RegisterMode::AnswerTwice);
    TCountingClient client;
    DebugOutput::Capture capture;
    client.Options.NickName = [] { return QStringLiteral("alice"); };
    ASSERT_TRUE(Register(client, "127.0.0.2", server));
    EXPECT_EQ(client.ReflexiveIP(), "127.0.0.2");
    EXPECT_EQ(client.ReflexivePort(), client.LocalPort());
    EXPECT_EQ(client.RegisterResult(), 1);
    EXPECT_TRUE(capture.Contains(QStringLiteral("用户(alice) 建立本地UDP监听(本地地址=127.0.0.2, "
                                                "本地端口=%1)")
                                     .arg(client.LocalPort())));
    EXPECT_TRUE(capture.Contains(QStringLiteral("用户(alice) 与服务器建立连接(外网地址=127.0.0.2, "
                                                "外网端口=%1)")
                                     .arg(client.LocalPort())));

    // All ten answers arrive (five with result 0 and another port); none of
    // the later ones changes anything.
    ASSERT_TRUE(client.WaitHandled(10));
    EXPECT_EQ(client.RegisterResult(), 1);
    EXPECT_EQ(client.ReflexivePort(), client.LocalPort());

    EXPECT_TRUE(client.Connect(2000));
    // While registered the server settings stay.
    client.SetServerPort(1);
    client.SetServerAddress("127.0.0.9");
    EXPECT_EQ(client.ServerPort(), server.Port());
    EXPECT_EQ(client.ServerIP(), "127.0.0.1");
    // A marker sent after the second Connect arrives after anything it sent.
    client.SendTo(P2P::BytesOf(P2P::BuildProbe({P2P::ConfirmAnswer, {}, {}})), server.Address());
    ASSERT_TRUE(
        server.WaitUntil([&] { return !OfType(server, P2P::ConfirmAnswer).isEmpty(); }, Patience));
    EXPECT_EQ(server.RegisterRequests(), 5);

    client.Disconnect();
    EXPECT_FALSE(client.Registered());
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.LocalPort(), 0);
    EXPECT_EQ(client.ServerHost(), "");
    EXPECT_EQ(client.ReflexiveIP(), "127.0.0.2"); // kept until the next registration
}

TEST(P2PClient, DatagramHygiene)
{
    TestP2PServer server;
    ASSERT_TRUE(server.Start());
    TestP2PServer stranger;
    ASSERT_TRUE(stranger.Start("127.0.0.4"));
    stranger.SetPassive(true);
    TCountingClient client;
    ASSERT_TRUE(Register(client, "127.0.0.2", server));
    ASSERT_TRUE(client.WaitHandled(5)); // the five answers
    client.SetRemoteIP("127.0.0.3");
    client.SetRemotePort(5000);
    TRecordingChannel channel;
    channel.SetP2PClient(&client);
    channel.Start();
    const sockaddr_in to = ClientAddr(client, "127.0.0.2");

    // Dropped: a length that disagrees with Size, an empty datagram; a
    // too-short probe answer is handed on but read no further. The receive
    // thread goes on: the unknown type 3 behind them arrives (datagrams from
    // one sender are handled in order).
    const int handled = client.Handled();
    QByteArray liar(20, '\0');
    liar[0] = 24;
    liar[2] = 3;
    server.SendTo(liar, to);
    server.SendTo(QByteArray(), to);
    server.SendTo(Raw({4, 0, 5, 0}), to);
    server.SendTo(Raw({4, 0, 3, 0}), to);
    ASSERT_TRUE(client.WaitHandled(handled + 2));
    EXPECT_EQ(client.LastType(), 3);
    EXPECT_EQ(client.DroppedDatagrams(), 2);
    EXPECT_FALSE(client.BackwardOK());

    // A reliable piece from a third address never reaches the channel; the
    // same piece relayed by the server does.
    const QByteArray message("hello");
    P2P::TPieceHead head{{}, uint8_t(channel.ChannelId()), 1, 5, 1, 5};
    const QByteArray piece =
        P2P::BuildPiece(head, reinterpret_cast<const uint8_t *>(message.constData()));
    stranger.SendTo(piece, to);
    stranger.SendTo(Raw({4, 0, 3, 0}), to);
    ASSERT_TRUE(client.WaitHandled(handled + 3));
    EXPECT_EQ(client.DroppedDatagrams(), 3);
    EXPECT_TRUE(channel.Messages().isEmpty());
    server.SendTo(piece, to);
    ASSERT_TRUE(channel.WaitMessages(1, Patience));
    EXPECT_EQ(channel.Messages().first(), message);
}

TEST(P2PClient, ProbesAreAnsweredOnlyToTheirRealSender)
{
    TestP2PServer server;
    ASSERT_TRUE(server.Start());
    TestP2PServer stranger;
    ASSERT_TRUE(stranger.Start("127.0.0.4"));
    stranger.SetPassive(true);
    TestP2PServer victim;
    ASSERT_TRUE(victim.Start("127.0.0.5"));
    victim.SetPassive(true);
    TCountingClient client;
    ASSERT_TRUE(Register(client, "127.0.0.2", server));
    const sockaddr_in to = ClientAddr(client, "127.0.0.2");
    const P2P::TEndpoint target = P2P::EndpointOf(to);

    // Claims the victim as its source: not answered.
    stranger.SendTo(P2P::BuildProbe({P2P::Probe, P2P::EndpointOf(victim.Address()), target}), to);
    // An honest probe of a client that is not probing is answered with a 5.
    stranger.SendTo(P2P::BuildProbe({P2P::Probe, P2P::EndpointOf(stranger.Address()), target}), to);
    ASSERT_TRUE(stranger.WaitUntil([&] { return !OfType(stranger, P2P::ProbeAnswer).isEmpty(); },
                                   Patience));
    P2P::TProbe answer;
    ASSERT_TRUE(
        P2P::ParseProbe(P2P::BytesOf(OfType(stranger, P2P::ProbeAnswer).first().Data), answer));
    EXPECT_EQ(answer.Source, target);
    EXPECT_EQ(answer.Target, P2P::EndpointOf(stranger.Address()));
    // Anything sent to the victim would be queued ahead of this marker.
    stranger.SendTo(P2P::BuildRegisterRequest(), victim.Address());
    ASSERT_TRUE(victim.WaitUntil([&] { return !victim.ReceivedDatagrams().isEmpty(); }, Patience));
    EXPECT_EQ(victim.ReceivedDatagrams().size(), 1);
    EXPECT_TRUE(OfType(victim, P2P::ProbeAnswer).isEmpty());
}

TEST(P2PClient, ProbeAnswersCountOnlyFromTheProbedPeerWhileItsRoundRuns)
{
    TestP2PServer server;
    ASSERT_TRUE(server.Start());
    TestP2PServer peer;
    ASSERT_TRUE(peer.Start("127.0.0.3"));
    peer.SetPassive(true);
    TestP2PServer stranger;
    ASSERT_TRUE(stranger.Start("127.0.0.4"));
    stranger.SetPassive(true);
    TCountingClient client;
    ASSERT_TRUE(Register(client, "127.0.0.2", server));
    ASSERT_TRUE(client.WaitHandled(5, Patience)); // the five register answers
    client.SetRemoteIP("127.0.0.3");
    client.SetRemotePort(peer.Port());
    const sockaddr_in to = ClientAddr(client, "127.0.0.2");
    const auto answers = [&](const sockaddr_in &answerer) {
        const P2P::TEndpoint source = P2P::EndpointOf(answerer);
        const P2P::TEndpoint target = P2P::EndpointOf(to);
        return std::pair{P2P::BuildProbe({P2P::ProbeAnswer, source, target}),
                         P2P::BuildProbe({P2P::ConfirmAnswer, source, target})};
    };
    const auto [peerAnswer, peerConfirmAnswer] = answers(peer.Address());
    const auto [strangerAnswer, strangerConfirmAnswer] = answers(stranger.Address());
    const auto unchanged = [&] {
        return !client.BackwardOK() && !client.ForwardOK() && !client.Direct();
    };

    // No round runs: even the peer's answers change nothing.
    int handled = client.Handled();
    peer.SendTo(peerAnswer, to);
    peer.SendTo(peerConfirmAnswer, to);
    ASSERT_TRUE(client.WaitHandled(handled + 2, Patience));
    EXPECT_TRUE(unchanged());

    std::jthread probing([&] { client.P2PConnect("127.0.0.2", client.LocalPort(), 30000); });
    ASSERT_TRUE(peer.WaitUntil([&] { return !OfType(peer, P2P::Probe).isEmpty(); }, Patience));
    // During the round: a third socket naming itself, and the server
    // forwarding answers that name the third socket, change nothing.
    handled = client.Handled();
    stranger.SendTo(strangerAnswer, to);
    stranger.SendTo(strangerConfirmAnswer, to);
    server.SendTo(strangerAnswer, to);
    server.SendTo(strangerConfirmAnswer, to);
    ASSERT_TRUE(client.WaitHandled(handled + 4, Patience));
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(OfType(stranger, P2P::ProbeConfirm).isEmpty());

    // The probed peer's answers end the round on the direct path.
    peer.SendTo(peerAnswer, to);
    ASSERT_TRUE(
        peer.WaitUntil([&] { return !OfType(peer, P2P::ProbeConfirm).isEmpty(); }, Patience));
    EXPECT_TRUE(client.BackwardOK());
    EXPECT_FALSE(client.Direct());
    peer.SendTo(peerConfirmAnswer, to);
    probing.join();
    EXPECT_TRUE(client.ForwardOK());
    EXPECT_TRUE(client.Direct());
    EXPECT_TRUE(OfType(stranger, P2P::ProbeConfirm).isEmpty());
}

namespace
{

// Two registered clients, A offering and B answering, each with a reliable
// channel attached to the other's.
struct TPair {
    TestP2PServer Server;
    TP2PClient A, B;
    TRecordingChannel ChannelA, ChannelB;

    bool Setup(TIPAddrTableProvider tableA, TIPAddrTableProvider tableB, bool nat)
    {
        if (!Server.Start())
            return false;
        if (nat) {
            BehindNat(A, Server);
            BehindNat(B, Server);
        }
        if (!Register(A, "127.0.0.2", Server, tableA) || !Register(B, "127.0.0.3", Server, tableB))
            return false;
        ChannelA.SetP2PClient(&A);
        ChannelB.SetP2PClient(&B);
        ChannelB.SetRemoteChannelId(ChannelA.ChannelId());
        ChannelA.SetRemoteChannelId(ChannelB.ChannelId());
        ChannelA.Start();
        ChannelB.Start();
        return true;
    }

    TP2PAnswer Traverse(int lanMs, int internetMs)
    {
        const TP2POffer offer = MakeP2POffer(A);
        const TP2PAnswer answer = AnswerP2POffer(B, offer, {}, lanMs, internetMs);
        if (answer.Path != TP2PPath::None)
            AcceptP2PAnswer(A, answer.IP, answer.Port, answer.Success);
        return answer;
    }

    // One message each way; true when both arrive intact.
    bool Exchange()
    {
        QByteArray ab(3000, 'a'), ba(1500, 'b');
        for (int i = 0; i < ab.size(); ++i)
            ab[i] = char(i * 7);
        ChannelA.SendData(ab);
        ChannelB.SendData(ba);
        return ChannelB.WaitMessages(1, Patience) && ChannelA.WaitMessages(1, Patience) &&
               ChannelB.Messages().first() == ab && ChannelA.Messages().first() == ba;
    }

    long long RelayedData() const
    {
        return OfType(Server, P2P::ReliablePiece).size() + OfType(Server, P2P::ReliableAck).size();
    }
};

} // namespace

TEST(P2PTraversal, LocalNetworkPath)
{
    TPair pair;
    ASSERT_TRUE(pair.Setup(
        Table({{"0.0.0.0", "0.0.0.0"}, {"127.0.0.1", "255.0.0.0"}, {"127.0.0.2", "255.0.0.0"}}),
        Table({{"127.0.0.3", "255.0.0.0"}}), false));
    const TP2POffer offer = MakeP2POffer(pair.A);
    ASSERT_EQ(offer.Interfaces.size(), 1); // 0.0.0.0 and 127.0.0.1 are not offered
    EXPECT_EQ(offer.Interfaces.first(), (TP2PInterface{Ip("127.0.0.2"), Ip("255.0.0.0")}));

    DebugOutput::Capture capture;
    const TP2PAnswer answer = pair.Traverse(2000, 3000);
    EXPECT_EQ(answer.Path, TP2PPath::LAN);
    EXPECT_TRUE(answer.Success);
    EXPECT_EQ(answer.IP, "127.0.0.3");
    EXPECT_EQ(answer.Port, pair.B.LocalPort());
    EXPECT_TRUE(capture.Contains(QStringLiteral("建立局域网P2P连接")));
    EXPECT_TRUE(pair.A.Direct());
    EXPECT_TRUE(pair.B.Direct());
    ASSERT_TRUE(pair.Exchange());
    EXPECT_EQ(pair.RelayedData(), 0);
}

TEST(P2PTraversal, InternetPathWhenNetworksDiffer)
{
    TPair pair;
    ASSERT_TRUE(pair.Setup(Table({{"127.0.0.2", "255.255.255.255"}}),
                           Table({{"127.0.0.3", "255.255.255.255"}}), false));
    const TP2PAnswer answer = pair.Traverse(2000, 3000);
    EXPECT_EQ(answer.Path, TP2PPath::Internet);
    EXPECT_TRUE(answer.Success);
    EXPECT_EQ(answer.IP, pair.B.ReflexiveIP());
    EXPECT_EQ(answer.Port, pair.B.ReflexivePort());
    EXPECT_TRUE(pair.B.BackwardOK());
    EXPECT_TRUE(pair.B.ForwardOK());
    EXPECT_TRUE(pair.A.Direct());
    ASSERT_TRUE(pair.Exchange());
    EXPECT_EQ(pair.RelayedData(), 0);
}

TEST(P2PTraversal, RelayPathBehindNat)
{
    TPair pair;
    ASSERT_TRUE(
        pair.Setup(Table({{"127.0.0.2", "255.0.0.0"}}), Table({{"127.0.0.3", "255.0.0.0"}}), true));
    const auto start = std::chrono::steady_clock::now();
    const TP2PAnswer answer = pair.Traverse(300, 300);
    EXPECT_LT(ElapsedMs(start), 1500);
    EXPECT_EQ(answer.Path, TP2PPath::Relay);
    EXPECT_FALSE(answer.Success);
    EXPECT_FALSE(pair.A.Direct());
    EXPECT_FALSE(pair.B.Direct());
    ASSERT_TRUE(pair.Exchange());
    // Relayed through the server, each piece still naming the peer.
    const auto pieces = OfType(pair.Server, P2P::ReliablePiece);
    ASSERT_FALSE(pieces.isEmpty());
    for (const auto &r : pieces) {
        P2P::TEndpoint destination;
        ASSERT_TRUE(P2P::ParseChannelDestination(P2P::BytesOf(r.Data), destination));
        const bool fromA = P2P::SameEndpoint(r.From, Addr("127.0.0.2", pair.A.LocalPort()));
        const TP2PClient &peer = fromA ? pair.B : pair.A;
        EXPECT_EQ(P2P::AddrToText(destination.Addr), peer.ReflexiveIP());
        EXPECT_EQ(P2P::PortFromNet(destination.Port), peer.ReflexivePort());
    }
}

TEST(P2PTraversal, StopRequestGivesUpWithoutAnswer)
{
    TPair pair;
    ASSERT_TRUE(pair.Setup(Table({{"127.0.0.2", "255.0.0.0"}}), Table({{"127.0.0.3", "255.0.0.0"}}),
                           false));
    const TP2PAnswer answer = AnswerP2POffer(pair.B, MakeP2POffer(pair.A), [] { return true; });
    EXPECT_EQ(answer.Path, TP2PPath::None);
    EXPECT_FALSE(pair.B.Direct());
}

TEST(P2PChannelIds, CountFromOneAndWrapSkippingLiveIds)
{
    P2PChannelIds::ResetCounter();
    auto first = std::make_unique<TPlainChannel>();
    auto second = std::make_unique<TPlainChannel>();
    EXPECT_EQ(first->ChannelId(), 1);
    EXPECT_EQ(second->ChannelId(), 2);
    second.reset();
    std::vector<std::unique_ptr<TPlainChannel>> live;
    for (int id = 3; id <= 255; ++id) {
        live.push_back(std::make_unique<TPlainChannel>());
        EXPECT_EQ(live.back()->ChannelId(), id);
    }
    // Wraps past 255, skips 1 (alive) and takes the freed 2.
    auto wrapped = std::make_unique<TPlainChannel>();
    EXPECT_EQ(wrapped->ChannelId(), 2);
    EXPECT_THROW(TPlainChannel(), Exception);
    live[10].reset(); // id 13
    EXPECT_EQ(TPlainChannel().ChannelId(), 13);
}

TEST(P2PChannel, AttachDetachAndClientLifetime)
{
    auto client = std::make_unique<TP2PClient>();
    TP2PClient other;
    TPlainChannel channel;
    channel.SetP2PClient(client.get());
    EXPECT_EQ(client->Channels().FindChannel(channel.ChannelId()), &channel);
    channel.SetP2PClient(&other);
    EXPECT_EQ(client->Channels().Count(), 0);
    EXPECT_EQ(other.Channels().Count(), 1);
    channel.SetP2PClient(client.get());
    channel.SetActive(true);
    EXPECT_TRUE(channel.Active());
    client.reset(); // the channel survives and forgets its client
    EXPECT_EQ(channel.Client(), nullptr);
    EXPECT_EQ(other.Channels().Count(), 0);
}
