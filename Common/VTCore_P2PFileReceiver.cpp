#include "VTCore_P2PFileReceiver.h"

#include "VTBugReport.h"
#include "VTException.h"
#include "VTThread.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr const char *Unit = "VTCore_P2PFileClient";
constexpr qint64 InfoHeadSize = 24;
// Received files are never executable, whatever the umask or an old data file.
constexpr QFile::Permissions FilePermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

int64_t ReadI64(const char *p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | uint8_t(p[i]);
    return int64_t(v);
}

void AppendI64(QByteArray &a, int64_t value)
{
    auto v = uint64_t(value);
    for (int i = 0; i < 8; ++i, v >>= 8)
        a.append(char(v & 0xFF));
}

int64_t MapSize(int64_t blockCount)
{
    return (blockCount + 7) / 8;
}

bool ConfinedTarget(const QString &target)
{
    if (!QDir::isAbsolutePath(target) || target.contains(QChar(0)))
        return false;
    const QStringList parts = QDir::fromNativeSeparators(target).split(u'/');
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
}

// Nothing there, or a file (or link) in a folder we may write to.
bool Replaceable(const QFileInfo &info)
{
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFileInfo(info.absolutePath()).isWritable();
}

// Anything at all has the name, a dangling link included.
bool Taken(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}

bool BitSet(const QByteArray &map, int64_t block)
{
    const P2PFile::TBlockBit bit = P2PFile::BlockBit(block);
    const auto at = qsizetype(bit.Byte);
    return at < map.size() && (uint8_t(map[at]) & bit.Mask) != 0;
}

} // namespace

class TP2PFileReceiver::TReplayThread : public TThread
{
public:
    TReplayThread(const TMaking &making, TP2PFileReceiver &receiver)
        : TThread(making), FReceiver(receiver)
    {
    }

protected:
    void Execute() override { FReceiver.ReplayLoop(*this); }

private:
    TP2PFileReceiver &FReceiver;
};

QString TP2PFileReceiver::DataFileName(const QString &targetFile)
{
    return targetFile + QStringLiteral(".data.tmp");
}

QString TP2PFileReceiver::InfoFileName(const QString &targetFile)
{
    return targetFile + QStringLiteral(".info.tmp");
}

TP2PFileReceiver::TP2PFileReceiver() = default;

TP2PFileReceiver::~TP2PFileReceiver()
{
    Stop();
    SetP2PClient(nullptr);
    std::lock_guard guard(FLock);
    CloseFiles();
}

bool TP2PFileReceiver::AssignFile(const QString &targetFile, int64_t fileSize, bool exclusive)
{
    return Guarded(Site("TP2PFileReceiver.AssignFile"), [&] {
        std::lock_guard startGuard(FStartLock);
        const QString target = targetFile.trimmed();
        if (Active() || target.isEmpty() || fileSize <= 0)
            return false;
        std::lock_guard guard(FLock);
        CloseFiles();
        FFileAssigned = false;
        FCompleted = false;
        FWriteFailed = false;
        // The session confines peer-offered names to their folder; this is
        // the second line: only an absolute path free of ".." is written to.
        if (!ConfinedTarget(target))
            throw Exception(QStringLiteral("refused target %1").arg(target));
        const QFileInfo info(target);
        if (!QDir().mkpath(info.absolutePath()))
            throw Exception(QStringLiteral("cannot create the folder of %1").arg(target));
        // The user's file stays until the new one is complete; it is replaced
        // then by one rename. Here it only has to be replaceable.
        if (exclusive ? Taken(info) : !Replaceable(info))
            throw Exception(QStringLiteral("目标文件已存在，无法删除"));

        const QString dataName = DataFileName(target);
        const QString infoName = InfoFileName(target);
        // A link in place of a resume file would send the bytes elsewhere.
        for (const QString &name : {dataName, infoName})
            if (QFileInfo(name).isSymLink() && (exclusive || !QFile::remove(name)))
                throw Exception(QStringLiteral("cannot use the link %1").arg(name));
        const bool dataExisted = QFileInfo::exists(dataName);
        FDataStream.setFileName(dataName);
        // NewOnly opens with O_EXCL, which never follows a link.
        const QIODevice::OpenMode newOnly = exclusive ? QIODevice::NewOnly : QIODevice::NotOpen;
        if (!FDataStream.open(QIODevice::ReadWrite | newOnly))
            throw Exception(QStringLiteral("cannot open %1").arg(dataName));
        // Two sessions writing one target would interleave their blocks.
        if (::flock(FDataStream.handle(), LOCK_EX | LOCK_NB) != 0) {
            FDataStream.close();
            throw Exception(QStringLiteral("%1 is being received already").arg(target));
        }
        FDataStream.setPermissions(FilePermissions);
        const bool sized = FDataStream.size() == fileSize;
        if (!sized && !FDataStream.resize(fileSize))
            throw Exception(QStringLiteral("cannot size %1").arg(dataName));
        FDataStream.seek(0);

        // Recorded progress counts only when the bytes it stands for are
        // still there: a data file created or resized now holds none of them.
        if (exclusive) {
            BuildRecvFileInfo(infoName, fileSize, QIODevice::NewOnly);
        } else if (!dataExisted || !sized || !QFileInfo::exists(infoName) ||
                   !ReadRecvFileInfo(infoName, fileSize)) {
            QFile::remove(infoName);
            BuildRecvFileInfo(infoName, fileSize, QIODevice::Truncate);
        }
        FTargetFile = target;
        FExclusive = exclusive;
        FRecvTotal = FReceivedBytes.load();
        {
            std::lock_guard piecesGuard(FPiecesLock);
            FPieces.clear();
            FFirstPending = FReceivedBytes / P2PFile::PieceSize + 1;
        }
        FFileAssigned = true;
        return true;
    });
}

