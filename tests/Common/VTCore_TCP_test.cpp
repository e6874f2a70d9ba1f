// The framed connection against the loopback test peer.
#include "DebugOutput.h"
#include "TestPeerServer.h"
#include "TestWait.h"
#include "VTCore_TCP.h"
#include "VTCore_TCPThreads.h"
#include "VTMainThread.h"
#include "ZlibStream.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using TestPeer::TArrivedFrame;

namespace
{

using TestWait::Patience;

QByteArray Pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

QByteArray Header(uint8_t kind, uint32_t seqNo, uint32_t dataLen)
{
    TTCPDataHeader h;
    h.Kind = kind;
    h.SeqNo = seqNo;
    h.DataLen = dataLen;
    return h.ToBytes();
}

struct TDelivered {
    uint32_t SeqNo, DataLen, Compressed, Reserved;
    bool NullData;
    QByteArray Body;
};

// What the client hands to its events, with waits on it.
class TRecorder
{
public:
    void Attach(TTCPClient &client)
    {
        client.SetOnRecvData([this](TTCPClient &, const TTCPRecvData &d) {
            std::lock_guard lock(FLock);
            FFrames.push_back({d.SeqNo, d.DataLen, d.Compressed, d.Reserved, d.Data == nullptr,
                               QByteArray(d.Data, d.Data ? qsizetype(d.DataLen) : 0)});
            FChanged.notify_all();
        });
        client.SetOnDisconnect([this](TTCPClient &) {
            std::lock_guard lock(FLock);
            ++FDisconnects;
            FDisconnectThread = std::this_thread::get_id();
            FChanged.notify_all();
        });
    }
    bool WaitFrames(size_t n)
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, Patience, [&] { return FFrames.size() >= n; });
    }
    bool WaitDisconnect()
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, Patience, [&] { return FDisconnects > 0; });
    }
    std::vector<TDelivered> Frames()
    {
        std::lock_guard lock(FLock);
        return FFrames;
    }
    int Disconnects()
    {
        std::lock_guard lock(FLock);
        return FDisconnects;
    }
    std::thread::id DisconnectThread()
    {
        std::lock_guard lock(FLock);
        return FDisconnectThread;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<TDelivered> FFrames;
    int FDisconnects = 0;
    std::thread::id FDisconnectThread;
};

class TCPClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start());
        Client.SetServerAddress("127.0.0.1");
        Client.SetServerPort(Server.Port());
        Recorder.Attach(Client);
    }
    void TearDown() override { Client.Disconnect(); }

    bool ConnectAndWait(int connections)
    {
        return Client.Connect(15000) && Server.WaitForConnections(connections, Patience);
    }

    DebugOutput::Capture Capture;
    TestPeer::TTestPeerServer Server;
    TRecorder Recorder;
    TTCPClient Client;
};

TEST(TTCPDataHeader, EncodesSeventeenLittleEndianBytes)
{
    TTCPDataHeader h;
    h.Kind = 2;
    h.SeqNo = 0x04030201;
    h.DataLen = 0x08070605;
    h.Compressed = 1;
    h.Reserved = 0xA0B0C0D0;
    const QByteArray bytes = h.ToBytes();
    EXPECT_EQ(bytes.toHex(), QByteArray("02010203040506070801000000d0c0b0a0"));
    const TTCPDataHeader back = TTCPDataHeader::Decode(bytes.constData());
    EXPECT_EQ(back.Kind, 2);
    EXPECT_EQ(back.SeqNo, h.SeqNo);
    EXPECT_EQ(back.DataLen, h.DataLen);
    EXPECT_EQ(back.Compressed, 1u);
    EXPECT_EQ(back.Reserved, h.Reserved);
}

