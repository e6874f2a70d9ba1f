#pragma once
// The bodies of the group/room templates. Included only by the two units
// that instantiate them (VTCore_Groups.cpp, VTCore_Rooms.cpp).

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_CommonTime.h"
#include "VTCore_GroupRoomBase.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Session.h"
#include "VTCore_TopicsGroups.h"

#include <QStringList>
#include <deque>

namespace GroupRoomDetail
{

// Field lengths of the create request.
inline constexpr int MaxNameLength = 20;
inline constexpr int MaxIntroductionLength = 120;
inline constexpr int MaxNoticeLength = 255;

template <class Traits> TErrorSite Site(const char *method)
{
    return {CorePackage, Traits::Names().Unit, method};
}

inline QString Text(QStringView view)
{
    return view.toString();
}

// Both sides name everything after their word ("Group", "Room") in one
// pattern, so one builder makes either table. It is built once per side and
// never freed, so that its names last as long as literals would.
inline const TGroupRoomNames &MakeNames(const char *unit, const QString &word,
                                        const Topics::TGroupRoomTopics &topics)
{
    struct TStore {
        std::deque<QString> Texts;
        std::deque<QByteArray> Methods;
        TGroupRoomNames Names{};
    };
    auto *store = new TStore;
    const auto text = [store](const QString &s) -> QStringView {
        return store->Texts.emplace_back(s);
    };
    const auto method = [store](const QString &s) -> const char * {
        return store->Methods.emplace_back(s.toLatin1()).constData();
    };
    // "Add" + word + "Member": a request and the method sending it share it.
    const auto verb = [&word](const char *before, const char *after = "") -> QString {
        return QLatin1String(before) + word + QLatin1String(after);
    };
    const QString lower = word.toLower();
    const QString command = word + QLatin1String("s.");
    const QString manager = u'T' + word + QLatin1String("Manager.");
    const QString record = u'T' + word + u'.';
    const QString add = verb("Add"), modify = verb("Modify"), remove = verb("Remove"),
                  exit = verb("Exit"), changeOwner = verb("Change", "Owner"),
                  getMembers = verb("Get", "Members"), addMember = verb("Add", "Member"),
                  removeMember = verb("Remove", "Member"), setManager = verb("Set", "Manager"),
                  modifyMember = verb("Modify", "Member");
    store->Names = {
        .Unit = unit,
        .ListNode = text(lower + u's'),
        .IdNode = text(lower + QLatin1String("id")),
        .NameNode = text(lower + QLatin1String("name")),
        .CmdAdd = text(command + add),
        .CmdModify = text(command + modify),
        .CmdRemove = text(command + remove),
        .CmdExit = text(command + exit),
        .CmdChangeOwner = text(command + changeOwner),
        .CmdGetMembers = text(command + getMembers),
        .CmdAddMember = text(command + addMember),
        .CmdRemoveMember = text(command + removeMember),
        .CmdSetManager = text(command + setManager),
        .CmdModifyMember = text(command + modifyMember),
        .SideTopics = &topics,
        .FindRecord = method(manager + verb("Find")),
        .FindMember = method(manager + QLatin1String("FindMember")),
        .FindMemberByMobile = method(manager + QLatin1String("FindMemberByMobile")),
        .InitWhenLoginSuccess = method(manager + QLatin1String("InitWhenLoginSuccess")),
        .UpdateDataWhenLogout = method(manager + QLatin1String("UpdateDataWhenLogout")),
        .ClearLoginedData = method(manager + QLatin1String("ClearLoginedData")),
        .Add = method(manager + add),
        .Modify = method(manager + modify),
        .Remove = method(manager + remove),
        .Exit = method(manager + exit),
        .ChangeOwner = method(manager + changeOwner),
        .GetMembers = method(manager + getMembers),
        .AddMember = method(manager + addMember),
        .RemoveMember = method(manager + removeMember),
        .SetManager = method(manager + setManager),
        .ModifyMember = method(manager + modifyMember),
        .PutRecord = method(manager + verb("Put")),
        .TakeOutRecord = method(manager + verb("TakeOut")),
        .PutMember = method(manager + verb("Put", "Member")),
        .TakeOutMember = method(manager + verb("TakeOut", "Member")),
        .RecordFindMember = method(record + QLatin1String("FindMember")),
        .RecordFindMemberByMobile = method(record + QLatin1String("FindMemberByMobile")),
        .RecordResetUnReadMsgNum = method(record + QLatin1String("ResetUnReadMsgNum")),
    };
    return store->Names;
}

} // namespace GroupRoomDetail

// ---- TGroupRoomRecord ------------------------------------------------------------

template <class Traits>
auto TGroupRoomRecord<Traits>::FindMember(const QString &text) const -> TMemberPtr
{
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().RecordFindMember),
                   [&]() -> TMemberPtr {
                       const TUserKey key(text);
                       for (const TMemberPtr &member : Members)
                           if (key.Matches(*member))
                               return member;
                       return nullptr;
                   });
}