bool TP2PFileReceiver::ReadRecvFileInfo(const QString &infoFile, int64_t fileSize)
{
    // The file may be corrupt or planted: it is used only when it describes
    // exactly this size and whole blocks written in order, so resuming can
    // never write outside the file or skip bytes.
    const int64_t blocks = P2PFile::BlockCount(fileSize);
    FInfoStream.setFileName(infoFile);
    if (!FInfoStream.open(QIODevice::ReadWrite))
        return false;
    const qint64 expected = InfoHeadSize + MapSize(blocks);
    const QByteArray bytes =
        FInfoStream.size() == expected ? FInfoStream.read(expected) : QByteArray();
    bool valid = bytes.size() == expected;
    int64_t received = 0;
    if (valid) {
        received = ReadI64(bytes.constData() + 8);
        valid = ReadI64(bytes.constData()) == fileSize &&
                ReadI64(bytes.constData() + 16) == blocks && received >= 0 && received < fileSize &&
                received % P2PFile::BlockSize == 0;
    }
    const QByteArray map = valid ? bytes.mid(InfoHeadSize) : QByteArray();
    for (int64_t b = 1; valid && b <= blocks; ++b)
        valid = BitSet(map, b) == (b <= received / P2PFile::BlockSize);
    if (!valid) {
        FInfoStream.close();
        return false;
    }
    FFileSize = fileSize;
    FReceivedBytes = received;
    FBlockCount = blocks;
    FBlockMap = map;
    return true;
}

void TP2PFileReceiver::BuildRecvFileInfo(const QString &infoFile, int64_t fileSize,
                                         QIODevice::OpenMode how)
{
    FFileSize = fileSize;
    FReceivedBytes = 0;
    FBlockCount = P2PFile::BlockCount(fileSize);
    FBlockMap = QByteArray(int(MapSize(FBlockCount)), '\0');
    FInfoStream.setFileName(infoFile);
    if (!FInfoStream.open(QIODevice::ReadWrite | how))
        throw Exception(QStringLiteral("cannot create %1").arg(infoFile));
    WriteRecvFileInfo();
}

void TP2PFileReceiver::WriteRecvFileInfo()
{
    QByteArray bytes;
    AppendI64(bytes, FFileSize);
    AppendI64(bytes, FReceivedBytes);
    AppendI64(bytes, FBlockCount);
    bytes += FBlockMap;
    if (!FInfoStream.seek(0) || FInfoStream.write(bytes) != bytes.size() || !FInfoStream.flush())
        throw Exception(QStringLiteral("cannot write %1").arg(FInfoStream.fileName()));
}

void TP2PFileReceiver::Start()
{
    Guarded(Site("TP2PFileReceiver.Start"), [&] {
        std::lock_guard guard(FStartLock);
        if (Active())
            return;
        FRecvRate.Reset();
        FActive = true;
        if (!FReplayThread) {
            FReplayThread = MakeThread<TReplayThread>(*this);
            FReplayThread->Start();
        }
    });
}

