#include "P2PTestKit.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "VTCore_P2PBase.h"
#include "VTCore_P2PDatagrams.h"
#include "VTCore_P2PNoLossChannel.h"
#include "VTCore_P2PReplayData.h"
#include "VTMainThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

using namespace P2PTest;
using namespace std::chrono_literals;
using TestWait::Patience;

namespace
{

QByteArray Pattern(int length, int seed)
{
    QByteArray a(length, '\0');
    for (int i = 0; i < length; ++i)
        a[i] = char((i * 31 + seed) & 0xff);
    return a;
}

// Every piece datagram of one message, as its sender would build them.
QList<QByteArray> PiecesOf(const QByteArray &message, uint32_t number, uint8_t channelId)
{
    QList<QByteArray> pieces;
    P2P::TPieceHead head;
    head.ChannelId = channelId;
    head.MessageNumber = number;
    head.TotalLength = uint32_t(message.size());
    const auto *bytes = reinterpret_cast<const uint8_t *>(message.constData());
    for (uint32_t k = 1; k <= P2P::PieceCount(head.TotalLength); ++k) {
        const uint32_t offset = (k - 1) * 1001;
        head.PieceNumber = uint16_t(k);
        head.PieceLength = uint16_t(std::min<uint32_t>(1001, head.TotalLength - offset));
        pieces.append(P2P::BuildPiece(head, bytes + offset));
    }
    return pieces;
}

// A registered client whose datagrams go to the (recording) test server, and
// one reliable channel on it.
class NoLossChannel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start());
        ASSERT_TRUE(Register(Client, "127.0.0.2", Server));
        Channel.SetP2PClient(&Client);
        Channel.SetRemoteChannelId(0x1234);
        Channel.Start();
    }

    void Feed(const QList<QByteArray> &pieces)
    {
        for (const QByteArray &piece : pieces)
            Channel.HandlePiece(P2P::BytesOf(piece));
    }

    // (message, piece) of every acknowledgement the server has seen.
    std::multiset<std::pair<uint32_t, uint16_t>> Acks()
    {
        std::multiset<std::pair<uint32_t, uint16_t>> acks;
        for (const auto &r : OfType(Server, P2P::ReliableAck)) {
            P2P::TAck ack;
            if (P2P::ParseAck(P2P::BytesOf(r.Data), ack)) {
                EXPECT_EQ(ack.ChannelId, 0x1234u);
                acks.insert({ack.MessageNumber, ack.PieceNumber});
            }
        }
        return acks;
    }

    bool WaitAcks(size_t count)
    {
        return Server.WaitUntil([&] { return Acks().size() >= count; }, Patience);
    }

    TestP2PServer Server;
    TP2PClient Client;
    TRecordingChannel Channel;
};

} // namespace

