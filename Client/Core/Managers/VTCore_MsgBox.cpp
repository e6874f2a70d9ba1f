#include "VTCore_MsgBox.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Contacts.h"
#include "VTCore_DocReader.h"
#include "VTCore_Session.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_TopicsChat.h"

#include <QSet>
#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_MsgBoxUnit, method};
}

const QString CmdGetUserSysMsgs = QStringLiteral("SysMsg.GetUserSysMsgs");

void Fire(const QString &topic, qint64 data)
{
    BindingEventManager().Fire(0, topic, reinterpret_cast<void *>(static_cast<intptr_t>(data)), 0);
}

// Items of a kind whose identity is id.
auto OfIdentity(quint8 kind, qint32 id)
{
    return [kind, text = QString::number(id)](const TMsgBoxItem &item) {
        return item.Kind == kind && item.Identity() == text;
    };
}

auto OfSMS(qint32 userId, const QString &mobile)
{
    return [userId, mobile](const TMsgBoxItem &item) {
        if (item.Kind != mbkSMSChatMsg)
            return false;
        const auto &sms = static_cast<const TMsgBoxItem_SMSChatMsg &>(item);
        return userId > 0 ? sms.SenderId == userId : sms.Mobile == mobile;
    };
}

template <class JoinItem> auto OfJoin(qint32 ownerId, qint32 senderId)
{
    return [ownerId, senderId](const TMsgBoxItem &item) {
        const auto *join = dynamic_cast<const JoinItem *>(&item);
        if (!join || join->SenderId != senderId)
            return false;
        if constexpr (requires { join->GroupId; })
            return join->GroupId == ownerId;
        else {
            (void)ownerId; // a join without a group matches any owner
            return true;
        }
    };
}

// The pending lists of the login answer, in reading order.
struct TPendingList {
    QString Node;
    std::function<std::shared_ptr<TMsgBoxJoinItem>(const TDocReader &row)> Make;
};

// A missing node of a pending row reads as empty or 0.
template <class Item> std::shared_ptr<Item> MakeJoin(const TDocReader &row)
{
    auto item = std::make_shared<Item>();
    item->Content = row.Text(QStringLiteral("content"), QString());
    item->SenderId = row.Int32(QStringLiteral("sender"), 0);
    if constexpr (requires { item->Agree; })
        item->Agree = row.Int32(QStringLiteral("agree"), 0) == 1;
    if constexpr (requires { item->GroupId; })
        item->GroupId = row.Int32(QStringLiteral("groupid"), 0);
    if constexpr (requires { item->RoomId; })
        item->RoomId = row.Int32(QStringLiteral("roomid"), 0);
    return item;
}

const std::vector<TPendingList> &PendingLists()
{
    static const std::vector<TPendingList> lists{
        {QStringLiteral("joinrequests"), MakeJoin<TMsgBoxItem_JoinRequest>},
        {QStringLiteral("joinresponses"), MakeJoin<TMsgBoxItem_JoinResponse>},
        {QStringLiteral("joingrouprequests"), MakeJoin<TMsgBoxItem_JoinGroupRequest>},
        {QStringLiteral("joingroupresponses"), MakeJoin<TMsgBoxItem_JoinGroupResponse>},
        {QStringLiteral("joinroomrequests"), MakeJoin<TMsgBoxItem_JoinRoomRequest>},
        {QStringLiteral("joinroomresponses"), MakeJoin<TMsgBoxItem_JoinRoomResponse>},
    };
    return lists;
}

} // namespace

TMsgBoxManager::TMsgBoxManager(ISession &session, const TChatNeighbours &neighbours)
    : FSession(session), FNeighbours(neighbours)
{
}

// ---- Lists --------------------------------------------------------------------

void TMsgBoxManager::AddHandOverItem(TMsgBoxItemPtr item)
{
    Guarded(Site("TMsgBoxManager.AddHandOverItem"),
            [&] { FHandOverList.insert(FHandOverList.begin(), std::move(item)); });
}

