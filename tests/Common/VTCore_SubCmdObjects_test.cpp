// Block-transfer requests against the loopback block server.
#include "DebugOutput.h"
#include "TestBlockServer.h"
#include "TestWait.h"
#include "VTCore_SubCmdObjects.h"
#include "VTMainThread.h"
#include "ZlibStream.h"

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using TestPeer::TBlockReply;
using TestPeer::TTestBlockServer;

namespace
{

using TestWait::Patience;
// The answers here are documents of nodes, the largest about 20 KB.
constexpr uint32_t Cap = TSubCmdObject::DocumentAnswerSize;

TBlockReply Silence()
{
    TBlockReply reply;
    reply.Answer = false;
    return reply;
}

QByteArray RichAnswer(const TBTDOC20 &request)
{
    TBTDOC20 answer;
    answer.SetName(request.Name() + QStringLiteral("[ACK]"));
    answer.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    answer.TopNode()->AddInt32(QStringLiteral("requestid"),
                               request.ReadInt32(QStringLiteral("requestid")));
    answer.TopNode()->AddWideString(QStringLiteral("filename"), QStringLiteral(u"图片.png"));
    QByteArray block(20000, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i % 251);
    answer.TopNode()->AddBinary(QStringLiteral("data"), block);
    return answer.SaveToBytes();
}

class SubCmdObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Server.Start()); }
    void TearDown() override { SubCmdsCancelled = false; }

    TSubCmdEndpoint Endpoint() const { return {"127.0.0.1", Server.Port(), 0}; }

    static void Ask(TSubCmdObject &object, qint32 requestId)
    {
        TBTDOC20 &request = object.RequestDoc();
        request.Clear();
        request.SetName(QStringLiteral("Chat.DownloadSuperObject"));
        request.TopNode()->AddInt32(QStringLiteral("requestid"), requestId);
    }

    static qint32 AnswerId(TSubCmdObject &object)
    {
        return object.AnswerDoc().ReadInt32(QStringLiteral("requestid"), -1);
    }

    DebugOutput::Capture Capture;
    TTestBlockServer Server;
};

TEST_F(SubCmdObjectTest, PlainAndCompressedAnswersGiveEqualDocuments)
{
    QByteArray received[2];
    for (const bool compressed : {false, true}) {
        Server.SetResponder([compressed](const TBTDOC20 &request) {
            TBlockReply reply;
            reply.Document = RichAnswer(request);
            reply.Compressed = compressed;
            return reply;
        });
        TSubCmdObject object(Endpoint(), Cap);
        Ask(object, 5);
        ASSERT_TRUE(object.Execute(true, int(Patience.count())));
        EXPECT_TRUE(object.Answered());
        EXPECT_EQ(object.AnswerDoc().Name(), QStringLiteral("Chat.DownloadSuperObject[ACK]"));
        received[compressed] = object.AnswerDoc().SaveToBytes();
    }
    TBTDOC20 request;
    request.SetName(QStringLiteral("Chat.DownloadSuperObject"));
    request.TopNode()->AddInt32(QStringLiteral("requestid"), 5);
    EXPECT_EQ(received[0], RichAnswer(request));
    EXPECT_EQ(received[1], received[0]);
    EXPECT_EQ(Server.Requests().size(), 2);
}

TEST_F(SubCmdObjectTest, SilentServerTimesOutAndTheConnectionIsDropped)
{
    Server.SetResponder([](const TBTDOC20 &) { return Silence(); });
    TSubCmdObject object(Endpoint(), Cap);
    Ask(object, 1);
    const auto start = Clock::now();
    EXPECT_FALSE(object.Execute(true, 150));
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, 150ms);
    EXPECT_LT(elapsed, Patience);
    EXPECT_FALSE(object.Answered());
    EXPECT_FALSE(object.Refused());
    EXPECT_EQ(object.FailureReason(), "no answer within 150 ms");
    EXPECT_FALSE(object.Connected());
    EXPECT_TRUE(object.AnswerDoc().Name().isEmpty());
}

