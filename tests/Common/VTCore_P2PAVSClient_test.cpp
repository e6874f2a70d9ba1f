#include "DebugOutput.h"
#include "P2PTestKit.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "VTCore_P2PAVSClient.h"
#include "VTCore_P2PDatagrams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace P2PTest;
using namespace std::chrono_literals;
using TestWait::Patience;
using TestWait::WaitUntil;

namespace
{

QByteArray Pattern(int length, int seed)
{
    QByteArray a(length, '\0');
    for (int i = 0; i < length; ++i)
        a[i] = char((i * 31 + seed) & 0xff);
    return a;
}

const uint8_t *Data(const QByteArray &a)
{
    return reinterpret_cast<const uint8_t *>(a.constData());
}

// What a receiver handed out, in order.
class TRecorder
{
public:
    void Add(const uint8_t *buffer, int length, uint8_t type = 0)
    {
        std::lock_guard guard(FLock);
        FFrames.append(QByteArray(reinterpret_cast<const char *>(buffer), length));
        FTypes.append(type);
        FChanged.notify_all();
    }
    bool Wait(int count, std::chrono::milliseconds timeout = Patience)
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, timeout, [&] { return FFrames.size() >= count; });
    }
    QList<QByteArray> Frames() const
    {
        std::lock_guard guard(FLock);
        return FFrames;
    }
    QList<uint8_t> Types() const
    {
        std::lock_guard guard(FLock);
        return FTypes;
    }

private:
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    QList<QByteArray> FFrames;
    QList<uint8_t> FTypes;
};

// Client A sends audio and video straight to client B.
class AVChannels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start());
        ASSERT_TRUE(Register(A, "127.0.0.2", Server));
        ASSERT_TRUE(Register(B, "127.0.0.3", Server));
        for (auto [self, peer] : {std::pair{&A, &B}, std::pair{&B, &A}}) {
            self->SetRemoteIP(peer == &A ? "127.0.0.2" : "127.0.0.3");
            self->SetRemotePort(peer->LocalPort());
            self->SetP2PState(true);
        }
        AudioOut.SetP2PClient(&A);
        VideoOut.SetP2PClient(&A);
        AudioIn.SetP2PClient(&B);
        VideoIn.SetP2PClient(&B);
        AudioOut.SetRemoteChannelId(AudioIn.ChannelId());
        AudioIn.SetRemoteChannelId(AudioOut.ChannelId());
        VideoOut.SetRemoteChannelId(VideoIn.ChannelId());
        VideoIn.SetRemoteChannelId(VideoOut.ChannelId());
        AudioIn.OnRecvAudioData = [this](TP2PAudioReceiver *, const uint8_t *b, int n) {
            Audio.Add(b, n);
        };
        VideoIn.OnRecvVideoData = [this](TP2PVideoReceiver *, const uint8_t *b, int n,
                                         uint8_t type) { Video.Add(b, n, type); };
        // Far above an acknowledgement's trip on a loaded machine, or chunks
        // that did arrive are sent again and given up.
        VideoOut.SetResendInterval(1s);
        AudioIn.Start();
        VideoIn.Start();
        AudioOut.Start();
        VideoOut.Start();
    }

    // Sends a datagram to B from the server's socket, a sender B accepts.
    void FromServer(const QByteArray &datagram)
    {
        Server.SendTo(datagram, Addr("127.0.0.3", B.LocalPort()));
    }

    QByteArray Chunk(uint32_t frame, uint16_t frameLength, uint16_t index, uint8_t type = 2)
    {
        const uint32_t count = P2PAV::ChunkCount(frameLength);
        const uint16_t m = uint16_t(index < count ? 1002 : frameLength - (count - 1) * 1002);
        const QByteArray data = Pattern(m, int(frame + index));
        return P2PAV::BuildVideoChunk(
            P2P::EndpointOf(A.PeerAddr()),
            {uint8_t(VideoIn.ChannelId()), frame, frameLength, index, m, type}, Data(data));
    }

    TRecorder Audio, Video; // outlive the receivers that feed them
    TestP2PServer Server;
    TP2PAVSClient A, B;
    TP2PAudioSender AudioOut;
    TP2PVideoSender VideoOut;
    TP2PAudioReceiver AudioIn;
    TP2PVideoReceiver VideoIn;
};

} // namespace

