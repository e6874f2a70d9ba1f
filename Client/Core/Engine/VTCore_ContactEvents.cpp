#include "VTCore_ContactEvents.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_CommonTime.h"
#include "VTCore_Contacts.h"
#include "VTCore_DocReader.h"
#include "VTCore_Groups.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_RecentItems.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Search.h"
#include "VTCore_SessionState.h"
#include "VTCore_TopicsRoster.h"
#include "VTCore_TopicsSession.h"
#include "VTCore_VelotalkClient.h"
#include "VTException.h"

#include <vector>

namespace
{

// The handlers are the dispatcher's, and report under its unit.
template <class Body> void Run(const char *method, Body &&body)
{
    Guarded(TErrorSite{CorePackage, VTCore_VelotalkClientUnit, method}, std::forward<Body>(body));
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

// The profile nodes a contact or search answer holds; an absent node leaves
// its field as it was.
void ReadUserNodes(const TLoginAnswerRow &row, TOtherUser &user)
{
    user.UserName = row.Text("username", user.UserName);
    user.UserType = row.Int16("usertype", user.UserType);
    ReadPresentProfileNodes(row, user);
}

struct TContactSettings {
    explicit TContactSettings(const TLoginAnswerRow &row)
        : HideWhenOnline(row.Int16("hidewhenonline")), OnlineWhenHide(row.Int16("onlinewhenhide")),
          RemindMeWhenLogin(row.Int16("remindmewhenlogin")), NoMessage(row.Int16("nomessage"))
    {
    }
    template <class Record> void ApplyTo(Record &record) const
    {
        record.HideWhenOnline = HideWhenOnline;
        record.OnlineWhenHide = OnlineWhenHide;
        record.RemindMeWhenLogin = RemindMeWhenLogin;
        record.NoMessage = NoMessage;
    }
    qint16 HideWhenOnline;
    qint16 OnlineWhenHide;
    qint16 RemindMeWhenLogin;
    qint16 NoMessage;
};

// The contact of that id in any group (caller holds the manager's lock).
TContactPtr HeldContact(const TContactManager &contacts, qint32 contactId)
{
    for (const TContactGroupPtr &group : contacts.ContactGroups())
        if (TContactPtr contact = group->FindContactById(contactId))
            return contact;
    return nullptr;
}

TContactGroupPtr HeldGroup(const TContactManager &contacts, qint32 contactGroupId)
{
    for (const TContactGroupPtr &group : contacts.ContactGroups())
        if (group->ContactGroupId == contactGroupId)
            return group;
    return nullptr;
}

} // namespace

void TContactEvents::OnAddContactAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnAddContactAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 contactId = row.Int32("contactid");
        qint32 contactGroupId = row.Int32("contactgroupid");
        // A group the client does not hold would lose the new contact: it
        // goes to the default group instead.
        if (!FT.Contacts.GetContactGroup(contactGroupId, true))
            contactGroupId = TContactGroup::DefaultGroupId;
        const TContactSettings settings(row);
        const QString remarkName = row.Text("remarkname");
        const auto fill = [&](TContact &contact) {
            contact.RemarkName = remarkName;
            settings.ApplyTo(contact);
            ReadUserNodes(row, contact);
        };
        // Read once aside: an unreadable node ends the handler before any
        // record changes.
        TContact scratch;
        fill(scratch);
        const auto [contact, isNew] = FT.Contacts.PutContact(contactId, contactGroupId, fill);
        if (!contact)
            throw Exception(QStringLiteral("no contact group %1").arg(contactGroupId));
        RebuildFaceImage(*contact);
        if (!isNew) {
            FireClientTopic(Topics::OtherUserInfoChanged, contactId, 0);
            return;
        }
        contact->TryDownloadFaceFile(false);
        contact->TryDownloadPhotoFile(false);
        FireClientTopic(Topics::AddContact, contactGroupId, contactId);
    });
}

void TContactEvents::OnAddContactGroupAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnAddContactGroupAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 groupId = row.Int32("contactgroupid");
        const QString name = row.Text("contactgroupname");
        const TContactSettings settings(row);
        const qint16 orderValue = row.Int16("ordervalue");
        const TDateTime createTime = UTCToLocal(row.DateTime("createtime"));
        FT.Contacts.PutContactGroup(groupId, [&](TContactGroup &group) {
            group.ContactGroupName = name;
            settings.ApplyTo(group);
            group.OrderValue = orderValue;
            group.CreateTime = createTime;
        });
        FireClientTopic(Topics::AddContactGroup, groupId, 0);
    });
}

void TContactEvents::OnChangeContactGroupNameAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnChangeContactGroupNameAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 groupId = row.Int32("contactgroupid");
        const QString name = row.Text("contactgroupname");
        {
            TManagerLock lock(FT.Contacts);
            if (const TContactGroupPtr group = HeldGroup(FT.Contacts, groupId))
                group->ContactGroupName = name;
        }
        FireClientTopic(Topics::ChangeContactGroupName, groupId, 0);
    });
}

void TContactEvents::OnChangeContactGroupSettingAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnChangeContactGroupSettingAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 groupId = row.Int32("contactgroupid");
        const TContactSettings settings(row);
        std::vector<qint32> members;
        {
            TManagerLock lock(FT.Contacts);
            if (const TContactGroupPtr group = HeldGroup(FT.Contacts, groupId)) {
                settings.ApplyTo(*group);
                for (const TContactPtr &contact : group->Contacts)
                    members.push_back(contact->UserId);
            }
        }
        // The contacts take the group's settings when the server confirms
        // each of them.
        for (const qint32 contactId : members)
            FT.Contacts.ChangeContactSetting(contactId, settings.HideWhenOnline,
                                             settings.OnlineWhenHide, settings.RemindMeWhenLogin,
                                             settings.NoMessage);
        FireClientTopic(Topics::ChangeContactGroupSetting, groupId, 0);
    });
}

void TContactEvents::OnChangeContactRemarkNameAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnChangeContactRemarkNameAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 contactId = row.Int32("contactid");
        const QString remarkName = row.Text("remarkname");
        {
            TManagerLock lock(FT.Contacts);
            if (const TContactPtr contact = HeldContact(FT.Contacts, contactId))
                contact->RemarkName = remarkName;
        }
        FireClientTopic(Topics::ChangeContactRemarkName, contactId, 0);
    });
}

void TContactEvents::OnChangeContactSettingAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnChangeContactSettingAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 contactId = row.Int32("contactid");
        const TContactSettings settings(row);
        {
            TManagerLock lock(FT.Contacts);
            if (const TContactPtr contact = HeldContact(FT.Contacts, contactId))
                settings.ApplyTo(*contact);
        }
        FireClientTopic(Topics::ChangeContactSetting, contactId, 0);
    });
}

void TContactEvents::OnMoveContactAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnMoveContactAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 contactId = row.Int32("contactid");
        const qint32 groupId = row.Int32("contactgroupid");
        if (FT.Contacts.MoveContactToGroup(contactId, groupId))
            FireClientTopic(Topics::MoveContact, contactId, groupId);
    });
}

void TContactEvents::OnMoveToBlackListAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnMoveToBlackListAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 contactId = row.Int32("contactid");
        FT.RecentItems.RemoveItem(TRecentItem::ContactItem, QString::number(contactId));
        if (FT.Contacts.MoveContactToGroup(contactId, TContactGroup::BlackListGroupId))
            FireClientTopic(Topics::MoveToBlackList, contactId, 0);
    });
}

void TContactEvents::OnRemoveContactAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnRemoveContactAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 contactId = row.Int32("contactid");
        FT.RecentItems.RemoveItem(TRecentItem::ContactItem, QString::number(contactId));
        // Announced first: the windows still find the contact while they react.
        FireClientTopic(Topics::RemoveContact, contactId, 0);
        FT.Contacts.TakeOutContact(contactId);
    });
}

void TContactEvents::OnRemoveContactGroupAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnRemoveContactGroupAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 groupId = row.Int32("contactgroupid");
        // The default group receives the contacts of removed groups: it never
        // goes, and the windows are not told that it does.
        if (groupId == TContactGroup::DefaultGroupId)
            throw Exception(QStringLiteral("the default contact group cannot be removed"));
        FireClientTopic(Topics::RemoveContactGroup, groupId, 0);
        if (!FT.Contacts.TakeOutContactGroup(groupId))
            throw Exception(QStringLiteral("no contact group %1").arg(groupId));
    });
}

void TContactEvents::OnServer_MoveToBlackList(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_MoveToBlackList", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        const QString userId = QString::number(row.Int32("userid"));
        FT.State.AddBlackListedBy(userId);
    });
}

void TContactEvents::OnServer_ReceivedJoinRequestExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_ReceivedJoinRequestExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        auto item = std::make_shared<TMsgBoxItem_JoinRequest>();
        item->Content = row.Text("content");
        item->SenderId = row.Int32("sender");
        FT.MsgBox.DoBeforeChange();
        FT.MsgBox.AddMsgBoxItem(item, true);
        FT.MsgBox.DoAfterChange();
    });
}

