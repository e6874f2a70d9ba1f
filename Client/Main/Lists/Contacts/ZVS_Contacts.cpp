#include "ZVS_Contacts.h"

#include "ClientSession.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Init.h"
#include "uDialogWizard.h"

#include <QCursor>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <set>
#include <string>

namespace
{

// A caption a menu shows as given: "&" is no accelerator.
QString MenuCaption(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

void SortContactItems(std::vector<TContactSortItem> &items, int sortType, const TNameOrder &order,
                      QHash<qint32, TContactKeys> &keys)
{
    // The keys are made once per name: a sort compares keys only. All are
    // in the hash before any is pointed at: an insert may move the others.
    for (TContactSortItem &item : items) {
        TContactKeys &key = keys[item.UserId];
        order.Refresh(key.Name, item.Name);
        if (sortType == 0)
            order.Refresh(key.UserName, item.UserName);
    }
    std::vector<std::pair<TContactSortItem *, const TContactKeys *>> keyed;
    keyed.reserve(items.size());
    for (TContactSortItem &item : items)
        keyed.emplace_back(&item, &*keys.constFind(item.UserId));
    const auto before = [sortType](const auto &a, const auto &b) {
        switch (sortType) {
        case 0:
            if (a.first->OrderIndex != b.first->OrderIndex)
                return a.first->OrderIndex > b.first->OrderIndex;
            if (const int c = a.second->Name.Compare(b.second->Name); c != 0)
                return c < 0;
            return a.second->UserName.Compare(b.second->UserName) < 0;
        case 1:
            return a.first->UserId < b.first->UserId;
        case 2:
            return a.second->Name.Compare(b.second->Name) < 0;
        default:
            return false;
        }
    };
    std::stable_sort(keyed.begin(), keyed.end(), before);
    std::stable_partition(keyed.begin(), keyed.end(),
                          [](const auto &item) { return item.first->Online; });
    std::vector<TContactSortItem> sorted;
    sorted.reserve(items.size());
    for (const auto &item : keyed)
        sorted.push_back(std::move(*item.first));
    items = std::move(sorted);
}

TZVS_Contacts::TZVS_Contacts(TClientSession &session, TVTZoneView *owner, TContactsViewLinks links)
    : TZVS_Base(owner, &session), FSession(session), FLinks(std::move(links))
{
    Guarded(Site("Create"), [&] {
        FMarks = LoadContactMarks();
        FSortTimer.setSingleShot(true);
        FSortTimer.setInterval(0);
        connect(&FSortTimer, &QTimer::timeout, this, [this] { SortMarkedGroups(); });
        connect(&FSession, &TClientSession::LoggedIn, this, [this] { Fill(); });
        // A logout keeps the zones; the manager has set everyone offline.
        connect(&FSession, &TClientSession::LoggedOut, this, [this] { MarkGroupOf({}); });
        connect(&FSession, &TClientSession::PresenceChanged, this,
                [this](const TChangedIds &ids) { MarkGroupOf(ids); });
        // Names may have changed, and names are sort keys.
        connect(&FSession, &TClientSession::OtherUsersChanged, this,
                [this](const TChangedIds &ids) { MarkGroupOf(ids); });
        connect(&FSession, &TClientSession::ContactsChanged, this, [this] { Reconcile(); });
        connect(&FSession, &TClientSession::ContactGroupsChanged, this, [this] { Reconcile(); });
        connect(&FSession, &TClientSession::ContactGroupRemoving, this,
                [this](qint32 groupId) { RemoveGroup(groupId); });
        // The row goes while the manager still holds the contact; the
        // reconciliation that follows the removal finds nothing more to do.
        connect(&FSession, &TClientSession::ContactRemoving, this,
                [this](qint32 userId) { RemoveContact(userId); });
        connect(&FSession, &TClientSession::FaceChanged, this, [this] { Repaint(); });
        connect(&FSession, &TClientSession::OwnStatusChanged, this, [this] { Repaint(); });
        connect(&FSession, &TClientSession::UserFaceBlinking, this,
                [this](qint32 userId, bool blinking) { Blink(userId, blinking); });
        connect(&FSession, &TClientSession::AllBlinkStopped, this, [this] { StopAllBlink(); });
    });
}

TErrorSite TZVS_Contacts::Site(const char *method) const
{
    // "TZVS_Contacts.Method" as the report prints it; the texts live for the
    // program.
    static std::set<std::string> names;
    return {MainPackage, ZVS_ContactsUnit,
            names.insert(std::string("TZVS_Contacts.") + method).first->c_str()};
}

TContactManager *TZVS_Contacts::Contacts() const
{
    return FSession.Contacts();
}

quint8 TZVS_Contacts::OwnStatus() const
{
    const TCurrentUser *own = FSession.CurrentUser();
    return own ? own->LoginStatus : 0;
}

int TZVS_Contacts::ContactHeight(const TZone &zone) const
{
    return Large(zone) ? LargeHeight : SmallHeight;
}

void TZVS_Contacts::Repaint()
{
    if (TVTZoneView *view = ZoneView())
        view->Redraw();
}

// ---- Style.

void TZVS_Contacts::SetLargeShow(bool value)
{
    Guarded(Site("SetLargeShow"), [&] {
        if (FStyle.LargeShow == value)
            return;
        FStyle.LargeShow = value;
        if (TZoneList *zones = LockZoneList()) {
            for (int g = 0; g < zones->Count(); ++g) {
                TZoneList &contacts = *zones->Items(g)->Zones;
                for (int c = 0; c < contacts.Count(); ++c)
                    contacts.Items(c)->SetHeight(ContactHeight(*contacts.Items(c)));
            }
            UnLockZoneList();
        }
        Repaint();
        SaveViewStyle();
    });
}

void TZVS_Contacts::SetShowUserId(bool value)
{
    Guarded(Site("SetShowUserId"), [&] {
        if (FStyle.ShowUserId == value)
            return;
        FStyle.ShowUserId = value;
        Repaint();
        SaveViewStyle();
    });
}

void TZVS_Contacts::SetSortType(int value)
{
    Guarded(Site("SetSortType"), [&] {
        if (FStyle.SortType == value || value < 0 || value > 2)
            return;
        FStyle.SortType = value;
        SortAll();
        SaveViewStyle();
    });
}

void TZVS_Contacts::SaveViewStyle()
{
    Guarded(Site("SaveViewStyle"), [&] {
        TSystemConfig *config = FSession.SystemConfig();
        if (!config)
            return;
        config->GeneralOptions.ZVS_Contacts_LargeShow = FStyle.LargeShow;
        config->GeneralOptions.ZVS_Contacts_ShowUserId = FStyle.ShowUserId;
        config->GeneralOptions.ZVS_Contacts_SortType = quint8(FStyle.SortType);
        config->SaveData();
    });
}

void TZVS_Contacts::ToggleGroup(qint32 groupId)
{
    if (TZoneList *zones = LockZoneList()) {
        if (TZone *zone = GroupZone(*zones, groupId))
            zone->SetVisible(!zone->Visible());
        UnLockZoneList();
    }
}

void TZVS_Contacts::ToggleStrangerGroup()
{
    ToggleGroup(1);
}

void TZVS_Contacts::ToggleBlackListGroup()
{
    ToggleGroup(2);
}

TContactsViewState TZVS_Contacts::ViewState() const
{
    TContactsViewState state{FStyle.LargeShow, FStyle.ShowUserId, FStyle.SortType, false, false};
    if (TZoneList *zones = LockZoneList()) {
        const TZone *strangers = GroupZone(*zones, 1);
        const TZone *blackList = GroupZone(*zones, 2);
        state.StrangerShown = strangers && strangers->Visible();
        state.BlackListShown = blackList && blackList->Visible();
        UnLockZoneList();
    }
    return state;
}

// ---- Zones.

TZone *TZVS_Contacts::GroupZone(TZoneList &zones, qint32 groupId) const
{
    for (int i = 0; i < zones.Count(); ++i)
        if (zones.Items(i)->Data.Id == groupId)
            return zones.Items(i);
    return nullptr;
}

TZone *TZVS_Contacts::ContactZone(TZoneList &zones, qint32 userId) const
{
    const auto group = FGroupOf.constFind(userId);
    TZone *groupZone = group == FGroupOf.cend() ? nullptr : GroupZone(zones, *group);
    if (!groupZone)
        return nullptr;
    TZoneList &contacts = *groupZone->Zones;
    for (int i = 0; i < contacts.Count(); ++i)
        if (contacts.Items(i)->Data.Id == userId)
            return contacts.Items(i);
    return nullptr;
}

TZone *TZVS_Contacts::AddGroupZone(TZoneList &zones, int index, qint32 groupId)
{
    TZone *zone = zones.Insert(std::clamp(index, 0, zones.Count()));
    if (!zone)
        return nullptr;
    zone->SetHeight(GroupHeight);
    zone->ZoneKind = GroupKind;
    zone->Data = {GroupKind, groupId};
    return zone;
}

TZone *TZVS_Contacts::AddContactZone(TZone &group, qint32 userId)
{
    TZone *zone = group.Zones->Add();
    if (!zone)
        return nullptr;
    zone->ZoneKind = ContactKind;
    zone->Data = {ContactKind, userId};
    zone->SetHeight(FStyle.LargeShow ? LargeHeight : SmallHeight);
    FGroupOf.insert(userId, qint32(group.Data.Id));
    return zone;
}

void TZVS_Contacts::RemoveGroupZone(TZoneList &zones, TZone *group)
{
    // Its contacts go, unsorted, to the end of the default group; with no
    // default group they go with the group.
    TZone *target = GroupZone(zones, 0);
    TZoneList &contacts = *group->Zones;
    for (int i = 0; i < contacts.Count(); ++i) {
        const TZone *contact = contacts.Items(i);
        FGroupOf.remove(qint32(contact->Data.Id));
        if (!target || target == group)
            continue;
        if (TZone *copy = target->Zones->Add()) {
            copy->Assign(*contact);
            FGroupOf.insert(qint32(contact->Data.Id), qint32(target->Data.Id));
        }
    }
    zones.Delete(zones.IndexOf(group));
}

void TZVS_Contacts::SortGroups(TZoneList &zones)
{
    // Positions 2 through count - 2 by name, ordinally; the rest stay.
    const int last = zones.Count() - 2;
    if (last - 2 < 1)
        return;
    TContactManager *contacts = Contacts();
    if (!contacts)
        return;
    QHash<qint64, TNameKey> names;
    for (const auto &[id, name] : ReadContactGroupNames(*contacts))
        names.insert(id, FGroupOrder.Key(name));
    zones.SortListEx(
        [&names](TZone *a, TZone *b) {
            return names.value(a->Data.Id).Compare(names.value(b->Data.Id));
        },
        2, last);
}

void TZVS_Contacts::SortContacts(TZone &group)
{
    TContactManager *contacts = Contacts();
    if (!contacts || group.Zones->Count() < 2)
        return;
    std::vector<TContactSortItem> items =
        ReadContactSortItems(*contacts, qint32(group.Data.Id), FStyle.ShowUserId);
    SortContactItems(items, FStyle.SortType, FOrder, FKeys);
    QHash<qint64, int> rank;
    rank.reserve(qsizetype(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        rank.insert(items[i].UserId, int(i));
    group.Zones->SortList([&rank](TZone *a, TZone *b) {
        return rank.value(a->Data.Id, INT_MAX) - rank.value(b->Data.Id, INT_MAX);
    });
}

void TZVS_Contacts::SortAll()
{
    TVTZoneView *view = ZoneView();
    if (!view)
        return;
    FMarked.clear();
    view->BeginUpdate();
    if (TZoneList *zones = LockZoneList()) {
        for (int i = 0; i < zones->Count(); ++i)
            SortContacts(*zones->Items(i));
        UnLockZoneList();
    }
    view->EndUpdate();
}

void TZVS_Contacts::MarkGroupOf(const QList<qint64> &userIds)
{
    Guarded(Site("OnOtherUserLoginStatusChanged"), [&] {
        if (userIds.isEmpty()) {
            for (const qint32 group : FGroupOf)
                FMarked.insert(group);
        }
        for (const qint64 id : userIds)
            if (const auto group = FGroupOf.constFind(qint32(id)); group != FGroupOf.cend())
                FMarked.insert(*group);
        FSortTimer.start();
        Repaint();
    });
}

void TZVS_Contacts::SortMarkedGroups()
{
    Guarded(Site("SortConatctList"), [&] {
        TVTZoneView *view = ZoneView();
        const QSet<qint32> marked = std::exchange(FMarked, {});
        if (!view || marked.isEmpty())
            return;
        view->BeginUpdate();
        if (TZoneList *zones = LockZoneList()) {
            for (const qint32 id : marked)
                if (TZone *group = GroupZone(*zones, id))
                    SortContacts(*group);
            UnLockZoneList();
        }
        view->EndUpdate();
    });
}

void TZVS_Contacts::InitWhenLoginSuccess()
{
    Fill();
}

void TZVS_Contacts::Fill()
{
    Guarded(Site("InitWhenLoginSuccess"), [&] {
        std::optional<TContactsStyle> style;
        if (const TSystemConfig *config = FSession.SystemConfig()) {
            const TGeneralOptions &options = config->GeneralOptions;
            style = TContactsStyle{options.ZVS_Contacts_LargeShow, options.ZVS_Contacts_ShowUserId,
                                   options.ZVS_Contacts_SortType};
        }
        FStyle = style.value_or(TContactsStyle{});
        if (FStyle.SortType < 0 || FStyle.SortType > 2)
            FStyle.SortType = 0;
        TVTZoneView *view = ZoneView();
        TContactManager *contacts = Contacts();
        if (!view)
            return;
        FPopupZone.reset();
        view->BeginUpdate();
        if (TZoneList *zones = LockZoneList()) {
            // No zone, key or mark of the last login stays.
            zones->Clear();
            FGroupOf.clear();
            FKeys.clear();
            FMarked.clear();
            const std::vector<TContactGroupShape> shape =
                contacts ? ReadContactShape(*contacts) : std::vector<TContactGroupShape>{};
            for (const TContactGroupShape &group : shape) {
                TZone *zone = AddGroupZone(*zones, zones->Count(), group.Id);
                if (!zone)
                    continue;
                for (qsizetype i = 0; i < group.UserIds.size(); ++i)
                    if (TZone *contact = AddContactZone(*zone, group.UserIds[i]))
                        contact->SetZoneName(group.Names.value(i));
                SortContacts(*zone);
                if (group.Id == 0)
                    zone->SetExpanded(true);
            }
            SortGroups(*zones);
            UnLockZoneList();
        }
        // A new login's list opens at its top, not where the last one was
        // scrolled to.
        if (TVTZonePage *page = ZonePage()) {
            page->VertPos = 0;
            page->HorzPos = 0;
        }
        view->EndUpdate();
    });
}

void TZVS_Contacts::Reconcile()
{
    Guarded(Site("OnMoveContact"), [&] {
        TVTZoneView *view = ZoneView();
        TContactManager *contacts = Contacts();
        if (!view || !contacts)
            return;
        const std::vector<TContactGroupShape> shape = ReadContactShape(*contacts);
        view->BeginUpdate();
        TZoneList *zones = LockZoneList();
        if (!zones) {
            view->EndUpdate();
            return;
        }
        QHash<qint32, const TContactGroupShape *> wanted;
        for (const TContactGroupShape &group : shape)
            wanted.insert(group.Id, &group);
        // Groups the manager no longer has.
        for (int i = zones->Count() - 1; i >= 0; --i)
            if (!wanted.contains(qint32(zones->Items(i)->Data.Id)))
                RemoveGroupZone(*zones, zones->Items(i));
        bool groupAdded = false;
        for (const TContactGroupShape &group : shape) {
            TZone *zone = GroupZone(*zones, group.Id);
            if (!zone) {
                zone = AddGroupZone(*zones, zones->Count() - 2, group.Id);
                groupAdded = true;
            }
            if (!zone)
                continue;
            const QSet<qint32> users(group.UserIds.begin(), group.UserIds.end());
            TZoneList &children = *zone->Zones;
            QSet<qint32> have;
            bool changed = false;
            for (int i = children.Count() - 1; i >= 0; --i) {
                const qint32 id = qint32(children.Items(i)->Data.Id);
                if (!users.contains(id) || have.contains(id)) {
                    children.Delete(i);
                    changed = true;
                } else {
                    have.insert(id);
                }
            }
            for (qsizetype i = 0; i < group.UserIds.size(); ++i) {
                if (have.contains(group.UserIds[i]))
                    continue;
                if (TZone *contact = AddContactZone(*zone, group.UserIds[i]))
                    contact->SetZoneName(group.Names.value(i));
                changed = true;
            }
            for (const qint32 id : users)
                FGroupOf.insert(id, group.Id);
            if (changed)
                SortContacts(*zone);
        }
        for (auto it = FGroupOf.begin(); it != FGroupOf.end();)
            it =
                wanted.contains(*it) && GroupZone(*zones, *it) ? std::next(it) : FGroupOf.erase(it);
        if (groupAdded)
            SortGroups(*zones);
        UnLockZoneList();
        view->EndUpdate();
    });
}

void TZVS_Contacts::ChangeZones(const std::function<void(TZoneList &)> &change)
{
    TVTZoneView *view = ZoneView();
    if (!view)
        return;
    view->BeginUpdate();
    if (TZoneList *zones = LockZoneList()) {
        change(*zones);
        UnLockZoneList();
    }
    view->EndUpdate();
}

void TZVS_Contacts::RemoveGroup(qint32 groupId)
{
    Guarded(Site("RemoveContactGroupZone"), [&] {
        ChangeZones([&](TZoneList &zones) {
            if (TZone *group = GroupZone(zones, groupId))
                RemoveGroupZone(zones, group);
        });
    });
}

void TZVS_Contacts::RemoveContact(qint32 userId)
{
    Guarded(Site("RemoveContactZone"), [&] {
        ChangeZones([&](TZoneList &zones) {
            if (TZone *zone = ContactZone(zones, userId); zone && zone->Parent) {
                if (FPopupZone && FPopupZone->Kind == ContactKind && FPopupZone->Id == userId)
                    FPopupZone.reset();
                TZone &group = *zone->Parent;
                group.Zones->Remove(zone);
                // The group blinks while one of the rest does.
                bool blinking = false;
                for (int i = 0; !blinking && i < group.Zones->Count(); ++i)
                    blinking = group.Zones->Items(i)->Blinking();
                group.SetBlinking(blinking);
            }
            FGroupOf.remove(userId);
            FKeys.remove(userId);
        });
    });
}

// ---- Blinking.

void TZVS_Contacts::Blink(qint32 userId, bool blinking)
{
    Guarded(Site(blinking ? "OnStartBlinkUserFace" : "OnStopBlinkUserFace"), [&] {
        if (TZoneList *zones = LockZoneList()) {
            if (TZone *zone = ContactZone(*zones, userId))
                zone->SetBlinking(blinking);
            UnLockZoneList();
        }
    });
}

void TZVS_Contacts::StopAllBlink()
{
    Guarded(Site("OnStopAllBlink"), [&] {
        if (TZoneList *zones = LockZoneList()) {
            for (int g = 0; g < zones->Count(); ++g) {
                TZone *group = zones->Items(g);
                for (int c = 0; c < group->Zones->Count(); ++c)
                    group->Zones->Items(c)->SetBlinking(false);
                group->SetBlinking(false);
            }
            UnLockZoneList();
        }
    });
}

void TZVS_Contacts::OnBlinkZone(TZoneSender sender, TZone *zone, const TRect &rect)
{
    TZVS_Base::OnBlinkZone(sender, zone, rect);
    Guarded(Site("OnBlinkZone"), [&] {
        if (!IsContact(zone) || !zone->Parent)
            return;
        TZone &group = *zone->Parent;
        bool any = zone->Blinking();
        for (int i = 0; !any && i < group.Zones->Count(); ++i)
            any = group.Zones->Items(i)->Blinking();
        group.SetBlinking(any);
    });
}

// ---- Pointer.

void TZVS_Contacts::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnClickZone"), [&] {
        if (!zone)
            return;
        if (IsContact(zone))
            return zone->SetSelected(true);
        zone->SetExpanded(!zone->Expanded());
        for (int i = 0; i < zone->Zones->Count(); ++i)
            zone->Zones->Items(i)->SetSelected(false);
    });
}

void TZVS_Contacts::OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect, bool selected)
{
    TZVS_Base::OnSelectZone(sender, zone, rect, selected);
    Guarded(Site("OnSelectZone"), [&] {
        if (IsContact(zone) && !FStyle.LargeShow)
            zone->SetHeight(selected ? LargeHeight : SmallHeight);
    });
}