TEST_F(AVChannels, AudioAndVideoFramesArriveIntactAndInOrder)
{
    QList<QByteArray> voice;
    for (int i = 0; i < 20; ++i)
        voice.append(Pattern(i == 7 ? 1007 : 20 + i * 13, i));
    AudioOut.Input(voice[0].constData(), 0);
    AudioOut.Input(Pattern(1008, 1).constData(), 1008);
    EXPECT_EQ(AudioOut.SequenceNo(), 0u);
    for (const QByteArray &v : voice)
        AudioOut.Input(v.constData(), int(v.size()));
    EXPECT_EQ(AudioOut.SequenceNo(), 20u);

    const QList<QByteArray> frames = {Pattern(1003, 1), Pattern(5000, 2), Pattern(1002, 3),
                                      Pattern(65535, 4)};
    const QList<uint8_t> types = {1, 2, 2, 2};
    for (int i = 0; i < frames.size(); ++i)
        VideoOut.Input(frames[i].constData(), int(frames[i].size()), types[i]);
    DebugOutput::Capture reports;
    VideoOut.Input(Pattern(65536, 5).constData(), 65536, 2); // does not fit the length field
    EXPECT_TRUE(reports.Contains(QStringLiteral("frame of 65536 bytes dropped")));
    VideoOut.Input(nullptr, 0, 2);
    EXPECT_EQ(VideoOut.FrameNo(), 4u);

    ASSERT_TRUE(Audio.Wait(20));
    EXPECT_EQ(Audio.Frames(), voice);
    ASSERT_TRUE(Video.Wait(4));
    EXPECT_EQ(Video.Frames(), frames);
    EXPECT_EQ(Video.Types(), types);
    // Every chunk was acknowledged.
    EXPECT_TRUE(WaitUntil([&] { return VideoOut.PendingChunks() == 0; }));
    EXPECT_EQ(VideoOut.GivenUp(), 0);

    // A restarted sender numbers from 1 again.
    AudioOut.Stop();
    AudioOut.Start();
    AudioOut.Input(voice[0].constData(), int(voice[0].size()));
    EXPECT_EQ(AudioOut.SequenceNo(), 1u);
}

TEST_F(AVChannels, LostChunkIsSentOnceMore)
{
    std::atomic<int> dropped{0};
    B.SetDropFilter([&](P2P::Bytes d) {
        // The first copy of chunk 2 of frame 1 is lost.
        return P2P::TypeOf(d) == P2PAV::VideoChunk && d.size() >= 19 &&
               P2P::ReadU32(d.data() + 11) == 1 && P2P::ReadU16(d.data() + 17) == 2 &&
               dropped++ == 0;
    });
    const QByteArray frame = Pattern(3500, 9);
    VideoOut.Input(frame.constData(), int(frame.size()), 1);
    ASSERT_TRUE(Video.Wait(1));
    EXPECT_EQ(Video.Frames().first(), frame);
    // Counted once the copy has gone, which may be after it arrived.
    EXPECT_TRUE(WaitUntil([&] { return VideoOut.Resends() >= 1; }));
    EXPECT_TRUE(WaitUntil([&] { return VideoOut.PendingChunks() == 0; }));
}

TEST_F(AVChannels, ChunkLostTwiceIsGivenUpAndAKeyFrameSkipsAhead)
{
    B.SetDropFilter([](P2P::Bytes d) {
        return P2P::TypeOf(d) == P2PAV::VideoChunk && d.size() >= 19 &&
               P2P::ReadU32(d.data() + 11) == 1 && P2P::ReadU16(d.data() + 17) == 2;
    });
    const QByteArray lost = Pattern(2500, 1), held = Pattern(900, 2), key = Pattern(1500, 3);
    VideoOut.Input(lost.constData(), int(lost.size()), 1);
    ASSERT_TRUE(WaitUntil([&] { return VideoOut.GivenUp() == 1; }));
    EXPECT_EQ(VideoOut.PendingChunks(), 0u);
    // Frame 2 waits behind the frame that never completed ...
    VideoOut.Input(held.constData(), int(held.size()), 2);
    ASSERT_TRUE(WaitUntil([&] { return VideoIn.MaxFrameNo() == 2; }));
    // ... until a complete key frame, which drops everything older.
    VideoOut.Input(key.constData(), int(key.size()), 1);
    ASSERT_TRUE(Video.Wait(1));
    EXPECT_EQ(Video.Frames(), QList<QByteArray>{key});
    EXPECT_EQ(VideoIn.LastFrameNo(), 3u);
    EXPECT_TRUE(WaitUntil([&] { return VideoIn.StoredChunks() == 0; }));
}