void TContactEvents::OnServer_ReceivedJoinResponseExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnServer_ReceivedJoinResponseExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        auto item = std::make_shared<TMsgBoxItem_JoinResponse>();
        item->Content = row.Text("content");
        item->Agree = row.Int16("agree") == 1;
        item->SenderId = row.Int32("sender");
        FT.MsgBox.DoBeforeChange();
        FT.MsgBox.AddMsgBoxItem(item, true);
        if (item->Agree)
            FT.Contacts.AddContact(TContactGroup::DefaultGroupId, item->SenderId, QString());
        FT.MsgBox.DoAfterChange();
    });
}

void TContactEvents::OnSearchUsersAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnSearchUsersAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        const qint32 errorCode = row.Int32("errorcode");
        // The previous page stays alive until the topic's handlers are done.
        std::vector<TContactPtr> previous;
        if (errorCode == 0) {
            std::vector<TContactPtr> results;
            TLoginAnswerRow user;
            for (const TBTNode20 *node : TDocReader(doc).Rows(QStringLiteral("users"))) {
                user.Reset(*node);
                auto contact = std::make_shared<TContact>();
                contact->UserId = user.Int32("userid");
                ReadUserNodes(user, *contact);
                results.push_back(std::move(contact));
            }
            for (const TContactPtr &contact : results) {
                RebuildFaceImage(*contact);
                contact->TryDownloadFaceFile(false);
            }
            previous = FT.Search.ReplaceUserResults(std::move(results));
        }
        FireClientTopic(Topics::SearchUsers_Result, errorCode, 0);
    });
}

void TContactEvents::OnSearchGroupsAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnSearchGroupsAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        const qint32 errorCode = row.Int32("errorcode");
        std::vector<TGroupPtr> previous;
        if (errorCode == 0) {
            std::vector<TGroupPtr> results;
            TLoginAnswerRow found;
            for (const TBTNode20 *node : TDocReader(doc).Rows(QStringLiteral("groups"))) {
                found.Reset(*node);
                auto group = std::make_shared<TGroup>();
                group->GroupId = found.Int32("groupid");
                group->GroupName = found.Text("groupname");
                group->Introduction = found.Text("introduction");
                group->Notice = found.Text("notice");
                group->JoinSetting = found.LowByte("joinsetting");
                group->CreatorId = found.Int32("creatorid");
                group->OwnerId = found.Int32("ownerid");
                group->OwnerUserType = found.Int16("ownerusertype");
                group->CreateTime = UTCToLocal(found.DateTime("createtime"));
                results.push_back(std::move(group));
            }
            previous = FT.Search.ReplaceGroupResults(std::move(results));
        }
        FireClientTopic(Topics::SearchGroups_Result, errorCode, 0);
    });
}

void TContactEvents::OnGetUserJoinSettingAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnGetUserJoinSettingAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        // The windows read it while the topic runs; it goes afterwards.
        TUserJoinSettingData data;
        data.UserId = row.Int32("userid");
        data.JoinSetting = row.LowByte("joinsetting");
        data.JoinQuestionText = row.Text("joinquestion");
        BindingEventManager().Fire(0, Topics::GetUserJoinSetting, &data, 0);
    });
}

void TContactEvents::OnValidateUserJoinQuestionAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnValidateUserJoinQuestionAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint32 userId = row.Int32("userid");
        const qint32 result = row.Int32("validateresult");
        FireClientTopic(Topics::ValidateUserJoinQuestion, userId, result);
    });
}

void TContactEvents::OnAddRecentItemAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnAddRecentItemAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint64 sid = row.Int64("sid");
        const qint64 itemType = row.Int64("itemtype");
        const QString itemValue = row.Text("itemvalue");
        const TDateTime createTime = UTCToLocal(row.DateTime("createtime"));
        // A type that does not fit the entry's byte names nothing.
        if (itemType < 0 || itemType > 0xFF)
            return;
        if (FT.RecentItems.TouchItem(sid, quint8(itemType), itemValue, createTime))
            FireClientTopic(Topics::AddRecentItem, itemType,
                            TRecentItemManager::ItemNumber(itemValue));
    });
}