TMsgBoxManager::TItemList TMsgBoxManager::TakeHandOverItems(quint8 kind, const QString &identity)
{
    return Guarded(Site("TMsgBoxManager.TakeHandOverItems"), [&] {
        TItemList taken;
        for (auto it = FHandOverList.rbegin(); it != FHandOverList.rend(); ++it)
            if ((*it)->Kind == kind && (*it)->Identity() == identity)
                taken.push_back(*it);
        std::erase_if(FHandOverList, [&](const TMsgBoxItemPtr &item) {
            return item->Kind == kind && item->Identity() == identity;
        });
        return taken;
    });
}

void TMsgBoxManager::AddMsgBoxItem(const TMsgBoxItemPtr &item, bool withDisplay)
{
    Guarded(Site("TMsgBoxManager.AddMsgBoxItem"), [&] {
        FUnReadList.insert(FUnReadList.begin(), item);
        if (withDisplay)
            AddDisplayItem(item);
    });
}

TMsgBoxDisplayItemPtr TMsgBoxManager::AddDisplayItem(const TMsgBoxItemPtr &item)
{
    return Guarded(Site("TMsgBoxManager.AddDisplayItem"), [&] {
        TMsgBoxDisplayItemPtr group;
        const bool byIdentity = item->Kind <= mbkRoomChatMsg;
        const QString identity = item->Identity();
        for (const TMsgBoxDisplayItemPtr &candidate : FDisplayItems) {
            if (candidate->Kind != item->Kind)
                continue;
            if (!byIdentity) {
                group = candidate;
                break;
            }
            // The last group that holds the identity wins.
            if (std::any_of(
                    candidate->Items.begin(), candidate->Items.end(),
                    [&](const TMsgBoxItemPtr &held) { return held->Identity() == identity; }))
                group = candidate;
        }
        if (!group) {
            group = std::make_shared<TMsgBoxDisplayItem>();
            FDisplayItems.push_back(group);
        }
        group->Items.insert(group->Items.begin(), item);
        group->Kind = item->Kind;
        group->RenewCaption();
        return group;
    });
}

void TMsgBoxManager::TryRemoveDisplayItem(const TMsgBoxItem *item)
{
    Guarded(Site("TMsgBoxManager.TryRemoveDisplayItem"), [&] {
        for (auto i = FDisplayItems.size(); i-- > 0;) {
            const TMsgBoxDisplayItemPtr group = FDisplayItems[i];
            std::erase_if(group->Items,
                          [item](const TMsgBoxItemPtr &held) { return held.get() == item; });
            if (group->Items.empty())
                FDisplayItems.erase(FDisplayItems.begin() + qsizetype(i));
            else
                group->RenewCaption();
        }
    });
}

void TMsgBoxManager::DoBeforeChange()
{
    Guarded(Site("TMsgBoxManager.DoBeforeChange"), [] { Fire(Topics::MsgBoxBeforeChange, 0); });
}

void TMsgBoxManager::DoAfterChange()
{
    Guarded(Site("TMsgBoxManager.DoAfterChange"), [] { Fire(Topics::MsgBoxAfterChange, 0); });
}

// ---- Counting -----------------------------------------------------------------

int TMsgBoxManager::GetUnReadMsgBoxItemCount(bool notifyOnly, int &keyCount)
{
    keyCount = 0;
    return Guarded(Site("TMsgBoxManager.GetUnReadMsgBoxItemCount"), [&] {
        QSet<QString> keys;
        int count = 0;
        for (const TMsgBoxItemPtr &item : FUnReadList) {
            if (item->ReadFlag)
                continue;
            if (item->Kind != mbkSystem)
                keys.insert((QString::number(item->Kind) + u'-' + item->Identity()).toCaseFolded());
            if (!notifyOnly || item->NotifyFlag)
                ++count;
        }
        keyCount = int(keys.size());
        return count;
    });
}

TMsgBoxItemPtr TMsgBoxManager::GetFirstUnReadMsgBoxItem(bool notifyOnly)
{
    return Guarded(Site("TMsgBoxManager.GetFirstUnReadMsgBoxItem"), [&]() -> TMsgBoxItemPtr {
        for (const TMsgBoxItemPtr &item : FUnReadList)
            if (!item->ReadFlag && (!notifyOnly || item->NotifyFlag))
                return item;
        return nullptr;
    });
}