TEST_F(AVChannels, MalformedDatagramsAreDropped)
{
    const P2P::TEndpoint to = P2P::EndpointOf(A.PeerAddr());
    const auto audio = [&](int payload) {
        return P2PAV::BuildAudioFrame(to, uint8_t(AudioIn.ChannelId()), 1,
                                      Data(Pattern(payload, 1)), uint16_t(payload));
    };
    const auto setU16 = [](QByteArray a, int at, uint16_t v) {
        P2P::WriteU16(reinterpret_cast<uint8_t *>(a.data()) + at, v);
        return a;
    };
    QByteArray shortAudio = audio(10).left(12);
    shortAudio = setU16(shortAudio, 0, 12);
    const QList<QByteArray> refusedAudio = {
        shortAudio,                 // shorter than the head
        setU16(audio(10), 15, 500), // payload length beyond the datagram
        setU16(audio(10), 15, 0),   // empty payload
        audio(1008),                // payload over 1007 bytes
    };
    QByteArray shortChunk = Chunk(1, 100, 1).left(21);
    shortChunk = setU16(shortChunk, 0, 21);
    const QList<QByteArray> refusedVideo = {
        shortChunk,
        setU16(Chunk(1, 100, 1), 17, 0),  // chunk index 0
        setU16(Chunk(1, 100, 1), 17, 2),  // index beyond the chunk count
        setU16(Chunk(1, 100, 1), 15, 0),  // empty frame
        setU16(Chunk(1, 100, 1), 19, 99), // chunk length disagrees with the frame length
        // Well formed, but frame 1 is 3000 bytes by the chunk stored first.
        setU16(Chunk(1, 3000, 1), 15, 1500),
    };
    const QList<QByteArray> ignored = {
        setU16(audio(10), 0, 40), // Size lies: the client's own check drops it
        setU16(P2PAV::BuildVideoAck(to, {uint8_t(VideoOut.ChannelId()), 1, 1}).left(16), 0, 16),
    };
    const long long droppedBefore = B.DroppedDatagrams();
    FromServer(Chunk(1, 3000, 2));
    for (const QByteArray &d : refusedAudio + refusedVideo + ignored)
        FromServer(d);
    const QByteArray valid = Pattern(30, 7);
    FromServer(P2PAV::BuildAudioFrame(to, uint8_t(AudioIn.ChannelId()), 1, Data(valid), 30));
    ASSERT_TRUE(Audio.Wait(1));
    EXPECT_EQ(Audio.Frames(), QList<QByteArray>{valid});
    EXPECT_EQ(AudioIn.Refused(), refusedAudio.size());
    EXPECT_EQ(VideoIn.Refused(), refusedVideo.size());
    EXPECT_EQ(B.DroppedDatagrams() - droppedBefore, 1);
    EXPECT_EQ(VideoIn.StoredChunks(), 1u);

    // Audio from anyone but the peer or the server never reaches a channel.
    TestP2PServer stranger;
    ASSERT_TRUE(stranger.Start("127.0.0.4"));
    stranger.SetPassive(true);
    stranger.SendTo(audio(10), Addr("127.0.0.3", B.LocalPort()));
    ASSERT_TRUE(WaitUntil([&] { return B.DroppedDatagrams() - droppedBefore == 2; }));
    EXPECT_EQ(Audio.Frames().size(), 1);
}

TEST(AVReceivers, LateAudioIsSkippedAndTheVideoStoreIsCapped)
{
    TRecorder played;
    TP2PAudioReceiver audio;
    audio.OnRecvAudioData = [&](TP2PAudioReceiver *, const uint8_t *b, int n) { played.Add(b, n); };
    audio.Start();
    for (const uint32_t n : {1u, 3u, 2u, 3u}) {
        const QByteArray payload = Pattern(5, int(n));
        audio.HandleFrame(P2P::BytesOf(
            P2PAV::BuildAudioFrame({}, uint8_t(audio.ChannelId()), n, Data(payload), 5)));
        if (n == 1) {
            ASSERT_TRUE(played.Wait(1));
        } else if (n == 3) {
            ASSERT_TRUE(played.Wait(2));
        }
    }
    audio.HandleFrame(P2P::BytesOf(
        P2PAV::BuildAudioFrame({}, uint8_t(audio.ChannelId()), 4, Data(Pattern(5, 4)), 5)));
    ASSERT_TRUE(played.Wait(3));
    EXPECT_EQ(played.Frames(), (QList<QByteArray>{Pattern(5, 1), Pattern(5, 3), Pattern(5, 4)}));

    // Chunk 2 of 1001 two-chunk frames, the last with the highest frame
    // number there is: none completes, the oldest gives way.
    TP2PVideoReceiver video;
    video.Start();
    const QByteArray rest = Pattern(1, 0);
    for (uint32_t f = 1; f <= 1001; ++f) {
        const uint32_t frame = f == 1001 ? 0xFFFFFFFFu : f;
        video.HandleChunk(P2P::BytesOf(P2PAV::BuildVideoChunk(
            {}, {uint8_t(video.ChannelId()), frame, 1003, 2, 1, 1}, Data(rest))));
    }
    EXPECT_EQ(video.StoredChunks(), 1000u);
    EXPECT_EQ(video.MaxFrameNo(), 0xFFFFFFFFu);
    // The replay thread stays responsive and stops promptly.
    video.Stop();
    EXPECT_EQ(video.StoredChunks(), 0u);
}