TEST_F(SubCmdObjectTest, TwoRequestsInARowEachGetTheirOwnAnswer)
{
    TSubCmdObject object(Endpoint(), Cap);
    Ask(object, 1);
    ASSERT_TRUE(object.Execute(true, int(Patience.count())));
    EXPECT_EQ(AnswerId(object), 1);

    Ask(object, 2);
    ASSERT_TRUE(object.Execute(true, int(Patience.count())));
    EXPECT_EQ(AnswerId(object), 2);

    // The owner's own wait: SendRequest clears Answered, the answer sets it.
    Ask(object, 3);
    object.SendRequest();
    ASSERT_TRUE(MainThreadWaitUntil([&] { return object.Answered(); }, Patience));
    EXPECT_EQ(AnswerId(object), 3);
    EXPECT_EQ(Server.ConnectionCount(), 1);
}

TEST_F(SubCmdObjectTest, LateAnswerAfterATimeOutCannotPassForTheNext)
{
    Server.SetResponder([](const TBTDOC20 &request) {
        TBlockReply reply = TTestBlockServer::Acknowledge(request);
        if (request.ReadInt32(QStringLiteral("requestid")) == 1)
            reply.Delay = 2s; // far beyond the time-out below, whatever the load
        return reply;
    });
    TSubCmdObject object(Endpoint(), Cap);
    Ask(object, 1);
    EXPECT_FALSE(object.Execute(true, 100));
    Ask(object, 2);
    ASSERT_TRUE(object.Execute(true, int(Patience.count())));
    EXPECT_EQ(AnswerId(object), 2);
}

TEST_F(SubCmdObjectTest, UnsolicitedAnswerNeverChangesTheAnswerHeld)
{
    TBTDOC20 intruder;
    intruder.SetName(QStringLiteral("Intruder"));
    intruder.TopNode()->AddInt32(QStringLiteral("requestid"), 666);
    Server.SetResponder([&](const TBTDOC20 &request) {
        TBlockReply reply = TTestBlockServer::Acknowledge(request);
        reply.After = {intruder.SaveToBytes()};
        reply.CloseAfter = true;
        return reply;
    });
    TSubCmdObject object(Endpoint(), Cap);
    Ask(object, 1);
    ASSERT_TRUE(object.Execute(true, int(Patience.count())));
    const TBTDOC20 *held = &object.AnswerDoc();
    const QByteArray before = held->SaveToBytes();
    // The receive thread is past the unsolicited frame once it has seen the
    // server close the connection.
    ASSERT_TRUE(MainThreadWaitUntil([&] { return object.Client().SocketError(); }, Patience));
    EXPECT_EQ(&object.AnswerDoc(), held);
    EXPECT_EQ(held->SaveToBytes(), before);
    EXPECT_EQ(AnswerId(object), 1);
}

TEST_F(SubCmdObjectTest, CancellationRefusesAndWakesWaitsAtOnce)
{
    Server.SetResponder([](const TBTDOC20 &) { return Silence(); });
    TSubCmdObject waiting(Endpoint(), Cap);
    TSubCmdObject idle(Endpoint(), Cap);
    ASSERT_TRUE(idle.Connect(int(Patience.count())));
    Ask(waiting, 1);
    // Its own limit far beyond the test's patience: only the cancellation
    // can end this wait in time.
    auto result = std::async(std::launch::async,
                             [&] { return waiting.Execute(true, int(4 * Patience.count())); });
    ASSERT_TRUE(Server.WaitForRequests(1, Patience));
    const auto cancelled = Clock::now();
    SubCmdsCancelled = true;
    ASSERT_EQ(result.wait_for(Patience), std::future_status::ready);
    EXPECT_FALSE(result.get());
    EXPECT_LT(Clock::now() - cancelled, Patience);

    // While set, nothing connects or goes out.
    TSubCmdObject fresh(Endpoint(), Cap);
    EXPECT_FALSE(fresh.Connect(3500));
    EXPECT_FALSE(fresh.Execute(true, 3500));
    Ask(idle, 2);
    idle.SendRequest();
    EXPECT_FALSE(idle.Execute(false, 3500));
    EXPECT_FALSE(idle.Answered());

    // Once cleared, the idle connection's next request is the first it sent.
    SubCmdsCancelled = false;
    Server.SetResponder(
        [](const TBTDOC20 &request) { return TTestBlockServer::Acknowledge(request); });
    Ask(idle, 3);
    ASSERT_TRUE(idle.Execute(false, int(Patience.count())));
    EXPECT_EQ(AnswerId(idle), 3);
    EXPECT_EQ(Server.Requests().size(), 2);
}