// ---- Marking and removal ------------------------------------------------------

void TMsgBoxManager::Change(const char *method, const std::function<void()> &work,
                            const QString &stopTopic, qint64 stopData)
{
    Guarded(Site(method), [&] {
        DoBeforeChange();
        Guarded(Site(method), work);
        DoAfterChange();
        if (!stopTopic.isEmpty())
            Fire(stopTopic, stopData);
    });
}

void TMsgBoxManager::MarkRead(const TMatch &match)
{
    // Copied: a display change must not disturb the walk.
    const TItemList items = FUnReadList;
    for (const TMsgBoxItemPtr &item : items)
        if (match(*item)) {
            item->ReadFlag = true;
            TryRemoveDisplayItem(item.get());
        }
}

void TMsgBoxManager::RemoveFrom(TItemList &list, const TMatch &match)
{
    for (auto i = list.size(); i-- > 0;) {
        if (!match(*list[i]))
            continue;
        const TMsgBoxItemPtr item = list[i];
        TryRemoveDisplayItem(item.get());
        list.erase(list.begin() + qsizetype(i));
    }
}

void TMsgBoxManager::IgnoreAllMsgBoxItems()
{
    Change(
        "TMsgBoxManager.IgnoreAllMsgBoxItems",
        [&] { MarkRead([](const TMsgBoxItem &item) { return !item.ReadFlag; }); },
        Topics::StopAllBlink);
}

void TMsgBoxManager::IgnoreChatMsgs(qint32 userId)
{
    Change(
        "TMsgBoxManager.IgnoreChatMsgs", [&] { MarkRead(OfIdentity(mbkChatMsg, userId)); },
        Topics::StopBlinkUserFace, userId);
}

void TMsgBoxManager::IgnoreGroupChatMsgs(qint32 groupId)
{
    Change(
        "TMsgBoxManager.IgnoreGroupChatMsgs",
        [&] { MarkRead(OfIdentity(mbkGroupChatMsg, groupId)); }, Topics::StopBlinkGroup, groupId);
}

void TMsgBoxManager::IgnoreRoomChatMsgs(qint32 roomId)
{
    Change(
        "TMsgBoxManager.IgnoreRoomChatMsgs", [&] { MarkRead(OfIdentity(mbkRoomChatMsg, roomId)); },
        Topics::StopBlinkRoom, roomId);
}

void TMsgBoxManager::IgnoreSMSMsgs(qint32 userId, const QString &mobile)
{
    Change(
        "TMsgBoxManager.IgnoreSMSMsgs", [&] { MarkRead(OfSMS(userId, mobile)); },
        Topics::StopBlinkUserFace, userId);
}

void TMsgBoxManager::RemoveChatMsg(qint32 userId)
{
    Change(
        "TMsgBoxManager.RemoveChatMsg",
        [&] { RemoveFrom(FUnReadList, OfIdentity(mbkChatMsg, userId)); }, Topics::StopBlinkUserFace,
        userId);
}

void TMsgBoxManager::RemoveGroupChatMsg(qint32 groupId)
{
    Change(
        "TMsgBoxManager.RemoveGroupChatMsg",
        [&] {
            RemoveFrom(FHandOverList, OfIdentity(mbkGroupChatMsg, groupId));
            RemoveFrom(FUnReadList, OfIdentity(mbkGroupChatMsg, groupId));
        },
        Topics::StopBlinkGroup, groupId);
}

void TMsgBoxManager::RemoveRoomChatMsg(qint32 roomId)
{
    Change(
        "TMsgBoxManager.RemoveRoomChatMsg",
        [&] {
            RemoveFrom(FHandOverList, OfIdentity(mbkRoomChatMsg, roomId));
            RemoveFrom(FUnReadList, OfIdentity(mbkRoomChatMsg, roomId));
        },
        Topics::StopBlinkRoom, roomId);
}

