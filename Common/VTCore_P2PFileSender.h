#pragma once
// The sending end of a file transfer: reads the file in blocks, cuts them
// into pieces, keeps a read-ahead of pieces and sends the first few of them,
// resending each until its acknowledgement arrives.

#include "VTCore_P2PFileClient.h"
#include "VTCore_P2PReplayData.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <QFile>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// A piece read and not yet acknowledged.
struct TP2PFileSendedPieceItem {
    int64_t PieceId = 0;
    uint16_t PieceLength = 0;
    std::array<uint8_t, P2PFile::PieceSize> PieceData{};
    int64_t LastSendTick = 0;
    uint32_t SendCount = 0;
};

// The pacing of a sender; tests shorten it.
struct TP2PFileSenderOptions {
    int ReadyPieces = 513; // read ahead and unacknowledged at most
    int InFlight = 8;      // the first pieces of those that are sent
    std::chrono::milliseconds ResendInterval{200};
    std::chrono::milliseconds Poll{5};
};

class TP2PFileSender : public TP2PFileChannel
{
public:
    // (sender, rate in KB/s, file size, bytes sent), on the send thread or
    // the client's receive thread (which sends on each acknowledgement).
    using TSendFileDataEvent = std::function<void(TP2PFileSender *, double, int64_t, int64_t)>;

    TP2PFileSender();
    ~TP2PFileSender() override;

    // Set while inactive.
    TP2PFileSenderOptions Options;
    TSendFileDataEvent OnSendFileData;

    bool AssignFile(const QString &fileName);
    // The first piece to send, while inactive with a file assigned: one of
    // the file's pieces, else refused (false). The pieces before it count
    // as sent, so the sent bytes never exceed the file's size.
    bool SetStartPieceId(int64_t pieceId);
    void Start() override;
    void Stop() override;
    // An acknowledgement arrived (the client's receive thread).
    void GetArrivedPieceReport(int64_t pieceId);
    // Reads blocks first..last into the cache; the first one's record, or
    // nullptr when none could be read.
    TP2PFileBlockPtr ReadFileBlock(int64_t firstBlock, int64_t lastBlock);

    QString FileName() const;
    int64_t FileSize() const { return FFileSize.load(); }
    int64_t BlockCount() const { return FBlockCount.load(); }
    int64_t SentBytes() const { return FSentBytes.load(); }
    double SendRate() const;
    long long Resends() const { return FResends.load(); }
    // A block could not be read; nothing beyond it is sent until AssignFile.
    bool ReadFailed() const;
    size_t PendingPieces() const;

private:
    class TSendThread;
    friend class TSendThread;

    void SendRound();
    // Sends what is due among the first pieces (under FItemsLock); the bytes
    // of the pieces sent for the first time.
    uint32_t SendDue();
    bool ReadPieceData(TP2PFileSendedPieceItem &item);
    void SendPieceData(TP2PFileSendedPieceItem &item);
    void UpdateRate(uint32_t count);

    std::mutex FStartLock;    // Start and Stop
    mutable std::mutex FLock; // the file and its name
    QFile FStream;
    QString FFileName;
    std::atomic<int64_t> FFileSize{0};
    std::atomic<int64_t> FBlockCount{0};
    std::atomic<int64_t> FNextPiece{1};
    std::atomic<int64_t> FSentBytes{0};
    std::atomic<long long> FResends{0};
    bool FReadFailed = false; // under FItemsLock
    TP2PFileRate FSendRate;

    TThreadPtr<TThread> FSendThread;
    TEvent FWake{false};
    mutable std::mutex FItemsLock;
    std::deque<TP2PFileSendedPieceItem> FItems; // in piece order
};
