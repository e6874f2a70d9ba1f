#include "VTCore_GroupEvents.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_Chat.h"
#include "VTCore_ChatObjects.h"
#include "VTCore_CommonTime.h"
#include "VTCore_DocReader.h"
#include "VTCore_Groups.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_TopicsGroups.h"
#include "VTCore_VelotalkClient.h"
#include "VTException.h"

#include <array>
#include <type_traits>
#include <vector>

namespace
{

// Every handler, in the order of the route table.
enum THandler : int {
    hAdd,
    hModify,
    hServerModify,
    hRemove,
    hServerRemove,
    hExit,
    hChangeOwner,
    hServerChangeOwner,
    hGetMembers,
    hAddMember,
    hServerAddMember,
    hModifyMember,
    hServerModifyMember,
    hRemoveMember,
    hServerRemoveMember,
    hSetManager,
    hServerSetManager,
    hCanDownload,
    hJoinRequest,
    hJoinResponse,
    hJoinSucceed,
    hCount
};

// The command of each handler, with %1 for the side's word ("Group").
constexpr std::array<const char *, hCount> CommandPatterns{
    "%1s.Add%1[ACK]",
    "%1s.Modify%1[ACK]",
    "Server:Modify%1",
    "%1s.Remove%1[ACK]",
    "Server:Remove%1",
    "%1s.Exit%1[ACK]",
    "%1s.Change%1Owner[ACK]",
    "Server:Change%1Owner",
    "%1s.Get%1Members[ACK]",
    "%1s.Add%1Member[ACK]",
    "Server:Add%1Member",
    "%1s.Modify%1Member[ACK]",
    "Server:Modify%1Member",
    "%1s.Remove%1Member[ACK]",
    "Server:Remove%1Member",
    "%1s.Set%1Manager[ACK]",
    "Server:Set%1Manager",
    "Server:CanDownload%1SuperObject",
    "Server:ReceivedJoin%1Request",
    "Server:ReceivedJoin%1Response",
    "Server:ReceivedJoin%1Succeed",
};

// The nodes of a group or room entry; the push names them with a prefix
// ("group_groupname").
struct TEntryKeys {
    QByteArray Id, Name, Introduction, Notice, JoinSetting, CreatorId, OwnerId, OwnerUserType,
        CreateTime;
};

// The membership nodes of a member entry; "Groups.AddGroup[ACK]" names the
// user's own with "me_".
struct TMembershipKeys {
    const char *IsManager, *LastRecvMsgSid, *MsgHintSetting, *ModifyCardByMng, *CardName, *CardSex,
        *CardNumber, *CardEmail, *CardRemark, *JoinTime;
};
constexpr TMembershipKeys MemberKeys{
    "ismanager", "lastrecvmsgsid", "msghintsetting", "modifycardbymng", "card_name",
    "card_sex",  "card_number",    "card_email",     "card_remark",     "jointime"};
constexpr TMembershipKeys OwnKeys{
    "me_ismanager", "me_lastrecvmsgsid", "me_msghintsetting", "me_modifycardbymng", "me_card_name",
    "me_card_sex",  "me_card_number",    "me_card_email",     "me_card_remark",     "me_jointime"};

// Every name and constant in which the two sides differ. Built once per side
// and never freed, so that the route table's names last as literals would.
struct TSide {
    quint8 RecentItemType;
    quint8 ObjectKind;
    bool JoinPushes;
    std::array<QString, hCount> Commands;
    std::array<QByteArray, hCount> Handlers;
    QByteArray MembersNode; // "groupmembers"
    TEntryKeys Entry, PrefixedEntry;
    const Topics::TGroupRoomTopics *SideTopics;
};

TEntryKeys MakeEntryKeys(const QString &lower, const QString &prefix)
{
    const auto key = [&prefix](const QString &name) { return (prefix + name).toLatin1(); };
    return {key(lower + QLatin1String("id")),    key(lower + QLatin1String("name")),
            key(QStringLiteral("introduction")), key(QStringLiteral("notice")),
            key(QStringLiteral("joinsetting")),  key(QStringLiteral("creatorid")),
            key(QStringLiteral("ownerid")),      key(QStringLiteral("ownerusertype")),
            key(QStringLiteral("createtime"))};
}

// "Groups.AddGroup[ACK]" -> "TNotifyFromServer.OnAddGroupAckExecute",
// "Server:ModifyGroup" -> "TNotifyFromServer.OnServer_ModifyGroupExecute".
QByteArray HandlerName(const QString &command)
{
    static const QString ack = QStringLiteral("[ACK]");
    static const QString push = QStringLiteral("Server:");
    const QString name = command.endsWith(ack)
                             ? command.section(u'.', 1).chopped(ack.size()) + QLatin1String("Ack")
                             : QLatin1String("Server_") + command.mid(push.size());
    return ("TNotifyFromServer.On" + name + QLatin1String("Execute")).toLatin1();
}

const TSide &MakeSide(const QString &word, quint8 recentItemType, quint8 objectKind,
                      bool joinPushes, const Topics::TGroupRoomTopics &topics)
{
    auto *side = new TSide;
    side->RecentItemType = recentItemType;
    side->ObjectKind = objectKind;
    side->JoinPushes = joinPushes;
    for (int h = 0; h < hCount; ++h) {
        side->Commands[size_t(h)] = QString::fromLatin1(CommandPatterns[size_t(h)]).arg(word);
        side->Handlers[size_t(h)] = HandlerName(side->Commands[size_t(h)]);
    }
    const QString lower = word.toLower();
    side->MembersNode = (lower + QLatin1String("members")).toLatin1();
    side->Entry = MakeEntryKeys(lower, QString());
    side->PrefixedEntry = MakeEntryKeys(lower, lower + u'_');
    side->SideTopics = &topics;
    return *side;
}

template <class Traits> const TSide &Side();

template <> const TSide &Side<TGroupTraits>()
{
    static const TSide &side = MakeSide(QStringLiteral("Group"), TRecentItem::GroupItem,
                                        SuperObjectGroup, true, Topics::GroupTopics);
    return side;
}

template <> const TSide &Side<TRoomTraits>()
{
    static const TSide &side = MakeSide(QStringLiteral("Room"), TRecentItem::RoomItem,
                                        SuperObjectRoom, false, Topics::RoomTopics);
    return side;
}

// The handlers are the dispatcher's, and report under its unit.
template <class Traits, class Body> void Run(int handler, Body &&body)
{
    Guarded(TErrorSite{CorePackage, VTCore_VelotalkClientUnit,
                       Side<Traits>().Handlers[size_t(handler)].constData()},
            std::forward<Body>(body));
}

// The columns of a document are the children of its top node.
const TBTNode20 &Top(const TBTDOC20 &doc)
{
    return *doc.TopNode();
}

bool Failed(const TLoginAnswerRow &row)
{
    return row.Int32("errorcode") != 0;
}

struct TMembership {
    qint16 IsManager = 0;
    qint64 LastRecvMsgSid = 0;
    quint8 MsgHintSetting = 0;
    qint16 ModifyCardByMng = 0;
    QString CardName;
    quint8 CardSex = 0;
    QString CardNumber;
    QString CardEmail;
    QString CardRemark;
    TDateTime JoinTime = 0;
};

TMembership ReadMembership(const TLoginAnswerRow &row, const TMembershipKeys &keys)
{
    TMembership m;
    m.IsManager = row.Int16(keys.IsManager);
    m.LastRecvMsgSid = row.Int64(keys.LastRecvMsgSid);
    m.MsgHintSetting = row.LowByte(keys.MsgHintSetting);
    m.ModifyCardByMng = row.Int16(keys.ModifyCardByMng);
    m.CardName = row.Text(keys.CardName);
    m.CardSex = row.LowByte(keys.CardSex);
    m.CardNumber = row.Text(keys.CardNumber);
    m.CardEmail = row.Text(keys.CardEmail);
    m.CardRemark = row.Text(keys.CardRemark);
    m.JoinTime = UTCToLocal(row.DateTime(keys.JoinTime));
    return m;
}

// The card and hint settings a modify answer or push carries.
struct TCard {
    explicit TCard(const TLoginAnswerRow &row)
        : MsgHintSetting(row.LowByte("msghintsetting")),
          ModifyCardByMng(row.Int16("modifycardbymng")), CardName(row.Text("card_name")),
          CardSex(row.LowByte("card_sex")), CardNumber(row.Text("card_number")),
          CardEmail(row.Text("card_email")), CardRemark(row.Text("card_remark"))
    {
    }
    template <class Record> void ApplyToOwn(Record &record) const
    {
        record.MyMsgHintSetting = MsgHintSetting;
        record.MyModifyCardByMng = ModifyCardByMng;
        record.MyCardName = CardName;
        record.MyCardSex = CardSex;
        record.MyCardNumber = CardNumber;
        record.MyCardEmail = CardEmail;
        record.MyCardRemark = CardRemark;
    }
    void ApplyTo(TGroupRoomMember &member) const
    {
        member.MsgHintSetting = MsgHintSetting;
        member.ModifyCardByMng = ModifyCardByMng;
        member.CardName = CardName;
        member.CardSex = CardSex;
        member.CardNumber = CardNumber;
        member.CardEmail = CardEmail;
        member.CardRemark = CardRemark;
    }
    quint8 MsgHintSetting;
    qint16 ModifyCardByMng;
    QString CardName;
    quint8 CardSex;
    QString CardNumber;
    QString CardEmail;
    QString CardRemark;
};

template <class Record> void ApplyOwn(const TMembership &m, Record &record)
{
    record.MyIsManager = m.IsManager;
    record.MyLastRecvMsgSid = m.LastRecvMsgSid;
    record.MyMsgHintSetting = m.MsgHintSetting;
    record.MyModifyCardByMng = m.ModifyCardByMng;
    record.MyCardName = m.CardName;
    record.MyCardSex = m.CardSex;
    record.MyCardNumber = m.CardNumber;
    record.MyCardEmail = m.CardEmail;
    record.MyCardRemark = m.CardRemark;
    record.MyJoinTime = m.JoinTime;
}

// A group or room read whole from its entry and the user's membership, before
// any record changes.
template <class Record> struct TEntry {
    TEntry(const TLoginAnswerRow &row, const TEntryKeys &keys, const TMembershipKeys &own)
        : Name(row.Text(keys.Name.constData())),
          Introduction(row.Text(keys.Introduction.constData())),
          Notice(row.Text(keys.Notice.constData())),
          JoinSetting(row.LowByte(keys.JoinSetting.constData())),
          CreatorId(row.Int32(keys.CreatorId.constData())),
          OwnerId(row.Int32(keys.OwnerId.constData())),
          OwnerUserType(row.Int16(keys.OwnerUserType.constData())),
          CreateTime(UTCToLocal(row.DateTime(keys.CreateTime.constData()))),
          Own(ReadMembership(row, own))
    {
    }
    void ApplyTo(Record &record) const
    {
        record.SetRecordName(Name);
        record.Introduction = Introduction;
        record.Notice = Notice;
        record.JoinSetting = JoinSetting;
        record.CreatorId = CreatorId;
        record.OwnerId = OwnerId;
        record.OwnerUserType = OwnerUserType;
        record.CreateTime = CreateTime;
        ApplyOwn(Own, record);
    }
    QString Name, Introduction, Notice;
    quint8 JoinSetting;
    qint32 CreatorId, OwnerId;
    qint16 OwnerUserType;
    TDateTime CreateTime;
    TMembership Own;
};

// The user record of a member entry; the profile nodes the entry lacks keep
// their values.
void ReadMemberUser(const TLoginAnswerRow &row, TOtherUser &user)
{
    user.UserName = row.Text("username");
    user.UserType = row.Int16("usertype");
    ReadPresentProfileNodes(row, user);
}

// A member entry, read once aside on construction so that an unreadable node
// ends the handler before any record changes.
struct TMemberEntry {
    explicit TMemberEntry(const TLoginAnswerRow &row)
        : Row(row), MemberId(row.Int32("memberid")), Membership(ReadMembership(row, MemberKeys))
    {
        TOtherUser scratch;
        ReadMemberUser(row, scratch);
    }
    void ApplyTo(TGroupRoomMember &member) const
    {
        member.IsManager = Membership.IsManager;
        member.MsgHintSetting = Membership.MsgHintSetting;
        member.ModifyCardByMng = Membership.ModifyCardByMng;
        member.LastRecvMsgSid = Membership.LastRecvMsgSid;
        member.CardName = Membership.CardName;
        member.CardSex = Membership.CardSex;
        member.CardNumber = Membership.CardNumber;
        member.CardEmail = Membership.CardEmail;
        member.CardRemark = Membership.CardRemark;
        member.JoinTime = Membership.JoinTime;
        ReadMemberUser(Row, member);
    }
    const TLoginAnswerRow &Row;
    qint32 MemberId;
    TMembership Membership;
};

// The face steps of a member that was put into its record.
void FaceSteps(TOtherUser &member)
{
    RebuildFaceImage(member);
    member.TryDownloadFaceFile(false);
    member.TryDownloadPhotoFile(false);
}

} // namespace

