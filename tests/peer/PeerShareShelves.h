#pragma once
// The list answers of the group and room shelves of shared files
// ("GroupShareFiles.GetGroupShareFiles", "RoomShareFiles.GetRoomShareFiles")
// for the demo: a few files and a folder on every shelf, chosen from the
// record's id (the same every run) and uploaded by its members.

#include "DateTime.h"
#include "PeerRoster.h"
#include "PeerScript.h"

#include <QList>
#include <QSet>
#include <QString>
#include <mutex>

namespace TestPeer
{

class TPeerBlockFiles;
struct TStoredTree;

struct TShelfEntry {
    QString Sid;
    qint32 MemberId = 0;
    QString MemberNickName;
    QString MemberActualName;
    QString FileNameOrDir;
    bool IsDir = false;
    qint32 AllFileCount = 0;
    qint64 AllFileSize = 0;
    TDateTime CreateTime = 0; // UTC
};

class TPeerShareShelves
{
public:
    // The groups and rooms whose shelves are answered; any other id has an
    // empty shelf.
    TPeerShareShelves(QList<TRosterGroup> groups, QList<TRosterGroup> rooms);

    // Answers the list requests and the removals (the answer and the push
    // "Server:Remove...ShareFileComplete").
    void Install(TPeerScript &script);
    // The block server's shelves (not owned; null: none): the demo's entries
    // are stored there with content of their own, so that they can be
    // downloaded, and the uploads completed there are listed too.
    void SetBlockFiles(TPeerBlockFiles *files);
    // The shelf of a group (room false) or a room, as answered.
    QList<TShelfEntry> Shelf(bool room, qint32 id) const;
    QList<TPeerMessage> Answer(const TBTDOC20 &request) const;
    QList<TPeerMessage> Remove(const TBTDOC20 &request);
    // "Server:UploadGroupShareFileComplete" (or the room's) for a tree
    // uploaded to a shelf.
    static TPeerMessage UploadCompletePush(const TStoredTree &tree);

private:
    QList<TRosterGroup> FGroups;
    QList<TRosterGroup> FRooms;
    TPeerBlockFiles *FFiles = nullptr;
    mutable std::mutex FLock;
    QSet<QString> FRemoved; // sids
};

} // namespace TestPeer
