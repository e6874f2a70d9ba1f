#include "VTCore_Contacts.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_LoginAnswerRows.h"
#include "VTCore_RosterCommon.h"
#include "VTCore_Session.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_TopicsRoster.h"
#include "VTException.h"

#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_ContactsUnit, method};
}

const QString ContactGroupsNode = QStringLiteral("contactgroups");
const TRowKey ContactsColumn = "contacts";

// Field lengths of the requests.
constexpr int MaxGroupNameLength = 20;
constexpr int MaxRemarkNameLength = 20;

// Runs on every way out of a scope.
template <class F> struct TScopeExit {
    F Run;
    ~TScopeExit() { Run(); }
};
template <class F> TScopeExit(F) -> TScopeExit<F>;

} // namespace

// ---- TContact ------------------------------------------------------------------

QString TContact::GetShowName(bool withUserName) const
{
    return Guarded(Site("TContact.GetShowName"), [&] {
        QString name = !RemarkName.isEmpty()   ? RemarkName
                       : !ActualName.isEmpty() ? ActualName
                                               : NickName;
        if (withUserName)
            name += u'(' + UserName + u')';
        return name;
    });
}

// ---- Lists ---------------------------------------------------------------------

void TContactList::Insert(int index, TContactPtr contact)
{
    index = std::clamp(index, 0, GetCount());
    FItems.insert(FItems.begin() + index, std::move(contact));
}

int TContactList::Remove(const TContact *contact)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [contact](const TContactPtr &item) {
        return item.get() == contact;
    });
    if (it == FItems.end())
        return -1;
    const int index = int(it - FItems.begin());
    FItems.erase(it);
    return index;
}

int TContactGroupList::Remove(const TContactGroup *group)
{
    const auto it =
        std::find_if(FItems.begin(), FItems.end(),
                     [group](const TContactGroupPtr &item) { return item.get() == group; });
    if (it == FItems.end())
        return -1;
    const int index = int(it - FItems.begin());
    FItems.erase(it);
    return index;
}

// ---- TContactGroup -------------------------------------------------------------

TContactPtr TContactGroup::FindContact(const QString &text) const
{
    return Guarded(Site("TContactGroup.FindContact"), [&]() -> TContactPtr {
        const TUserKey key(text);
        for (const TContactPtr &contact : Contacts)
            if (key.Matches(*contact))
                return contact;
        return nullptr;
    });
}

TContactPtr TContactGroup::FindContactById(qint32 userId) const
{
    return Guarded(Site("TContactGroup.FindContactById"), [&]() -> TContactPtr {
        for (const TContactPtr &contact : Contacts)
            if (contact->UserId == userId)
                return contact;
        return nullptr;
    });
}

void TContactGroup::UpdateOnlineCount()
{
    Guarded(Site("TContactGroup.UpdateOnlineCount"), [&] {
        OnlineCount = qint32(std::count_if(Contacts.begin(), Contacts.end(),
                                           [](const TContactPtr &c) { return IsOnlineUser(*c); }));
    });
}

// ---- TContactManager -----------------------------------------------------------

TContactManager::TContactManager(ISession &session, IDelayDown &delayDown)
    : FSession(session), FDelayDown(delayDown)
{
}

TContactManager::~TContactManager()
{
    ClearLoginedData(true);
}

bool TContactManager::AddContact(qint32 contactGroupId, qint32 contactId, const QString &remarkName)
{
    return Guarded(Site("TContactManager.AddContact"), [&] {
        return FSession.Request(QStringLiteral("Contacts.AddContact"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("contactgroupid"), contactGroupId);
            top.AddInt32(QStringLiteral("contactid"), contactId);
            top.AddWideString(QStringLiteral("remarkname"), remarkName);
        });
    });
}

void TContactManager::AddContactGroup(const QString &name)
{
    Guarded(Site("TContactManager.AddContactGroup"), [&] {
        FSession.Request(QStringLiteral("Contacts.AddContactGroup"), [&](TBTNode20 &top) {
            top.AddWideString(QStringLiteral("contactgroupname"),
                              CutText(name, MaxGroupNameLength));
        });
    });
}