TEST_F(TCPClientTest, SequenceNumbersStartAtOneAndGoOnAfterReconnect)
{
    Client.SetKeepAlive(false);
    ASSERT_TRUE(ConnectAndWait(1));
    EXPECT_TRUE(Client.Connect(15000)); // already connected: nothing new
    EXPECT_EQ(Client.SendData(nullptr, 0), 1u);
    const QByteArray body = Pattern(5000);
    EXPECT_EQ(Client.SendData(body.constData(), body.size(), 1, 7), 2u);
    ASSERT_TRUE(Server.WaitForFrames(2, Patience));

    Client.Disconnect();
    // Queued while disconnected: numbered, then discarded by the next Connect.
    EXPECT_EQ(Client.SendData("lost", 4), 3u);
    ASSERT_TRUE(ConnectAndWait(2));
    EXPECT_EQ(Client.SendData("next", 4), 4u);
    ASSERT_TRUE(Server.WaitForFrames(3, Patience));

    const QList<TArrivedFrame> frames = Server.Frames();
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(Server.ConnectionCount(), 2);
    EXPECT_EQ(frames[0].Header.SeqNo, 1u);
    EXPECT_EQ(frames[0].Header.DataLen, 0u);
    EXPECT_EQ(frames[0].Header.Kind, 0);
    EXPECT_TRUE(frames[0].Body.isEmpty());
    EXPECT_EQ(frames[1].Header.SeqNo, 2u);
    EXPECT_EQ(frames[1].Header.Compressed, 1u);
    EXPECT_EQ(frames[1].Header.Reserved, 7u);
    EXPECT_EQ(frames[1].Body, body);
    EXPECT_EQ(frames[2].Connection, 1);
    EXPECT_EQ(frames[2].Header.SeqNo, 4u);
    EXPECT_EQ(frames[2].Body, QByteArray("next"));
}

TEST_F(TCPClientTest, DeliversDataFramesWholeInOrderAndDropsOtherKinds)
{
    ASSERT_TRUE(ConnectAndWait(1));
    const QByteArray big = Pattern(5000);
    ASSERT_TRUE(Server.SendFrame(TTCPDataHeader::KindKeepAlive, {}));
    ASSERT_TRUE(Server.SendFrame(7, "odd kind"));
    ASSERT_TRUE(Server.SendFrame(0, big, 1, 9));
    ASSERT_TRUE(Server.SendFrame(2, "keep-alive with a body"));
    ASSERT_TRUE(Server.SendFrame(0, {}));
    ASSERT_TRUE(Server.SendFrame(0, "end"));
    ASSERT_TRUE(Recorder.WaitFrames(3));

    const auto frames = Recorder.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].SeqNo, 3u);
    EXPECT_EQ(frames[0].DataLen, 5000u);
    EXPECT_EQ(frames[0].Body, big);
    EXPECT_EQ(frames[0].Compressed, 1u);
    EXPECT_EQ(frames[0].Reserved, 9u);
    EXPECT_EQ(frames[1].DataLen, 0u);
    EXPECT_TRUE(frames[1].NullData);
    EXPECT_EQ(frames[2].Body, QByteArray("end"));
    EXPECT_EQ(frames[2].SeqNo, 6u);
}

TEST_F(TCPClientTest, KeepAliveEveryIntervalWithoutTraffic)
{
    Client.SetManageTick(20ms);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(ConnectAndWait(1));
    ASSERT_TRUE(Server.WaitForFrames(3, Patience));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Three intervals of five ticks each.
    EXPECT_GE(elapsed, 280ms);
    const QList<TArrivedFrame> frames = Server.Frames();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].Header.Kind, TTCPDataHeader::KindKeepAlive);
        EXPECT_EQ(frames[i].Header.SeqNo, uint32_t(i + 1));
        EXPECT_EQ(frames[i].Header.DataLen, 0u);
        EXPECT_EQ(frames[i].Header.Compressed, 0u);
    }
}

TEST_F(TCPClientTest, ServerCloseRaisesOneDisconnectOnTheManageThread)
{
    Client.SetManageTick(10ms);
    ASSERT_TRUE(ConnectAndWait(1));
    Server.DropClient();
    ASSERT_TRUE(Recorder.WaitDisconnect());
    EXPECT_TRUE(Capture.Contains(QStringLiteral("TCP recv error:ret = 0)")));
    EXPECT_NE(Recorder.DisconnectThread(), std::this_thread::get_id());
    EXPECT_TRUE(Client.Connected()); // until the owner disconnects
    EXPECT_TRUE(Client.SocketError());
    Client.Disconnect();
    EXPECT_FALSE(Client.Connected());
    EXPECT_EQ(Recorder.Disconnects(), 1);
}