template <class Traits>
TGroupRoomEvents<Traits> TGroupRoomEvents<Traits>::For(TVelotalkClient &client)
{
    const auto required = []<class T>(T *manager) -> T & {
        if (!manager)
            throw Exception(QStringLiteral("the engine's managers are gone"));
        return *manager;
    };
    TGroupRoomManager<Traits> *records = nullptr;
    if constexpr (std::is_same_v<Traits, TGroupTraits>)
        records = client.GroupManager();
    else
        records = client.RoomManager();
    return TGroupRoomEvents({required(records), required(client.RecentItemManager()),
                             required(client.MsgBoxManager()), client.ChatManager(),
                             client.Session().CurrentUserId()});
}

template <class Traits> void TGroupRoomEvents<Traits>::OnAddAck(const TBTDOC20 &doc)
{
    Run<Traits>(hAdd, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (const qint32 errorCode = row.Int32("errorcode"); errorCode != 0) {
            FireClientTopic(side.SideTopics->AddError, errorCode, 0);
            return;
        }
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const TEntry<typename Traits::TRecord> entry(row, side.Entry, OwnKeys);
        // A push for the creator may have brought the record first: it is
        // updated, not doubled.
        FT.Records.PutRecord(id, [&](auto &record) { entry.ApplyTo(record); });
        FireClientTopic(side.SideTopics->Add, id, 0);
    });
}

