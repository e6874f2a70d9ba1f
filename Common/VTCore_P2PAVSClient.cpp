#include "VTCore_P2PAVSClient.h"

#include "VTBugReport.h"
#include "VTThread.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{

constexpr const char *Unit = "VTCore_P2PAVSClient";

TErrorSite Site(const char *method, const char *position = "")
{
    return {CorePackage, Unit, method, position};
}

// Offsets inside the datagrams.
constexpr size_t ChannelIdAt = 10;
constexpr size_t NumberAt = 11; // sequence or frame number
constexpr size_t LengthAt = 15; // payload length (audio), frame length (video), index (ack)
constexpr size_t IndexAt = 17;  // chunk index (video)
constexpr size_t ChunkLengthAt = 19;
constexpr size_t FrameTypeAt = 21;

P2P::TEndpoint PeerOf(TP2PClient *client)
{
    return client ? P2P::EndpointOf(client->PeerAddr()) : P2P::TEndpoint{};
}

uint8_t *Bytes(QByteArray &a)
{
    return reinterpret_cast<uint8_t *>(a.data());
}

const uint8_t *Bytes(const QByteArray &a)
{
    return reinterpret_cast<const uint8_t *>(a.constData());
}

// A worker whose loop is a member function of its channel.
class TLoopThread : public TThread
{
public:
    TLoopThread(const TMaking &making, std::function<void(const TThread &)> loop)
        : TThread(making), FLoop(std::move(loop))
    {
    }

protected:
    void Execute() override { FLoop(*this); }

private:
    std::function<void(const TThread &)> FLoop;
};

void StartThread(TThreadPtr<TThread> &thread, std::function<void(const TThread &)> loop)
{
    if (thread)
        return;
    thread = MakeThread<TLoopThread>(std::move(loop));
    thread->Start();
}

void StopThread(TThreadPtr<TThread> &thread, TEvent &wake)
{
    if (!thread)
        return;
    thread->Terminate();
    wake.SetEvent();
    thread->WaitFor();
    thread.reset();
}

} // namespace

namespace P2PAV
{

QByteArray BuildAudioFrame(const P2P::TEndpoint &to, uint8_t channelId, uint32_t sequenceNo,
                           const uint8_t *payload, uint16_t length)
{
    QByteArray a(int(AudioHeadSize + length), '\0');
    uint8_t *d = Bytes(a);
    P2P::WriteChannelHead(d, uint16_t(a.size()), AudioFrame, to);
    d[ChannelIdAt] = channelId;
    P2P::WriteU32(d + NumberAt, sequenceNo);
    P2P::WriteU16(d + LengthAt, length);
    if (length)
        std::memcpy(d + AudioHeadSize, payload, length);
    return a;
}

bool ParseAudioFrame(P2P::Bytes d, TAudioFrame &frame)
{
    if (d.size() < AudioHeadSize || !P2P::SizeMatches(d) || P2P::TypeOf(d) != AudioFrame)
        return false;
    frame.ChannelId = d[ChannelIdAt];
    frame.SequenceNo = P2P::ReadU32(d.data() + NumberAt);
    frame.Length = P2P::ReadU16(d.data() + LengthAt);
    return frame.Length >= 1 && frame.Length <= MaxAudioPayload &&
           d.size() == AudioHeadSize + frame.Length;
}

QByteArray BuildAudioReport(const P2P::TEndpoint &to, uint8_t channelId, uint32_t sequenceNo)
{
    QByteArray a(int(AudioReportSize), '\0');
    uint8_t *d = Bytes(a);
    P2P::WriteChannelHead(d, uint16_t(a.size()), AudioReport, to);
    d[ChannelIdAt] = channelId;
    P2P::WriteU32(d + NumberAt, sequenceNo);
    return a;
}

uint32_t ChunkCount(uint32_t frameLength)
{
    return uint32_t((frameLength + MaxChunkData - 1) / MaxChunkData);
}

QByteArray BuildVideoChunk(const P2P::TEndpoint &to, const TVideoChunk &chunk, const uint8_t *data)
{
    QByteArray a(int(VideoHeadSize + chunk.Length), '\0');
    uint8_t *d = Bytes(a);
    P2P::WriteChannelHead(d, uint16_t(a.size()), VideoChunk, to);
    d[ChannelIdAt] = chunk.ChannelId;
    P2P::WriteU32(d + NumberAt, chunk.FrameNo);
    P2P::WriteU16(d + LengthAt, chunk.FrameLength);
    P2P::WriteU16(d + IndexAt, chunk.Index);
    P2P::WriteU16(d + ChunkLengthAt, chunk.Length);
    d[FrameTypeAt] = chunk.FrameType;
    if (chunk.Length)
        std::memcpy(d + VideoHeadSize, data, chunk.Length);
    return a;
}

bool ParseVideoChunk(P2P::Bytes d, TVideoChunk &chunk)
{
    if (d.size() < VideoHeadSize || !P2P::SizeMatches(d) || P2P::TypeOf(d) != VideoChunk)
        return false;
    chunk.ChannelId = d[ChannelIdAt];
    chunk.FrameNo = P2P::ReadU32(d.data() + NumberAt);
    chunk.FrameLength = P2P::ReadU16(d.data() + LengthAt);
    chunk.Index = P2P::ReadU16(d.data() + IndexAt);
    chunk.Length = P2P::ReadU16(d.data() + ChunkLengthAt);
    chunk.FrameType = d[FrameTypeAt];
    const uint32_t count = ChunkCount(chunk.FrameLength);
    if (chunk.FrameLength == 0 || chunk.Index == 0 || chunk.Index > count)
        return false;
    const uint32_t expected = chunk.Index < count
                                  ? uint32_t(MaxChunkData)
                                  : chunk.FrameLength - (count - 1) * uint32_t(MaxChunkData);
    return chunk.Length == expected && d.size() == VideoHeadSize + chunk.Length;
}

QByteArray BuildVideoAck(const P2P::TEndpoint &to, const TVideoAck &ack)
{
    QByteArray a(int(VideoAckSize), '\0');
    uint8_t *d = Bytes(a);
    P2P::WriteChannelHead(d, uint16_t(a.size()), VideoAck, to);
    d[ChannelIdAt] = ack.ChannelId;
    P2P::WriteU32(d + NumberAt, ack.FrameNo);
    P2P::WriteU16(d + LengthAt, ack.Index);
    return a;
}

bool ParseVideoAck(P2P::Bytes d, TVideoAck &ack)
{
    if (d.size() != VideoAckSize || !P2P::SizeMatches(d) || P2P::TypeOf(d) != VideoAck)
        return false;
    ack.ChannelId = d[ChannelIdAt];
    ack.FrameNo = P2P::ReadU32(d.data() + NumberAt);
    ack.Index = P2P::ReadU16(d.data() + LengthAt);
    return true;
}

} // namespace P2PAV