TEST_F(TCPClientTest, OwnDisconnectRaisesNoEventAndWritesNothing)
{
    Client.SetManageTick(10ms);
    ASSERT_TRUE(ConnectAndWait(1));
    Client.Disconnect();
    EXPECT_FALSE(Client.Connected());
    EXPECT_EQ(Recorder.Disconnects(), 0);
    EXPECT_TRUE(Capture.Lines().isEmpty()) << Capture.Lines().join('\n').toStdString();
    ASSERT_TRUE(Server.WaitForClosed(0, Patience));
}

TEST_F(TCPClientTest, OversizedDataLenBreaksTheConnection)
{
    struct Case {
        uint32_t Cap;
        uint32_t AcceptedLen; // 0: none sent first
        uint32_t RefusedLen;
    };
    for (const Case c :
         {Case{TTCPClient::DefaultMaxDataLen, 0, 0xFFFFFFF0u}, Case{4096, 4096, 4097}}) {
        SCOPED_TRACE(c.RefusedLen);
        TestPeer::TTestPeerServer server;
        ASSERT_TRUE(server.Start());
        TTCPClient client;
        TRecorder recorder;
        recorder.Attach(client);
        client.SetServerAddress("127.0.0.1");
        client.SetServerPort(server.Port());
        client.SetMaxDataLen(c.Cap);
        ASSERT_TRUE(client.Connect(15000));
        ASSERT_TRUE(server.WaitForConnections(1, Patience));
        if (c.AcceptedLen > 0) {
            ASSERT_TRUE(server.SendFrame(0, Pattern(int(c.AcceptedLen))));
            ASSERT_TRUE(recorder.WaitFrames(1));
        }
        ASSERT_TRUE(server.SendRaw(Header(0, 99, c.RefusedLen)));
        ASSERT_TRUE(recorder.WaitDisconnect());
        EXPECT_TRUE(Capture.Contains(QStringLiteral("DataLen = %1").arg(c.RefusedLen)));
        client.Disconnect();
        EXPECT_EQ(recorder.Frames().size(), c.AcceptedLen > 0 ? 1u : 0u);
    }
}

