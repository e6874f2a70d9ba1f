#include "PeerShareShelves.h"

#include "BTDOC20.h"
#include "PeerBlockFiles.h"
#include "PeerFrames.h"

namespace TestPeer
{

namespace
{

struct TDemoFile {
    const char16_t *Name;
    bool IsDir;
    qint32 Count;
    qint64 Size;
};

const TDemoFile DemoFiles[] = {
    {u"会议纪要.docx", false, 1, 48213}, {u"项目计划.xlsx", false, 1, 120544},
    {u"产品图片", true, 6, 2310442},     {u"通讯录.pdf", false, 1, 96120},
    {u"培训资料", true, 3, 5102331},
};

// The demo's files carry this much content at most, so that a demo shelf
// stays small in memory; the list tells the sizes the demo names.
constexpr qint64 LargestDemoContent = 64 * 1024;

QString KindOf(bool room)
{
    return room ? QStringLiteral("RoomShareFiles") : QStringLiteral("GroupShareFiles");
}

QByteArray Content(const QString &name, qint64 size)
{
    QByteArray data = name.toUtf8();
    data.append('\n');
    while (data.size() < size)
        data.append(data.left(std::min<qint64>(data.size(), size - data.size())));
    return data.left(size);
}

} // namespace

TPeerShareShelves::TPeerShareShelves(QList<TRosterGroup> groups, QList<TRosterGroup> rooms)
    : FGroups(std::move(groups)), FRooms(std::move(rooms))
{
}

void TPeerShareShelves::Install(TPeerScript &script)
{
    for (const QString &name : {QStringLiteral("GroupShareFiles.GetGroupShareFiles"),
                                QStringLiteral("RoomShareFiles.GetRoomShareFiles")})
        script.On(name, [this](const TBTDOC20 &request) { return Answer(request); });
    for (const QString &name : {QStringLiteral("GroupShareFiles.RemoveGroupShareFile"),
                                QStringLiteral("RoomShareFiles.RemoveRoomShareFile")})
        script.On(name, [this](const TBTDOC20 &request) { return Remove(request); });
}

void TPeerShareShelves::SetBlockFiles(TPeerBlockFiles *files)
{
    FFiles = files;
    if (!files)
        return;
    for (const bool room : {false, true})
        for (const TRosterGroup &record : room ? FRooms : FGroups)
            for (const TShelfEntry &entry : Shelf(room, record.Id)) {
                TStoredTree tree;
                tree.Kind = KindOf(room);
                tree.Owner = record.Id;
                tree.Sid = entry.Sid;
                tree.Sender = entry.MemberId;
                tree.FileNameOrDir = entry.FileNameOrDir;
                tree.IsDir = entry.IsDir;
                tree.AllFileCount = entry.AllFileCount;
                tree.AllFileSize = entry.AllFileSize;
                tree.Complete = true;
                const qint32 count = entry.IsDir ? std::max(entry.AllFileCount, 1) : 1;
                const qint64 each = std::min(entry.AllFileSize / count, LargestDemoContent);
                for (qint32 i = 0; i < count; ++i) {
                    TStoredEntry &stored = tree.Entries[i + 1];
                    stored.Name = entry.IsDir
                                      ? entry.FileNameOrDir + QStringLiteral("\\%1.dat").arg(i + 1)
                                      : entry.FileNameOrDir;
                    stored.Data = Content(stored.Name, each);
                    stored.Size = stored.Data.size();
                }
                // The demo's own entries are listed by the demo; only
                // uploads come from the block server's shelves.
                tree.Sender = -1;
                files->Put(tree);
            }
}

QList<TPeerMessage> TPeerShareShelves::Remove(const TBTDOC20 &request)
{
    const bool room = request.Name().startsWith(QLatin1String("Room"));
    const QString idNode = room ? QStringLiteral("roomid") : QStringLiteral("groupid");
    const qint32 id = request.ReadInt32(idNode);
    const QString sid = request.ReadString(QStringLiteral("sid"));
    {
        std::lock_guard lock(FLock);
        FRemoved.insert(sid.toLower());
    }
    if (FFiles)
        FFiles->Remove(KindOf(room), id, sid);
    const auto document = [&](const QString &name) {
        TBTDOC20 doc;
        doc.SetName(name);
        TBTNode20 &top = *doc.TopNode();
        top.AddInt32(QStringLiteral("errorcode"), 0);
        top.AddInt32(idNode, id);
        top.AddAnsiString(QStringLiteral("sid"), sid);
        return MakeMessage(doc);
    };
    const QString word = room ? QStringLiteral("Room") : QStringLiteral("Group");
    return {document(request.Name() + QStringLiteral("[ACK]")),
            document(QStringLiteral("Server:Remove") + word + QStringLiteral("ShareFileComplete"))};
}

TPeerMessage TPeerShareShelves::UploadCompletePush(const TStoredTree &tree)
{
    const bool room = tree.Kind == KindOf(true);
    TBTDOC20 doc;
    doc.SetName(room ? QStringLiteral("Server:UploadRoomShareFileComplete")
                     : QStringLiteral("Server:UploadGroupShareFileComplete"));
    doc.TopNode()->AddInt32(room ? QStringLiteral("roomid") : QStringLiteral("groupid"),
                            tree.Owner);
    doc.TopNode()->AddAnsiString(QStringLiteral("sid"), tree.Sid);
    return MakeMessage(doc);
}

QList<TShelfEntry> TPeerShareShelves::Shelf(bool room, qint32 id) const
{
    QList<TShelfEntry> shelf;
    for (const TRosterGroup &record : room ? FRooms : FGroups) {
        if (record.Id != id || record.Members.isEmpty())
            continue;
        // Three of the demo files, the first chosen by the id.
        const int count = int(std::size(DemoFiles));
        for (int i = 0; i < 3; ++i) {
            const TDemoFile &file = DemoFiles[(id + i) % count];
            const TRosterUser &member = record.Members[(id + i) % record.Members.size()].User;
            TShelfEntry entry;
            entry.Sid = QStringLiteral("%1-%2-%3").arg(room ? 'r' : 'g').arg(id).arg(i);
            entry.MemberId = member.UserId;
            entry.MemberNickName = member.NickName;
            entry.MemberActualName = member.ActualName;
            entry.FileNameOrDir = QString::fromUtf16(file.Name);
            entry.IsDir = file.IsDir;
            entry.AllFileCount = file.Count;
            entry.AllFileSize = file.Size;
            entry.CreateTime = record.CreateTime + 1 + i;
            shelf.append(entry);
        }
    }
    if (FFiles)
        for (const TStoredTree &tree : FFiles->Shelf(KindOf(room), id)) {
            if (tree.Sender < 0)
                continue;
            TShelfEntry entry;
            entry.Sid = tree.Sid;
            entry.MemberId = tree.Sender;
            entry.FileNameOrDir = tree.FileNameOrDir;
            entry.IsDir = tree.IsDir;
            entry.AllFileCount = tree.AllFileCount;
            entry.AllFileSize = tree.AllFileSize;
            entry.CreateTime = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
            shelf.append(entry);
        }
    std::lock_guard lock(FLock);
    shelf.removeIf(
        [&](const TShelfEntry &entry) { return FRemoved.contains(entry.Sid.toLower()); });
    return shelf;
}

QList<TPeerMessage> TPeerShareShelves::Answer(const TBTDOC20 &request) const
{
    const bool room = request.Name().startsWith(QLatin1String("Room"));
    const QString idNode = room ? QStringLiteral("roomid") : QStringLiteral("groupid");
    const qint32 id = request.ReadInt32(idNode);
    TBTDOC20 ack;
    ack.SetName(request.Name() + QStringLiteral("[ACK]"));
    TBTNode20 &top = *ack.TopNode();
    top.AddInt32(QStringLiteral("errorcode"), 0);
    top.AddInt32(idNode, id);
    TBTNode20 *list = top.AddDirectory(room ? QStringLiteral("roomsharefiles")
                                            : QStringLiteral("groupsharefiles"));
    int index = 0;
    for (const TShelfEntry &entry : Shelf(room, id)) {
        TBTNode20 *node = list->AddDirectory(QString::number(index++));
        node->AddAnsiString(QStringLiteral("sid"), entry.Sid);
        node->AddInt32(QStringLiteral("memberid"), entry.MemberId);
        node->AddWideString(QStringLiteral("member_nickname"), entry.MemberNickName);
        node->AddWideString(QStringLiteral("member_actualname"), entry.MemberActualName);
        node->AddInt32(idNode, id);
        node->AddWideString(QStringLiteral("filenameordir"), entry.FileNameOrDir);
        node->AddInt16(QStringLiteral("isdir"), entry.IsDir ? 1 : 0);
        node->AddInt32(QStringLiteral("allfilecount"), entry.AllFileCount);
        node->AddInt64(QStringLiteral("allfilesize"), entry.AllFileSize);
        node->AddDateTime(QStringLiteral("createtime"), entry.CreateTime);
    }
    return {MakeMessage(ack)};
}

} // namespace TestPeer
