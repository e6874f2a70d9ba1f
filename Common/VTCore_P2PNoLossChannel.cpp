#include "VTCore_P2PNoLossChannel.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTCore_P2PBase.h"
#include "VTMainThread.h"
#include "VTThread.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr const char *Unit = "VTCore_P2PBase";
constexpr size_t InitialReassembly = 10240;

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

// Offsets of the piece numbers inside a queued type-1008 datagram.
constexpr size_t MessageNumberAt = 11;
constexpr size_t PieceNumberAt = 19;

} // namespace

// Owns the window of unacknowledged pieces: a round at least every 5 ms, and
// at once when a piece is queued or acknowledged.
class TP2PNoLossChannel::TSendThread : public TThread
{
public:
    TSendThread(const TMaking &making, TP2PNoLossChannel &channel)
        : TThread(making), FChannel(channel)
    {
    }

protected:
    void Execute() override
    {
        while (!Terminated()) {
            FChannel.FSendWake.WaitFor(SendPoll);
            if (Terminated())
                return;
            FChannel.SendRound();
        }
    }

private:
    TP2PNoLossChannel &FChannel;
};

// Joins complete messages and delivers them, oldest first.
class TP2PNoLossChannel::TReplayThread : public TThread
{
public:
    TReplayThread(const TMaking &making, TP2PNoLossChannel &channel)
        : TThread(making), FChannel(channel)
    {
    }

protected:
    void Execute() override
    {
        while (!Terminated()) {
            uint32_t message = 0;
            if (!FChannel.TakeCompleteMessage(message)) {
                FChannel.FReplayWake.WaitForever();
                continue;
            }
            FChannel.Deliver(message);
        }
    }

private:
    TP2PNoLossChannel &FChannel;
};

TP2PNoLossChannel::TP2PNoLossChannel() : FReassembly(InitialReassembly, 0) {}

TP2PNoLossChannel::~TP2PNoLossChannel()
{
    Stop();
    SetP2PClient(nullptr);
}

void TP2PNoLossChannel::Start()
{
    Guarded(Site("TP2PNoLossChannel.Start"), [&] {
        std::lock_guard guard(FStartLock);
        if (Active())
            return;
        {
            std::lock_guard piecesGuard(FPieces.Mutex());
            FLastDelivered = 0;
        }
        if (!FSendThread) {
            FSendThread = MakeThread<TSendThread>(*this);
            FSendThread->Start();
        }
        if (!FReplayThread) {
            FReplayThread = MakeThread<TReplayThread>(*this);
            FReplayThread->Start();
        }
        FActive = true;
    });
}

void TP2PNoLossChannel::Stop()
{
    Guarded(Site("TP2PNoLossChannel.Stop"), [&] {
        std::lock_guard guard(FStartLock);
        if (!Active())
            return;
        FActive = false;
        if (FSendThread) {
            FSendThread->Terminate();
            FSendWake.SetEvent();
            FSendThread->WaitFor();
            FSendThread.reset();
        }
        if (FReplayThread) {
            FReplayThread->Terminate();
            FReplayWake.SetEvent();
            FReplayThread->WaitFor();
            FReplayThread.reset();
        }
        {
            std::lock_guard itemsGuard(FItemsLock);
            FMessageNumber = 0;
            FItems.clear();
        }
        std::lock_guard piecesGuard(FPieces.Mutex());
        FPieces.Clear();
        std::lock_guard completeGuard(FLock);
        FCompleteMessages.clear();
    });
}

void TP2PNoLossChannel::SendData(const QByteArray &message)
{
    SendData(message.constData(), uint32_t(message.size()));
}

void TP2PNoLossChannel::SendData(const void *buffer, uint32_t length)
{
    Guarded(Site("TP2PNoLossChannel.SendData"), [&] {
        if (!Active() || length == 0 || !buffer)
            return;
        if (length > P2P::MaxMessageLength) {
            DebugOutput::WriteLine(
                QStringLiteral("TP2PNoLossChannel.SendData: message of %1 bytes refused")
                    .arg(length));
            return;
        }
        P2P::TPieceHead head;
        head.Destination = WithClient(
            [](TP2PClient *c) { return c ? P2P::EndpointOf(c->PeerAddr()) : P2P::TEndpoint{}; });
        head.ChannelId = uint8_t(RemoteChannelId() & 0xFF);
        head.TotalLength = length;
        const auto *bytes = static_cast<const uint8_t *>(buffer);
        const uint32_t count = P2P::PieceCount(length);
        {
            std::lock_guard guard(FItemsLock);
            if (!Active())
                return;
            head.MessageNumber = ++FMessageNumber;
            for (uint32_t k = 1; k <= count; ++k) {
                const uint32_t offset = (k - 1) * uint32_t(P2P::MaxPieceData);
                head.PieceNumber = uint16_t(k);
                head.PieceLength = uint16_t(std::min<uint32_t>(P2P::MaxPieceData, length - offset));
                FItems.push_back({P2P::BuildPiece(head, bytes + offset), 0, 0});
            }
        }
        FSendWake.SetEvent();
        UpdateSendRate(length);
    });
}

size_t TP2PNoLossChannel::QueuedPieces() const
{
    std::lock_guard guard(FItemsLock);
    return FItems.size();
}