template <class Traits>
void TGroupRoomEvents<Traits>::Modify(int handler, const TBTDOC20 &doc, bool answer)
{
    Run<Traits>(handler, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (answer && Failed(row))
            return;
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const QString name = row.Text(side.Entry.Name.constData());
        const QString introduction = row.Text("introduction");
        const QString notice = row.Text("notice");
        const quint8 joinSetting = row.LowByte("joinsetting");
        {
            TManagerLock lock(FT.Records);
            const auto record = FT.Records.FindRecord(id, false);
            if (!record)
                return;
            record->SetRecordName(name);
            record->Introduction = introduction;
            record->Notice = notice;
            record->JoinSetting = joinSetting;
        }
        FireClientTopic(side.SideTopics->Modify, id, 0);
    });
}

template <class Traits> void TGroupRoomEvents<Traits>::OnModifyAck(const TBTDOC20 &doc)
{
    Modify(hModify, doc, true);
}

template <class Traits> void TGroupRoomEvents<Traits>::OnServer_Modify(const TBTDOC20 &doc)
{
    Modify(hServerModify, doc, false);
}

template <class Traits>
void TGroupRoomEvents<Traits>::Remove(int handler, const TBTDOC20 &doc, bool readErrorCode,
                                      bool dismissed)
{
    Run<Traits>(handler, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (readErrorCode && Failed(row))
            return;
        const qint32 id = row.Int32(side.Entry.Id.constData());
        FT.RecentItems.RemoveItem(side.RecentItemType, QString::number(id));
        // Announced first: the windows still find the record while they react.
        if (dismissed)
            FireClientTopic(side.SideTopics->Dismiss, id, 0);
        FireClientTopic(side.SideTopics->Remove, id, 0);
        FT.Records.TakeOutRecord(id);
    });
}