template <class Traits>
auto TGroupRoomRecord<Traits>::FindMemberById(qint32 userId) const -> TMemberPtr
{
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().RecordFindMember),
                   [&]() -> TMemberPtr {
                       for (const TMemberPtr &member : Members)
                           if (member->UserId == userId)
                               return member;
                       return nullptr;
                   });
}

template <class Traits>
auto TGroupRoomRecord<Traits>::FindMemberByMobile(const QString &mobile) const -> TMemberPtr
{
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().RecordFindMemberByMobile),
                   [&]() -> TMemberPtr {
                       for (const TMemberPtr &member : Members)
                           if (member->Mobile == mobile)
                               return member;
                       return nullptr;
                   });
}

template <class Traits> void TGroupRoomRecord<Traits>::ResetUnReadMsgNum(qint32 count)
{
    Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().RecordResetUnReadMsgNum), [&] {
        UnReadMsgNum = count;
        FireClientTopic(Traits::Names().SideTopics->UpdateUnReadMsgNum, RecordId(), 0);
    });
}

// ---- TGroupRoomManager -----------------------------------------------------------

template <class Traits>
TGroupRoomManager<Traits>::TGroupRoomManager(ISession &session) : FSession(session)
{
}

template <class Traits> TGroupRoomManager<Traits>::~TGroupRoomManager()
{
    ClearLoginedData();
}

template <class Traits>
auto TGroupRoomManager<Traits>::FindRecordUnlocked(qint32 id) const -> TRecordPtr
{
    for (const TRecordPtr &record : FRecords)
        if (record->RecordId() == id)
            return record;
    return nullptr;
}

template <class Traits>
auto TGroupRoomManager<Traits>::FindRecord(qint32 id, bool lock) -> TRecordPtr
{
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().FindRecord), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        return FindRecordUnlocked(id);
    });
}

template <class Traits>
auto TGroupRoomManager<Traits>::FindMember(const QString &text, bool lock) -> TMemberPtr
{
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().FindMember), [&]() -> TMemberPtr {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        for (const TRecordPtr &record : FRecords)
            if (TMemberPtr member = record->FindMember(text))
                return member;
        return nullptr;
    });
}

template <class Traits>
auto TGroupRoomManager<Traits>::FindMemberByMobile(const QString &mobile, bool lock) -> TMemberPtr
{
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().FindMemberByMobile),
                   [&]() -> TMemberPtr {
                       std::unique_lock guard(FLock, std::defer_lock);
                       if (lock)
                           guard.lock();
                       for (const TRecordPtr &record : FRecords)
                           if (TMemberPtr member = record->FindMemberByMobile(mobile))
                               return member;
                       return nullptr;
                   });
}

template <class Traits> void TGroupRoomManager<Traits>::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().InitWhenLoginSuccess), [&] {
        ClearLoginedData();
        const TBTNode20 *list =
            doc.Nodes().FindNodeByName(GroupRoomDetail::Text(Traits::Names().ListNode));
        if (!list)
            return;
        // Appended without the lock: nothing else walks the new session's
        // list yet. A row is appended only once every column was read; a bad
        // row ends the load, keeping the rows before it.
        TLoginAnswerRow row;
        for (const TBTNode20 *entry : list->ChildNodes()) {
            row.Reset(*entry);
            auto record = std::make_shared<TRecord>();
            record->SetRecordId(row.Int32("$1"));
            record->SetRecordName(row.Text("$2"));
            record->Introduction = row.Text("$3");
            record->Notice = row.Text("$4");
            record->JoinSetting = row.LowByte("$5");
            record->CreatorId = row.Int32("$6");
            record->OwnerId = row.Int32("$7");
            record->OwnerUserType = row.Int16("$8");
            record->CreateTime = UTCToLocal(row.DateTime("$9"));
            record->MyIsManager = row.Int16("$10");
            record->MyLastRecvMsgSid = row.Int64("$11");
            record->MyLastReadMsgSid = row.Int64("$11.1");
            record->MyMsgHintSetting = row.LowByte("$12");
            record->MyModifyCardByMng = row.Int16("$13");
            record->MyCardName = row.Text("$14");
            record->MyCardSex = row.LowByte("$15");
            record->MyCardNumber = row.Text("$16");
            record->MyCardEmail = row.Text("$17");
            record->MyCardRemark = row.Text("$18");
            record->MyJoinTime = UTCToLocal(row.DateTime("$19"));
            FRecords.Add(std::move(record));
        }
    });
}

template <class Traits> void TGroupRoomManager<Traits>::UpdateDataWhenLogout() {}