// ---------------------------------------------------------------- client

TP2PAVSClient::~TP2PAVSClient()
{
    Disconnect();
}

void TP2PAVSClient::SetDropFilter(std::function<bool(P2P::Bytes datagram)> filter)
{
    std::lock_guard guard(FDropLock);
    FDropFilter = std::move(filter);
}

bool TP2PAVSClient::Dropped(P2P::Bytes datagram)
{
    std::lock_guard guard(FDropLock);
    return FDropFilter && FDropFilter(datagram);
}

template <typename Channel, typename Handle>
void TP2PAVSClient::Dispatch(P2P::Bytes datagram, Handle &&handle)
{
    std::lock_guard guard(Channels().Mutex());
    const int id = P2P::ChannelIdByte(datagram);
    if (id < 0)
        return;
    if (auto *channel = dynamic_cast<Channel *>(Channels().FindChannel(id)))
        handle(*channel);
}

void TP2PAVSClient::ProcP2PMsgItem(P2P::Bytes datagram, const sockaddr_in &from)
{
    TP2PClient::ProcP2PMsgItem(datagram, from);
    const uint16_t type = P2P::TypeOf(datagram);
    if (type != P2PAV::AudioFrame && type != P2PAV::VideoChunk && type != P2PAV::VideoAck)
        return;
    if (Dropped(datagram))
        return;
    switch (type) {
    case P2PAV::AudioFrame:
        Guarded(Site("TP2PAVSClient.ProcAudioDataMsg"), [&] {
            Dispatch<TP2PAudioReceiver>(datagram,
                                        [&](TP2PAudioReceiver &c) { c.HandleFrame(datagram); });
        });
        break;
    case P2PAV::VideoChunk:
        Guarded(Site("TP2PAVSClient.ProcVideoDataMsg"), [&] {
            Dispatch<TP2PVideoReceiver>(datagram,
                                        [&](TP2PVideoReceiver &c) { c.HandleChunk(datagram); });
        });
        break;
    case P2PAV::VideoAck:
        Guarded(Site("TP2PAVSClient.ProcVideoDataAckMsg"), [&] {
            P2PAV::TVideoAck ack;
            if (!P2PAV::ParseVideoAck(datagram, ack))
                return;
            Dispatch<TP2PVideoSender>(
                datagram, [&](TP2PVideoSender &c) { c.DeleteArrivedItem(ack.FrameNo, ack.Index); });
        });
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- audio sender

TP2PAudioSender::TP2PAudioSender() = default;

TP2PAudioSender::~TP2PAudioSender()
{
    Stop();
    SetP2PClient(nullptr);
}

void TP2PAudioSender::Start()
{
    Guarded(Site("TP2PAudioSender.Start"), [&] {
        std::lock_guard guard(FStartLock);
        if (Active())
            return;
        StartThread(FSendThread, [this](const TThread &t) {
            Guarded(Site("TP2PAudioSendThread.Execute"), [&] { SendQueued(t); });
        });
        FActive = true;
    });
}

void TP2PAudioSender::Stop()
{
    Guarded(Site("TP2PAudioSender.Stop"), [&] {
        std::lock_guard guard(FStartLock);
        if (!Active())
            return;
        {
            std::lock_guard queueGuard(FQueueLock);
            FActive = false;
        }
        StopThread(FSendThread, FWake);
        std::lock_guard queueGuard(FQueueLock);
        FSendQueue.clear();
        FSequenceNo = 0;
    });
}

void TP2PAudioSender::Input(const void *buffer, int length)
{
    Guarded(Site("TP2PAudioSender.Input"), [&] {
        if (!buffer || length <= 0 || length > int(P2PAV::MaxAudioPayload) || !Active())
            return;
        bool registered = false;
        const P2P::TEndpoint to = WithClient([&](TP2PClient *c) {
            registered = c && c->Registered();
            return PeerOf(c);
        });
        if (!registered)
            return;
        {
            std::lock_guard guard(FQueueLock);
            if (!Active())
                return;
            FSendQueue.push_back(
                P2PAV::BuildAudioFrame(to, uint8_t(RemoteChannelId() & 0xFF), ++FSequenceNo,
                                       static_cast<const uint8_t *>(buffer), uint16_t(length)));
        }
        FWake.SetEvent();
    });
}

void TP2PAudioSender::SendQueued(const TThread &thread)
{
    while (!thread.Terminated()) {
        FWake.WaitForever();
        while (!thread.Terminated()) {
            QByteArray next;
            {
                std::lock_guard guard(FQueueLock);
                if (FSendQueue.empty())
                    break;
                next = std::move(FSendQueue.front());
                FSendQueue.pop_front();
            }
            // One datagram that fails to go out does not stop the others.
            Guarded(Site("TP2PAudioSendThread.Execute"), [&] {
                WithClient([&](TP2PClient *c) {
                    if (c)
                        c->QueueDatagram(P2P::BytesOf(next));
                });
            });
        }
    }
}

// ---------------------------------------------------------------- audio receiver

TP2PAudioReceiver::TP2PAudioReceiver() = default;

TP2PAudioReceiver::~TP2PAudioReceiver()
{
    Stop();
    SetP2PClient(nullptr);
}

void TP2PAudioReceiver::Start()
{
    Guarded(Site("TP2PAudioReceiver.Start"), [&] {
        std::lock_guard guard(FStartLock);
        if (Active())
            return;
        FReportCounter = 0;
        StartThread(FReplayThread, [this](const TThread &t) {
            Guarded(Site("TP2PAudioReplayThread.Execute"), [&] {
                uint32_t lastSequenceNo = 0; // a new thread plays from the start
                while (!t.Terminated()) {
                    FWake.WaitForever();
                    ReplayStored(t, lastSequenceNo);
                }
            });
        });
        FActive = true;
    });
}

void TP2PAudioReceiver::Stop()
{
    Guarded(Site("TP2PAudioReceiver.Stop"), [&] {
        std::lock_guard guard(FStartLock);
        if (!Active())
            return;
        FActive = false;
        StopThread(FReplayThread, FWake);
        std::lock_guard listGuard(FListLock);
        FReplayList.clear();
    });
}

void TP2PAudioReceiver::HandleFrame(P2P::Bytes datagram)
{
    Guarded(Site("TP2PAudioReceiver.ProcessArrivedItem"), [&] {
        P2PAV::TAudioFrame frame;
        if (!P2PAV::ParseAudioFrame(datagram, frame)) {
            ++FRefused;
            return;
        }
        ReportArrivedItem(frame.SequenceNo);
        if (!Active())
            return;
        {
            std::lock_guard guard(FListLock);
            if (!Active())
                return; // stopped meanwhile: Stop clears the list under this lock
            const auto numberOf = [](const QByteArray &a) {
                return P2P::ReadU32(Bytes(a) + NumberAt);
            };
            const auto at =
                std::upper_bound(FReplayList.begin(), FReplayList.end(), frame.SequenceNo,
                                 [&](uint32_t n, const QByteArray &a) { return n < numberOf(a); });
            FReplayList.insert(at, QByteArray(reinterpret_cast<const char *>(datagram.data()),
                                              int(datagram.size())));
            // A replay thread that cannot keep up must not let the store grow
            // without bound; the oldest frames are the least useful.
            while (FReplayList.size() > MaxStored)
                FReplayList.pop_front();
        }
        FWake.SetEvent();
    });
}

void TP2PAudioReceiver::ReportArrivedItem(uint32_t sequenceNo)
{
    if (++FReportCounter <= ReportEvery)
        return;
    FReportCounter = 0;
    WithClient([&](TP2PClient *c) {
        if (c && c->Registered())
            c->QueueDatagram(P2P::BytesOf(
                P2PAV::BuildAudioReport(PeerOf(c), uint8_t(RemoteChannelId() & 0xFF), sequenceNo)));
    });
}

void TP2PAudioReceiver::ReplayStored(const TThread &thread, uint32_t &lastSequenceNo)
{
    while (!thread.Terminated()) {
        QByteArray next;
        {
            std::lock_guard guard(FListLock);
            if (FReplayList.empty())
                return;
            next = std::move(FReplayList.front());
            FReplayList.pop_front();
        }
        // Stored frames passed ParseAudioFrame: the payload fills the rest.
        const uint32_t number = P2P::ReadU32(Bytes(next) + NumberAt);
        if (number <= lastSequenceNo)
            continue; // late or repeated
        lastSequenceNo = number;
        if (OnRecvAudioData)
            OnRecvAudioData(this, Bytes(next) + P2PAV::AudioHeadSize,
                            int(P2P::ReadU16(Bytes(next) + LengthAt)));
    }
}

// ---------------------------------------------------------------- video sender

TP2PVideoSender::TP2PVideoSender() = default;

TP2PVideoSender::~TP2PVideoSender()
{
    Stop();
    SetP2PClient(nullptr);
}

void TP2PVideoSender::Start()
{
    Guarded(Site("TP2PVideoSender.Start"), [&] {
        std::lock_guard guard(FStartLock);
        if (Active())
            return;
        StartThread(FSendThread, [this](const TThread &t) {
            Guarded(Site("TP2PVideoSendThread.Execute"), [&] {
                while (!t.Terminated()) {
                    FWake.WaitFor(FSendPoll);
                    if (t.Terminated())
                        return;
                    SendRound();
                }
            });
        });
        FActive = true;
    });
}

void TP2PVideoSender::Stop()
{
    Guarded(Site("TP2PVideoSender.Stop"), [&] {
        std::lock_guard guard(FStartLock);
        if (!Active())
            return;
        {
            std::lock_guard listGuard(FListLock);
            FActive = false;
        }
        StopThread(FSendThread, FWake);
        std::lock_guard listGuard(FListLock);
        FSendingList.clear();
        FFrameNo = 0;
    });
}

void TP2PVideoSender::Input(const void *buffer, int length, uint8_t frameType)
{
    Guarded(Site("TP2PVideoSender.Input"), [&] {
        if (!Active())
            return;
        bool registered = false;
        P2PAV::TVideoChunk chunk;
        const P2P::TEndpoint to = WithClient([&](TP2PClient *c) {
            registered = c && c->Registered();
            return PeerOf(c);
        });
        if (!registered)
            return;
        // An empty frame would use a number that never completes, holding
        // back the frames after it; a longer one does not fit the length field.
        if (!buffer || length <= 0)
            return;
        if (uint32_t(length) > P2PAV::MaxVideoFrame) {
            TVTBugReport::ReportError(QStringLiteral("frame of %1 bytes dropped").arg(length),
                                      CorePackage, Unit, QStringLiteral("TP2PVideoSender.Input"));
            return;
        }
        const auto *bytes = static_cast<const uint8_t *>(buffer);
        chunk.ChannelId = uint8_t(RemoteChannelId() & 0xFF);
        chunk.FrameLength = uint16_t(length);
        chunk.FrameType = frameType;
        {
            std::lock_guard guard(FListLock);
            if (!Active())
                return;
            chunk.FrameNo = ++FFrameNo;
            uint32_t offset = 0;
            for (chunk.Index = 1; offset < uint32_t(length); ++chunk.Index) {
                chunk.Length =
                    uint16_t(std::min<uint32_t>(P2PAV::MaxChunkData, uint32_t(length) - offset));
                FSendingList.push_back({P2PAV::BuildVideoChunk(to, chunk, bytes + offset),
                                        chunk.FrameNo, chunk.Index});
                offset += chunk.Length;
            }
        }
        FWake.SetEvent();
    });
}

size_t TP2PVideoSender::PendingChunks() const
{
    std::lock_guard guard(FListLock);
    return FSendingList.size();
}

void TP2PVideoSender::SendRound()
{
    std::lock_guard guard(FListLock);
    const int64_t now = SteadyMilliseconds();
    const auto send = [&](TP2PVideoSendingItem &item) {
        item.LastSendTick = now;
        ++item.SendCount;
        Guarded(Site("TP2PVideoSendThread.SendItem"), [&] {
            WithClient([&](TP2PClient *c) {
                if (c)
                    c->QueueDatagram(P2P::BytesOf(item.Data));
            });
        });
    };
    size_t i = 0;
    while (i < FSendingList.size() && i < size_t(Window)) {
        TP2PVideoSendingItem &item = FSendingList[i];
        if (item.SendCount == 0) {
            send(item);
        } else if (now - item.LastSendTick >= FResendInterval.count()) {
            if (item.SendCount > 1) {
                // Sent twice without acknowledgement: given up. The next item
                // moves into this position and is looked at in this pass.
                FSendingList.erase(FSendingList.begin() + std::ptrdiff_t(i));
                ++FGivenUp;
                continue;
            }
            send(item);
            ++FResends;
        }
        ++i;
    }
}

void TP2PVideoSender::DeleteArrivedItem(uint32_t frameNo, uint16_t index)
{
    Guarded(Site("TP2PVideoSender.DeleteArrivedItem"), [&] {
        std::lock_guard guard(FListLock);
        const auto match = std::find_if(FSendingList.rbegin(), FSendingList.rend(),
                                        [&](const TP2PVideoSendingItem &item) {
                                            return item.FrameNo == frameNo && item.Index == index;
                                        });
        if (match != FSendingList.rend())
            FSendingList.erase(std::next(match).base());
    });
}

// ---------------------------------------------------------------- video receiver

TP2PVideoReceiver::TP2PVideoReceiver() : FFrameBuffer(InitialFrameBuffer, 0) {}

TP2PVideoReceiver::~TP2PVideoReceiver()
{
    Stop();
    SetP2PClient(nullptr);
}

void TP2PVideoReceiver::Start()
{
    Guarded(Site("TP2PVideoReceiver.Start"), [&] {
        std::lock_guard guard(FStartLock);
        if (Active())
            return;
        StartThread(FReplayThread, [this](const TThread &t) {
            while (!t.Terminated()) {
                FWake.WaitFor(FReplayPoll);
                if (t.Terminated())
                    return;
                // A failing pass is reported and the next one runs.
                Guarded(Site("TP2PVideoReplayThread.Execute", "1"), [&] { ReplayRound(t); });
            }
        });
        FActive = true;
    });
}

void TP2PVideoReceiver::Stop()
{
    Guarded(Site("TP2PVideoReceiver.Stop"), [&] {
        std::lock_guard guard(FStartLock);
        if (!Active())
            return;
        FActive = false;
        StopThread(FReplayThread, FWake);
        std::lock_guard listGuard(FListLock);
        FReplayList.clear();
        FLastFrameNo = 0;
        FMaxFrameNo = 0;
    });
}

uint32_t TP2PVideoReceiver::LastFrameNo() const
{
    std::lock_guard guard(FListLock);
    return FLastFrameNo;
}

uint32_t TP2PVideoReceiver::MaxFrameNo() const
{
    std::lock_guard guard(FListLock);
    return FMaxFrameNo;
}

size_t TP2PVideoReceiver::StoredChunks() const
{
    std::lock_guard guard(FListLock);
    return FReplayList.size();
}

void TP2PVideoReceiver::HandleChunk(P2P::Bytes datagram)
{
    Guarded(Site("TP2PVideoReceiver.ProcessArrivedItem"), [&] {
        P2PAV::TVideoChunk head;
        if (!P2PAV::ParseVideoChunk(datagram, head)) {
            ++FRefused;
            return;
        }
        // Acknowledged at once, also when inactive, so the sender stops
        // resending.
        WithClient([&](TP2PClient *c) {
            if (c && c->Registered())
                c->QueueDatagram(P2P::BytesOf(P2PAV::BuildVideoAck(
                    PeerOf(c), {uint8_t(RemoteChannelId() & 0xFF), head.FrameNo, head.Index})));
        });
        if (!Active())
            return;
        {
            std::lock_guard guard(FListLock);
            if (!Active())
                return; // stopped meanwhile: Stop clears the list under this lock
            for (const TChunk &stored : FReplayList) {
                if (stored.Head.FrameNo != head.FrameNo)
                    continue;
                if (stored.Head.Index == head.Index)
                    return; // duplicate
                if (stored.Head.FrameLength != head.FrameLength) {
                    // Chunks of one frame must agree on its length, or the
                    // frame could not be joined within its buffer.
                    ++FRefused;
                    return;
                }
            }
            FReplayList.push_back(
                {head,
                 QByteArray(reinterpret_cast<const char *>(datagram.data()) + P2PAV::VideoHeadSize,
                            head.Length)});
            while (FReplayList.size() > MaxStored)
                FReplayList.pop_front();
            if (head.FrameNo > FMaxFrameNo)
                FMaxFrameNo = head.FrameNo;
        }
        FWake.SetEvent();
    });
}

void TP2PVideoReceiver::ReplayRound(const TThread &thread)
{
    std::lock_guard guard(FListLock);
    // Only frame numbers actually stored are looked at: a peer naming a huge
    // frame number cannot make the thread count through billions of them.
    std::set<uint32_t> frames;
    for (const TChunk &chunk : FReplayList)
        if (chunk.Head.FrameNo > FLastFrameNo && chunk.Head.FrameNo <= FMaxFrameNo)
            frames.insert(chunk.Head.FrameNo);
    for (const uint32_t frame : frames) {
        if (thread.Terminated())
            return;
        if (frame <= FLastFrameNo)
            continue;
        const std::vector<const TChunk *> chunks = CompleteFrame(frame);
        if (chunks.empty())
            continue;
        if (chunks.front()->Head.FrameType != P2PAV::KeyFrame && frame != FLastFrameNo + 1)
            continue;
        FLastFrameNo = frame;
        ReplayVideoFrame(chunks);
        RemoveUpTo(frame);
    }
}

std::vector<const TP2PVideoReceiver::TChunk *>
TP2PVideoReceiver::CompleteFrame(uint32_t frameNo) const
{
    const auto first = std::find_if(FReplayList.begin(), FReplayList.end(),
                                    [&](const TChunk &c) { return c.Head.FrameNo == frameNo; });
    if (first == FReplayList.end())
        return {};
    const uint32_t count = P2PAV::ChunkCount(first->Head.FrameLength);
    std::vector<const TChunk *> chunks(count, nullptr);
    for (const TChunk &chunk : FReplayList)
        if (chunk.Head.FrameNo == frameNo && chunk.Head.FrameLength == first->Head.FrameLength &&
            chunk.Head.Index >= 1 && chunk.Head.Index <= count)
            chunks[chunk.Head.Index - 1] = &chunk;
    if (std::find(chunks.begin(), chunks.end(), nullptr) != chunks.end())
        return {};
    return chunks;
}

void TP2PVideoReceiver::ReplayVideoFrame(const std::vector<const TChunk *> &chunks)
{
    const uint32_t length = chunks.front()->Head.FrameLength;
    if (FFrameBuffer.size() < length)
        FFrameBuffer.assign(length, 0);
    uint32_t offset = 0;
    for (const TChunk *chunk : chunks) {
        const uint32_t m = uint32_t(chunk->Data.size());
        if (m > length - offset)
            return; // never for parsed chunks; the buffer is not overrun regardless
        std::memcpy(FFrameBuffer.data() + offset, chunk->Data.constData(), m);
        offset += m;
    }
    if (offset != length)
        return;
    Guarded(Site("TP2PVideoReceiver.RecvVideoData"), [&] {
        if (OnRecvVideoData)
            OnRecvVideoData(this, FFrameBuffer.data(), int(length), chunks.front()->Head.FrameType);
    });
}

void TP2PVideoReceiver::RemoveUpTo(uint32_t frameNo)
{
    std::erase_if(FReplayList, [&](const TChunk &c) { return c.Head.FrameNo <= frameNo; });
}