template <class Traits> void TGroupRoomEvents<Traits>::OnRemoveAck(const TBTDOC20 &doc)
{
    Remove(hRemove, doc, true, false);
}

template <class Traits> void TGroupRoomEvents<Traits>::OnServer_Remove(const TBTDOC20 &doc)
{
    Remove(hServerRemove, doc, false, true);
}

// Leaving always succeeds locally, whatever the server answers.
template <class Traits> void TGroupRoomEvents<Traits>::OnExitAck(const TBTDOC20 &doc)
{
    Remove(hExit, doc, false, false);
}

template <class Traits>
void TGroupRoomEvents<Traits>::ChangeOwner(int handler, const TBTDOC20 &doc, bool answer)
{
    Run<Traits>(handler, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (answer && Failed(row))
            return;
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const qint32 oldOwner = row.Int32("oldowner_userid");
        const qint32 newOwner = row.Int32("newowner_userid");
        const qint16 newOwnerType = row.Int16("newowner_usertype");
        {
            TManagerLock lock(FT.Records);
            const auto record = FT.Records.FindRecord(id, false);
            if (!record)
                return;
            record->OwnerId = newOwner;
            record->OwnerUserType = newOwnerType;
            // The rights move from the old owner to the new one; any other
            // manager keeps them.
            if (FT.OwnUserId == newOwner)
                record->MyIsManager = 1;
            else if (FT.OwnUserId == oldOwner)
                record->MyIsManager = 0;
            if (const auto member = record->FindMemberById(oldOwner))
                member->IsManager = 0;
            if (const auto member = record->FindMemberById(newOwner))
                member->IsManager = 1;
        }
        FireClientTopic(side.SideTopics->ChangeOwner, id, oldOwner);
    });
}