void TZVS_Contacts::OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    TZVS_Base::OnDblClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnDblClickZone"), [&] {
        if (!IsContact(zone))
            return;
        zone->SetBlinking(false);
        if (hitTest != -1 || !FLinks.Wizard)
            return;
        const qint32 id = qint32(zone->Data.Id);
        if (zone->Parent && zone->Parent->Data.Id == 2)
            FLinks.Wizard->OpenViewContactForm(id, QString());
        else
            FLinks.Wizard->OpenChatForm(id, false);
    });
}

void TZVS_Contacts::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y)
{
    TZVS_Base::OnZonePopup(sender, zone, rect, x, y);
    Guarded(Site("OnZonePopup"), [&] {
        PopupRowMenu(zone, x, y, [this](TZone &row) -> TVTPopupMenu * {
            IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
            TContactManager *contacts = Contacts();
            if (!IsContact(&row)) {
                const std::optional<TContactGroupCopy> group =
                    contacts ? ReadContactGroup(*contacts, row.Data.Id) : std::nullopt;
                return menus && group ? menus->PrepareContactGroupMenu(
                                            group->Id,
                                            {group->HideWhenOnline, group->OnlineWhenHide,
                                             group->RemindMeWhenLogin, group->NoMessage},
                                            ViewState())
                                      : nullptr;
            }
            row.SetSelected(true);
            const qint32 groupId = row.Parent ? qint32(row.Parent->Data.Id) : 0;
            const std::optional<TContactRowCopy> copy =
                contacts ? ReadContactRow(*contacts, groupId, qint32(row.Data.Id)) : std::nullopt;
            if (!menus || !copy)
                return nullptr;
            QList<QPair<qint32, QString>> groups = ReadContactGroupNames(*contacts);
            for (auto &group : groups)
                group.second = MenuCaption(group.second);
            return menus->PrepareContactMenu(
                {copy->UserId,
                 copy->GroupId,
                 {qint16(copy->HideWhenOnline), qint16(copy->OnlineWhenHide),
                  qint16(copy->RemindMeWhenLogin), qint16(copy->NoMessage)}},
                groups);
        });
    });
}

