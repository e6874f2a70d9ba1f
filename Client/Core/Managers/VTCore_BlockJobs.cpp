#include "VTCore_BlockJobs.h"

#include "BTDOC20.h"
#include "VTCore_LandingFile.h"
#include "VTCore_ReceivedFolder.h"

#include <QFile>

#include <algorithm>

namespace
{

const QString NodeErrorCode = QStringLiteral("errorcode");
const QString NodeTransmitFiles = QStringLiteral("transmitfiles");
const QString NodeFileIndex = QStringLiteral("fileindex");
const QString NodeFileName = QStringLiteral("filename");
const QString NodeFileSize = QStringLiteral("filesize");
const QString NodeIsDir = QStringLiteral("isdir");
const QString NodeBlockOffset = QStringLiteral("blockoffset");
const QString NodeBlockData = QStringLiteral("blockdata");
const QString NodeBlockSize = QStringLiteral("blocksize");

} // namespace

// ---- TBlockJobStop -------------------------------------------------------------

void TBlockJobStop::Stop()
{
    std::lock_guard lock(FLock);
    FStopped.store(true, std::memory_order_release);
    if (FExchange)
        FExchange->Abandon();
    FWake.notify_all();
}

bool TBlockJobStop::Pause(std::chrono::milliseconds span)
{
    std::unique_lock lock(FLock);
    FWake.wait_for(lock, span, [this] { return Stopped(); });
    return !Stopped();
}

void TBlockJobStop::Attach(TSubCmdObject *exchange)
{
    std::lock_guard lock(FLock);
    FExchange = exchange;
    if (exchange && Stopped())
        exchange->Abandon();
}

// ---- TRateSampler --------------------------------------------------------------

double TRateSampler::Update(qint64 count, Clock::time_point now)
{
    if (!FStarted) {
        FStarted = true;
        FStart = now;
        FRate = 0;
        FBytes += count;
        return FRate;
    }
    FBytes += count;
    if (now - FStart < Window)
        return FRate;
    std::move_backward(std::begin(FSamples), std::end(FSamples) - 1, std::end(FSamples));
    FSamples[0] = double(FBytes) * FScale;
    double sum = 0;
    int used = 0;
    for (const double sample : FSamples)
        if (sample != 0) {
            sum += sample;
            ++used;
        }
    FRate = used ? sum / used : 0;
    FBytes = 0;
    FStart = now;
    return FRate;
}

// ---- TBlockJob -----------------------------------------------------------------

TBlockJob::TBlockJob(const TBlockJobSettings &settings, TBlockJobStop &stop, uint32_t maxAnswerSize)
    : FSettings(settings), FStop(stop), FExchange(maxAnswerSize)
{
    FStop.Attach(&FExchange);
}

TBlockJob::~TBlockJob()
{
    FStop.Attach(nullptr);
}

bool TBlockJob::Fail(const QString &why)
{
    if (FFailure.isEmpty())
        FFailure = why;
    return false;
}

bool TBlockJob::Open()
{
    for (int tries = 0; tries < std::max(FSettings.ConnectTries, 1); ++tries) {
        if (Stopped())
            return false;
        // Logging out: no connection can be had until the next login.
        if (SubCmdsCancelled)
            return Fail(QStringLiteral("block transfers cancelled"));
        if (FExchange.Connect(FSettings.ConnectTimeoutMs))
            return true;
        if (!FStop.Pause(FSettings.ConnectPause))
            return false;
    }
    return Fail(QStringLiteral("no block-transfer connection"));
}

bool TBlockJob::Call(const QString &command, const std::function<void(TBTNode20 &)> &fill)
{
    if (Stopped())
        return false;
    TBTDOC20 &request = FExchange.RequestDoc();
    request.Clear();
    request.SetName(command);
    if (fill)
        fill(*request.TopNode());
    if (!FExchange.Execute(false, FSettings.AnswerTimeoutMs))
        return Fail(QStringLiteral("%1: %2").arg(command, FExchange.FailureReason()));
    const qint32 error = FExchange.AnswerDoc().ReadInt32(NodeErrorCode, -1);
    if (error != 0)
        return Fail(QStringLiteral("%1: error code %2").arg(command).arg(error));
    return true;
}