template <class Traits> void TGroupRoomEvents<Traits>::OnChangeOwnerAck(const TBTDOC20 &doc)
{
    ChangeOwner(hChangeOwner, doc, true);
}

template <class Traits> void TGroupRoomEvents<Traits>::OnServer_ChangeOwner(const TBTDOC20 &doc)
{
    ChangeOwner(hServerChangeOwner, doc, false);
}

template <class Traits> void TGroupRoomEvents<Traits>::OnGetMembersAck(const TBTDOC20 &doc)
{
    Run<Traits>(hGetMembers, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow top(Top(doc), doc.Name());
        if (Failed(top))
            return;
        TLoginAnswerRow row;
        for (const TBTNode20 *node : TDocReader(doc).Rows(QString::fromLatin1(side.MembersNode))) {
            row.Reset(*node, doc.Name());
            const qint32 id = row.Int32(side.Entry.Id.constData());
            const TMemberEntry entry(row);
            const auto [member, isNew] = FT.Records.PutMember(
                id, entry.MemberId, [&](TGroupRoomMember &m) { entry.ApplyTo(m); });
            // A record not held ends the answer: the rest is not read.
            if (!member)
                return;
            FaceSteps(*member);
            FireClientTopic(side.SideTopics->AddMember, id, entry.MemberId);
        }
    });
}

template <class Traits> void TGroupRoomEvents<Traits>::OnAddMemberAck(const TBTDOC20 &doc)
{
    Run<Traits>(hAddMember, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const TMemberEntry entry(row);
        // The push for the same member may have come first: one record.
        const auto [member, isNew] = FT.Records.PutMember(
            id, entry.MemberId, [&](TGroupRoomMember &m) { entry.ApplyTo(m); });
        if (!member)
            return;
        FaceSteps(*member);
        FireClientTopic(side.SideTopics->AddMember, id, entry.MemberId);
    });
}

template <class Traits> void TGroupRoomEvents<Traits>::OnServer_AddMember(const TBTDOC20 &doc)
{
    using TRecord = typename Traits::TRecord;
    Run<Traits>(hServerAddMember, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const TMemberEntry entry(row);
        bool created = false;
        std::shared_ptr<typename Traits::TMember> member;
        {
            TManagerLock lock(FT.Records);
            if (!FT.Records.FindRecord(id, false)) {
                // A record the user was just added to: made from the push,
                // with the user's membership from the member's nodes.
                const TEntry<TRecord> record(row, side.PrefixedEntry, MemberKeys);
                created = FT.Records.PutRecord(id, [&](TRecord &r) { record.ApplyTo(r); }).second;
            }
            member =
                FT.Records
                    .PutMember(id, entry.MemberId, [&](TGroupRoomMember &m) { entry.ApplyTo(m); })
                    .first;
        }
        // Announced once the lock is released: a window's handler may wait
        // for a thread that waits for this lock.
        if (created)
            FireClientTopic(side.SideTopics->Add, id, 0);
        if (!member)
            return;
        FaceSteps(*member);
        FireClientTopic(side.SideTopics->AddMember, id, entry.MemberId);
    });
}