template <class Traits> void TGroupRoomManager<Traits>::ClearLoginedData()
{
    Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().ClearLoginedData), [&] {
        TRecordList gone;
        std::lock_guard guard(FLock);
        std::swap(gone, FRecords);
    });
}

template <class Traits>
template <class Check, class Build>
void TGroupRoomManager<Traits>::RequestFor(const char *method, qint32 id, QStringView command,
                                           Check &&check, Build &&build)
{
    Guarded(GroupRoomDetail::Site<Traits>(method), [&] {
        if (!FSession.Logined())
            return;
        {
            std::lock_guard guard(FLock);
            const TRecordPtr record = FindRecordUnlocked(id);
            if (!record || !check(*record))
                return;
        }
        FSession.Request(command, [&](TBTNode20 &top) {
            top.AddInt32(GroupRoomDetail::Text(Traits::Names().IdNode), id);
            build(top);
        });
    });
}

template <class Traits>
void TGroupRoomManager<Traits>::AddRecord(const QString &name, const QString &introduction,
                                          const QString &notice, qint16 joinSetting,
                                          const QString &members)
{
    using namespace GroupRoomDetail;
    Guarded(Site<Traits>(Traits::Names().Add), [&] {
        if (!FSession.Logined())
            return;
        FSession.Request(Traits::Names().CmdAdd, [&](TBTNode20 &top) {
            top.AddWideString(Text(Traits::Names().NameNode), CutText(name, MaxNameLength));
            top.AddWideString(QStringLiteral("introduction"),
                              CutText(introduction, MaxIntroductionLength));
            top.AddWideString(QStringLiteral("notice"), CutText(notice, MaxNoticeLength));
            top.AddInt16(QStringLiteral("joinsetting"), joinSetting);
            top.AddAnsiString(QStringLiteral("members"), members);
        });
    });
}

template <class Traits>
void TGroupRoomManager<Traits>::ModifyRecord(qint32 id, const QString &name,
                                             const QString &introduction, const QString &notice,
                                             qint16 joinSetting)
{
    const auto &names = Traits::Names();
    RequestFor(
        names.Modify, id, names.CmdModify,
        [](const TRecord &record) { return record.MyIsManager == 1; },
        [&](TBTNode20 &top) {
            top.AddWideString(GroupRoomDetail::Text(names.NameNode), name);
            top.AddWideString(QStringLiteral("introduction"), introduction);
            top.AddWideString(QStringLiteral("notice"), notice);
            top.AddInt16(QStringLiteral("joinsetting"), joinSetting);
        });
}

template <class Traits> void TGroupRoomManager<Traits>::RemoveRecord(qint32 id)
{
    const qint32 ownId = FSession.CurrentUserId();
    RequestFor(
        Traits::Names().Remove, id, Traits::Names().CmdRemove,
        [ownId](const TRecord &record) { return record.OwnerId == ownId; }, [](TBTNode20 &) {});
}

template <class Traits> void TGroupRoomManager<Traits>::ExitRecord(qint32 id)
{
    RequestFor(
        Traits::Names().Exit, id, Traits::Names().CmdExit, [](const TRecord &) { return true; },
        [](TBTNode20 &) {});
}

template <class Traits> void TGroupRoomManager<Traits>::ChangeOwner(qint32 id, qint32 newOwnerId)
{
    const qint32 ownId = FSession.CurrentUserId();
    RequestFor(
        Traits::Names().ChangeOwner, id, Traits::Names().CmdChangeOwner,
        [ownId](const TRecord &record) { return record.OwnerId == ownId; },
        [&](TBTNode20 &top) { top.AddInt32(QStringLiteral("newownerid"), newOwnerId); });
}

template <class Traits> void TGroupRoomManager<Traits>::GetMembers(qint32 id)
{
    QStringList held;
    RequestFor(
        Traits::Names().GetMembers, id, Traits::Names().CmdGetMembers,
        [&held](const TRecord &record) {
            for (const TMemberPtr &member : record.Members)
                held.append(QString::number(member->UserId));
            return true;
        },
        [&held](TBTNode20 &top) {
            top.AddAnsiString(QStringLiteral("existsmemberids"), held.join(u','));
        });
}

template <class Traits> void TGroupRoomManager<Traits>::AddMember(qint32 id, qint32 userId)
{
    RequestFor(
        Traits::Names().AddMember, id, Traits::Names().CmdAddMember,
        [](const TRecord &record) { return record.MyIsManager == 1; },
        [&](TBTNode20 &top) { top.AddInt32(QStringLiteral("userid"), userId); });
}

template <class Traits> void TGroupRoomManager<Traits>::RemoveMember(qint32 id, qint32 memberId)
{
    RequestFor(
        Traits::Names().RemoveMember, id, Traits::Names().CmdRemoveMember,
        [](const TRecord &record) { return record.MyIsManager == 1; },
        [&](TBTNode20 &top) { top.AddInt32(QStringLiteral("memberid"), memberId); });
}

