#include "PeerShareShelves.h"

#include "BTDOC20.h"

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