void TP2PNoLossChannel::SendRound()
{
    size_t queued;
    {
        std::lock_guard guard(FItemsLock);
        queued = FItems.size();
    }
    if (queued < size_t(Window))
        Guarded(Site("TP2PNoLossChannel.OnNeedSendData"), [&] { OnNeedSendData(false); });

    // Each send names the peer address in use now, so pieces queued before
    // the session learned the peer's address still reach it.
    const P2P::TEndpoint destination = WithClient(
        [](TP2PClient *c) { return c ? P2P::EndpointOf(c->PeerAddr()) : P2P::TEndpoint{}; });
    std::lock_guard guard(FItemsLock);
    const int64_t now = SteadyMilliseconds();
    const size_t inFlight = std::min(FItems.size(), size_t(Window));
    for (size_t i = 0; i < inFlight; ++i) {
        TP2PSendingItem &item = FItems[i];
        if (item.SendCount != 0 && now - item.LastSendTick < ResendInterval.count())
            continue;
        if (item.SendCount != 0)
            ++FResends;
        item.LastSendTick = now;
        ++item.SendCount;
        uint8_t *d = reinterpret_cast<uint8_t *>(item.Data.data());
        std::memcpy(d + 4, &destination.Addr, 4);
        std::memcpy(d + 8, &destination.Port, 2);
        WithClient([&](TP2PClient *c) {
            if (c)
                c->QueueDatagram(P2P::BytesOf(item.Data));
        });
    }
}

void TP2PNoLossChannel::RemoveAckedItem(uint32_t messageNumber, uint16_t pieceNumber)
{
    Guarded(Site("TP2PNoLossChannel.RemoveAckedItem"), [&] {
        {
            // Only sent pieces can be acknowledged, and a sent piece is always
            // within the window at the front.
            std::lock_guard guard(FItemsLock);
            const size_t inFlight = std::min(FItems.size(), size_t(Window));
            for (size_t i = 0; i < inFlight; ++i) {
                const auto *d = reinterpret_cast<const uint8_t *>(FItems[i].Data.constData());
                if (P2P::ReadU32(d + MessageNumberAt) == messageNumber &&
                    P2P::ReadU16(d + PieceNumberAt) == pieceNumber) {
                    FItems.erase(FItems.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
        }
        FSendWake.SetEvent();
    });
}

void TP2PNoLossChannel::HandlePiece(P2P::Bytes datagram)
{
    Guarded(Site("TP2PNoLossChannel.StorePiece"), [&] {
        P2P::TPieceHead head;
        if (StorePiece(datagram, head) == TStoreOutcome::Refused) {
            ++FRefused;
            return;
        }
        SendPieceAck(head.MessageNumber, head.PieceNumber);
    });
}

TP2PNoLossChannel::TStoreOutcome TP2PNoLossChannel::StorePiece(P2P::Bytes datagram,
                                                               P2P::TPieceHead &head)
{
    if (!P2P::ParsePiece(datagram, head))
        return TStoreOutcome::Refused;
    if (!Active())
        return TStoreOutcome::Inactive;
    std::lock_guard guard(FPieces.Mutex());
    if (head.MessageNumber <= FLastDelivered)
        return TStoreOutcome::Old;
    switch (FPieces.Store(head, datagram.data() + P2P::PieceHeadSize, FLastDelivered + 1)) {
    case TP2PReplayDataList::TStoreResult::Stored:
        CheckDelivery();
        return TStoreOutcome::Stored;
    case TP2PReplayDataList::TStoreResult::Duplicate:
        return TStoreOutcome::Duplicate;
    default:
        return TStoreOutcome::Refused;
    }
}

void TP2PNoLossChannel::SendPieceAck(uint32_t messageNumber, uint16_t pieceNumber)
{
    Guarded(Site("TP2PNoLossChannel.SendPieceAck"), [&] {
        WithClient([&](TP2PClient *c) {
            if (!c || !c->Registered())
                return;
            const P2P::TAck ack{P2P::EndpointOf(c->PeerAddr()), uint32_t(RemoteChannelId()),
                                messageNumber, pieceNumber};
            c->QueueDatagram(P2P::BytesOf(P2P::BuildAck(ack)));
        });
    });
}

void TP2PNoLossChannel::CheckDelivery()
{
    const uint32_t next = FLastDelivered + 1;
    if (!FPieces.IsComplete(next))
        return;
    {
        std::lock_guard guard(FLock);
        if (std::find(FCompleteMessages.begin(), FCompleteMessages.end(), next) ==
            FCompleteMessages.end())
            FCompleteMessages.push_front(next);
    }
    FReplayWake.SetEvent();
}

bool TP2PNoLossChannel::TakeCompleteMessage(uint32_t &message)
{
    std::lock_guard guard(FLock);
    if (FCompleteMessages.empty())
        return false;
    message = FCompleteMessages.back();
    FCompleteMessages.pop_back();
    return true;
}

void TP2PNoLossChannel::Deliver(uint32_t message)
{
    uint32_t length = 0;
    {
        std::lock_guard guard(FPieces.Mutex());
        // A number queued again while it was being delivered is stale.
        if (message != FLastDelivered + 1 || !FPieces.Assemble(message, FReassembly))
            return;
        length = FPieces.FindMessage(message)->TotalLength;
    }
    const auto receive = [&] {
        Guarded(Site("TP2PNoLossChannel.RecvData"), [&] { RecvData(FReassembly.data(), length); });
    };
    if (FSyncDeliver)
        RunOnMainThread(receive);
    else
        receive();
    std::lock_guard guard(FPieces.Mutex());
    FPieces.RemoveUpTo(message);
    FLastDelivered = message;
    // The next message may be complete already: deliver it without waiting
    // for another piece.
    CheckDelivery();
}

void TP2PNoLossChannel::OnNeedSendData(bool) {}

void TP2PNoLossChannel::RecvData(const uint8_t *, uint32_t length)
{
    UpdateRecvRate(length);
}

void TP2PNoLossChannel::UpdateRecvRate(uint32_t count)
{
    FRecvRate.Update(count);
}

void TP2PNoLossChannel::UpdateSendRate(uint32_t count)
{
    FSendRate.Update(count);
}