// The body buffer grows with what arrives: a header's claim alone costs one
// first block, whatever length it claims.
TEST(TCPFrameReader, BodyBufferGrowsAsBytesArrive)
{
    constexpr qsizetype Claim = 256 * 1024 * 1024;
    const struct {
        const char *What;
        qsizetype Length;
        qsizetype Arrives; // then the connection ends
    } cases[] = {
        {"one byte", 1, 1},
        {"one block", FirstBodyBlock, FirstBodyBlock},
        {"one byte past a block", FirstBodyBlock + 1, FirstBodyBlock + 1},
        {"several blocks", 300001, 300001},
        {"256 MiB claimed, nothing arrives", Claim, 0},
        {"256 MiB claimed, 200 KB arrive", Claim, 200000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        QByteArray body;
        qsizetype arrived = 0;
        qsizetype overdrawn = 0; // the most allocated beyond what the rule allows
        const bool whole = ReadGrowingBody(body, c.Length, [&](char *data, qsizetype size) {
            const qsizetype allowed = std::max(FirstBodyBlock, 2 * arrived);
            overdrawn = std::max(overdrawn, body.capacity() - allowed);
            const qsizetype n = std::min(size, c.Arrives - arrived);
            for (qsizetype i = 0; i < n; ++i)
                data[i] = char((arrived + i) * 7 + 3);
            arrived += n;
            return n == size;
        });
        EXPECT_EQ(whole, c.Arrives == c.Length);
        EXPECT_EQ(arrived, c.Arrives);
        EXPECT_LE(overdrawn, 0);
        if (whole) {
            EXPECT_EQ(body, Pattern(int(c.Length)));
        }
    }
}

TEST_F(TCPClientTest, LongBodyArrivesWholeAndACutBodyEndsReceivingWithItsReason)
{
    QStringList failures;
    std::mutex lock;
    Client.SetOnRecvFailed([&](TTCPClient &, const QString &reason) {
        std::lock_guard guard(lock);
        failures.append(reason);
    });
    Client.SetManageTick(10ms);
    ASSERT_TRUE(ConnectAndWait(1));
    const QByteArray body = Pattern(300001);
    ASSERT_TRUE(Server.SendFrame(0, body));
    ASSERT_TRUE(Recorder.WaitFrames(1));
    EXPECT_EQ(Recorder.Frames()[0].Body, body);

    // A claim at the cap, a few bytes of it, and the end of the connection.
    ASSERT_TRUE(Server.SendRaw(Header(0, 2, TTCPClient::DefaultMaxDataLen) + Pattern(1000)));
    Server.DropClient();
    ASSERT_TRUE(Recorder.WaitDisconnect());
    EXPECT_EQ(Recorder.Frames().size(), 1u);
    std::lock_guard guard(lock);
    EXPECT_EQ(failures, QStringList{QStringLiteral("TCP recv error:ret = 0)")});
}

TEST_F(TCPClientTest, SettersRefusedWhileConnectedAndPortsClamped)
{
    TTCPClient idle;
    for (const auto &[given, stored] : {std::pair{70000, 65535}, {-1, 0}, {5801, 5801}}) {
        idle.SetServerPort(given);
        idle.SetLocalPort(given);
        EXPECT_EQ(idle.ServerPort(), stored);
        EXPECT_EQ(idle.LocalPort(), stored);
    }
    EXPECT_TRUE(Capture.Lines().isEmpty());

    ASSERT_TRUE(ConnectAndWait(1));
    const int port = Client.ServerPort();
    Client.SetServerPort(1);
    Client.SetServerAddress("elsewhere");
    Client.SetLocalPort(2);
    Client.SetThinMode(true);
    Client.SetUseComInThread(true);
    EXPECT_EQ(Client.ServerPort(), port);
    EXPECT_EQ(Client.ServerAddress(), QByteArray("127.0.0.1"));
    EXPECT_EQ(Client.LocalPort(), 0);
    EXPECT_FALSE(Client.ThinMode());
    EXPECT_FALSE(Client.UseComInThread());
    EXPECT_EQ(Capture.Lines().count(QStringLiteral("can not write value while tcp is running")), 5);
}

// The size of one buffer (SO_RCVBUF or SO_SNDBUF) of this process's socket
// connected to port; -1 when there is none.
int BufferOfSocketTo(uint16_t port, int option)
{
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0 ||
            peer.sin_family != AF_INET || ntohs(peer.sin_port) != port)
            continue;
        int size = 0;
        length = sizeof size;
        return ::getsockopt(fd, SOL_SOCKET, option, &size, &length) == 0 ? size : -1;
    }
    return -1;
}

TEST_F(TCPClientTest, BufferSizesSetOnlyWhenAsked)
{
    // Linux keeps twice the size asked for, its bookkeeping included; a
    // size left to it starts from its own default and grows.
    const int fixed = 2 * TTCPClient::DefaultBufSize;
    EXPECT_TRUE(Client.SetsRecvBuffer());
    EXPECT_TRUE(Client.SetsSendBuffer());
    for (const auto &[setsRecv, setsSend] : {std::pair{true, true}, {false, true}, {true, false}}) {
        SCOPED_TRACE(testing::Message() << setsRecv << setsSend);
        Client.Disconnect();
        Client.SetSetsRecvBuffer(setsRecv);
        Client.SetSetsSendBuffer(setsSend);
        ASSERT_TRUE(Client.Connect(15000));
        const int recv = BufferOfSocketTo(Server.Port(), SO_RCVBUF);
        const int send = BufferOfSocketTo(Server.Port(), SO_SNDBUF);
        ASSERT_GT(recv, 0);
        EXPECT_EQ(recv == fixed, setsRecv);
        EXPECT_EQ(send == fixed, setsSend);
        // Refused while connected.
        Client.SetSetsRecvBuffer(!setsRecv);
        EXPECT_EQ(Client.SetsRecvBuffer(), setsRecv);
    }
}

TEST_F(TCPClientTest, CachedAddressServesOnlyTheNameItWasResolvedFrom)
{
    Client.SetServerAddress("localhost");
    ASSERT_TRUE(ConnectAndWait(1));
    EXPECT_EQ(Client.ResolvedAddress(), QByteArray("127.0.0.1"));
    Client.Disconnect();
    Client.SetServerAddress(""); // another name that does not resolve
    EXPECT_FALSE(Client.Connect(15000));
    EXPECT_FALSE(Client.Connected());
}