void TMsgBoxManager::RemoveSMSMsg(qint32 userId, const QString &mobile)
{
    Change(
        "TMsgBoxManager.RemoveSMSMsg", [&] { RemoveFrom(FUnReadList, OfSMS(userId, mobile)); },
        Topics::StopBlinkUserFace, userId);
}

void TMsgBoxManager::RemoveJoinRequest(qint32 senderId)
{
    Change("TMsgBoxManager.RemoveJoinRequest",
           [&] { RemoveFrom(FUnReadList, OfJoin<TMsgBoxItem_JoinRequest>(0, senderId)); });
}

void TMsgBoxManager::RemoveJoinResponse(qint32 senderId)
{
    Change("TMsgBoxManager.RemoveJoinResponse",
           [&] { RemoveFrom(FUnReadList, OfJoin<TMsgBoxItem_JoinResponse>(0, senderId)); });
}

void TMsgBoxManager::RemoveJoinGroupRequest(qint32 groupId, qint32 senderId)
{
    Change("TMsgBoxManager.RemoveJoinGroupRequest", [&] {
        RemoveFrom(FUnReadList, OfJoin<TMsgBoxItem_JoinGroupRequest>(groupId, senderId));
    });
}

void TMsgBoxManager::RemoveJoinGroupResponse(qint32 groupId, qint32 senderId)
{
    Change("TMsgBoxManager.RemoveJoinGroupResponse", [&] {
        RemoveFrom(FUnReadList, OfJoin<TMsgBoxItem_JoinGroupResponse>(groupId, senderId));
    });
}

// ---- Session --------------------------------------------------------------------

void TMsgBoxManager::ClearAll()
{
    FHandOverList.clear();
    FUnReadList.clear();
    FDisplayItems.clear();
}

bool TMsgBoxManager::AddPendingItem(const std::shared_ptr<TMsgBoxJoinItem> &item)
{
    for (const TMsgBoxItemPtr &held : FUnReadList)
        if (const auto *join = dynamic_cast<const TMsgBoxJoinItem *>(held.get());
            join && join->SameRequest(*item))
            return false;
    FUnReadList.insert(FUnReadList.begin(), item);
    return true;
}

void TMsgBoxManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TMsgBoxManager.InitWhenLoginSuccess"), [&] {
        // Another user's messages and requests must not be shown to this one.
        const qint32 userId = FSession.CurrentUserId();
        if (userId != FSessionUserId) {
            const bool held =
                !FHandOverList.empty() || !FUnReadList.empty() || !FDisplayItems.empty();
            if (held)
                Change(
                    "TMsgBoxManager.InitWhenLoginSuccess", [&] { ClearAll(); },
                    Topics::StopAllBlink);
            FSessionUserId = userId;
        }
        TContactManager *contacts = FNeighbours.Contacts;
        for (const TPendingList &list : PendingLists()) {
            const TBTNode20 *node = doc.FindNodeByPath(list.Node);
            if (!node)
                continue;
            for (const TBTNode20 *row : node->ChildNodes()) {
                const std::shared_ptr<TMsgBoxJoinItem> item =
                    list.Make(TDocReader(*row, doc.Name()));
                if (!AddPendingItem(item))
                    continue;
                const auto *answer = dynamic_cast<const TMsgBoxItem_JoinResponse *>(item.get());
                if (answer && answer->Agree && contacts)
                    contacts->AddContact(0, answer->SenderId, QString());
            }
        }
    });
}

void TMsgBoxManager::UpdateDataWhenLogout()
{
    // The items stay for the next login of the same user.
}

void TMsgBoxManager::GetUserSysMsgs()
{
    Guarded(Site("TMsgBoxManager.GetUserSysMsgs"), [&] { FSession.Request(CmdGetUserSysMsgs); });
}

QImage TMsgBoxManager::GetItemIcon(const TMsgBoxItem &item)
{
    return Guarded(Site("TMsgBoxManager.GetItemIcon"), [&] { return item.GetIcon(FNeighbours); });
}