void TContactManager::ChangeContactGroupName(qint32 contactGroupId, const QString &name)
{
    Guarded(Site("TContactManager.ChangeContactGroupName"), [&] {
        FSession.Request(QStringLiteral("Contacts.ChangeContactGroupName"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("contactgroupid"), contactGroupId);
            top.AddWideString(QStringLiteral("contactgroupname"),
                              CutText(name, MaxGroupNameLength));
        });
    });
}

namespace
{

// The settings of a contact and of a contact group travel alike, under the
// id node of each.
void RequestSettings(ISession &session, const char *method, const QString &command,
                     const QString &idNode, qint32 id, qint16 hideWhenOnline, qint16 onlineWhenHide,
                     qint16 remindMeWhenLogin, qint16 noMessage)
{
    Guarded(Site(method), [&] {
        session.Request(command, [&](TBTNode20 &top) {
            top.AddInt32(idNode, id);
            top.AddInt16(QStringLiteral("hidewhenonline"), hideWhenOnline);
            top.AddInt16(QStringLiteral("onlinewhenhide"), onlineWhenHide);
            top.AddInt16(QStringLiteral("remindmewhenlogin"), remindMeWhenLogin);
            top.AddInt16(QStringLiteral("nomessage"), noMessage);
        });
    });
}

} // namespace

void TContactManager::ChangeContactGroupSetting(qint32 contactGroupId, qint16 hideWhenOnline,
                                                qint16 onlineWhenHide, qint16 remindMeWhenLogin,
                                                qint16 noMessage)
{
    RequestSettings(FSession, "TContactManager.ChangeContactGroupSetting",
                    QStringLiteral("Contacts.ChangeContactGroupSetting"),
                    QStringLiteral("contactgroupid"), contactGroupId, hideWhenOnline,
                    onlineWhenHide, remindMeWhenLogin, noMessage);
}

void TContactManager::ChangeContactRemarkName(qint32 contactId, const QString &remarkName)
{
    Guarded(Site("TContactManager.ChangeContactRemarkName"), [&] {
        FSession.Request(QStringLiteral("Contacts.ChangeContactRemarkName"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("contactid"), contactId);
            top.AddWideString(QStringLiteral("remarkname"),
                              CutText(remarkName, MaxRemarkNameLength));
        });
    });
}

void TContactManager::ChangeContactSetting(qint32 contactId, qint16 hideWhenOnline,
                                           qint16 onlineWhenHide, qint16 remindMeWhenLogin,
                                           qint16 noMessage)
{
    RequestSettings(FSession, "TContactManager.ChangeContactSetting",
                    QStringLiteral("Contacts.ChangeContactSetting"), QStringLiteral("contactid"),
                    contactId, hideWhenOnline, onlineWhenHide, remindMeWhenLogin, noMessage);
}

void TContactManager::MoveContact(qint32 contactId, qint32 contactGroupId)
{
    Guarded(Site("TContactManager.MoveContact"), [&] {
        FSession.Request(QStringLiteral("Contacts.MoveContact"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("contactid"), contactId);
            top.AddInt32(QStringLiteral("contactgroupid"), contactGroupId);
        });
    });
}

void TContactManager::MoveToBlackList(qint32 contactId)
{
    Guarded(Site("TContactManager.MoveToBlackList"), [&] {
        FSession.Request(QStringLiteral("Contacts.MoveToBlackList"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("contactid"), contactId);
        });
    });
}

void TContactManager::RemoveContact(qint32 contactId, bool removeOtherSide)
{
    Guarded(Site("TContactManager.RemoveContact"), [&] {
        FSession.Request(QStringLiteral("Contacts.RemoveContact"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("contactid"), contactId);
            top.AddInt16(QStringLiteral("removeotherside"), removeOtherSide ? 1 : 0);
        });
    });
}