TEST(TTCPClient, ConnectGivesUpAtItsTimeOut)
{
    // A listener that never accepts: once its queue is full the system
    // drops further connection requests, and a connect waits for an answer.
    SocketTcp::TTcpSocket listener = SocketTcp::TTcpSocket::Create();
    ASSERT_TRUE(listener.Bind("127.0.0.1", 0));
    ASSERT_TRUE(listener.Listen(0));
    std::vector<std::unique_ptr<TTCPClient>> fillers;
    TTCPClient client;
    client.SetServerAddress("127.0.0.1");
    client.SetServerPort(listener.LocalPort());
    for (int i = 0; i < 8; ++i) {
        auto filler = std::make_unique<TTCPClient>();
        filler->SetThinMode(true);
        filler->SetServerAddress("127.0.0.1");
        filler->SetServerPort(listener.LocalPort());
        if (!filler->Connect(100))
            break;
        fillers.push_back(std::move(filler));
    }
    ASSERT_FALSE(fillers.empty());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Connect(200));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 190ms);
    EXPECT_LT(elapsed, Patience);
}

TEST_F(TCPClientTest, ThinModeSendsOnTheCallerAndReportsAClosedSocket)
{
    Client.SetThinMode(true);
    // Not connected: the send fails at once.
    EXPECT_EQ(Client.SendData("x", 1), 1u);
    EXPECT_TRUE(Client.SocketError());
    EXPECT_TRUE(Capture.Contains(QStringLiteral(u"TCP send GetLastError:描述字不是一个套接口。")));

    ASSERT_TRUE(ConnectAndWait(1));
    EXPECT_FALSE(Client.SocketError());
    EXPECT_EQ(Client.SendData("y", 1), 2u);
    ASSERT_TRUE(Server.WaitForFrames(1, Patience));
    EXPECT_EQ(Server.Frames()[0].Body, QByteArray("y"));
    ASSERT_TRUE(Server.SendFrame(0, "answer"));
    ASSERT_TRUE(Recorder.WaitFrames(1));
    // No manage thread in thin mode: a break raises nothing.
    Server.DropClient();
    ASSERT_TRUE(Server.WaitForClosed(0, Patience));
    Client.Disconnect();
    EXPECT_EQ(Recorder.Disconnects(), 0);
}

// The peer's script answers a request and pushes, plain or in the
// "encryptdata" wrapper, the way the engine's receive path reads them.
TEST_F(TCPClientTest, PeerAnswersAndPushesPlainOrWrapped)
{
    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:Notice"));
    push.TopNode()->AddWideString(QStringLiteral("text"), QStringLiteral(u"你好"));
    Server.Script().Answer(
        QStringLiteral("Users.Ping"),
        {TestPeer::MakeAck(QStringLiteral("Users.Ping[ACK]")), TestPeer::MakeMessage(push, true)});
    ASSERT_TRUE(ConnectAndWait(1));
    TBTDOC20 ping;
    ping.SetName(QStringLiteral("Users.Ping"));
    const QByteArray bytes = ping.SaveToBytes();
    Client.SendData(bytes.constData(), bytes.size());
    ASSERT_TRUE(Recorder.WaitFrames(2));

    const auto frames = Recorder.Frames();
    EXPECT_EQ(frames[0].Compressed, 0u);
    TBTDOC20 answer;
    answer.LoadFromBytes(frames[0].Body);
    EXPECT_EQ(answer.Name(), QStringLiteral("Users.Ping[ACK]"));
    EXPECT_EQ(answer.ReadInt32(QStringLiteral("errorcode"), -1), 0);

    EXPECT_EQ(frames[1].Compressed, 1u);
    TBTDOC20 wrapper;
    wrapper.LoadFromBytes(frames[1].Body);
    EXPECT_EQ(wrapper.Name(), push.Name());
    ASSERT_EQ(wrapper.Nodes().Count(), 1);
    EXPECT_EQ(wrapper.Nodes()[0]->NodeType(), nt20_Binary);
    TBTDOC20 inner;
    inner.LoadFromBytes(
        ZlibStream::Inflate(wrapper.ReadBytes(QStringLiteral("encryptdata")), 1 << 20));
    EXPECT_EQ(inner.SaveToBytes(), push.SaveToBytes());
    EXPECT_EQ(Server.Frames()[0].Name, QStringLiteral("Users.Ping"));
}

