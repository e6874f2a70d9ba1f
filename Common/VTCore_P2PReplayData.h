#pragma once
// Receive-side store of the reliable channel and its rate meter.

#include "VTCore_P2PDatagrams.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// Received pieces of messages not yet delivered, by message and piece number.
// Only pieces that passed P2P::ParsePiece are stored, and every piece of a
// message must agree on its total length, so joining a complete message can
// neither overrun nor be made to allocate more than the message's length.
class TP2PReplayDataList
{
public:
    struct TMessage {
        uint32_t TotalLength = 0;
        uint32_t PieceCount = 0;
        std::map<uint16_t, QByteArray> Pieces; // piece number -> piece data
        bool Complete() const { return Pieces.size() == PieceCount; }
    };

    enum class TStoreResult {
        Stored,
        Duplicate, // that piece is already stored
        Conflict,  // its total length disagrees with the message's other pieces
        Full,      // too many pieces of later messages are held already
    };

    // maxHeldPieces caps the pieces stored for messages other than the next
    // one to deliver; the next one is bounded by its own length.
    explicit TP2PReplayDataList(size_t maxHeldPieces) : FMaxHeld(maxHeldPieces) {}

    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    std::mutex &Mutex() { return FLock; }

    // The rest: call with the lock held.
    const TMessage *FindMessage(uint32_t message) const;
    bool FindPiece(uint32_t message, uint16_t piece) const;
    TStoreResult Store(const P2P::TPieceHead &head, const uint8_t *data, uint32_t nextMessage);
    bool IsComplete(uint32_t message) const;
    // Joins a complete message into buffer (grown when too small); false
    // when the message is not complete.
    bool Assemble(uint32_t message, std::vector<uint8_t> &buffer) const;
    // Frees every stored piece of messages up to and including message.
    void RemoveUpTo(uint32_t message);
    void Clear();
    size_t PieceCount() const { return FPieces; }

private:
    std::mutex FLock;
    std::map<uint32_t, TMessage> FMessages;
    size_t FPieces = 0;
    const size_t FMaxHeld;
};

// A rate in KB/s: bytes are summed over a window of at least 600 ms, which
// is then taken as exactly 600 ms; the rate is the mean of the last five
// non-zero samples.
class TP2PRate
{
public:
    void Update(uint64_t count);
    void Update(uint64_t count, int64_t nowTick);
    double Value() const;

private:
    static constexpr int SampleCount = 5;
    static constexpr uint32_t WindowMs = 600;

    mutable std::mutex FLock;
    double FValue = 0;
    double FSamples[SampleCount] = {};
    uint64_t FWindowBytes = 0;
    int64_t FWindowStart = 0;
    bool FBegun = false;
};
