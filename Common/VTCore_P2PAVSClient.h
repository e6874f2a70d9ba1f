#pragma once
// Voice and video of a call over one peer-to-peer client. Audio goes as one
// unacknowledged datagram per coded frame and is played in sequence order,
// late frames skipped. A video frame is cut into chunks of at most 1002
// bytes, each acknowledged and sent at most twice; the receiver delivers
// complete frames in frame order, and a complete key frame lets it skip
// frames that never completed. The channels carry opaque coded bytes.

#include "VTCore_P2PBase.h"
#include "VTCore_P2PChannel.h"
#include "VTCore_P2PDatagrams.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace P2PAV
{

enum : uint16_t {
    AudioFrame = 1003,
    AudioReport = 1004,
    VideoChunk = 1005,
    VideoAck = 1006,
};

inline constexpr size_t AudioHeadSize = 17;
inline constexpr size_t MaxAudioPayload = 1007;
inline constexpr size_t AudioReportSize = 15;
inline constexpr size_t VideoHeadSize = 22;
inline constexpr size_t MaxChunkData = 1002;
inline constexpr size_t VideoAckSize = 17;
inline constexpr uint32_t MaxVideoFrame = 0xFFFF; // the frame length field has 16 bits
inline constexpr uint8_t KeyFrame = 1;

struct TAudioFrame {
    uint8_t ChannelId = 0;
    uint32_t SequenceNo = 0;
    uint16_t Length = 0;
};
QByteArray BuildAudioFrame(const P2P::TEndpoint &to, uint8_t channelId, uint32_t sequenceNo,
                           const uint8_t *payload, uint16_t length);
// Size equals the length, the payload length is 1..1007 and fills the rest.
bool ParseAudioFrame(P2P::Bytes d, TAudioFrame &frame);
QByteArray BuildAudioReport(const P2P::TEndpoint &to, uint8_t channelId, uint32_t sequenceNo);

struct TVideoChunk {
    uint8_t ChannelId = 0;
    uint32_t FrameNo = 0;
    uint16_t FrameLength = 0;
    uint16_t Index = 0;
    uint16_t Length = 0;
    uint8_t FrameType = 0;
};
uint32_t ChunkCount(uint32_t frameLength);
QByteArray BuildVideoChunk(const P2P::TEndpoint &to, const TVideoChunk &chunk, const uint8_t *data);
// Size equals the length, the frame length is at least 1, the index lies in
// 1..ChunkCount and the chunk length is 1002, or what is left for the last.
bool ParseVideoChunk(P2P::Bytes d, TVideoChunk &chunk);

struct TVideoAck {
    uint8_t ChannelId = 0;
    uint32_t FrameNo = 0;
    uint16_t Index = 0;
};
QByteArray BuildVideoAck(const P2P::TEndpoint &to, const TVideoAck &ack);
bool ParseVideoAck(P2P::Bytes d, TVideoAck &ack);

} // namespace P2PAV

// The client of a call: dispatches the audio and video datagrams to the
// attached channel whose id they name, when it is of the matching kind.
class TP2PAVSClient : public TP2PClient
{
public:
    ~TP2PAVSClient() override;

    // Test hook (a lossy path): an audio or video datagram for which the
    // filter returns true is dropped on arrival. It runs on the receive thread.
    void SetDropFilter(std::function<bool(P2P::Bytes datagram)> filter);

protected:
    void ProcP2PMsgItem(P2P::Bytes datagram, const sockaddr_in &from) override;

private:
    bool Dropped(P2P::Bytes datagram);

    std::mutex FDropLock;
    std::function<bool(P2P::Bytes datagram)> FDropFilter;

    template <typename Channel, typename Handle>
    void Dispatch(P2P::Bytes datagram, Handle &&handle);
};

// Sends each coded voice frame as one datagram, numbered from 1 after Start.
class TP2PAudioSender : public TP2PChannel
{
public:
    TP2PAudioSender();
    ~TP2PAudioSender() override;

    void Start() override;
    void Stop() override;

    // Nothing unless registered, active and 0 < length <= 1007.
    void Input(const void *buffer, int length);

    uint32_t SequenceNo() const { return FSequenceNo.load(); }

private:
    class TSendThread;
    friend class TSendThread;
    void SendQueued(const TThread &thread);

    std::mutex FStartLock;
    std::atomic<uint32_t> FSequenceNo{0};
    TThreadPtr<TThread> FSendThread;
    std::mutex FQueueLock;
    std::deque<QByteArray> FSendQueue;
    TEvent FWake{false};
};

// Plays received voice frames in sequence order on its replay thread.
class TP2PAudioReceiver : public TP2PChannel
{
public:
    // Arrivals between two arrival reports.
    static constexpr uint32_t ReportEvery = 200;
    // Frames held for replay at most; the oldest gives way.
    static constexpr size_t MaxStored = 1000;

    TP2PAudioReceiver();
    ~TP2PAudioReceiver() override;

    void Start() override;
    void Stop() override;

    // Called on the replay thread with each frame played; the buffer is
    // valid only during the call. Set before Start.
    std::function<void(TP2PAudioReceiver *sender, const uint8_t *buffer, int length)>
        OnRecvAudioData;