TEST_F(TCPClientTest, DisconnectWhileAHandlerWaitsForTheMainThread)
{
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    std::atomic<bool> handedOff{false};
    Client.SetOnRecvData([&](TTCPClient &, const TTCPRecvData &) {
        {
            std::lock_guard guard(lock);
            entered = true;
        }
        changed.notify_all();
        RunOnMainThread([&] { handedOff = true; });
    });
    ASSERT_TRUE(ConnectAndWait(1));
    ASSERT_TRUE(Server.SendFrame(0, "fire"));
    {
        // A plain wait: the hand-off stays pending until Disconnect.
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, Patience, [&] { return entered; }));
    }
    EXPECT_FALSE(handedOff);
    Client.Disconnect(); // must run the pending hand-off while it joins
    EXPECT_TRUE(handedOff);
}

// A consumer that has fallen behind: every delivery hands off to the main
// thread, which runs it only while the test waits there. It records what it
// is given and the most bytes it ever saw waiting behind it.
class TSlowConsumer
{
public:
    explicit TSlowConsumer(TTCPClient &client) : FClient(client)
    {
        client.SetOnRecvData([this](TTCPClient &, const TTCPRecvData &d) {
            {
                std::lock_guard lock(FLock);
                FBodies.append(QByteArray(d.Data, d.Data ? qsizetype(d.DataLen) : 0));
                FMostQueued = std::max(FMostQueued, FClient.QueuedRecvBytes());
            }
            FChanged.notify_all();
            RunOnMainThread([] {});
        });
        client.SetOnDisconnect([this](TTCPClient &) {
            std::lock_guard lock(FLock);
            ++FDisconnects;
        });
        // Lines still reach the capture of the test.
        FPrevious = DebugOutput::SetSink([this](const QString &line) {
            if (line.startsWith(u"TCP recv waits")) {
                {
                    std::lock_guard lock(FLock);
                    ++FWaits;
                    FMostQueued = std::max(FMostQueued, FClient.QueuedRecvBytes());
                }
                FChanged.notify_all();
            }
            if (FPrevious)
                FPrevious(line);
        });
    }
    ~TSlowConsumer()
    {
        // No delivery may reach this object once it is gone.
        FClient.Disconnect();
        DebugOutput::SetSink(FPrevious);
    }

    // Waits, without running the main thread's hand-offs, until the first
    // delivery is under way, at least the budget is queued behind it and the
    // receiver has said it waits: it then reads nothing more. The full queue
    // alone is seen before the receiver reaches its wait.
    bool WaitBehind()
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, Patience, [&] {
            return !FBodies.isEmpty() && FWaits > 0 &&
                   FClient.QueuedRecvBytes() >= FClient.RecvQueueBudget();
        });
    }
    // Lets the main thread catch up until count bodies have arrived.
    bool CatchUp(int count)
    {
        return MainThreadWaitUntil([&] { return Bodies().size() >= count; }, Patience);
    }
    QList<QByteArray> Bodies()
    {
        // Storage of its own: a shared copy's release would race the
        // receiver's next append.
        std::lock_guard lock(FLock);
        return QList<QByteArray>(FBodies.cbegin(), FBodies.cend());
    }
    qsizetype MostQueued()
    {
        std::lock_guard lock(FLock);
        return FMostQueued;
    }
    int Waits()
    {
        std::lock_guard lock(FLock);
        return FWaits;
    }
    int Disconnects()
    {
        std::lock_guard lock(FLock);
        return FDisconnects;
    }

private:
    TTCPClient &FClient;
    std::mutex FLock;
    std::condition_variable FChanged;
    QList<QByteArray> FBodies;
    qsizetype FMostQueued = 0;
    int FWaits = 0;
    int FDisconnects = 0;
    DebugOutput::Sink FPrevious;
};

// The queue's bookkeeping per frame, at most.
constexpr qsizetype Bookkeeping = 256;

QByteArray NumberedBody(int i, int size)
{
    QByteArray body = Pattern(size);
    body[0] = char(i);
    return body;
}