TEST_F(SubCmdObjectTest, ConnectRetriesUntilItsTimeOutUnlessCancelled)
{
    TSubCmdEndpoint nowhere = Endpoint();
    Server.Stop(); // the port now refuses
    TSubCmdObject object(nowhere, Cap);
    object.SetConnectRetryInterval(10ms);
    auto start = Clock::now();
    EXPECT_FALSE(object.Connect(120));
    EXPECT_GE(Clock::now() - start, 120ms);

    object.SetConnectRetryInterval(TSubCmdObject::DefaultConnectRetry);
    auto result =
        std::async(std::launch::async, [&] { return object.Connect(int(4 * Patience.count())); });
    start = Clock::now();
    SubCmdsCancelled = true;
    ASSERT_EQ(result.wait_for(Patience), std::future_status::ready);
    EXPECT_FALSE(result.get());
    EXPECT_LT(Clock::now() - start, Patience);
}

// A refused answer, or a connection that ends first, ends the wait at once
// with its reason; the request's long time-out never runs out.
TEST_F(SubCmdObjectTest, RefusedAnswerEndsTheWaitAtOnceWithItsReason)
{
    TBlockReply bomb; // 8 MB of zeros: a few KB once compressed
    bomb.Document = QByteArray(8 * 1024 * 1024, '\0');
    bomb.Compressed = true;
    TBlockReply oversized; // a frame one byte above the cap
    oversized.Document = QByteArray(int(Cap) + 1, 'x');
    TBlockReply garbage;
    garbage.Document = "not a document";
    TBlockReply hangUp = Silence();
    hangUp.CloseAfter = true;
    const struct {
        const char *What;
        TBlockReply Reply;
        QString Reason;
        bool Reported; // through the error report of OnRecvData
    } cases[] = {
        {"inflate bomb", bomb, "answer refused: zlib data exceeds 65536 bytes", true},
        {"frame above the cap", oversized,
         "connection ended before the answer: TCP recv error:DataLen = 65537 above the limit of "
         "65536",
         false},
        {"not a document", garbage, "answer refused: ", true},
        {"connection closed unanswered", hangUp,
         "connection ended before the answer: TCP recv error:ret = 0)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        Capture.Clear();
        Server.SetResponder([&](const TBTDOC20 &) { return c.Reply; });
        TSubCmdObject object(Endpoint(), Cap);
        Ask(object, 1);
        const auto start = Clock::now();
        EXPECT_FALSE(object.Execute(true, 60000));
        EXPECT_LT(Clock::now() - start, 20s);
        EXPECT_TRUE(object.Refused());
        EXPECT_FALSE(object.Answered());
        EXPECT_TRUE(object.FailureReason().startsWith(c.Reason))
            << object.FailureReason().toStdString();
        EXPECT_EQ(Capture.Contains(QStringLiteral("[methodname]:TSubCmdObject.OnRecvData")),
                  c.Reported);
        EXPECT_FALSE(object.Connected());
    }
    // The next request starts clean.
    Server.SetResponder(
        [](const TBTDOC20 &request) { return TTestBlockServer::Acknowledge(request); });
    TSubCmdObject object(Endpoint(), Cap);
    Ask(object, 2);
    ASSERT_TRUE(object.Execute(true, 60000));
    EXPECT_FALSE(object.Refused());
    EXPECT_EQ(object.FailureReason(), "");
}

TEST(SubCmdObject, AnswerCapsPerKind)
{
    constexpr uint32_t Largest = TSubCmdObject::LargestObjectSize;
    // An object answer holds the object compressed, even when it does not
    // shrink, with its nodes; a document answer is far below any of them.
    EXPECT_GE(TSubCmdObject::ObjectAnswerSize(0), TSubCmdObject::DocumentAnswerSize);
    EXPECT_GE(TSubCmdObject::ObjectAnswerSize(50000), 50000u + TSubCmdObject::DocumentAnswerSize);
    EXPECT_LT(TSubCmdObject::ObjectAnswerSize(50000), 50000u * 3);
    EXPECT_GT(TSubCmdObject::ObjectAnswerSize(Largest), Largest);
    EXPECT_LT(TSubCmdObject::ObjectAnswerSize(Largest), Largest / 100 * 101);
    EXPECT_EQ(TSubCmdObject::ObjectAnswerSize(qsizetype(1) << 40), UINT32_MAX);
    EXPECT_LE(TSubCmdObject::DocumentAnswerSize * 1000u, Largest);

    // A stored block of incompressible bytes is the worst case of zlib.
    QByteArray noise(300000, Qt::Uninitialized);
    quint32 x = 1;
    for (char &c : noise)
        c = char((x = x * 1103515245u + 12345u) >> 24);
    EXPECT_LE(ZlibStream::Deflate(noise, ZlibStream::BestLevel).size(),
              qsizetype(TSubCmdObject::ObjectAnswerSize(noise.size())));
}

TEST(SubCmdObject, DecodeAnswerInflatesNoFurtherThanTheCap)
{
    TBTDOC20 document;
    document.SetName(QStringLiteral("Chat.UploadSuperObject[ACK]"));
    document.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    const QByteArray plain = document.SaveToBytes();
    const QByteArray packed = ZlibStream::Deflate(plain);
    const auto frame = [](const QByteArray &body, uint32_t compressed) {
        TTCPRecvData data;
        data.DataLen = uint32_t(body.size());
        data.Data = body.constData();
        data.Compressed = compressed;
        return data;
    };
    const uint32_t exact = uint32_t(plain.size());
    EXPECT_EQ(TSubCmdObject::DecodeAnswer(frame(plain, 0), exact)->SaveToBytes(), plain);
    EXPECT_EQ(TSubCmdObject::DecodeAnswer(frame(packed, 1), exact)->SaveToBytes(), plain);
    EXPECT_THROW(TSubCmdObject::DecodeAnswer(frame(plain, 0), exact - 1), Exception);
    EXPECT_THROW(TSubCmdObject::DecodeAnswer(frame(packed, 1), exact - 1), Exception);
    EXPECT_THROW(TSubCmdObject::DecodeAnswer(frame(plain, 2), exact), Exception);
}

TEST(ZlibStream, InflatesUpToItsCapAndRefusesBadStreams)
{
    QByteArray plain(300000, Qt::Uninitialized);
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char((qint64(i) * i) % 97);
    const QByteArray packed = ZlibStream::Deflate(plain, ZlibStream::BestLevel);
    EXPECT_EQ(ZlibStream::Inflate(packed, plain.size()), plain);
    EXPECT_EQ(ZlibStream::Inflate(packed + "trailing", plain.size()), plain);
    EXPECT_EQ(ZlibStream::Inflate(ZlibStream::Deflate(QByteArray()), 0), QByteArray());

    QByteArray corrupt = packed;
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
    const struct {
        const char *What;
        QByteArray Input;
        qsizetype Cap;
        const char *Message;
    } refused[] = {
        {"one byte over the cap", packed, plain.size() - 1, "exceeds"},
        {"cut short", packed.left(packed.size() / 2), plain.size(), "cut short"},
        {"corrupt", corrupt, plain.size(), "zlib data"},
        {"not zlib", QByteArray("plain text"), 100, "corrupt"},
        {"empty", QByteArray(), 100, "cut short"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.What);
        try {
            ZlibStream::Inflate(c.Input, c.Cap);
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message))) << e.what();
        }
    }
}

} // namespace