template <class Traits>
void TGroupRoomEvents<Traits>::ModifyMember(int handler, const TBTDOC20 &doc, bool answer)
{
    Run<Traits>(handler, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (answer && Failed(row))
            return;
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const qint32 memberId = row.Int32("memberid");
        const TCard card(row);
        {
            TManagerLock lock(FT.Records);
            const auto record = FT.Records.FindRecord(id, false);
            if (!record)
                return;
            // The answer to the user's own change always carries the user's
            // settings; a push only when it is about the user.
            if (answer || memberId == FT.OwnUserId)
                card.ApplyToOwn(*record);
            if (const auto member = record->FindMemberById(memberId))
                card.ApplyTo(*member);
        }
        FireClientTopic(side.SideTopics->ModifyMember, id, memberId);
    });
}

template <class Traits> void TGroupRoomEvents<Traits>::OnModifyMemberAck(const TBTDOC20 &doc)
{
    ModifyMember(hModifyMember, doc, true);
}

template <class Traits> void TGroupRoomEvents<Traits>::OnServer_ModifyMember(const TBTDOC20 &doc)
{
    ModifyMember(hServerModifyMember, doc, false);
}

template <class Traits> void TGroupRoomEvents<Traits>::OnRemoveMemberAck(const TBTDOC20 &doc)
{
    Run<Traits>(hRemoveMember, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const qint32 memberId = row.Int32("memberid");
        FireClientTopic(side.SideTopics->RemoveMember, id, memberId);
        FT.Records.TakeOutMember(id, memberId);
    });
}

template <class Traits> void TGroupRoomEvents<Traits>::OnServer_RemoveMember(const TBTDOC20 &doc)
{
    Run<Traits>(hServerRemoveMember, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const qint32 memberId = row.Int32("memberid");
        qint16 isManager = 0;
        {
            TManagerLock lock(FT.Records);
            const auto record = FT.Records.FindRecord(id, false);
            if (!record)
                return;
            isManager = record->MyIsManager;
        }
        if (memberId == FT.OwnUserId) {
            FT.RecentItems.RemoveItem(side.RecentItemType, QString::number(id));
            FireClientTopic(side.SideTopics->KickOut, id, 0);
            FireClientTopic(side.SideTopics->Remove, id, 0);
            FT.Records.TakeOutRecord(id);
            return;
        }
        if (isManager == 1)
            FireClientTopic(side.SideTopics->MemberExit, id, memberId);
        FireClientTopic(side.SideTopics->RemoveMember, id, memberId);
        FT.Records.TakeOutMember(id, memberId);
    });
}

template <class Traits>
void TGroupRoomEvents<Traits>::SetManager(int handler, const TBTDOC20 &doc, bool answer)
{
    Run<Traits>(handler, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (answer && Failed(row))
            return;
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const qint32 memberId = row.Int32("memberid");
        const qint16 isManager = row.Int16("ismanager");
        {
            TManagerLock lock(FT.Records);
            const auto record = FT.Records.FindRecord(id, false);
            if (!record)
                return;
            if (memberId == FT.OwnUserId)
                record->MyIsManager = isManager;
            if (const auto member = record->FindMemberById(memberId))
                member->IsManager = isManager;
        }
        if (!answer && memberId == FT.OwnUserId)
            FireClientTopic(side.SideTopics->BecomeManager, id, isManager);
        FireClientTopic(side.SideTopics->SetManager, id, memberId);
    });
}

template <class Traits> void TGroupRoomEvents<Traits>::OnSetManagerAck(const TBTDOC20 &doc)
{
    SetManager(hSetManager, doc, true);
}

template <class Traits> void TGroupRoomEvents<Traits>::OnServer_SetManager(const TBTDOC20 &doc)
{
    SetManager(hServerSetManager, doc, false);
}