const TBTDOC20 &TBlockJob::Answer()
{
    return FExchange.AnswerDoc();
}

bool TBlockJob::UploadEntries(const QString &dataCommand,
                              const std::function<void(TBTNode20 &)> &fixed,
                              const QList<TBlockJobEntry> &entries, qint64 blockSize,
                              const TProgress &progress)
{
    // The nodes waiting to go: each is written into every request until a
    // request of them has been answered.
    struct TPending {
        int Index;
        const TBlockJobEntry *Entry;
    };
    std::vector<TPending> pending;
    const auto request = [&](const TPending *withData, qint64 offset, const QByteArray &data) {
        return Call(dataCommand, [&](TBTNode20 &top) {
            if (fixed)
                fixed(top);
            TBTNode20 *list = top.AddDirectory(NodeTransmitFiles);
            const auto add = [&](const TPending &p) {
                TBTNode20 *node = list->AddDirectory(QString::number(p.Index));
                node->AddInt32(NodeFileIndex, p.Index);
                node->AddWideString(NodeFileName, p.Entry->WireName);
                node->AddInt64(NodeFileSize, p.Entry->Size);
                node->AddBool32(NodeIsDir, p.Entry->IsDir);
                return node;
            };
            for (const TPending &p : pending)
                add(p);
            if (withData) {
                TBTNode20 *node = add(*withData);
                node->AddInt64(NodeBlockOffset, offset);
                node->AddBinary(NodeBlockData, data);
            }
        });
    };
    for (int i = 0; i < entries.size(); ++i) {
        const TBlockJobEntry &entry = entries[i];
        const TPending current{i + 1, &entry};
        if (progress.OnEntry)
            progress.OnEntry(current.Index);
        if (entry.IsDir || entry.Size <= 0) {
            pending.push_back(current);
            if (int(pending.size()) >= MaxEntriesPerRequest) {
                if (!request(nullptr, 0, {}))
                    return false;
                pending.clear();
                if (progress.OnBatch)
                    progress.OnBatch();
            }
            continue;
        }
        QFile file(entry.LocalPath);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1").arg(entry.LocalPath));
        for (qint64 offset = 0; offset < entry.Size;) {
            const qint64 block = std::min(blockSize, entry.Size - offset);
            // A file that shrank since it was listed is an error: its
            // entry promised the size.
            if (!file.seek(offset))
                return Fail(QStringLiteral("cannot read %1").arg(entry.LocalPath));
            const QByteArray data = file.read(block);
            if (data.size() != block)
                return Fail(QStringLiteral("cannot read %1").arg(entry.LocalPath));
            if (progress.Cancelled && progress.Cancelled())
                return Fail(QStringLiteral("cancelled"));
            if (!request(&current, offset, data))
                return false;
            offset += block;
            if (progress.OnBlock)
                progress.OnBlock(block, offset, entry.Size);
        }
        pending.clear();
    }
    if (!pending.empty()) {
        if (!request(nullptr, 0, {}))
            return false;
        if (progress.OnBatch)
            progress.OnBatch();
    }
    return true;
}

bool TBlockJob::DownloadFile(const QString &dataCommand,
                             const std::function<void(TBTNode20 &)> &fixed, TLandingFile &file,
                             qint64 size, qint64 blockSize, const TProgress &progress)
{
    if (!DownloadFile(dataCommand, fixed, file.File(), size, blockSize, progress)) {
        file.Discard();
        return false;
    }
    return file.Commit() || Fail(file.Failure());
}