void TZVS_Contacts::OnClientPopup(TZoneSender sender, int x, int y)
{
    TZVS_Base::OnClientPopup(sender, x, y);
    Guarded(Site("OnClientPopup"), [&] {
        FPopupZone.reset();
        IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
        if (TVTPopupMenu *menu = menus ? menus->PrepareContactsClientMenu(ViewState()) : nullptr)
            menu->Popup(QCursor::pos());
    });
}

// ---- The scripted driver.

bool TZVS_Contacts::RowsShown() const
{
    const TVTZoneView *view = ZoneView();
    return view && ZonePage() && view->ActivePage() == ZonePage();
}

std::vector<TVTActivationRow> TZVS_Contacts::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    TContactManager *contacts = Contacts();
    // The names as they are now (a remark name may have changed).
    QHash<qint32, QString> names;
    if (contacts)
        for (const TContactGroupShape &group : ReadContactShape(*contacts))
            for (qsizetype i = 0; i < group.UserIds.size(); ++i)
                names.insert(group.UserIds[i], group.Names.value(i));
    TZoneList *zones = LockZoneList();
    if (!zones)
        return rows;
    for (int g = 0; g < zones->Count(); ++g) {
        const TZone *group = zones->Items(g);
        const qint32 groupId = qint32(group->Data.Id);
        const std::optional<TContactGroupHead> head =
            contacts ? ReadContactGroupHead(*contacts, groupId) : std::nullopt;
        rows.push_back({RowKeyText(GroupKind, groupId), head ? QStringLiteral("%1 [%2/%3]")
                                                                   .arg(head->Group.Name)
                                                                   .arg(head->Online)
                                                                   .arg(head->Total)
                                                             : QString()});
        for (int c = 0; c < group->Zones->Count(); ++c) {
            const TZone *contact = group->Zones->Items(c);
            rows.push_back({RowKeyText(ContactKind, contact->Data.Id),
                            names.value(qint32(contact->Data.Id), contact->ZoneName())});
        }
    }
    UnLockZoneList();
    return rows;
}