void TP2PFileReceiver::Stop()
{
    Guarded(Site("TP2PFileReceiver.Stop"), [&] {
        std::lock_guard startGuard(FStartLock);
        if (!Active())
            return;
        FActive = false;
        if (FReplayThread) {
            FReplayThread->Terminate();
            FWake.SetEvent();
            FReplayThread->WaitFor();
            FReplayThread.reset();
        }
        ClearCache();
        {
            std::lock_guard piecesGuard(FPiecesLock);
            FPieces.clear();
            FFirstPending = 1;
        }
        std::lock_guard guard(FLock);
        CloseFiles(); // both stay on disk for a later resume
        FTargetFile.clear();
        FFileSize = 0;
        FReceivedBytes = 0;
        FBlockCount = 0;
        FBlockMap.clear();
        FRecvTotal = 0;
        FFileAssigned = false;
    });
}

void TP2PFileReceiver::CloseFiles()
{
    FDataStream.close();
    FInfoStream.close();
}

bool TP2PFileReceiver::HandlePiece(P2P::Bytes datagram, const P2PFile::TPiece &piece)
{
    return Guarded(Site("TP2PFileReceiver.HandlePiece"), [&] {
        if (!Active() || !FileAssigned())
            return false;
        // A piece must lie in the file and have exactly the length the file
        // size gives it: that is what keeps every block inside the file.
        if (P2PFile::PieceLength(GetFileSize(), piece.Number) != piece.Length)
            return false;
        if (!StoreArrivedPiece(datagram, piece.Number, piece.Length))
            return false;
        ReportArrivedPiece(piece.Number);
        return true;
    });
}

void TP2PFileReceiver::ReportArrivedPiece(int64_t pieceId)
{
    P2PFile::TAck ack;
    ack.ChannelId = uint8_t(RemoteChannelId() & 0xFF);
    ack.Number = pieceId;
    WithClient([&](TP2PClient *c) {
        if (!c)
            return;
        ack.Destination = P2P::EndpointOf(c->PeerAddr());
        TP2PFileClient::SendNow(*c, P2P::BytesOf(P2PFile::BuildAck(ack)));
    });
}

bool TP2PFileReceiver::StoreArrivedPiece(P2P::Bytes datagram, int64_t pieceId, uint16_t length)
{
    bool stored = false;
    {
        std::lock_guard guard(FPiecesLock);
        if (pieceId >= FFirstPending + Options.MaxHeldPieces)
            return false; // no room: unacknowledged, so it comes again
        // A piece of a block already written is only acknowledged again.
        if (pieceId >= FFirstPending && !FPieces.count(pieceId)) {
            FPieces.emplace(pieceId, QByteArray(reinterpret_cast<const char *>(datagram.data()),
                                                int(datagram.size())));
            stored = true;
            if (FPieces.size() >= size_t(P2PFile::PiecesPerBlock) ||
                pieceId == P2PFile::PieceCount(GetFileSize()))
                FWake.SetEvent();
        }
    }
    if (stored)
        UpdateRate(length);
    return true;
}

void TP2PFileReceiver::UpdateRate(uint32_t count)
{
    FRecvTotal += count;
    double rate = 0;
    if (!FRecvRate.Update(count, rate) || !OnRecvFileData)
        return;
    try {
        OnRecvFileData(this, rate, GetFileSize(), RecvTotal());
    } catch (...) {
        // a handler's fault must not stop the transfer
    }
}

