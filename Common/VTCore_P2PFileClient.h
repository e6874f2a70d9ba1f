#pragma once
// The file-transfer endpoint: a peer-to-peer client that also carries file
// pieces (type 1001) and their acknowledgements (type 1002), the layouts of
// those two datagrams, and the block cache both file channels share.

#include "VTCore_P2PBase.h"
#include "VTCore_P2PChannel.h"
#include "VTCore_P2PDatagrams.h"
#include "VTCore_P2PReplayData.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace P2PFile
{

enum : uint16_t {
    PieceType = 1001,
    AckType = 1002,
};

inline constexpr int64_t PieceSize = 999;
inline constexpr int64_t PiecesPerBlock = 64;
inline constexpr int64_t BlockSize = PieceSize * PiecesPerBlock; // 63,936
inline constexpr size_t PieceDatagramSize = 1024;
inline constexpr size_t AckDatagramSize = 23;
inline constexpr size_t PieceCheckedBytes = 1020;
inline constexpr size_t AckCheckedBytes = 19;
inline constexpr size_t PieceDataAt = 21;

// Counts for a file of size bytes (0 for a size below 1).
int64_t PieceCount(int64_t size);
int64_t BlockCount(int64_t size);
// Length of piece (or block) number n of a file of size bytes; 0 when n is
// outside the file.
int64_t PieceLength(int64_t size, int64_t piece);
int64_t BlockLength(int64_t size, int64_t block);
// Where block b's bit lies in the information file's block map.
struct TBlockBit {
    int64_t Byte = 0;
    uint8_t Mask = 0;
};
TBlockBit BlockBit(int64_t block);

struct TPiece {
    P2P::TEndpoint Destination;
    uint8_t ChannelId = 0;
    int64_t Number = 0;
    uint16_t Length = 0;
    const uint8_t *Data = nullptr; // points into the parsed datagram
};
// length is at most PieceSize; the bytes after it are zero.
QByteArray BuildPiece(const P2P::TEndpoint &destination, uint8_t channelId, int64_t number,
                      const uint8_t *data, uint16_t length);
// Checks length, Size, Type, checksum and a piece length of 1..999 before
// anything else is taken from the datagram.
bool ParsePiece(P2P::Bytes d, TPiece &piece);

struct TAck {
    P2P::TEndpoint Destination;
    uint8_t ChannelId = 0;
    int64_t Number = 0;
};
QByteArray BuildAck(const TAck &ack);
bool ParseAck(P2P::Bytes d, TAck &ack);

} // namespace P2PFile

// A client that hands file pieces to the receiver channel and
// acknowledgements to the sender channel named by their channel id byte.
class TP2PFileClient : public TP2PClient
{
public:
    ~TP2PFileClient() override;

    // Sends a datagram now, on the calling thread, where the send thread
    // would (the peer when Direct, else the server). The window of 8 pieces
    // is clocked by acknowledgements, so every thread hop on the way adds to
    // the round trip that bounds the rate: pieces and acknowledgements skip
    // the send queue.
    void SendNow(P2P::Bytes datagram);
    // The same through whatever client a channel has (queued when it is not
    // a file client).
    static void SendNow(TP2PClient &client, P2P::Bytes datagram);

    // Datagrams of types 1001/1002 that failed their checks or named no
    // channel of the matching kind.
    long long DroppedFileDatagrams() const { return FDroppedFile.load(); }

protected:
    void ProcP2PMsgItem(P2P::Bytes datagram, const sockaddr_in &from) override;

private:
    void ProcFileDataMsg(P2P::Bytes datagram);
    void ProcFileDataAckMsg(P2P::Bytes datagram);

    std::atomic<long long> FDroppedFile{0};
};

// A rate meter that can be restarted and that says when a progress event is
// due: at most once per 600 ms window.
class TP2PFileRate
{
public:
    TP2PFileRate();
    // Adds count; true when an event is due now, with the rate in rate.
    bool Update(uint32_t count, double &rate);
    double Value() const;
    void Reset();

private:
    mutable std::mutex FLock;
    std::unique_ptr<TP2PRate> FRate;
    int64_t FEventTick = 0;
    bool FBegun = false;
};

// One cached block of the file: its number and a copy of its bytes.
struct TP2PFileBlock {
    int64_t Block = 0;
    QByteArray Data;
};
using TP2PFileBlockPtr = std::shared_ptr<const TP2PFileBlock>;

// What both file channels share: a cache of file blocks, oldest first.
class TP2PFileChannel : public TP2PChannel
{
public:
    static constexpr uint32_t DefaultCacheLimit = 100 * uint32_t(P2PFile::BlockSize);

    uint32_t CacheLimit() const { return FCacheLimit.load(); }
    void SetCacheLimit(uint32_t value) { FCacheLimit.store(value); }
    uint32_t CachedBytes() const;
    bool FileAssigned() const { return FFileAssigned.load(); }

    // Adds a copy of a block, dropping the oldest ones while the limit would
    // be passed, and returns the new record.
    TP2PFileBlockPtr Input(const uint8_t *data, uint32_t length, int64_t block);
    // The cached block with that number, searching from the oldest; nullptr
    // when it is not cached.
    TP2PFileBlockPtr FindBlock(int64_t block) const;

protected:
    void ClearCache();

    std::atomic<bool> FFileAssigned{false};

private:
    std::atomic<uint32_t> FCacheLimit{DefaultCacheLimit};
    mutable std::mutex FCacheLock;
    std::deque<TP2PFileBlockPtr> FBlocks;
    uint32_t FCachedBytes = 0;
};