    // Malformed frames dropped on arrival.
    long long Refused() const { return FRefused.load(); }

    // Used by the client's receive thread under its channel-list lock.
    void HandleFrame(P2P::Bytes datagram);

private:
    class TReplayThread;
    friend class TReplayThread;
    void ReportArrivedItem(uint32_t sequenceNo);
    void ReplayStored(const TThread &thread, uint32_t &lastSequenceNo);

    std::mutex FStartLock;
    std::atomic<uint32_t> FReportCounter{0};
    std::atomic<long long> FRefused{0};
    TThreadPtr<TThread> FReplayThread;
    std::mutex FListLock;
    std::deque<QByteArray> FReplayList; // sorted by sequence number
    TEvent FWake{false};
};

// One queued video chunk: the whole datagram and its send history.
struct TP2PVideoSendingItem {
    QByteArray Data;
    uint32_t FrameNo = 0;
    uint16_t Index = 0;
    int64_t LastSendTick = 0;
    uint32_t SendCount = 0;
};

// Cuts coded video frames into chunks, sends each up to twice and forgets it
// when acknowledged or given up.
class TP2PVideoSender : public TP2PChannel
{
public:
    static constexpr int Window = 8;
    static constexpr std::chrono::milliseconds DefaultResendInterval{200};
    static constexpr std::chrono::milliseconds DefaultSendPoll{5};

    TP2PVideoSender();
    ~TP2PVideoSender() override;

    void Start() override;
    void Stop() override;

    // Nothing unless registered and active; frames that are empty or longer
    // than 65535 bytes (the length field has 16 bits) are refused without
    // using a frame number (the longer ones reported).
    void Input(const void *buffer, int length, uint8_t frameType);

    uint32_t FrameNo() const { return FFrameNo.load(); }
    // Shorter intervals for tests; set before Start.
    void SetResendInterval(std::chrono::milliseconds value) { FResendInterval = value; }
    void SetSendPoll(std::chrono::milliseconds value) { FSendPoll = value; }

    size_t PendingChunks() const;
    long long Resends() const { return FResends.load(); }
    long long GivenUp() const { return FGivenUp.load(); }

    // Used by the client's receive thread under its channel-list lock.
    void DeleteArrivedItem(uint32_t frameNo, uint16_t index);

private:
    class TSendThread;
    friend class TSendThread;
    void SendRound();

    std::mutex FStartLock;
    std::atomic<uint32_t> FFrameNo{0};
    std::chrono::milliseconds FResendInterval = DefaultResendInterval;
    std::chrono::milliseconds FSendPoll = DefaultSendPoll;
    std::atomic<long long> FResends{0};
    std::atomic<long long> FGivenUp{0};
    TThreadPtr<TThread> FSendThread;
    mutable std::mutex FListLock;
    std::deque<TP2PVideoSendingItem> FSendingList;
    TEvent FWake{false};
};

// Stores received chunks, acknowledges each, and delivers complete frames.
class TP2PVideoReceiver : public TP2PChannel
{
public:
    static constexpr size_t MaxStored = 1000;
    static constexpr std::chrono::milliseconds DefaultReplayPoll{10};
    static constexpr size_t InitialFrameBuffer = 10240;

    TP2PVideoReceiver();
    ~TP2PVideoReceiver() override;

    void Start() override;
    void Stop() override;

    // Called on the replay thread with each assembled frame; the buffer is
    // valid only during the call; the type is that of chunk 1. Set before
    // Start.
    std::function<void(TP2PVideoReceiver *sender, const uint8_t *buffer, int length,
                       uint8_t frameType)>
        OnRecvVideoData;

    void SetReplayPoll(std::chrono::milliseconds value) { FReplayPoll = value; }
    uint32_t LastFrameNo() const;
    uint32_t MaxFrameNo() const;
    size_t StoredChunks() const;
    // Malformed chunks, and chunks whose frame length disagrees with the
    // chunks of that frame already stored, dropped on arrival.
    long long Refused() const { return FRefused.load(); }

    // Used by the client's receive thread under its channel-list lock.
    void HandleChunk(P2P::Bytes datagram);

private:
    class TReplayThread;
    friend class TReplayThread;

    struct TChunk {
        P2PAV::TVideoChunk Head;
        QByteArray Data; // the chunk's data only
    };

    void ReplayRound(const TThread &thread);
    // The chunks 1..n of a complete frame, in index order; empty otherwise.
    std::vector<const TChunk *> CompleteFrame(uint32_t frameNo) const;
    void ReplayVideoFrame(const std::vector<const TChunk *> &chunks);
    void RemoveUpTo(uint32_t frameNo);

    std::mutex FStartLock;
    std::chrono::milliseconds FReplayPoll = DefaultReplayPoll;
    std::atomic<long long> FRefused{0};
    TThreadPtr<TThread> FReplayThread;
    mutable std::mutex FListLock;   // the fields below
    std::deque<TChunk> FReplayList; // arrival order
    uint32_t FLastFrameNo = 0;
    uint32_t FMaxFrameNo = 0;
    std::vector<uint8_t> FFrameBuffer;
    TEvent FWake{false};
};