void TContactManager::RemoveContactGroup(qint32 contactGroupId)
{
    Guarded(Site("TContactManager.RemoveContactGroup"), [&] {
        FSession.Request(QStringLiteral("Contacts.RemoveContactGroup"), [&](TBTNode20 &top) {
            top.AddInt32(QStringLiteral("contactgroupid"), contactGroupId);
        });
    });
}

void TContactManager::StrangerNeeded(qint32 userId, const QString &userName,
                                     const QString &nickName, const QString &actualName, bool lock)
{
    Guarded(Site("TContactManager.StrangerNeeded"), [&] {
        {
            std::unique_lock guard(FLock, std::defer_lock);
            if (lock)
                guard.lock();
            if (FindContactUnlocked(QString::number(userId), nullptr))
                return;
            const TContactGroupPtr strangers = GetStrangerGroup();
            if (!strangers)
                throw Exception(QStringLiteral("there is no stranger group"));
            auto contact = std::make_shared<TContact>();
            contact->UserId = userId;
            contact->UserName = userName;
            contact->NickName = nickName;
            contact->ActualName = actualName;
            contact->ContactGroup = strangers;
            strangers->Contacts.Insert(0, std::move(contact));
        }
        // After our own lock is released (a caller that passed false still
        // holds its own).
        FireClientTopic(Topics::AddContact, TContactGroup::StrangerGroupId, userId);
        AddContact(TContactGroup::StrangerGroupId, userId, QString());
    });
}

TContactPtr TContactManager::FindContactUnlocked(const QString &text, TContactGroupPtr *group) const
{
    const TUserKey key(text);
    for (const TContactGroupPtr &g : FContactGroups)
        for (const TContactPtr &contact : g->Contacts)
            if (key.Matches(*contact)) {
                if (group)
                    *group = g;
                return contact;
            }
    return nullptr;
}

TContactPtr TContactManager::FindContact(const QString &text, bool lock)
{
    return Guarded(Site("TContactManager.FindContact"), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        return FindContactUnlocked(text, nullptr);
    });
}

TContactPtr TContactManager::FindContact(const QString &text, TContactGroupPtr &group, bool lock)
{
    group.reset();
    return Guarded(Site("TContactManager.FindContact"), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        return FindContactUnlocked(text, &group);
    });
}

TContactPtr TContactManager::FindContactByMobile(const QString &mobile, bool lock)
{
    return Guarded(Site("TContactManager.FindContactByMobile"), [&]() -> TContactPtr {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        for (const TContactGroupPtr &g : FContactGroups)
            for (const TContactPtr &contact : g->Contacts)
                if (contact->Mobile == mobile)
                    return contact;
        return nullptr;
    });
}

TContactGroupPtr TContactManager::FindGroupUnlocked(qint32 contactGroupId) const
{
    for (const TContactGroupPtr &g : FContactGroups)
        if (g->ContactGroupId == contactGroupId)
            return g;
    return nullptr;
}

TContactGroupPtr TContactManager::GetContactGroup(qint32 contactGroupId, bool lock)
{
    return Guarded(Site("TContactManager.GetContactGroup"), [&]() -> TContactGroupPtr {
        switch (contactGroupId) {
        case TContactGroup::DefaultGroupId:
            return GetDefaultGroup();
        case TContactGroup::StrangerGroupId:
            return GetStrangerGroup();
        case TContactGroup::BlackListGroupId:
            return GetBlackListGroup();
        default:
            break;
        }
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        return FindGroupUnlocked(contactGroupId);
    });
}

TContactGroupPtr TContactManager::GetDefaultGroup() const
{
    std::lock_guard guard(FShortcutLock);
    return FDefaultGroup;
}

TContactGroupPtr TContactManager::GetStrangerGroup() const
{
    std::lock_guard guard(FShortcutLock);
    return FStrangerGroup;
}