void TContactEvents::OnRemoveRecentItemAckExecute(const TBTDOC20 &doc)
{
    Run("TNotifyFromServer.OnRemoveRecentItemAckExecute", [&] {
        const TLoginAnswerRow row(Top(doc), doc.Name());
        if (Failed(row))
            return;
        const qint64 sid = row.Int64("sid");
        quint8 itemType = 0;
        QString itemValue;
        {
            TManagerLock lock(FT.RecentItems);
            if (const TRecentItemPtr item = FT.RecentItems.FindItemBySID(sid, false)) {
                itemType = item->ItemType;
                itemValue = item->ItemValue;
            }
        }
        if (itemType != 0 && !itemValue.isEmpty())
            FireClientTopic(Topics::RemoveRecentItem, itemType,
                            TRecentItemManager::ItemNumber(itemValue));
        FT.RecentItems.TakeOutItemBySID(sid);
    });
}

// ---- The route table -------------------------------------------------------

namespace
{

// clang-format off
const TServerRoute<TContactEvents> RouteRows[]{
    {u"Search.SearchUsers[ACK]", "TNotifyFromServer.OnSearchUsersAckExecute", &TContactEvents::OnSearchUsersAckExecute},
    {u"Search.SearchGroups[ACK]", "TNotifyFromServer.OnSearchGroupsAckExecute", &TContactEvents::OnSearchGroupsAckExecute},
    {u"Search.GetUserJoinSetting[ACK]", "TNotifyFromServer.OnGetUserJoinSettingAckExecute", &TContactEvents::OnGetUserJoinSettingAckExecute},
    {u"Search.ValidateUserJoinQuestion[ACK]", "TNotifyFromServer.OnValidateUserJoinQuestionAckExecute", &TContactEvents::OnValidateUserJoinQuestionAckExecute},
    {u"Server:ReceivedJoinRequest", "TNotifyFromServer.OnServer_ReceivedJoinRequestExecute", &TContactEvents::OnServer_ReceivedJoinRequestExecute},
    {u"Server:ReceivedJoinResponse", "TNotifyFromServer.OnServer_ReceivedJoinResponseExecute", &TContactEvents::OnServer_ReceivedJoinResponseExecute},
    {u"Contacts.AddContactGroup[ACK]", "TNotifyFromServer.OnAddContactGroupAckExecute", &TContactEvents::OnAddContactGroupAckExecute},
    {u"Contacts.RemoveContactGroup[ACK]", "TNotifyFromServer.OnRemoveContactGroupAckExecute", &TContactEvents::OnRemoveContactGroupAckExecute},
    {u"Contacts.ChangeContactGroupName[ACK]", "TNotifyFromServer.OnChangeContactGroupNameAckExecute", &TContactEvents::OnChangeContactGroupNameAckExecute},
    {u"Contacts.ChangeContactGroupSetting[ACK]", "TNotifyFromServer.OnChangeContactGroupSettingAckExecute", &TContactEvents::OnChangeContactGroupSettingAckExecute},
    {u"Contacts.AddContact[ACK]", "TNotifyFromServer.OnAddContactAckExecute", &TContactEvents::OnAddContactAckExecute},
    {u"Contacts.RemoveContact[ACK]", "TNotifyFromServer.OnRemoveContactAckExecute", &TContactEvents::OnRemoveContactAckExecute},
    {u"Contacts.ChangeContactRemarkName[ACK]", "TNotifyFromServer.OnChangeContactRemarkNameAckExecute", &TContactEvents::OnChangeContactRemarkNameAckExecute},
    {u"Contacts.MoveContact[ACK]", "TNotifyFromServer.OnMoveContactAckExecute", &TContactEvents::OnMoveContactAckExecute},
    {u"Contacts.MoveToBlackList[ACK]", "TNotifyFromServer.OnMoveToBlackListAckExecute", &TContactEvents::OnMoveToBlackListAckExecute},
    {u"Contacts.ChangeContactSetting[ACK]", "TNotifyFromServer.OnChangeContactSettingAckExecute", &TContactEvents::OnChangeContactSettingAckExecute},
    {u"Server:MoveToBlackList", "TNotifyFromServer.OnServer_MoveToBlackList", &TContactEvents::OnServer_MoveToBlackList},
    {u"RecentItems.AddRecentItem[ACK]", "TNotifyFromServer.OnAddRecentItemAckExecute", &TContactEvents::OnAddRecentItemAckExecute},
    {u"RecentItems.RemoveRecentItem[ACK]", "TNotifyFromServer.OnRemoveRecentItemAckExecute", &TContactEvents::OnRemoveRecentItemAckExecute},
};
// clang-format on

} // namespace

TServerRoutes<TContactEvents> TContactEvents::Routes()
{
    return RouteRows;
}