template <class Traits>
void TGroupRoomEvents<Traits>::OnServer_CanDownloadSuperObject(const TBTDOC20 &doc)
{
    Run<Traits>(hCanDownload, [&] {
        const TSide &side = Side<Traits>();
        const TLoginAnswerRow row(Top(doc), doc.Name());
        const qint32 id = row.Int32(side.Entry.Id.constData());
        const QString msgId = row.Text("msgid");
        const QString code = row.Text("superobjectcode");
        // The queue keeps the received file name inside the chat files' folder.
        if (FT.Chat)
            FT.Chat->AddSuperObjectDownloadItem(side.ObjectKind, id, msgId, code);
    });
}

template <class Traits>
void TGroupRoomEvents<Traits>::OnServer_ReceivedJoinRequest(const TBTDOC20 &doc)
{
    Run<Traits>(hJoinRequest, [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        auto item = std::make_shared<TMsgBoxItem_JoinGroupRequest>();
        item->GroupId = row.Int32("groupid");
        item->Content = row.Text("content");
        item->SenderId = row.Int32("sender");
        FT.MsgBox.DoBeforeChange();
        FT.MsgBox.AddMsgBoxItem(item, true);
        FT.MsgBox.DoAfterChange();
    });
}

template <class Traits>
void TGroupRoomEvents<Traits>::OnServer_ReceivedJoinResponse(const TBTDOC20 &doc)
{
    Run<Traits>(hJoinResponse, [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        auto item = std::make_shared<TMsgBoxItem_JoinGroupResponse>();
        item->GroupId = row.Int32("groupid");
        item->Content = row.Text("content");
        item->Agree = row.Int16("agree") == 1;
        item->SenderId = row.Int32("sender");
        FT.MsgBox.DoBeforeChange();
        FT.MsgBox.AddMsgBoxItem(item, true);
        FT.MsgBox.DoAfterChange();
    });
}

// The record itself arrives with the add-member push.
template <class Traits>
void TGroupRoomEvents<Traits>::OnServer_ReceivedJoinSucceed(const TBTDOC20 &doc)
{
    Run<Traits>(hJoinSucceed, [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        const qint32 id = row.Int32("groupid");
        const qint32 userId = row.Int32("userid");
        FireClientTopic(Topics::JoinGroupSucceed, id, userId);
    });
}

// ---- The route table -------------------------------------------------------

template <class Traits> TServerRoutes<TGroupRoomEvents<Traits>> TGroupRoomEvents<Traits>::Routes()
{
    using TSelf = TGroupRoomEvents<Traits>;
    static const std::vector<TServerRoute<TSelf>> rows = [] {
        static constexpr std::array<void (TSelf::*)(const TBTDOC20 &), hCount> handlers{
            &TSelf::OnAddAck,
            &TSelf::OnModifyAck,
            &TSelf::OnServer_Modify,
            &TSelf::OnRemoveAck,
            &TSelf::OnServer_Remove,
            &TSelf::OnExitAck,
            &TSelf::OnChangeOwnerAck,
            &TSelf::OnServer_ChangeOwner,
            &TSelf::OnGetMembersAck,
            &TSelf::OnAddMemberAck,
            &TSelf::OnServer_AddMember,
            &TSelf::OnModifyMemberAck,
            &TSelf::OnServer_ModifyMember,
            &TSelf::OnRemoveMemberAck,
            &TSelf::OnServer_RemoveMember,
            &TSelf::OnSetManagerAck,
            &TSelf::OnServer_SetManager,
            &TSelf::OnServer_CanDownloadSuperObject,
            &TSelf::OnServer_ReceivedJoinRequest,
            &TSelf::OnServer_ReceivedJoinResponse,
            &TSelf::OnServer_ReceivedJoinSucceed,
        };
        const TSide &side = Side<Traits>();
        const int count = side.JoinPushes ? hCount : hJoinRequest;
        std::vector<TServerRoute<TSelf>> built;
        for (int h = 0; h < count; ++h)
            built.push_back({side.Commands[size_t(h)], side.Handlers[size_t(h)].constData(),
                             handlers[size_t(h)]});
        return built;
    }();
    return rows;
}

template class TGroupRoomEvents<TGroupTraits>;
template class TGroupRoomEvents<TRoomTraits>;
