#pragma once
// The block server's file storage: offline files ("FileTrans.Upload/
// DownloadOfflineFiles...") and the group and room shelves ("GroupShareFiles.
// ...GroupShareFile...", "RoomShareFiles....RoomShareFile..."). An upload
// (Start, Data with "transmitfiles", Complete) stores its tree of entries by
// sid (and group or room); a download (Start, Data by file and block,
// Complete) serves it back. Faults on demand: an error code, silence, the end
// of the connection, or a block a byte short.

#include "TestBlockServer.h"

#include <QHash>
#include <QMap>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace TestPeer
{

struct TStoredEntry {
    QString Name; // as uploaded: "folder\sub\file" or "file"
    qint64 Size = 0;
    bool IsDir = false;
    QByteArray Data;
};

struct TStoredTree {
    QString Kind;     // "FileTrans", "GroupShareFiles", "RoomShareFiles"
    qint32 Owner = 0; // group or room; 0 for offline files
    QString Sid;
    qint32 Sender = 0; // "sender_userid" or "memberid"
    qint32 Receiver = 0;
    QString FileNameOrDir;
    bool IsDir = false;
    qint32 AllFileCount = 0;
    qint64 AllFileSize = 0;
    bool Complete = false;
    QMap<qint32, TStoredEntry> Entries; // by "fileindex"
};

enum class TBlockFault { None, ErrorCode, Silence, Close, ShortBlock };

class TPeerBlockFiles
{
public:
    // Answers the file requests on server; acknowledges anything else.
    void Install(TTestBlockServer &server);

    // The next request named command gets fault instead of its answer.
    void FailNext(const QString &command, TBlockFault fault);
    // Stores a tree as if uploaded and completed.
    void Put(const TStoredTree &tree);

    // Every request named command, in arrival order.
    std::vector<std::shared_ptr<TBTDOC20>> Requests(const QString &command) const;
    // The stored tree; null when none.
    std::shared_ptr<const TStoredTree> Tree(const QString &kind, qint32 owner,
                                            const QString &sid) const;
    // The completed trees of a shelf, as the list answer gives them.
    std::vector<TStoredTree> Shelf(const QString &kind, qint32 owner) const;
    // Takes a tree off its shelf; false when none.
    bool Remove(const QString &kind, qint32 owner, const QString &sid);

    // The answer to one request, for a server that serves more than files.
    TBlockReply Answer(const TBTDOC20 &request);
    // Whether the request is one of the file requests.
    static bool Serves(const QString &command);
    // Called (on the block server's thread, no lock held) when an upload
    // completes, with a copy of its tree.
    std::function<void(const TStoredTree &tree)> OnComplete;

private:
    TBlockReply Respond(const TBTDOC20 &request, std::shared_ptr<TStoredTree> &completed);

    mutable std::mutex FLock;
    QHash<QString, std::shared_ptr<TStoredTree>> FTrees; // kind/owner/sid
    QHash<QString, TBlockFault> FFaults;
    std::vector<std::shared_ptr<TBTDOC20>> FRequests;
};

} // namespace TestPeer
