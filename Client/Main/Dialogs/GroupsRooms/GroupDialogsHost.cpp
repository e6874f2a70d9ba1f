#include "GroupDialogsHost.h"

#include "ClientSession.h"
#include "ContactDialogReads.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Rooms.h"
#include "VTCore_Search.h"

namespace
{

template <class Slot, class Fill> void Default(Slot &slot, Fill fill)
{
    if (!slot)
        slot = std::move(fill);
}

// Runs call on the side's manager; nothing (a default result) without one.
template <class Call> auto OnSide(TClientSession &session, bool room, Call call)
{
    using TResult = decltype(call(*session.Groups()));
    if (room) {
        if (TRoomManager *rooms = session.Rooms())
            return call(*rooms);
    } else if (TGroupManager *groups = session.Groups()) {
        return call(*groups);
    }
    return TResult();
}

} // namespace

TGroupDialogsHost CompleteGroupDialogsHost(TClientSession &session, TGroupDialogsHost host)
{
    TClientSession *s = &session;
    Default(host.OwnUserId, [s] { return s->CurrentUserId(); });
    Default(host.ReadRecord, [s](bool room, qint32 id) {
        return OnSide(*s, room, [id](auto &side) { return ReadGroupMng(side, id); });
    });
    Default(host.ReadMembers, [s](bool room, qint32 id) {
        return OnSide(*s, room, [id](auto &side) { return ReadGroupMembers(side, id); });
    });
    Default(host.UserName, [s](qint32 userId) {
        const TOtherUserPtr user = s->FindOtherUser(QString::number(userId));
        return user ? user->GetShowName(false) : QString();
    });
    Default(host.SearchGroup, [s](qint32 groupId) {
        TSearchManager *search = s->Search();
        return search ? search->FindGroupResult(groupId) : std::shared_ptr<TGroup>();
    });
    Default(host.FindUser, [s](qint32 userId) { return FindProfileUser(*s, userId); });
    Default(host.AddRecord, [s](bool room, const QString &name, const QString &introduction,
                                const QString &notice, qint16 joinSetting, const QString &members) {
        OnSide(*s, room, [&](auto &side) {
            side.AddRecord(name, introduction, notice, joinSetting, members);
        });
    });
    Default(host.ModifyRecord, [s](bool room, qint32 id, const QString &name,
                                   const QString &introduction, const QString &notice,
                                   qint16 joinSetting) {
        OnSide(*s, room,
               [&](auto &side) { side.ModifyRecord(id, name, introduction, notice, joinSetting); });
    });
    Default(host.ModifyMember, [s](bool room, qint32 id, qint32 memberId, qint16 msgHintSetting) {
        OnSide(*s, room, [&](auto &side) {
            side.ModifyMember(id, memberId, msgHintSetting, 0, QString(), 0, QString(), QString(),
                              QString());
        });
    });
    Default(host.ChangeOwner, [s](bool room, qint32 id, qint32 newOwnerId) {
        OnSide(*s, room, [&](auto &side) { side.ChangeOwner(id, newOwnerId); });
    });
    Default(host.GetMembers, [s](bool room, qint32 id) {
        OnSide(*s, room, [&](auto &side) { side.GetMembers(id); });
    });
    Default(host.SendJoinGroupRequest, [s](qint32 groupId, const QString &content) {
        TSearchManager *search = s->Search();
        return search && search->SendJoinGroupRequest(groupId, content);
    });
    Default(host.SendJoinGroupResponse,
            [s](qint32 groupId, qint32 userId, const QString &content, qint16 agree) {
                TSearchManager *search = s->Search();
                return search && search->SendJoinGroupResponse(groupId, userId, content, agree);
            });
    Default(host.RemoveJoinGroupRequest, [s](qint32 groupId, qint32 userId) {
        if (TMsgBoxManager *box = s->MsgBox())
            box->RemoveJoinGroupRequest(groupId, userId);
    });
    Default(host.RemoveJoinGroupResponse, [s](qint32 groupId, qint32 userId) {
        if (TMsgBoxManager *box = s->MsgBox())
            box->RemoveJoinGroupResponse(groupId, userId);
    });
    return host;
}

std::optional<TGroupMngCopy> ReadGroupProfile(const TGroupDialogsHost &host, qint32 groupId)
{
    if (std::optional<TGroupMngCopy> own = host.ReadRecord(false, groupId))
        return own;
    const std::shared_ptr<TGroup> found = host.SearchGroup(groupId);
    if (!found)
        return std::nullopt;
    return CopyGroupMng(*found);
}

QString GroupNameAndId(const TGroupMngCopy &record)
{
    return record.Name + u'(' + QString::number(record.Id) + u')';
}