TEST(AVReceivers, ReportEvery201stAudioFrameAndAcknowledgeChunksEvenWhenInactive)
{
    TestP2PServer server; // not direct: everything the client queues reaches the server
    ASSERT_TRUE(server.Start());
    TP2PAVSClient client;
    ASSERT_TRUE(Register(client, "127.0.0.2", server));
    TP2PAudioReceiver audio;
    TP2PVideoReceiver video;
    audio.SetP2PClient(&client);
    video.SetP2PClient(&client);
    audio.SetRemoteChannelId(0x37);
    video.SetRemoteChannelId(0x38);
    audio.Start();
    for (uint32_t n = 1; n <= 402; ++n)
        audio.HandleFrame(P2P::BytesOf(
            P2PAV::BuildAudioFrame({}, uint8_t(audio.ChannelId()), n, Data(Pattern(3, 0)), 3)));
    ASSERT_TRUE(
        server.WaitUntil([&] { return OfType(server, P2PAV::AudioReport).size() >= 2; }, Patience));
    QList<uint32_t> reported;
    for (const auto &r : OfType(server, P2PAV::AudioReport)) {
        ASSERT_EQ(r.Data.size(), 15);
        EXPECT_EQ(uint8_t(r.Data[10]), 0x37);
        reported.append(P2P::ReadU32(Data(r.Data) + 11));
    }
    EXPECT_EQ(reported, (QList<uint32_t>{201, 402}));

    const QByteArray data = Pattern(10, 0);
    video.HandleChunk(P2P::BytesOf(
        P2PAV::BuildVideoChunk({}, {uint8_t(video.ChannelId()), 9, 10, 1, 10, 1}, Data(data))));
    ASSERT_TRUE(
        server.WaitUntil([&] { return !OfType(server, P2PAV::VideoAck).isEmpty(); }, Patience));
    P2PAV::TVideoAck ack;
    ASSERT_TRUE(
        P2PAV::ParseVideoAck(P2P::BytesOf(OfType(server, P2PAV::VideoAck).first().Data), ack));
    EXPECT_EQ(ack.ChannelId, 0x38);
    EXPECT_EQ(ack.FrameNo, 9u);
    EXPECT_EQ(ack.Index, 1);
    EXPECT_EQ(video.StoredChunks(), 0u);
}

TEST(AVReceivers, IncompleteFrameHoldsBackUntilAKeyFrameWhichDropsEverythingOlder)
{
    TRecorder delivered;
    TP2PVideoReceiver video;
    video.OnRecvVideoData = [&](TP2PVideoReceiver *, const uint8_t *b, int n, uint8_t type) {
        delivered.Add(b, n, type);
    };
    video.Start();
    const auto chunk = [&](uint32_t frame, uint16_t frameLength, uint16_t index, uint8_t type) {
        const uint32_t count = P2PAV::ChunkCount(frameLength);
        const uint16_t m = uint16_t(index < count ? 1002 : frameLength - (count - 1) * 1002);
        video.HandleChunk(P2P::BytesOf(P2PAV::BuildVideoChunk(
            {}, {uint8_t(video.ChannelId()), frame, frameLength, index, m, type},
            Data(Pattern(m, int(frame))))));
    };
    for (uint32_t f = 1; f <= 4; ++f)
        chunk(f, 10, 1, f == 1 ? 1 : 2);
    ASSERT_TRUE(delivered.Wait(4));
    ASSERT_EQ(video.LastFrameNo(), 4u);
    chunk(5, 1500, 1, 2); // chunk 2 of 2 never comes
    chunk(6, 20, 1, 2);   // complete, but behind frame 5
    chunk(7, 30, 1, 1);   // complete key frame
    ASSERT_TRUE(delivered.Wait(5));
    EXPECT_TRUE(WaitUntil([&] { return video.StoredChunks() == 0; }));
    EXPECT_EQ(delivered.Frames().size(), 5);
    EXPECT_EQ(delivered.Frames().last(), Pattern(30, 7));
    EXPECT_EQ(delivered.Types().last(), 1);
    EXPECT_EQ(video.LastFrameNo(), 7u);
}

