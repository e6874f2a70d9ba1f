#include "GroupDialogCalls.h"

#include "ClientSession.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Rooms.h"
#include "VTCore_Search.h"

namespace
{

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

std::optional<TGroupMngCopy> ReadGroupRecord(TClientSession &session, bool room, qint32 id)
{
    return OnSide(session, room, [id](auto &side) { return ReadGroupMng(side, id); });
}

std::vector<TGroupMemberCopy> ReadRecordMembers(TClientSession &session, bool room, qint32 id)
{
    return OnSide(session, room, [id](auto &side) { return ReadGroupMembers(side, id); });
}

QString KnownUserName(const TClientSession &session, qint32 userId)
{
    const TOtherUserPtr user = session.FindOtherUser(QString::number(userId));
    return user ? user->GetShowName(false) : QString();
}

std::shared_ptr<TGroup> FindSearchedGroup(TClientSession &session, qint32 groupId)
{
    TSearchManager *search = session.Search();
    return search ? search->FindGroupResult(groupId) : nullptr;
}

std::optional<TGroupMngCopy> ReadGroupProfile(TClientSession &session, qint32 groupId)
{
    if (std::optional<TGroupMngCopy> own = ReadGroupRecord(session, false, groupId))
        return own;
    const std::shared_ptr<TGroup> found = FindSearchedGroup(session, groupId);
    if (!found)
        return std::nullopt;
    return CopyGroupMng(*found);
}

QString GroupNameAndId(const TGroupMngCopy &record)
{
    return record.Name + u'(' + QString::number(record.Id) + u')';
}

void RequestAddRecord(TClientSession &session, bool room, const QString &name,
                      const QString &introduction, const QString &notice, qint16 joinSetting,
                      const QString &members)
{
    OnSide(session, room,
           [&](auto &side) { side.AddRecord(name, introduction, notice, joinSetting, members); });
}

void RequestModifyRecord(TClientSession &session, bool room, qint32 id, const QString &name,
                         const QString &introduction, const QString &notice, qint16 joinSetting)
{
    OnSide(session, room,
           [&](auto &side) { side.ModifyRecord(id, name, introduction, notice, joinSetting); });
}

void RequestOwnMsgSetting(TClientSession &session, bool room, qint32 id, qint16 msgHintSetting)
{
    const qint32 me = session.CurrentUserId();
    OnSide(session, room, [&](auto &side) {
        side.ModifyMember(id, me, msgHintSetting, 0, QString(), 0, QString(), QString(), QString());
    });
}

void RequestChangeOwner(TClientSession &session, bool room, qint32 id, qint32 newOwnerId)
{
    OnSide(session, room, [&](auto &side) { side.ChangeOwner(id, newOwnerId); });
}

void RequestRecordMembers(TClientSession &session, bool room, qint32 id)
{
    OnSide(session, room, [&](auto &side) { side.GetMembers(id); });
}

bool SendGroupJoinRequest(TClientSession &session, qint32 groupId, const QString &content)
{
    TSearchManager *search = session.Search();
    return search && search->SendJoinGroupRequest(groupId, content);
}

bool SendGroupJoinResponse(TClientSession &session, qint32 groupId, qint32 userId,
                           const QString &content, qint16 agree)
{
    TSearchManager *search = session.Search();
    return search && search->SendJoinGroupResponse(groupId, userId, content, agree);
}

void DropJoinGroupRequestItem(TClientSession &session, qint32 groupId, qint32 userId)
{
    if (TMsgBoxManager *box = session.MsgBox())
        box->RemoveJoinGroupRequest(groupId, userId);
}

void DropJoinGroupResponseItem(TClientSession &session, qint32 groupId, qint32 userId)
{
    if (TMsgBoxManager *box = session.MsgBox())
        box->RemoveJoinGroupResponse(groupId, userId);
}