template <class Traits>
void TGroupRoomManager<Traits>::SetManager(qint32 id, qint32 memberId, qint16 isManager)
{
    // Sent for any known record: the server decides.
    RequestFor(
        Traits::Names().SetManager, id, Traits::Names().CmdSetManager,
        [](const TRecord &) { return true; },
        [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("memberid"), memberId);
            top.AddInt16(QStringLiteral("ismanager"), isManager);
        });
}

template <class Traits>
void TGroupRoomManager<Traits>::ModifyMember(qint32 id, qint32 memberId, qint16 msgHintSetting,
                                             qint16 modifyCardByMng, const QString &cardName,
                                             qint16 cardSex, const QString &cardNumber,
                                             const QString &cardEmail, const QString &cardRemark)
{
    using namespace GroupRoomDetail;
    Guarded(Site<Traits>(Traits::Names().ModifyMember), [&] {
        if (!FSession.Logined())
            return;
        {
            std::lock_guard guard(FLock);
            const TRecordPtr record = FindRecordUnlocked(id);
            if (!record)
                return;
            // The own settings change at once; the member record waits for
            // the answer.
            record->MyMsgHintSetting = quint8(msgHintSetting);
            record->MyModifyCardByMng = modifyCardByMng;
            record->MyCardName = cardName;
            record->MyCardSex = quint8(cardSex);
            record->MyCardNumber = cardNumber;
            record->MyCardEmail = cardEmail;
            record->MyCardRemark = cardRemark;
        }
        FireClientTopic(Traits::Names().SideTopics->ModifyMember, id, 0);
        FSession.Request(Traits::Names().CmdModifyMember, [&](TBTNode20 &top) {
            top.AddInt32(Text(Traits::Names().IdNode), id);
            top.AddInt32(QStringLiteral("memberid"), memberId);
            top.AddInt16(QStringLiteral("msghintsetting"), msgHintSetting);
            top.AddInt16(QStringLiteral("modifycardbymng"), modifyCardByMng);
            top.AddWideString(QStringLiteral("card_name"), cardName);
            top.AddInt16(QStringLiteral("card_sex"), cardSex);
            top.AddWideString(QStringLiteral("card_number"), cardNumber);
            top.AddWideString(QStringLiteral("card_email"), cardEmail);
            top.AddWideString(QStringLiteral("card_remark"), cardRemark);
        });
    });
}

template <class Traits>
auto TGroupRoomManager<Traits>::PutRecord(qint32 id, const std::function<void(TRecord &)> &fill)
    -> std::pair<TRecordPtr, bool>
{
    using TResult = std::pair<TRecordPtr, bool>;
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().PutRecord), [&]() -> TResult {
        std::lock_guard guard(FLock);
        if (TRecordPtr held = FindRecordUnlocked(id)) {
            fill(*held);
            held->SetRecordId(id);
            return {held, false};
        }
        auto record = std::make_shared<TRecord>();
        fill(*record);
        record->SetRecordId(id);
        FRecords.Add(record);
        return {record, true};
    });
}

template <class Traits> auto TGroupRoomManager<Traits>::TakeOutRecord(qint32 id) -> TRecordPtr
{
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().TakeOutRecord), [&] {
        std::lock_guard guard(FLock);
        TRecordPtr record = FindRecordUnlocked(id);
        if (record)
            FRecords.Remove(record.get());
        return record;
    });
}

template <class Traits>
auto TGroupRoomManager<Traits>::PutMember(qint32 id, qint32 memberId,
                                          const std::function<void(TMember &)> &fill)
    -> std::pair<TMemberPtr, bool>
{
    using TResult = std::pair<TMemberPtr, bool>;
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().PutMember), [&]() -> TResult {
        std::lock_guard guard(FLock);
        const TRecordPtr record = FindRecordUnlocked(id);
        if (!record)
            return {nullptr, false};
        if (TMemberPtr held = record->FindMemberById(memberId)) {
            fill(*held);
            held->UserId = memberId;
            return {held, false};
        }
        auto member = std::make_shared<TMember>();
        fill(*member);
        member->UserId = memberId;
        record->Members.Add(member);
        return {member, true};
    });
}

template <class Traits>
auto TGroupRoomManager<Traits>::TakeOutMember(qint32 id, qint32 memberId) -> TMemberPtr
{
    return Guarded(GroupRoomDetail::Site<Traits>(Traits::Names().TakeOutMember),
                   [&]() -> TMemberPtr {
                       std::lock_guard guard(FLock);
                       const TRecordPtr record = FindRecordUnlocked(id);
                       if (!record)
                           return nullptr;
                       TMemberPtr member = record->FindMemberById(memberId);
                       if (member)
                           record->Members.Remove(member.get());
                       return member;
                   });
}
