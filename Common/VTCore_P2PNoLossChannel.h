#pragma once
// A channel that carries whole messages to the peer without loss and in
// order. The sender cuts each message into numbered pieces of at most 1001
// bytes and keeps every piece until the peer acknowledges it, resending it
// every 50 ms, with at most 32 pieces in flight; the receiver acknowledges
// every piece, keeps pieces until their message is complete and delivers
// complete messages strictly in message order.

#include "VTCore_P2PChannel.h"
#include "VTCore_P2PReplayData.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// One queued piece: the whole type-1008 datagram and its send history.
struct TP2PSendingItem {
    QByteArray Data;
    int64_t LastSendTick = 0;
    uint32_t SendCount = 0;
};

// A subclass that overrides RecvData or OnNeedSendData calls Stop() in its
// own destructor, so that neither thread runs into its destroyed part.
class TP2PNoLossChannel : public TP2PChannel
{
public:
    static constexpr int Window = 32;
    static constexpr std::chrono::milliseconds ResendInterval{50};
    static constexpr std::chrono::milliseconds SendPoll{5};
    // Pieces of messages after the next one to deliver that are kept at most;
    // a sender keeps only Window pieces in flight, so this is never reached
    // by a well-behaved peer.
    static constexpr size_t MaxHeldPieces = 4096;

    TP2PNoLossChannel();
    ~TP2PNoLossChannel() override;

    void Start() override;
    void Stop() override;

    // Queues one message; nothing when inactive, empty, or longer than
    // 65535 pieces (the piece number has 16 bits).
    void SendData(const void *buffer, uint32_t length);
    void SendData(const QByteArray &message);

    uint32_t MessageNumber() const { return FMessageNumber.load(); }
    uint32_t LastDelivered() const { return FLastDelivered.load(); }
    // Set by a subclass that must take messages on the main thread.
    bool SyncDeliver() const { return FSyncDeliver.load(); }
    void SetSyncDeliver(bool value) { FSyncDeliver.store(value); }
    double RecvRate() const { return FRecvRate.Value(); }
    double SendRate() const { return FSendRate.Value(); }

    // Statistics: pieces sent again, pieces refused on arrival (malformed,
    // conflicting or over the cap), pieces waiting for acknowledgement.
    long long Resends() const { return FResends.load(); }
    long long RefusedPieces() const { return FRefused.load(); }
    size_t QueuedPieces() const;

    // Used by the client's receive thread, which holds its channel-list lock.
    // A piece that reaches the channel is checked, stored and acknowledged
    // (acknowledged also when it is a duplicate, already delivered, or the
    // channel is inactive; never when it is malformed or refused for lack of
    // room, so that the sender tries again).
    void HandlePiece(P2P::Bytes datagram);
    void SendPieceAck(uint32_t messageNumber, uint16_t pieceNumber);
    void RemoveAckedItem(uint32_t messageNumber, uint16_t pieceNumber);

protected:
    // Called by the send thread, with false, in every round in which fewer
    // than Window pieces are queued; a subclass may feed more data here.
    virtual void OnNeedSendData(bool value);
    // One complete message; the buffer is valid only during the call.
    virtual void RecvData(const uint8_t *buffer, uint32_t length);
    virtual void UpdateRecvRate(uint32_t count);
    virtual void UpdateSendRate(uint32_t count);

private:
    class TSendThread;
    class TReplayThread;
    friend class TSendThread;
    friend class TReplayThread;

    enum class TStoreOutcome { Stored, Duplicate, Old, Inactive, Refused };
    TStoreOutcome StorePiece(P2P::Bytes datagram, P2P::TPieceHead &head);
    // Queues the next message for delivery when it is complete (piece list
    // lock held).
    void CheckDelivery();
    void SendRound();
    // Takes the oldest complete message number; false when there is none.
    bool TakeCompleteMessage(uint32_t &message);
    void Deliver(uint32_t message);

    std::atomic<uint32_t> FMessageNumber{0};
    std::atomic<uint32_t> FLastDelivered{0};
    std::atomic<bool> FSyncDeliver{false};
    TP2PRate FRecvRate;
    TP2PRate FSendRate;
    std::atomic<long long> FResends{0};
    std::atomic<long long> FRefused{0};

    TThreadPtr<TThread> FSendThread;
    TThreadPtr<TThread> FReplayThread;
    std::mutex FStartLock; // Start and Stop

    // Sending side: the queued pieces, oldest first.
    mutable std::mutex FItemsLock;
    std::deque<TP2PSendingItem> FItems;
    TEvent FSendWake{false};

    // Receiving side; lock order: piece list, then FLock.
    TP2PReplayDataList FPieces{MaxHeldPieces};
    std::mutex FLock;
    std::deque<uint32_t> FCompleteMessages; // added at the front, taken from the back
    TEvent FReplayWake{false};
    std::vector<uint8_t> FReassembly;
};