void TP2PFileReceiver::ReplayLoop(const TThread &thread)
{
    const int64_t received = GetReceivedBytes();
    const int64_t total = P2PFile::PieceCount(GetFileSize());
    int64_t first = received / P2PFile::PieceSize + 1;
    int64_t last = std::min(first + P2PFile::PiecesPerBlock - 1, total);
    int64_t block = received / P2PFile::BlockSize + 1;
    std::vector<uint8_t> buffer(static_cast<size_t>(P2PFile::BlockSize));
    while (!thread.Terminated()) {
        if (block > FBlockCount || FWriteFailed)
            FWake.WaitForever();
        else
            FWake.WaitFor(Options.ReplayPoll);
        if (thread.Terminated())
            return;
        if (block > FBlockCount || FWriteFailed)
            continue;
        int64_t length = 0;
        {
            std::lock_guard guard(FPiecesLock);
            bool complete = true;
            for (int64_t n = first; n <= last && complete; ++n)
                complete = FPieces.count(n) != 0;
            if (!complete)
                continue;
            for (int64_t n = first; n <= last; ++n) {
                const QByteArray &d = FPieces[n];
                const auto *bytes = reinterpret_cast<const uint8_t *>(d.constData());
                const uint16_t pieceLength = P2P::ReadU16(bytes + 19);
                std::memcpy(buffer.data() + length, bytes + P2PFile::PieceDataAt, pieceLength);
                length += pieceLength;
            }
        }
        if (!WriteFileBlockData(buffer.data(), length, block)) {
            // Reported; progress stops here rather than count unwritten bytes.
            FWriteFailed = true;
            if (OnWriteFailed) {
                try {
                    OnWriteFailed(this);
                } catch (...) {
                }
            }
            continue;
        }
        {
            std::lock_guard guard(FPiecesLock);
            FPieces.erase(FPieces.begin(), FPieces.upper_bound(last));
            FFirstPending = last + 1;
        }
        first = std::min(last + 1, total);
        last = std::min(first + P2PFile::PiecesPerBlock - 1, total);
        ++block;
    }
}

bool TP2PFileReceiver::WriteFileBlockData(const uint8_t *buffer, int64_t length, int64_t block)
{
    return Guarded(Site("TP2PFileReceiver.WriteFileBlockData"), [&] {
        if (!Active() || !FileAssigned())
            return false;
        // The data goes to disk before the information file counts it.
        WriteFileBlock(buffer, length, block);
        bool complete = false;
        {
            std::lock_guard guard(FLock);
            UpdateRecvFileInfo(length, block);
            WriteRecvFileInfo();
            complete = FReceivedBytes == FFileSize;
        }
        if (complete)
            DoComplete();
        return true;
    });
}

void TP2PFileReceiver::WriteFileBlock(const uint8_t *buffer, int64_t length, int64_t block)
{
    std::lock_guard guard(FLock);
    if (length != P2PFile::BlockLength(FFileSize, block))
        throw Exception(QStringLiteral("block %1 of %2 bytes does not fit").arg(block).arg(length));
    const int64_t offset = (block - 1) * P2PFile::BlockSize;
    if (!FDataStream.seek(offset) ||
        FDataStream.write(reinterpret_cast<const char *>(buffer), length) != length ||
        !FDataStream.flush())
        throw Exception(QStringLiteral("cannot write block %1 of %2").arg(block).arg(FTargetFile));
}

void TP2PFileReceiver::UpdateRecvFileInfo(int64_t length, int64_t block)
{
    FReceivedBytes += length;
    const P2PFile::TBlockBit bit = P2PFile::BlockBit(block);
    const auto at = qsizetype(bit.Byte);
    if (at < FBlockMap.size())
        FBlockMap[at] = char(uint8_t(FBlockMap[at]) | bit.Mask);
}

void TP2PFileReceiver::DoComplete()
{
    {
        std::lock_guard guard(FLock);
        const QString dataName = FDataStream.fileName();
        const QString infoName = FInfoStream.fileName();
        CloseFiles();
        // rename() replaces an existing target atomically: the user's old
        // file is there until the new one takes its place. An exclusive
        // target must still be free.
        const QByteArray from = QFile::encodeName(dataName);
        const QByteArray to = QFile::encodeName(FTargetFile);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                        FExclusive ? RENAME_NOREPLACE : 0) != 0 &&
            // A file system without the flag: a new link never replaces.
            !(FExclusive && errno == EINVAL && ::link(from.constData(), to.constData()) == 0 &&
              ::unlink(from.constData()) == 0))
            throw Exception(QStringLiteral("cannot rename %1").arg(dataName));
        QFile::remove(infoName);
        QFile::setPermissions(FTargetFile, FilePermissions);
    }
    FCompleted = true;
    if (OnComplete) {
        try {
            OnComplete(this);
        } catch (...) {
        }
    }
}

QString TP2PFileReceiver::TargetFile() const
{
    std::lock_guard guard(FLock);
    return FTargetFile;
}

double TP2PFileReceiver::RecvRate() const
{
    return FRecvRate.Value();
}

size_t TP2PFileReceiver::StoredPieces() const
{
    std::lock_guard guard(FPiecesLock);
    return FPieces.size();
}