TEST(P2PPieceCodec, RefusesInconsistentPieces)
{
    const QByteArray data = Pattern(1001, 1);
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    const auto piece = [&](uint32_t total, uint16_t number, uint16_t length) {
        return P2P::BuildPiece({{}, 7, 1, total, number, length}, bytes);
    };
    P2P::TPieceHead head;
    EXPECT_TRUE(P2P::ParsePiece(P2P::BytesOf(piece(1001, 1, 1001)), head));
    EXPECT_TRUE(P2P::ParsePiece(P2P::BytesOf(piece(1002, 2, 1)), head));
    EXPECT_EQ(head.PieceLength, 1);
    EXPECT_TRUE(P2P::ParsePiece(P2P::BytesOf(piece(P2P::MaxMessageLength, 65535, 1001)), head));

    QByteArray shortSize = piece(1001, 1, 1001);
    shortSize[0] = char(0x10); // Size no longer equals the length
    QByteArray overlong = piece(5000, 1, 1001);
    overlong.append(Pattern(199, 2)); // piece length 1200 claimed below
    overlong[0] = char(overlong.size() & 0xff);
    overlong[1] = char(overlong.size() >> 8);
    overlong[21] = char(1200 & 0xff);
    overlong[22] = char(1200 >> 8);
    const QList<QByteArray> bad = {
        piece(1001, 0, 1001),                      // piece number 0
        piece(1001, 2, 1001),                      // beyond the last piece
        piece(1002, 1, 1000),                      // a non-last piece that is not full
        piece(1002, 2, 2),                         // a last piece longer than what is left
        piece(0, 1, 1),                            // empty message
        piece(P2P::MaxMessageLength + 1, 1, 1001), // more pieces than 16 bits number
        piece(0xffffffffu, 1, 1001),
        shortSize,
        overlong,
        piece(1001, 1, 1001).left(22), // shorter than the head
    };
    for (int i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(P2P::ParsePiece(P2P::BytesOf(bad[i]), head)) << "case " << i;
}

TEST(P2PRate, AveragesNonZeroSamplesOverSixHundredMs)
{
    TP2PRate rate;
    rate.Update(1000, 1000);
    EXPECT_EQ(rate.Value(), 0);
    rate.Update(228000, 1599); // window still open
    EXPECT_EQ(rate.Value(), 0);
    rate.Update(0, 1600);
    const double first = 229000.0 * 1000 / 600 / 1024;
    EXPECT_DOUBLE_EQ(rate.Value(), first);
    rate.Update(0, 2300); // an empty window adds a zero sample, which is not counted
    EXPECT_DOUBLE_EQ(rate.Value(), first);
    rate.Update(61440, 2900);
    EXPECT_DOUBLE_EQ(rate.Value(), (first + 100.0) / 2);
}

TEST_F(NoLossChannel, SplitsMessagesIntoPiecesOf1001Bytes)
{
    const QList<int> lengths = {1001, 1002, 2002};
    for (int length : lengths)
        Channel.SendData(Pattern(length, length));
    EXPECT_EQ(Channel.MessageNumber(), 3u);

    // Nobody acknowledges; the first send of each piece is enough here.
    std::map<std::pair<uint32_t, uint16_t>, QByteArray> seen;
    ASSERT_TRUE(Server.WaitUntil(
        [&] {
            seen.clear();
            for (const auto &r : OfType(Server, P2P::ReliablePiece)) {
                P2P::TPieceHead head;
                if (P2P::ParsePiece(P2P::BytesOf(r.Data), head))
                    seen[{head.MessageNumber, head.PieceNumber}] = r.Data;
            }
            return seen.size() >= 5;
        },
        Patience));
    ASSERT_EQ(seen.size(), 5u);
    const std::map<std::pair<uint32_t, uint16_t>, int> sizes = {
        {{1, 1}, 1024}, {{2, 1}, 1024}, {{2, 2}, 24}, {{3, 1}, 1024}, {{3, 2}, 1024}};
    for (const auto &[key, size] : sizes) {
        ASSERT_TRUE(seen.count(key));
        const QByteArray &d = seen[key];
        EXPECT_EQ(d.size(), size);
        EXPECT_EQ(uint8_t(d[10]), 0x34); // low byte of the remote channel id
        P2P::TPieceHead head;
        ASSERT_TRUE(P2P::ParsePiece(P2P::BytesOf(d), head));
        const QByteArray message =
            Pattern(lengths[int(key.first) - 1], lengths[int(key.first) - 1]);
        EXPECT_EQ(d.mid(23), message.mid((key.second - 1) * 1001, head.PieceLength));
    }
}

TEST_F(NoLossChannel, InactiveOrEmptySendsNothingAndRestartNumbersFromOne)
{
    Channel.SendData(QByteArray());
    EXPECT_EQ(Channel.MessageNumber(), 0u);
    Channel.SendData(Pattern(10, 0));
    Channel.SendData(Pattern(10, 0));
    EXPECT_EQ(Channel.MessageNumber(), 2u);
    Channel.Stop();
    EXPECT_EQ(Channel.QueuedPieces(), 0u);
    EXPECT_EQ(Channel.MessageNumber(), 0u);
    Channel.SendData(Pattern(10, 0));
    EXPECT_EQ(Channel.QueuedPieces(), 0u);
    Channel.Start();
    Channel.SendData(Pattern(10, 0));
    EXPECT_EQ(Channel.MessageNumber(), 1u);
}

TEST_F(NoLossChannel, OnlyTheWindowIsSentAndResentEvery50Ms)
{
    Channel.SendData(Pattern(40 * 1001, 3)); // 40 pieces
    ASSERT_TRUE(Server.WaitUntil(
        [&] { return OfType(Server, P2P::ReliablePiece).size() >= 3 * 32; }, Patience));
    std::map<uint16_t, std::vector<std::chrono::steady_clock::time_point>> sends;
    for (const auto &r : OfType(Server, P2P::ReliablePiece)) {
        P2P::TPieceHead head;
        ASSERT_TRUE(P2P::ParsePiece(P2P::BytesOf(r.Data), head));
        sends[head.PieceNumber].push_back(r.At);
    }
    ASSERT_EQ(sends.size(), 32u);
    EXPECT_EQ(sends.rbegin()->first, 32);
    // Arrival times jitter with the load of the machine, so the check is on
    // the number of sends over the span they cover: one per 50 ms, plus one
    // for the jitter at the ends.
    for (const auto &[piece, times] : sends) {
        const auto span = times.back() - times.front();
        EXPECT_LE(times.size() - 1, size_t(span / 50ms) + 1) << "piece " << piece;
    }
    EXPECT_GE(Channel.Resends(), 32);

    // Acknowledging piece 1 lets piece 33 go out.
    Channel.RemoveAckedItem(1, 1);
    ASSERT_TRUE(Server.WaitUntil(
        [&] {
            for (const auto &r : OfType(Server, P2P::ReliablePiece)) {
                P2P::TPieceHead head;
                if (P2P::ParsePiece(P2P::BytesOf(r.Data), head) && head.PieceNumber == 33)
                    return true;
            }
            return false;
        },
        Patience));
    EXPECT_EQ(Channel.QueuedPieces(), 39u);
}

TEST_F(NoLossChannel, ShuffledAndDuplicatedPiecesDeliverOnceInOrder)
{
    const QByteArray message = Pattern(7 * 1001 + 500, 9);
    QList<QByteArray> pieces = PiecesOf(message, 1, uint8_t(Channel.ChannelId()));
    pieces += pieces;
    std::mt19937 random(42);
    std::shuffle(pieces.begin(), pieces.end(), random);
    Feed(pieces);
    ASSERT_TRUE(Channel.WaitMessages(1, Patience));
    EXPECT_EQ(Channel.Messages().first(), message);
    const QByteArray next = Pattern(30, 1);
    Feed(PiecesOf(next, 2, uint8_t(Channel.ChannelId())));
    ASSERT_TRUE(Channel.WaitMessages(2, Patience));
    EXPECT_EQ(Channel.Messages().last(), next);

    // Every piece is acknowledged, duplicates too; a piece of a delivered
    // message is acknowledged again and dropped.
    Feed({pieces.first()});
    ASSERT_TRUE(WaitAcks(18));
    const auto acks = Acks();
    EXPECT_EQ(acks.size(), 18u);
    P2P::TPieceHead first;
    ASSERT_TRUE(P2P::ParsePiece(P2P::BytesOf(pieces.first()), first));
    EXPECT_EQ(acks.count({1, first.PieceNumber}), 3u);
    EXPECT_EQ(Channel.Messages().size(), 2);
}

TEST_F(NoLossChannel, LaterMessagesWaitForEarlierOnes)
{
    const uint8_t id = uint8_t(Channel.ChannelId());
    const QByteArray m1 = Pattern(2500, 1), m2 = Pattern(1001, 2), m3 = Pattern(3000, 3);
    const QList<QByteArray> p1 = PiecesOf(m1, 1, id);
    Feed(PiecesOf(m2, 2, id));        // complete, but message 1 is missing
    Feed(PiecesOf(m3, 3, id).mid(1)); // message 3 lacks its first piece
    Feed(p1.mid(0, 2));
    EXPECT_TRUE(Channel.Messages().isEmpty());
    EXPECT_EQ(Channel.LastDelivered(), 0u);
    Feed(p1.mid(2)); // message 1 completes: 1 then 2, nothing more
    ASSERT_TRUE(Channel.WaitMessages(2, Patience));
    EXPECT_EQ(Channel.Messages(), (QList<QByteArray>{m1, m2}));
    Feed(PiecesOf(m3, 3, id).mid(0, 1));
    ASSERT_TRUE(Channel.WaitMessages(3, Patience));
    EXPECT_EQ(Channel.Messages().last(), m3);
}

TEST_F(NoLossChannel, MalformedPiecesAreDroppedUnacknowledged)
{
    const uint8_t id = uint8_t(Channel.ChannelId());
    const QByteArray message = Pattern(2500, 5);
    QList<QByteArray> good = PiecesOf(message, 1, id);

    // The same message number with another total length: a later piece that
    // disagrees with the stored first one.
    QList<QByteArray> conflicting = PiecesOf(Pattern(5000, 6), 1, id);
    QByteArray longPiece = good[0] + Pattern(199, 7);
    longPiece[0] = char(longPiece.size() & 0xff);
    longPiece[1] = char(longPiece.size() >> 8);
    longPiece[21] = char(1200 & 0xff);
    longPiece[22] = char(1200 >> 8);
    QByteArray pieceZero = good[1];
    pieceZero[19] = 0;
    pieceZero[20] = 0;
    QByteArray hugeTotal = good[0];
    hugeTotal[15] = hugeTotal[16] = hugeTotal[17] = hugeTotal[18] = char(0xff);

    Feed({good[0]});
    Feed({conflicting[1], longPiece, pieceZero, hugeTotal, good[0].left(20)});
    EXPECT_EQ(Channel.RefusedPieces(), 5);
    Feed(good.mid(1));
    ASSERT_TRUE(Channel.WaitMessages(1, Patience));
    EXPECT_EQ(Channel.Messages().first(), message);
    ASSERT_TRUE(WaitAcks(3));
    EXPECT_EQ(Acks(), (std::multiset<std::pair<uint32_t, uint16_t>>{{1, 1}, {1, 2}, {1, 3}}));
}

TEST_F(NoLossChannel, PiecesOfLaterMessagesAreCapped)
{
    const uint8_t id = uint8_t(Channel.ChannelId());
    const int held = int(TP2PNoLossChannel::MaxHeldPieces);
    for (int n = 2; n <= held + 11; ++n)
        Feed(PiecesOf(Pattern(4, n), uint32_t(n), id));
    EXPECT_EQ(Channel.RefusedPieces(), 10);
    Feed(PiecesOf(Pattern(4, 1), 1, id));
    ASSERT_TRUE(Channel.WaitMessages(held + 1, Patience));
    EXPECT_EQ(Channel.Messages().size(), held + 1);
    EXPECT_EQ(Channel.Messages().last(), Pattern(4, held + 1));
}

TEST_F(NoLossChannel, SyncDeliverRunsOnTheMainThread)
{
    Channel.SetSyncDeliver(true);
    Feed(PiecesOf(Pattern(100, 1), 1, uint8_t(Channel.ChannelId())));
    ASSERT_TRUE(MainThreadWaitUntil([&] { return !Channel.Messages().isEmpty(); }, Patience));
    EXPECT_EQ(Channel.LastThread(), std::this_thread::get_id());
    // A delivery pending on the main thread does not block Stop on it.
    Feed(PiecesOf(Pattern(100, 2), 2, uint8_t(Channel.ChannelId())));
    Channel.Stop();
    EXPECT_FALSE(Channel.Active());
}
