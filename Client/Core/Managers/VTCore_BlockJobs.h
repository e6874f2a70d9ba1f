#pragma once
// Moving a file or a folder to or from the server's storage over one
// block-transfer connection: Start, Data requests, Complete. Offline files
// and the group and room shelves share it. Every wait has a time-out, a
// connect loop pauses between tries, a stop request ends a job at once
// (also in the middle of a wait), and a block of the wrong size is an error,
// never a silent shift of the rest of the file.

#include "VTCore_CommonFiles.h"
#include "VTCore_SubCmdObjects.h"

#include <QFileDevice>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class TBTDOC20;
class TBTNode20;
class TLandingFile;
class TReceivedFolder;

// What a received executable file's name gets when the options ask for it.
inline const QString RenamedSuffix = QStringLiteral(".重命名");

// Where an entry of a received file or folder goes; Refused says why it may
// not go anywhere.
struct TReceivedPlace {
    QString Path;     // the local file or folder
    QString Relative; // below the received folder (an entry of a folder)
    QString Refused;
};

// One rule for every road a file or folder is received by: an entry of a
// folder lies below the folder's announced name, inside folder (open); the
// one entry of a single file is targetFile. Folders and empty files are made
// here, new; a file with data only gets its folders.
TReceivedPlace PlaceReceivedEntry(TReceivedFolder *folder, const QString &targetFile,
                                  const QString &name, qint64 size, bool isDir,
                                  bool renameExecutable);

struct TBlockJobSettings {
    // One connect try, and the pause before the next.
    int ConnectTimeoutMs = 3500;
    std::chrono::milliseconds ConnectPause{1000};
    // Tries before the job fails: a server that never answers must not hold
    // a job (and its thread) for ever.
    int ConnectTries = 20;
    // Every answer.
    int AnswerTimeoutMs = 60000;
};

// How a job ends its owner's thread: shared by the thread and whoever stops
// it. Stop wakes a pause and abandons the exchange in progress.
class TBlockJobStop
{
public:
    void Stop();
    bool Stopped() const { return FStopped.load(std::memory_order_acquire); }
    // Waits up to span; false once stopped.
    bool Pause(std::chrono::milliseconds span);

private:
    friend class TBlockJob;
    void Attach(TSubCmdObject *exchange);

    std::mutex FLock;
    std::condition_variable FWake;
    std::atomic<bool> FStopped{false};
    TSubCmdObject *FExchange = nullptr;
};

// Samples of the transfer rate: one sample per window of at least 600 ms,
// the mean of the last five non-zero ones. A sample is the window's bytes
// times scale (offline files count KiB per window, the shelves KiB per
// nominal second).
class TRateSampler
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Window{600};
    static constexpr double KiBPerWindow = 1.0 / 1024;
    static constexpr double KiBPerSecond = 1000.0 / 600 / 1024;

    explicit TRateSampler(double scale) : FScale(scale) {}
    // Adds count bytes moved at now; gives the rate.
    double Update(qint64 count, Clock::time_point now = Clock::now());

private:
    double FScale;
    bool FStarted = false;
    Clock::time_point FStart;
    qint64 FBytes = 0;
    double FSamples[5] = {};
    double FRate = 0;
};

// An entry of a job, as the upload lists it or the download answer gives it.
struct TBlockJobEntry {
    QString WireName;  // the name on the wire ("folder\sub\file")
    QString LocalPath; // upload: the file read; download: where it goes
    qint64 Size = 0;
    bool IsDir = false;
};

class TBlockJob
{
public:
    static constexpr int MaxEntriesPerRequest = 100;

    // What a job tells its owner as it goes (on the job's thread).
    struct TProgress {
        // The entry (1-based) being moved.
        std::function<void(int index)> OnEntry;
        // A block of a file moved: the file's size and the bytes done.
        std::function<void(qint64 block, qint64 done, qint64 size)> OnBlock;
        // A request of entries without data went out.
        std::function<void()> OnBatch;
        // Asked before each block: true ends the job (its owner gave it up).
        std::function<bool()> Cancelled;
    };

    TBlockJob(const TBlockJobSettings &settings, TBlockJobStop &stop, uint32_t maxAnswerSize);
    ~TBlockJob();
    TBlockJob(const TBlockJob &) = delete;
    TBlockJob &operator=(const TBlockJob &) = delete;

    // Connects, pausing between tries; false when it gave up or was stopped.
    bool Open();
    // Sends the request named command whose top node fill writes and waits
    // for its answer; false without an answer or with an "errorcode" other
    // than 0.
    bool Call(const QString &command, const std::function<void(TBTNode20 &)> &fill);
    // The last answer; valid until the next call.
    const TBTDOC20 &Answer();

    // Sends the entries with their data: every file of more than 0 bytes in
    // blocks of blockSize, each block a Data request carrying the entry's
    // node with "blockoffset" and "blockdata"; the nodes of folders and empty
    // files travel with the next file's requests, or by themselves once 100
    // are waiting or the list ends. fixed writes the request's own nodes.
    bool UploadEntries(const QString &dataCommand, const std::function<void(TBTNode20 &)> &fixed,
                       const QList<TBlockJobEntry> &entries, qint64 blockSize,
                       const TProgress &progress);
    // Fetches one file of size bytes in blocks of blockSize into file, open
    // for writing. fixed writes the request's own nodes before "blockoffset"
    // and "blocksize". Every answer must carry exactly the bytes asked for.
    bool DownloadFile(const QString &dataCommand, const std::function<void(TBTNode20 &)> &fixed,
                      QFileDevice &file, qint64 size, qint64 blockSize, const TProgress &progress);
    // The same into the new file of a placed entry (in folder, or a single
    // file when folder is null), created exclusively and removed again when
    // the fetch fails.
    bool DownloadFile(const QString &dataCommand, const std::function<void(TBTNode20 &)> &fixed,
                      const TReceivedPlace &place, TReceivedFolder *folder, qint64 size,
                      qint64 blockSize, const TProgress &progress);
    // The same into a landing file, committed when whole (discarded when
    // not).
    bool DownloadFile(const QString &dataCommand, const std::function<void(TBTNode20 &)> &fixed,
                      TLandingFile &file, qint64 size, qint64 blockSize, const TProgress &progress);

    bool Stopped() const { return FStop.Stopped(); }
    // Why the job failed; empty while it has not.
    const QString &Failure() const { return FFailure; }

private:
    bool Fail(const QString &why);

    const TBlockJobSettings FSettings;
    TBlockJobStop &FStop;
    TSubCmdObject FExchange;
    QString FFailure;
};