// The server sends count numbered frames from its own thread, since its
// sends stall while the client reads nothing; a broken connection ends them.
class TFloodingServer
{
public:
    bool Start(TTCPClient &client)
    {
        if (!Server.Start())
            return false;
        client.SetServerAddress("127.0.0.1");
        client.SetServerPort(Server.Port());
        client.SetKeepAlive(false);
        return client.Connect(15000) && Server.WaitForConnections(1, Patience);
    }
    void Flood(int count, int size)
    {
        FSender = std::thread([this, count, size] {
            for (int i = 0; i < count; ++i)
                if (!Server.SendFrame(0, NumberedBody(i, size)))
                    return;
        });
    }
    void Join()
    {
        if (FSender.joinable())
            FSender.join();
    }

    TestPeer::TTestPeerServer Server;

private:
    std::thread FSender;
};

// The client is declared after the server, so it disconnects first and
// ends the sender's stalled sends before the server goes.
struct TFloodedClient {
    TFloodingServer Flood;
    TTCPClient Client;
    ~TFloodedClient()
    {
        Client.Disconnect();
        Flood.Join();
    }
};

TEST(TCPRecvQueue, ASlowConsumerMakesTheReceiverWaitWithinItsBudget)
{
    const struct {
        const char *What;
        qsizetype Budget;
        int Size;
        int Count;
    } cases[] = {
        {"many frames within the budget", 64 * 1024, 10000, 30},
        {"frames above the budget pass one at a time", 4096, 20000, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        DebugOutput::Capture capture;
        TFloodedClient side;
        side.Client.SetRecvQueueBudget(c.Budget);
        TSlowConsumer consumer(side.Client);
        ASSERT_TRUE(side.Flood.Start(side.Client));
        side.Flood.Flood(c.Count, c.Size);

        ASSERT_TRUE(consumer.WaitBehind());
        const qsizetype oneFrame = c.Size + Bookkeeping;
        EXPECT_EQ(consumer.Bodies().size(), 1);
        EXPECT_LE(side.Client.QueuedRecvBytes(), c.Budget + oneFrame);
        EXPECT_GE(consumer.Waits(), 1);

        ASSERT_TRUE(consumer.CatchUp(c.Count));
        const QList<QByteArray> bodies = consumer.Bodies();
        ASSERT_EQ(bodies.size(), c.Count);
        for (int i = 0; i < c.Count; ++i)
            EXPECT_EQ(bodies[i], NumberedBody(i, c.Size)) << i;
        EXPECT_LE(consumer.MostQueued(), c.Budget + oneFrame);
        EXPECT_EQ(side.Client.QueuedRecvBytes(), 0);
        EXPECT_FALSE(capture.Contains(QStringLiteral("TCP recv error")));
    }
}

TEST(TCPRecvQueue, DisconnectWhileTheReceiverWaitsEndsCleanly)
{
    DebugOutput::Capture capture;
    TFloodedClient side;
    side.Client.SetRecvQueueBudget(4096);
    side.Client.SetManageTick(10ms);
    TSlowConsumer consumer(side.Client);
    ASSERT_TRUE(side.Flood.Start(side.Client));
    constexpr int Count = 20;
    side.Flood.Flood(Count, 10000);
    ASSERT_TRUE(consumer.WaitBehind());

    // Runs the pending hand-off while it joins; a receiver left waiting
    // would hang here.
    side.Client.Disconnect();
    EXPECT_FALSE(side.Client.Connected());
    EXPECT_EQ(side.Client.QueuedRecvBytes(), 0);
    EXPECT_LT(consumer.Bodies().size(), Count);
    EXPECT_EQ(consumer.Disconnects(), 0);
    EXPECT_FALSE(capture.Contains(QStringLiteral("TCP recv error")));
    side.Flood.Join();

    // The next connection starts with an empty queue and reads at once.
    const auto before = consumer.Bodies().size();
    ASSERT_TRUE(side.Client.Connect(15000));
    ASSERT_TRUE(side.Flood.Server.WaitForConnections(2, Patience));
    ASSERT_TRUE(side.Flood.Server.SendFrame(0, "again"));
    ASSERT_TRUE(consumer.CatchUp(before + 1));
    EXPECT_EQ(consumer.Bodies().last(), QByteArray("again"));
}

} // namespace