TContactGroupPtr TContactManager::GetBlackListGroup() const
{
    std::lock_guard guard(FShortcutLock);
    return FBlackListGroup;
}

void TContactManager::SetShortcut(qint32 contactGroupId, const TContactGroupPtr &group)
{
    std::lock_guard guard(FShortcutLock);
    switch (contactGroupId) {
    case TContactGroup::DefaultGroupId:
        FDefaultGroup = group;
        break;
    case TContactGroup::StrangerGroupId:
        FStrangerGroup = group;
        break;
    case TContactGroup::BlackListGroupId:
        FBlackListGroup = group;
        break;
    default:
        break;
    }
}

void TContactManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TContactManager.InitWhenLoginSuccess"), [&] {
        std::lock_guard guard(FLock);
        ClearLoginedData(false);
        const TBTNode20 *groups = doc.Nodes().FindNodeByName(ContactGroupsNode);
        if (!groups)
            throw Exception(QStringLiteral("the answer has no contact groups"));
        const std::shared_ptr<const TPictureCaches> caches = LoginPictureCaches();
        TLoginAnswerRow groupRow;
        TLoginAnswerRow contactRow;
        for (const TBTNode20 *groupNode : groups->ChildNodes()) {
            // A row is added only once all of its columns were read.
            groupRow.Reset(*groupNode);
            auto group = std::make_shared<TContactGroup>();
            group->ContactGroupId = groupRow.Int32("$1");
            group->ContactGroupName = groupRow.Text("$2");
            group->HideWhenOnline = groupRow.Int16("$3");
            group->OnlineWhenHide = groupRow.Int16("$4");
            group->RemindMeWhenLogin = groupRow.Int16("$5");
            group->NoMessage = groupRow.Int16("$6");
            const TBTNode20 &contacts = groupRow.Column(ContactsColumn);
            FContactGroups.Add(group);
            SetShortcut(group->ContactGroupId, group);

            // The group's count holds whatever was read, even when a bad row
            // ends the load inside this group.
            const TScopeExit recount{[&group] { group->UpdateOnlineCount(); }};
            for (const TBTNode20 *contactNode : contacts.ChildNodes()) {
                contactRow.Reset(*contactNode);
                auto contact = std::make_shared<TContact>();
                ReadUserColumns(contactRow, *contact, 0);
                TLoginProfiles::Share(*contact);
                contact->RemarkName = contactRow.Text("$3");
                contact->HideWhenOnline = contactRow.Int16("$4");
                contact->OnlineWhenHide = contactRow.Int16("$5");
                contact->RemindMeWhenLogin = contactRow.Int16("$6");
                contact->NoMessage = contactRow.Int16("$7");
                contact->ContactGroup = group;
                PrepareNewUserRecord(*contact, *caches, FDelayDown);
                group->Contacts.Add(std::move(contact));
            }
        }
    });
}

void TContactManager::ClearLoginedData(bool lock)
{
    Guarded(Site("TContactManager.ClearLoginedData"), [&] {
        std::unique_lock guard(FLock, std::defer_lock);
        if (lock)
            guard.lock();
        for (const qint32 id : {TContactGroup::DefaultGroupId, TContactGroup::StrangerGroupId,
                                TContactGroup::BlackListGroupId})
            SetShortcut(id, nullptr);
        FContactGroups.Clear();
    });
}

void TContactManager::UpdateDataWhenLogout()
{
    Guarded(Site("TContactManager.UpdateDataWhenLogout"), [&] {
        std::lock_guard guard(FLock);
        for (const TContactGroupPtr &g : FContactGroups) {
            for (const TContactPtr &contact : g->Contacts) {
                contact->LoginStatus = 0;
                contact->MobileLoginStatus = 0;
                contact->ExtLoginStatus = 0;
            }
            g->UpdateOnlineCount();
        }
    });
}

// ---- Record helpers --------------------------------------------------------------