bool TZVS_Contacts::ActivateRow(const QString &key)
{
    TZone *found = nullptr;
    TZoneList *zones = LockZoneList();
    if (!zones)
        return false;
    for (int g = 0; !found && g < zones->Count(); ++g) {
        TZoneList &children = *zones->Items(g)->Zones;
        for (int c = 0; !found && c < children.Count(); ++c)
            if (RowKeyText(ContactKind, children.Items(c)->Data.Id) == key)
                found = children.Items(c);
    }
    UnLockZoneList();
    // Opened with the zone list unlocked: the window may read the list.
    if (found && ZonePage())
        OnDblClickZone({TZoneSender::View, ZonePage()}, found, found->ClientRect(), -1);
    return found != nullptr;
}

TZone *TZVS_Contacts::BuiltContactZone(TZoneList &zones, const QString &key)
{
    bool ok = false;
    const qint32 id = key.section(u':', 1).toInt(&ok);
    if (!ok || key != RowKeyText(ContactKind, id))
        return nullptr;
    TZone *found = ContactZone(zones, id);
    // Rows added since the last paint get their places first.
    if (found && ZoneView())
        ZoneView()->EnsureBuilt();
    return found;
}

std::optional<QRect> TZVS_Contacts::RowPlace(const QString &key)
{
    TZoneList *zones = LockZoneList();
    if (!zones)
        return std::nullopt;
    std::optional<QRect> place;
    const TZone *found = BuiltContactZone(*zones, key);
    if (found && ZoneView() && found->Visible()) {
        const TRect rect = found->ClientRect();
        place = QRect(ZoneView()->mapToGlobal(QPoint(rect.Left, rect.Top)),
                      QSize(rect.Right - rect.Left, rect.Bottom - rect.Top));
    }
    UnLockZoneList();
    return place;
}

bool TZVS_Contacts::PointAtFace(const QString &key)
{
    TZoneList *zones = LockZoneList();
    if (!zones)
        return false;
    TZone *found = BuiltContactZone(*zones, key);
    if (found && ZonePage()) {
        const TRect rect = found->ClientRect();
        const TRect face = FaceSquare(rect, Large(*found), FrameCornerSize);
        int hit = -1;
        OnZoneHitTest({TZoneSender::View, ZonePage()}, found, rect, (face.Left + face.Right) / 2,
                      (face.Top + face.Bottom) / 2, hit);
    }
    UnLockZoneList();
    return found != nullptr;
}

TZVS_Contacts *InitZVS_Contacts(TClientSession &session, TVTZonePage *page,
                                TContactsViewLinks links)
{
    static QPointer<TZVS_Contacts> instance;
    return InitZVS(instance, session, page, std::move(links));
}