TEST(AVReceivers, AudioArrivingTogetherPlaysInSequenceOrder)
{
    TRecorder played;
    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool open = false;
    TP2PAudioReceiver audio;
    audio.OnRecvAudioData = [&](TP2PAudioReceiver *, const uint8_t *b, int n) {
        played.Add(b, n);
        // Frame 1 holds the replay thread until the others have arrived.
        std::unique_lock lock(gateLock);
        gateChanged.wait(lock, [&] { return open; });
    };
    audio.Start();
    const auto arrive = [&](uint32_t n) {
        audio.HandleFrame(P2P::BytesOf(P2PAV::BuildAudioFrame({}, uint8_t(audio.ChannelId()), n,
                                                              Data(Pattern(5, int(n))), 5)));
    };
    arrive(1);
    ASSERT_TRUE(played.Wait(1));
    for (const uint32_t n : {4u, 2u, 3u})
        arrive(n);
    {
        std::lock_guard guard(gateLock);
        open = true;
    }
    gateChanged.notify_all();
    ASSERT_TRUE(played.Wait(4));
    EXPECT_EQ(played.Frames(),
              (QList<QByteArray>{Pattern(5, 1), Pattern(5, 2), Pattern(5, 3), Pattern(5, 4)}));
}

TEST(AVReceivers, WhatTheSendersPutOnTheWire)
{
    TestP2PServer server; // not direct: everything the client queues reaches the server
    ASSERT_TRUE(server.Start());
    TP2PAVSClient client;
    ASSERT_TRUE(Register(client, "127.0.0.2", server));
    TP2PAudioSender audio;
    TP2PVideoSender video;
    audio.SetP2PClient(&client);
    video.SetP2PClient(&client);
    audio.SetRemoteChannelId(0x41);
    video.SetRemoteChannelId(0x42);
    // Nobody acknowledges here: every chunk goes out twice and is given up.
    constexpr auto resend = 150ms;
    video.SetResendInterval(resend);
    audio.Start();
    video.Start();

    audio.Input(Pattern(1007, 1).constData(), 1007);
    ASSERT_TRUE(
        server.WaitUntil([&] { return OfType(server, P2PAV::AudioFrame).size() == 1; }, Patience));
    const QByteArray sent = OfType(server, P2PAV::AudioFrame).first().Data;
    EXPECT_EQ(sent.size(), 1024);
    EXPECT_EQ(uint8_t(sent[10]), 0x41);
    EXPECT_EQ(P2P::ReadU32(Data(sent) + 11), 1u);
    EXPECT_EQ(sent.mid(17), Pattern(1007, 1));

    video.Input(Pattern(1002, 2).constData(), 1002, 1);
    video.Input(Pattern(1003, 3).constData(), 1003, 2);
    ASSERT_TRUE(WaitUntil([&] { return video.GivenUp() == 3; }));
    struct TRow {
        uint32_t Frame;
        uint16_t Length, Index, Chunk;
        uint8_t Type;
    };
    const TRow expected[] = {{1, 1002, 1, 1002, 1}, {2, 1003, 1, 1002, 2}, {2, 1003, 2, 1, 2}};
    const auto chunks = OfType(server, P2PAV::VideoChunk);
    ASSERT_EQ(chunks.size(), 6);
    for (const TRow &row : expected) {
        QList<std::chrono::steady_clock::time_point> times;
        for (const auto &c : chunks) {
            P2PAV::TVideoChunk head;
            ASSERT_TRUE(P2PAV::ParseVideoChunk(P2P::BytesOf(c.Data), head));
            if (head.FrameNo != row.Frame || head.Index != row.Index)
                continue;
            EXPECT_EQ(head.ChannelId, 0x42);
            EXPECT_EQ(head.FrameLength, row.Length);
            EXPECT_EQ(head.Length, row.Chunk);
            EXPECT_EQ(head.FrameType, row.Type);
            times.append(c.At);
        }
        ASSERT_EQ(times.size(), 2) << "frame " << row.Frame << " chunk " << row.Index;
        EXPECT_GE(times[1] - times[0], resend - 50ms); // less the delivery's jitter
    }
    // An acknowledgement of a chunk already given up changes nothing.
    video.DeleteArrivedItem(1, 1);
    EXPECT_EQ(video.PendingChunks(), 0u);
    EXPECT_EQ(video.GivenUp(), 3);
}