bool TBlockJob::DownloadFile(const QString &dataCommand,
                             const std::function<void(TBTNode20 &)> &fixed,
                             const TReceivedPlace &place, TReceivedFolder *folder, qint64 size,
                             qint64 blockSize, const TProgress &progress)
{
    std::unique_ptr<QFile> file =
        folder ? folder->CreateFile(place.Relative) : TReceivedFolder::CreateNewFile(place.Path);
    if (!file)
        return Fail(QStringLiteral("cannot create %1: %2")
                        .arg(place.Path, folder ? folder->Failure() : QStringLiteral("taken")));
    if (DownloadFile(dataCommand, fixed, *file, size, blockSize, progress))
        return true;
    // Never a partial file.
    file.reset();
    if (folder)
        folder->RemoveFile(place.Relative);
    else
        QFile::remove(place.Path);
    return false;
}

bool TBlockJob::DownloadFile(const QString &dataCommand,
                             const std::function<void(TBTNode20 &)> &fixed, QFileDevice &file,
                             qint64 size, qint64 blockSize, const TProgress &progress)
{
    const QString path = file.fileName();
    for (qint64 offset = 0; offset < size;) {
        const qint64 block = std::min(blockSize, size - offset);
        if (progress.Cancelled && progress.Cancelled())
            return Fail(QStringLiteral("cancelled"));
        if (!Call(dataCommand, [&](TBTNode20 &top) {
                if (fixed)
                    fixed(top);
                top.AddInt64(NodeBlockOffset, offset);
                top.AddInt32(NodeBlockSize, qint32(block));
            }))
            return false;
        const TBTNode20 *data = Answer().FindNodeByPath(NodeBlockData);
        if (!data)
            return Fail(QStringLiteral("%1: no block data").arg(dataCommand));
        const QByteArray bytes = Answer().ReadBytes(NodeBlockData);
        // A short or long block would shift every later byte of the file.
        if (bytes.size() != block)
            return Fail(QStringLiteral("%1: %2 bytes for a block of %3")
                            .arg(dataCommand)
                            .arg(bytes.size())
                            .arg(block));
        if (file.write(bytes) != block)
            return Fail(QStringLiteral("cannot write %1").arg(path));
        offset += block;
        if (progress.OnBlock)
            progress.OnBlock(block, offset, size);
    }
    if (!file.flush())
        return Fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

TReceivedPlace PlaceReceivedEntry(TReceivedFolder *folder, const QString &targetFile,
                                  const QString &name, qint64 size, bool isDir,
                                  bool renameExecutable)
{
    TReceivedPlace place;
    const auto refuse = [&](const char *why) {
        place.Refused = QStringLiteral("%1 %2").arg(QLatin1String(why), name);
        return place;
    };
    if (size < 0)
        return refuse("refused the size of");
    if (folder) {
        const std::optional<QString> relative = folder->Relative(name);
        // Nothing outside the announced name, and no file in its place.
        if (!relative || (!isDir && relative->isEmpty()))
            return refuse("refused the offered name");
        place.Relative = *relative;
        if (!isDir && renameExecutable && IsExecutableFile(place.Relative))
            place.Relative += RenamedSuffix;
        place.Path = folder->PathOf(place.Relative);
    } else {
        if (isDir || targetFile.isEmpty())
            return refuse("refused a folder in the transfer of a file:");
        place.Path = targetFile;
        if (renameExecutable && IsExecutableFile(place.Path))
            place.Path += RenamedSuffix;
    }
    bool made = true;
    if (isDir) {
        made = folder->MakeFolder(place.Relative);
    } else if (size == 0) {
        // Created new: an empty entry never empties a file that exists.
        made = (folder ? folder->CreateFile(place.Relative)
                       : TReceivedFolder::CreateNewFile(place.Path)) != nullptr;
    } else if (folder) {
        made = folder->MakeParents(place.Relative);
    }
    if (!made)
        place.Refused = QStringLiteral("cannot create %1: %2")
                            .arg(place.Path, folder ? folder->Failure() : QStringLiteral("taken"));
    return place;
}
