#include "GroupListReads.h"

#include "UserRowMarks.h"
#include "VTCore_CommonTime.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_UserCopies.h"
#include "VTCore_WebVisitors.h"

#include <cmath>

namespace
{

template <class Record> TGroupCopy CopyOf(const Record &record)
{
    TGroupCopy copy;
    copy.Id = record.RecordId();
    copy.Name = record.RecordName();
    copy.Introduction = record.Introduction;
    copy.CreatorId = record.CreatorId;
    copy.OwnerId = record.OwnerId;
    copy.Manager = record.MyIsManager == 1;
    copy.HintSetting = record.MyMsgHintSetting;
    copy.Unread = record.UnReadMsgNum;
    return copy;
}

template <class Manager> std::vector<TGroupCopy> CopiesOf(Manager &manager)
{
    std::vector<TGroupCopy> copies;
    TManagerLock lock(manager);
    copies.reserve(size_t(manager.Records().GetCount()));
    for (const auto &record : manager.Records())
        if (record)
            copies.push_back(CopyOf(*record));
    return copies;
}

template <class Manager> std::optional<TGroupCopy> CopyOf(Manager &manager, qint32 id)
{
    TManagerLock lock(manager);
    if (const auto record = manager.FindRecord(id, false))
        return CopyOf(*record);
    return std::nullopt;
}

// The id an item's value names; 0 for none.
qint64 TargetOf(const TRecentItem &item)
{
    return TRecentItemManager::ItemNumber(item.ItemValue);
}

TRecentContactCopy ContactCopy(const TContact &contact, qint32 contactGroupId)
{
    TRecentContactCopy copy;
    copy.UserId = contact.UserId;
    CopyUserRowMarks(copy, contact);
    copy.Signature = contact.Signature;
    copy.ContactGroupId = contactGroupId;
    copy.HideWhenOnline = qint16(contact.HideWhenOnline);
    copy.OnlineWhenHide = qint16(contact.OnlineWhenHide);
    copy.RemindMeWhenLogin = qint16(contact.RemindMeWhenLogin);
    copy.NoMessage = qint16(contact.NoMessage);
    std::lock_guard faceLock(FaceImageLock());
    if (FaceImageBuilt(contact))
        copy.Face = GetFaceImage(contact);
    return copy;
}

} // namespace

std::vector<TGroupCopy> ReadGroupCopies(TGroupManager &groups)
{
    return CopiesOf(groups);
}

std::vector<TGroupCopy> ReadGroupCopies(TRoomManager &rooms)
{
    return CopiesOf(rooms);
}

std::optional<TGroupCopy> ReadGroupCopy(TGroupManager &groups, qint32 id)
{
    return CopyOf(groups, id);
}

std::optional<TGroupCopy> ReadGroupCopy(TRoomManager &rooms, qint32 id)
{
    return CopyOf(rooms, id);
}

std::shared_ptr<TGroup> HeldRecord(TGroupManager &groups, qint32 id)
{
    return groups.FindGroup(id, true);
}

std::shared_ptr<TRoom> HeldRecord(TRoomManager &rooms, qint32 id)
{
    return rooms.FindRoom(id, true);
}

std::vector<TRecentKey> ReadRecentKeys(TRecentItemManager &recents)
{
    std::vector<TRecentKey> keys;
    TManagerLock lock(recents);
    keys.reserve(size_t(recents.RecentItems().GetCount()));
    for (const TRecentItemPtr &item : recents.RecentItems())
        if (item)
            keys.push_back({item->SID, item->ItemType, TargetOf(*item)});
    return keys;
}

std::optional<qint64> ReadRecentSid(TRecentItemManager &recents, int type, qint64 targetId)
{
    const TRecentItemPtr item = recents.FindItem(quint8(type), QString::number(targetId), true);
    if (!item)
        return std::nullopt;
    return item->SID;
}

std::optional<TRecentCopy> ReadRecentCopy(TRecentItemManager &recents, TContactManager *contacts,
                                          TGroupManager *groups, TRoomManager *rooms, qint64 sid)
{
    // The recent list's lock comes first, the target's manager's inside it.
    TManagerLock lock(recents);
    const TRecentItemPtr item = recents.FindItemBySID(sid, false);
    if (!item)
        return std::nullopt;
    TRecentCopy copy;
    copy.Sid = item->SID;
    copy.Type = item->ItemType;
    copy.TargetId = TargetOf(*item);
    copy.Key = item->ItemValue;
    copy.Time = item->CreateTime;
    const qint32 id = qint32(copy.TargetId);
    if (copy.TargetId != id)
        return copy;
    if (copy.Type == TRecentItem::ContactItem && contacts) {
        TManagerLock contactLock(*contacts);
        const auto [contact, group] = HeldContactAndGroup(*contacts, id);
        if (contact)
            copy.Contact = ContactCopy(*contact, group ? group->ContactGroupId : 0);
    } else if (copy.Type == TRecentItem::GroupItem && groups) {
        copy.Group = ReadGroupCopy(*groups, id);
    } else if (copy.Type == TRecentItem::RoomItem && rooms) {
        copy.Group = ReadGroupCopy(*rooms, id);
    }
    return copy;
}

namespace
{

TVisitorCopy VisitorCopy(const TWebVisitor &visitor)
{
    TVisitorCopy copy;
    copy.Id = visitor.VisitorId;
    copy.Name = GetWebVisitorShowName(visitor);
    copy.Location = visitor.ClientLocation;
    copy.Address = visitor.ClientIPAddr;
    copy.Active = visitor.IsActive == 1;
    copy.LoginTimes = visitor.LoginTimes;
    copy.LastLoginTime = visitor.LastLoginTime;
    copy.Sent = visitor.SendMsgCount;
    copy.Received = visitor.RecvMsgCount;
    return copy;
}

} // namespace

std::vector<TVisitorCopy> ReadVisitorCopies(const TWebVisitorManager &visitors)
{
    std::vector<TVisitorCopy> copies;
    copies.reserve(size_t(visitors.WebVisitors().GetCount()));
    for (const TWebVisitorPtr &visitor : visitors.WebVisitors())
        if (visitor)
            copies.push_back(VisitorCopy(*visitor));
    return copies;
}

std::optional<TVisitorCopy> ReadVisitorCopy(const TWebVisitorManager &visitors, qint32 id)
{
    if (const TWebVisitorPtr visitor = visitors.FindWebVisitor(id))
        return VisitorCopy(*visitor);
    return std::nullopt;
}

QString ListTimeText(TDateTime time, TDateTime now)
{
    const double today = std::trunc(now);
    const double day = std::trunc(time);
    if (day == today)
        return DateTimeToFormatStr(QStringLiteral("hh:nn"), time);
    if (day == today - 1)
        return QStringLiteral(u"昨天");
    return DateTimeToFormatStr(QStringLiteral("yyyy-mm-dd"), time);
}