std::pair<TContactGroupPtr, bool>
TContactManager::PutContactGroup(qint32 contactGroupId,
                                 const std::function<void(TContactGroup &)> &fill)
{
    using TResult = std::pair<TContactGroupPtr, bool>;
    return Guarded(Site("TContactManager.PutContactGroup"), [&]() -> TResult {
        std::lock_guard guard(FLock);
        if (TContactGroupPtr held = FindGroupUnlocked(contactGroupId)) {
            fill(*held);
            held->ContactGroupId = contactGroupId;
            return {held, false};
        }
        auto group = std::make_shared<TContactGroup>();
        fill(*group);
        group->ContactGroupId = contactGroupId;
        FContactGroups.Add(group);
        SetShortcut(contactGroupId, group);
        return {group, true};
    });
}

TContactGroupPtr TContactManager::TakeOutContactGroup(qint32 contactGroupId)
{
    return Guarded(Site("TContactManager.TakeOutContactGroup"), [&]() -> TContactGroupPtr {
        // The default group receives the contacts of removed groups: it stays.
        if (contactGroupId == TContactGroup::DefaultGroupId)
            return nullptr;
        std::lock_guard guard(FLock);
        const TContactGroupPtr group = FindGroupUnlocked(contactGroupId);
        if (!group)
            return nullptr;
        if (const TContactGroupPtr target = GetDefaultGroup()) {
            for (const TContactPtr &contact : group->Contacts) {
                contact->ContactGroup = target;
                target->Contacts.Add(contact);
            }
            target->UpdateOnlineCount();
        }
        group->Contacts = TContactList();
        group->OnlineCount = 0;
        FContactGroups.Remove(group.get());
        {
            // Only the shortcut that points at this very group is cleared.
            std::lock_guard shortcuts(FShortcutLock);
            for (TContactGroupPtr *shortcut : {&FStrangerGroup, &FBlackListGroup})
                if (*shortcut == group)
                    shortcut->reset();
        }
        return group;
    });
}

std::pair<TContactPtr, bool>
TContactManager::PutContact(qint32 contactId, qint32 contactGroupId,
                            const std::function<void(TContact &)> &fill)
{
    using TResult = std::pair<TContactPtr, bool>;
    return Guarded(Site("TContactManager.PutContact"), [&]() -> TResult {
        std::lock_guard guard(FLock);
        for (const TContactGroupPtr &g : FContactGroups)
            if (TContactPtr held = g->FindContactById(contactId)) {
                fill(*held);
                held->UserId = contactId;
                g->UpdateOnlineCount();
                return {held, false};
            }
        const TContactGroupPtr group = GetContactGroup(contactGroupId, false);
        if (!group)
            return {nullptr, false};
        auto contact = std::make_shared<TContact>();
        fill(*contact);
        contact->UserId = contactId;
        contact->ContactGroup = group;
        group->Contacts.Add(contact);
        group->UpdateOnlineCount();
        return {contact, true};
    });
}

bool TContactManager::MoveContactToGroup(qint32 contactId, qint32 contactGroupId)
{
    return Guarded(Site("TContactManager.MoveContactToGroup"), [&] {
        std::lock_guard guard(FLock);
        const TContactGroupPtr target = GetContactGroup(contactGroupId, false);
        if (!target)
            return false;
        if (const TContactPtr contact = TakeOutContact(contactId)) {
            contact->ContactGroup = target;
            target->Contacts.Add(contact);
            target->UpdateOnlineCount();
        }
        return true;
    });
}

TContactPtr TContactManager::TakeOutContact(qint32 contactId)
{
    return Guarded(Site("TContactManager.TakeOutContact"), [&]() -> TContactPtr {
        std::lock_guard guard(FLock);
        for (const TContactGroupPtr &g : FContactGroups)
            if (TContactPtr contact = g->FindContactById(contactId)) {
                g->Contacts.Remove(contact.get());
                g->UpdateOnlineCount();
                contact->ContactGroup.reset();
                return contact;
            }
        return nullptr;
    });
}
