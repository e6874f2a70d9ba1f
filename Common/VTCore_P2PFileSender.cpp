#include "VTCore_P2PFileSender.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTException.h"
#include "VTThread.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace
{

constexpr const char *Unit = "VTCore_P2PFileClient";

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

} // namespace

// A round at least every poll interval, and at once when an acknowledgement
// frees room.
class TP2PFileSender::TSendThread : public TThread
{
public:
    TSendThread(const TMaking &making, TP2PFileSender &sender) : TThread(making), FSender(sender) {}

protected:
    void Execute() override
    {
        while (!Terminated()) {
            FSender.FWake.WaitFor(FSender.Options.Poll);
            if (Terminated())
                return;
            FSender.SendRound();
        }
    }

private:
    TP2PFileSender &FSender;
};

TP2PFileSender::TP2PFileSender() = default;

TP2PFileSender::~TP2PFileSender()
{
    Stop();
    SetP2PClient(nullptr);
}

bool TP2PFileSender::AssignFile(const QString &fileName)
{
    return Guarded(Site("TP2PFileSender.AssignFile"), [&] {
        std::lock_guard startGuard(FStartLock);
        const QString name = fileName.trimmed();
        if (Active() || name.isEmpty() || !QFileInfo(name).isFile())
            return false;
        std::lock_guard guard(FLock);
        FStream.close();
        ClearCache(); // blocks of a previous file must never be sent for this one
        FFileAssigned = false;
        FStream.setFileName(name);
        if (!FStream.open(QIODevice::ReadOnly)) {
            DebugOutput::WriteLine(
                QStringLiteral("TP2PFileSender.AssignFile 打开文件错误=%1").arg(name));
            return false;
        }
        FFileName = name;
        FFileSize = FStream.size();
        FBlockCount = P2PFile::BlockCount(FFileSize);
        FNextPiece = 1;
        FSentBytes = 0;
        FReadFailed = false;
        FFileAssigned = true;
        DebugOutput::WriteLine(QStringLiteral("TP2PFileSender.AssignFile AFileName=%1").arg(name));
        return true;
    });
}

bool TP2PFileSender::SetStartPieceId(int64_t pieceId)
{
    return Guarded(Site("TP2PFileSender.SetStartPieceId"), [&] {
        std::lock_guard guard(FStartLock);
        // A receiver that claims more than the file holds is refused, not
        // believed: nothing would be sent, and the bytes before the start
        // would count more than the file has.
        if (Active() || !FileAssigned() || pieceId < 1 || pieceId > P2PFile::PieceCount(FileSize()))
            return false;
        FNextPiece = pieceId;
        FSentBytes = (pieceId - 1) * P2PFile::PieceSize;
        return true;
    });
}

void TP2PFileSender::Start()
{
    Guarded(Site("TP2PFileSender.Start"), [&] {
        std::lock_guard guard(FStartLock);
        if (Active())
            return;
        FSendRate.Reset();
        if (!FSendThread) {
            FSendThread = MakeThread<TSendThread>(*this);
            FSendThread->Start();
        }
        FActive = true;
    });
}

void TP2PFileSender::Stop()
{
    Guarded(Site("TP2PFileSender.Stop"), [&] {
        std::lock_guard startGuard(FStartLock);
        if (!Active())
            return;
        FActive = false;
        if (FSendThread) {
            FSendThread->Terminate();
            FWake.SetEvent();
            FSendThread->WaitFor();
            FSendThread.reset();
        }
        {
            std::lock_guard itemsGuard(FItemsLock);
            FItems.clear();
        }
        ClearCache();
        std::lock_guard guard(FLock);
        FStream.close();
        FFileName.clear();
        FFileSize = 0;
        FBlockCount = 0;
        FNextPiece = 1;
        FSentBytes = 0;
        FSendRate.Reset();
        FFileAssigned = false;
    });
}

void TP2PFileSender::GetArrivedPieceReport(int64_t pieceId)
{
    Guarded(Site("TP2PFileSender.GetArrivedPieceReport"), [&] {
        if (!Active())
            return;
        uint32_t firstSent = 0;
        bool low = false;
        {
            std::lock_guard guard(FItemsLock);
            const auto it = std::lower_bound(
                FItems.begin(), FItems.end(), pieceId,
                [](const TP2PFileSendedPieceItem &item, int64_t id) { return item.PieceId < id; });
            if (it == FItems.end() || it->PieceId != pieceId)
                return;
            FItems.erase(it);
            // The piece that moved into the window goes out now, on the
            // acknowledgement's own thread: waking the send thread for it
            // would add a thread hop to every round trip.
            firstSent = SendDue();
            low = FItems.size() < size_t(std::max(2, Options.ReadyPieces) / 2);
        }
        if (firstSent)
            UpdateRate(firstSent);
        // The send thread reads ahead again once half the read-ahead is gone
        // (and on its own every poll): waking it on every acknowledgement
        // would only make it contend for the pieces' lock.
        if (low)
            FWake.SetEvent();
    });
}

