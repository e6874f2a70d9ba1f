#pragma once
// The receiving end of a file transfer: acknowledges and keeps pieces, joins
// every 64 of them into a block, writes blocks into a temporary data file
// next to the target, records the progress in a temporary information file,
// and gives the data file the target's name once the last byte is written.

#include "VTCore_P2PFileClient.h"
#include "VTCore_P2PReplayData.h"
#include "VTEvent.h"
#include "VTThread.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

struct TP2PFileReceiverOptions {
    std::chrono::milliseconds ReplayPoll{50};
    // Pieces kept at most from the first one of the block being joined on; a
    // piece beyond is dropped unacknowledged, so its sender tries again later.
    int64_t MaxHeldPieces = 100 * P2PFile::PiecesPerBlock;
};

class TP2PFileReceiver : public TP2PFileChannel
{
public:
    // (receiver, rate in KB/s, file size, bytes received), on the receive thread.
    using TRecvFileDataEvent = std::function<void(TP2PFileReceiver *, double, int64_t, int64_t)>;
    // Once per file, on the replay thread, after the rename.
    using TCompleteEvent = std::function<void(TP2PFileReceiver *)>;

    static QString DataFileName(const QString &targetFile);
    static QString InfoFileName(const QString &targetFile);

    TP2PFileReceiver();
    ~TP2PFileReceiver() override;

    // Once per file, on the replay thread: a block could not be written, so
    // the file cannot complete.
    using TWriteFailedEvent = std::function<void(TP2PFileReceiver *)>;

    // Set while inactive.
    TP2PFileReceiverOptions Options;
    TRecvFileDataEvent OnRecvFileData;
    TCompleteEvent OnComplete;
    TWriteFailedEvent OnWriteFailed;

    // targetFile is the full path the file will have; the caller has
    // confined it to its folder. A target that exists is replaced once the
    // file is whole, and resume files of an earlier transfer are used. With
    // exclusive (an entry of a received folder) nothing may be there: the
    // target and its resume files are new, no link is followed, and the
    // completed file never replaces anything.
    bool AssignFile(const QString &targetFile, int64_t fileSize, bool exclusive = false);
    int64_t GetFileSize() const { return FFileSize.load(); }
    int64_t GetReceivedBytes() const { return FReceivedBytes.load(); }
    void Start() override;
    void Stop() override;

    // A checked piece for this channel (the client's receive thread, under
    // its channel-list lock): acknowledged and stored when it belongs to the
    // file; false when it was dropped.
    bool HandlePiece(P2P::Bytes datagram, const P2PFile::TPiece &piece);

    QString TargetFile() const;
    int64_t RecvTotal() const { return FRecvTotal.load(); }
    double RecvRate() const;
    bool Completed() const { return FCompleted.load(); }
    bool WriteFailed() const { return FWriteFailed.load(); }
    size_t StoredPieces() const;

private:
    class TReplayThread;
    friend class TReplayThread;

    void ReportArrivedPiece(int64_t pieceId);
    bool StoreArrivedPiece(P2P::Bytes datagram, int64_t pieceId, uint16_t length);
    void UpdateRate(uint32_t count);
    void ReplayLoop(const TThread &thread);
    bool WriteFileBlockData(const uint8_t *buffer, int64_t length, int64_t block);
    void WriteFileBlock(const uint8_t *buffer, int64_t length, int64_t block);
    void UpdateRecvFileInfo(int64_t length, int64_t block);
    void WriteRecvFileInfo();
    bool ReadRecvFileInfo(const QString &infoFile, int64_t fileSize);
    void BuildRecvFileInfo(const QString &infoFile, int64_t fileSize, QIODevice::OpenMode how);
    void DoComplete();
    void CloseFiles();

    std::mutex FStartLock;    // AssignFile, Start and Stop
    mutable std::mutex FLock; // the files, the target and the block map
    QFile FDataStream;
    QFile FInfoStream;
    QString FTargetFile;
    bool FExclusive = false;
    std::atomic<int64_t> FFileSize{0};
    std::atomic<int64_t> FReceivedBytes{0};
    std::atomic<int64_t> FBlockCount{0};
    QByteArray FBlockMap;

    TThreadPtr<TThread> FReplayThread;
    TEvent FWake{false};
    std::atomic<bool> FCompleted{false};
    std::atomic<bool> FWriteFailed{false};

    mutable std::mutex FPiecesLock;
    std::map<int64_t, QByteArray> FPieces; // piece number -> the 1024-byte datagram
    int64_t FFirstPending = 1;             // first piece of the block being joined

    TP2PFileRate FRecvRate;
    std::atomic<int64_t> FRecvTotal{0};
};