TP2PFileBlockPtr TP2PFileSender::ReadFileBlock(int64_t firstBlock, int64_t lastBlock)
{
    return Guarded(Site("TP2PFileSender.ReadFileBlock"), [&]() -> TP2PFileBlockPtr {
        std::lock_guard guard(FLock);
        const int64_t size = FFileSize;
        if (firstBlock < 1 || lastBlock < firstBlock || firstBlock > P2PFile::BlockCount(size))
            return nullptr;
        const int64_t offset = (firstBlock - 1) * P2PFile::BlockSize;
        const int64_t blocks = std::min(lastBlock, P2PFile::BlockCount(size)) - firstBlock + 1;
        const int64_t length = std::min(blocks * P2PFile::BlockSize, size - offset);
        if (FStream.pos() != offset && !FStream.seek(offset))
            throw Exception(QStringLiteral("cannot position %1 at %2").arg(FFileName).arg(offset));
        const QByteArray bytes = FStream.read(length);
        if (bytes.size() != length)
            throw Exception(QStringLiteral("cannot read %1 bytes of %2 at %3")
                                .arg(length)
                                .arg(FFileName)
                                .arg(offset));
        const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
        TP2PFileBlockPtr first;
        for (int64_t at = 0, block = firstBlock; at < length; at += P2PFile::BlockSize, ++block) {
            auto record =
                Input(data + at, uint32_t(std::min(P2PFile::BlockSize, length - at)), block);
            if (!first)
                first = record;
        }
        return first;
    });
}

bool TP2PFileSender::ReadPieceData(TP2PFileSendedPieceItem &item)
{
    const int64_t length = P2PFile::PieceLength(FileSize(), item.PieceId);
    if (length == 0)
        return false;
    const int64_t block = (item.PieceId - 1) / P2PFile::PiecesPerBlock + 1;
    TP2PFileBlockPtr record = FindBlock(block);
    if (!record)
        record = ReadFileBlock(block, block);
    const int64_t offset = ((item.PieceId - 1) % P2PFile::PiecesPerBlock) * P2PFile::PieceSize;
    // A piece is never sent without the bytes it stands for.
    if (!record || record->Data.size() < offset + length)
        return false;
    std::memcpy(item.PieceData.data(), record->Data.constData() + offset, size_t(length));
    item.PieceLength = uint16_t(length);
    return true;
}

void TP2PFileSender::SendPieceData(TP2PFileSendedPieceItem &item)
{
    const P2P::TEndpoint destination = WithClient(
        [](TP2PClient *c) { return c ? P2P::EndpointOf(c->PeerAddr()) : P2P::TEndpoint{}; });
    const QByteArray datagram =
        P2PFile::BuildPiece(destination, uint8_t(RemoteChannelId() & 0xFF), item.PieceId,
                            item.PieceData.data(), item.PieceLength);
    WithClient([&](TP2PClient *c) {
        if (c)
            TP2PFileClient::SendNow(*c, P2P::BytesOf(datagram));
    });
}

void TP2PFileSender::SendRound()
{
    const int64_t total = P2PFile::PieceCount(FileSize());
    uint32_t firstSent = 0;
    {
        std::lock_guard guard(FItemsLock);
        while (!FReadFailed && FNextPiece <= total &&
               FItems.size() < size_t(std::max(1, Options.ReadyPieces))) {
            TP2PFileSendedPieceItem item;
            item.PieceId = FNextPiece;
            if (!ReadPieceData(item)) {
                // Reported once; the pieces before it still go out, nothing
                // after it is sent without its bytes.
                FReadFailed = true;
                break;
            }
            FItems.push_back(item);
            ++FNextPiece;
        }
        firstSent = SendDue();
    }
    if (firstSent)
        UpdateRate(firstSent);
}

uint32_t TP2PFileSender::SendDue()
{
    uint32_t firstSent = 0;
    const int64_t now = SteadyMilliseconds();
    const size_t inFlight = std::min(FItems.size(), size_t(std::max(1, Options.InFlight)));
    for (size_t i = 0; i < inFlight; ++i) {
        TP2PFileSendedPieceItem &item = FItems[i];
        if (item.SendCount != 0) {
            if (now - item.LastSendTick < Options.ResendInterval.count())
                continue;
            ++FResends;
        } else {
            firstSent += item.PieceLength;
        }
        SendPieceData(item);
        item.LastSendTick = now;
        ++item.SendCount;
    }
    return firstSent;
}

void TP2PFileSender::UpdateRate(uint32_t count)
{
    FSentBytes += count;
    double rate = 0;
    if (!FSendRate.Update(count, rate) || !OnSendFileData)
        return;
    try {
        OnSendFileData(this, rate, FileSize(), SentBytes());
    } catch (...) {
        // a handler's fault must not stop the transfer
    }
}

QString TP2PFileSender::FileName() const
{
    std::lock_guard guard(FLock);
    return FFileName;
}

double TP2PFileSender::SendRate() const
{
    return FSendRate.Value();
}

size_t TP2PFileSender::PendingPieces() const
{
    std::lock_guard guard(FItemsLock);
    return FItems.size();
}

bool TP2PFileSender::ReadFailed() const
{
    std::lock_guard guard(FItemsLock);
    return FReadFailed;
}
