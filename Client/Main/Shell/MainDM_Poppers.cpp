#include "MainDM_Poppers.h"

#include "MainDM_ActionList.h"
#include "MainDM_Menus.h"

#include <QAction>

namespace
{

const QString TrayIcon = QStringLiteral("ppmTrayIcon");

void Show(TdmMain &dm, const QString &menu, const char *item, bool visible)
{
    SetItemVisible(dm.MenuItem(menu, QLatin1String(item)), visible);
}

void Check(TdmMain &dm, const char *action, bool checked)
{
    if (QAction *found = dm.Action(QLatin1String(action)))
        found->setChecked(checked);
}

TVTPopupMenu *Menu(TdmMain &dm, const QString &name)
{
    return dm.Menu(name);
}

void CheckSettings(TdmMain &dm, const TContactSettings &s, const char *suffix)
{
    const QString tail = QLatin1String(suffix);
    const auto check = [&](const char *name, qint16 value) {
        if (QAction *found = dm.Action(QLatin1String(name) + tail))
            found->setChecked(value == 1);
    };
    check("acHideWhenOnline", s.HideWhenOnline);
    check("acOnlineWhenHide", s.OnlineWhenHide);
    check("acNoMessage", s.NoMessage);
    check("acRemindMeWhenLogin", s.RemindMeWhenLogin);
}

void CheckContactsView(TdmMain &dm, const TContactsViewState &view)
{
    Check(dm, "acShowLargeFace", view.LargeShow);
    Check(dm, "acShowSmallFace", !view.LargeShow);
    Check(dm, "acNameShow_ShowUserId", view.ShowUserId);
    Check(dm, "acSortByDefault", view.SortType == 0);
    Check(dm, "acSortByUserId", view.SortType == 1);
    Check(dm, "acSortByShowName", view.SortType == 2);
    Check(dm, "acShowStrangerGroup", view.StrangerShown);
    Check(dm, "acShowBlackListGroup", view.BlackListShown);
}

bool IsSystemGroup(qint32 id)
{
    return id == 0 || id == 1 || id == 2;
}

// "send": everywhere but the blacklist; "full": neither strangers nor the
// blacklist.
bool SendShown(qint32 groupId)
{
    return groupId != 2;
}
bool FullShown(qint32 groupId)
{
    return groupId != 1 && groupId != 2;
}

// The checks and captions a group or discussion-group row sets.
void PrepareGroupLike(TdmMain &dm, const TGroupRow &row, bool room, const QString &menu,
                      const char *infoItem)
{
    const char *word = room ? "Room" : "Group";
    const QString w = QLatin1String(word);
    SetItemCaption(
        dm.MenuItem(menu, QLatin1String(infoItem)),
        room ? (row.Manager ? QStringLiteral(u"查看/修改讨论组资料")
                            : QStringLiteral(u"查看讨论组资料"))
             : (row.Manager ? QStringLiteral(u"查看/修改群资料") : QStringLiteral(u"查看群资料")));
    // The owner hands over or dissolves; the others leave.
    SetItemVisible(dm.MenuItem(menu, QStringLiteral("miChange") + w + QStringLiteral("Owner")),
                   row.Owner);
    SetItemVisible(dm.MenuItem(menu, QStringLiteral("miRemove") + w), row.Owner);
    SetItemVisible(dm.MenuItem(menu, QStringLiteral("miExit") + w), !row.Owner);
    const char *hints[] = {"_AutoOpen", "_PointOut", "_NoHint"};
    for (int i = 0; i < 3; ++i)
        if (QAction *action = dm.Action(QStringLiteral("ac") + w +
                                        QStringLiteral("MsgHintSetting") + QLatin1String(hints[i])))
            action->setChecked(row.HintSetting == i);
}

} // namespace

TVTPopupMenu *PrepareTrayIconMenu(TdmMain &dm, bool logined, bool soundEnabled)
{
    Check(dm, "acClosingVolume", !soundEnabled);
    for (const char *item : {"miOnline", "miLeave", "miBusy", "miQuiet", "miHide", "miOffline",
                             "miTrayIcon_Line1", "miClosingVolume", "miLogout"})
        Show(dm, TrayIcon, item, logined);
    return Menu(dm, TrayIcon);
}

void CheckOwnStatus(TdmMain &dm, int status)
{
    // The status actions carry their status code as their picture's index.
    for (const TDataModuleActionDef &def : DataModuleActionDefs())
        if (QLatin1String(def.Name).startsWith(QLatin1String("acStatus")))
            Check(dm, def.Name, def.ImageIndex == status);
}

TVTPopupMenu *PrepareContactsClientMenu(TdmMain &dm, const TContactsViewState &view)
{
    dm.SetTarget({});
    Check(dm, "acShowStrangerGroup", view.StrangerShown);
    Check(dm, "acShowBlackListGroup", view.BlackListShown);
    return Menu(dm, QStringLiteral("ppmContacts_Client"));
}

TVTPopupMenu *PrepareContactGroupMenu(TdmMain &dm, qint32 id, const TContactSettings &settings,
                                      const TContactsViewState &view)
{
    dm.SetTarget({TTargetKind::ContactGroup, id});
    const QString menu = QStringLiteral("ppmContacts_Level0");
    CheckContactsView(dm, view);
    CheckSettings(dm, settings, "_ContactGroup");
    const bool system = IsSystemGroup(id);
    Show(dm, menu, "miAddContactGroup", true);
    Show(dm, menu, "miRemoveContactgroup", !system);
    Show(dm, menu, "miChangeContactGroupName", !system);
    Show(dm, menu, "miContacts_Level0_Line1", true);
    Show(dm, menu, "miShowStrangerGroup", true);
    Show(dm, menu, "miShowBlackListGroup", true);
    Show(dm, menu, "miRemindMeWhenLogin_ContactGroup", false);
    for (const char *item : {"miContacts_Level0_Line2", "miHideWhenOnline_ContactGroup",
                             "miOnlineWhenHide_ContactGroup", "miNoMessage_ContactGroup"})
        Show(dm, menu, item, !system);
    const bool multiSend = id != 1 && id != 2;
    Show(dm, menu, "miContacts_Level0_Line3", multiSend);
    Show(dm, menu, "miMultiSendMessage", multiSend);
    return Menu(dm, menu);
}

TVTPopupMenu *PrepareContactMenu(TdmMain &dm, const TContactRow &contact,
                                 const QList<QPair<qint32, QString>> &groups)
{
    dm.SetTarget({TTargetKind::Contact, contact.UserId});
    const QString menu = QStringLiteral("ppmContacts_Level1");
    CheckSettings(dm, contact.Settings, "");
    const bool send = SendShown(contact.ContactGroupId);
    const bool full = FullShown(contact.ContactGroupId);
    Show(dm, menu, "miSendMessage", send);
    Show(dm, menu, "miContacts_Level1_Line0", send);
    for (const char *item :
         {"miSendFile", "miSendDirectory", "miContacts_Level1_Line1", "miHideWhenOnline",
          "miOnlineWhenHide", "miNoMessage", "miRemindMeWhenLogin"})
        Show(dm, menu, item, full);
    for (const char *item : {"miMoveContactTo", "miRemoveContact", "miChangeRemarkName",
                             "miContacts_Level1_Line2", "miViewChatLogs", "miViewContactInfo"})
        Show(dm, menu, item, true);
    Show(dm, menu, "miMoveToBlackList", false);
    QList<QPair<qint32, QString>> targets;
    for (const auto &group : groups)
        if (group.first != contact.ContactGroupId && group.first != 1)
            targets.append(group);
    dm.FillMoveContactToMenu(targets);
    return Menu(dm, menu);
}

TVTPopupMenu *PrepareDepartmentMenu(TdmMain &dm, qint64 departId, TDepartView view)
{
    dm.SetTarget({TTargetKind::Department, departId, view});
    const QString menu = QStringLiteral("ppmDepartName");
    for (const char *item : {"miMultiSendFiles_DepartName", "miMultiSendDirectory_DepartName",
                             "miDepart_Level0_Line1", "miChangeLinkDepart"})
        Show(dm, menu, item, false);
    return Menu(dm, menu);
}

TVTPopupMenu *PrepareDepartUserMenu(TdmMain &dm, qint32 userId, bool isCurrentUser,
                                    TDepartView view)
{
    dm.SetTarget({TTargetKind::DepartUser, userId, view});
    return Menu(dm, isCurrentUser ? QStringLiteral("ppmDepartUserIsMe")
                                  : QStringLiteral("ppmDepartUser"));
}

TVTPopupMenu *PrepareGroupsClientMenu(TdmMain &dm, const TGroupsViewState &view)
{
    dm.SetTarget({});
    Check(dm, "acShowLargeGroupImage", view.Large);
    Check(dm, "acShowSmallGroupImage", !view.Large);
    Check(dm, "acSortByGroupName", view.SortType == 0);
    Check(dm, "acSortByGroupId", view.SortType == 1);
    return Menu(dm, QStringLiteral("ppmGroups_Level0"));
}

TVTPopupMenu *PrepareGroupMenu(TdmMain &dm, const TGroupRow &group)
{
    dm.SetTarget({TTargetKind::Group, group.Id});
    const QString menu = QStringLiteral("ppmGroups_Level1");
    PrepareGroupLike(dm, group, false, menu, "miViewOrModifyGroupInfo");
    return Menu(dm, menu);
}

TVTPopupMenu *PrepareRoomMenu(TdmMain &dm, const TGroupRow &room)
{
    dm.SetTarget({TTargetKind::Room, room.Id});
    const QString menu = QStringLiteral("ppmGroups_Rooms_Level1");
    PrepareGroupLike(dm, room, true, menu, "miViewOrModifyRoomInfo");
    return Menu(dm, menu);
}

TVTPopupMenu *PrepareRecentContactMenu(TdmMain &dm, const TContactRow &contact,
                                       const QString &recentKey)
{
    dm.SetTarget({TTargetKind::Contact, contact.UserId, 0, 1, recentKey});
    const QString menu = QStringLiteral("ppmRecentItems_Contact");
    CheckSettings(dm, contact.Settings, "");
    const bool send = SendShown(contact.ContactGroupId);
    const bool full = FullShown(contact.ContactGroupId);
    for (const char *item : {"miSendMessage_RecentItems", "miRecentItems_Contact_Line0",
                             "miMoveToBlackList_RecentItems"})
        Show(dm, menu, item, send);
    for (const char *item :
         {"miSendFile_RecentItems", "miSendDirectory_RecentItems", "miRecentItems_Contact_Line1",
          "miHideWhenOnline_RecentItems", "miOnlineWhenHide_RecentItems", "miNoMessage_RecentItems",
          "miRemindMeWhenLogin_RecentItems"})
        Show(dm, menu, item, full);
    for (const char *item : {"miChangeRemarkName_RecentItems", "miRecentItems_Contact_Line2",
                             "miViewChatLogs_RecentItems", "miViewContactInfo_RecentItems"})
        Show(dm, menu, item, true);
    return Menu(dm, menu);
}

TVTPopupMenu *PrepareRecentGroupMenu(TdmMain &dm, const TGroupRow &group, const QString &recentKey)
{
    dm.SetTarget({TTargetKind::Group, group.Id, 0, 2, recentKey});
    const QString menu = QStringLiteral("ppmRecentItems_Group");
    PrepareGroupLike(dm, group, false, menu, "miViewOrModifyGroupInfo2");
    return Menu(dm, menu);
}

TVTPopupMenu *PrepareRecentRoomMenu(TdmMain &dm, const TGroupRow &room, const QString &recentKey)
{
    dm.SetTarget({TTargetKind::Room, room.Id, 0, 3, recentKey});
    const QString menu = QStringLiteral("ppmRecentItems_Room");
    PrepareGroupLike(dm, room, true, menu, "miViewOrModifyRoomInfo2");
    return Menu(dm, menu);
}

TVTPopupMenu *PrepareAddressListMenu(TdmMain &dm, TTargetKind kind, qint64 id)
{
    if (kind == TTargetKind::AddrLstCategory) {
        dm.SetTarget({kind, id});
        const QString menu = QStringLiteral("ppmAddressList_Category");
        for (const char *item : {"miAddressList_AddSubCategory", "miAddressList_Category_Line0",
                                 "miAddressList_ModifyCategory", "miAddressList_RemoveCategory"})
            Show(dm, menu, item, id != 0);
        return Menu(dm, menu);
    }
    if (kind == TTargetKind::AddrLstItem) {
        dm.SetTarget({kind, id});
        return Menu(dm, QStringLiteral("ppmAddressList_Item"));
    }
    dm.SetTarget({});
    return Menu(dm, QStringLiteral("ppmAddressList_Client"));
}

TVTPopupMenu *PrepareWebVisitorMenu(TdmMain &dm, qint32 visitorId)
{
    dm.SetTarget({TTargetKind::WebVisitor, visitorId});
    return Menu(dm, QStringLiteral("ppmWebVisitors_Level0"));
}

bool WebAppTakesLoginParams(const TWebAppRow &app)
{
    const auto holdsBoth = [](const QString &text) {
        const QString upper = text.toUpper();
        return upper.contains(QLatin1String("[%USERNAME%]")) &&
               upper.contains(QLatin1String("[%PASSWORD%]"));
    };
    return holdsBoth(app.Url) || (app.Method == 1 && holdsBoth(app.PostData));
}

TVTPopupMenu *PrepareWebAppsMenu(TdmMain &dm, TWebAppsView view, TWebAppRowKind kind,
                                 const TWebAppsViewState &state, const TWebAppRow &app)
{
    Check(dm, "acLargeWebAppImage", state.Large);
    Check(dm, "acSmallWebAppImage", !state.Large);
    Check(dm, "acShowWebAppURL", state.ShowAddress);
    const bool own = view == TWebAppsView::Own;
    switch (kind) {
    case TWebAppRowKind::Empty: {
        dm.SetTarget({TTargetKind::None, 0, int(view)});
        const QString menu = QStringLiteral("ppmWebApps_Client");
        Show(dm, menu, "miWebApps_Client_Line0", own);
        Show(dm, menu, "miAddWebApp", own);
        return Menu(dm, menu);
    }
    case TWebAppRowKind::Category: {
        dm.SetTarget({TTargetKind::None, 0, int(view)});
        const QString menu = QStringLiteral("ppmWebApps_Level0");
        Show(dm, menu, "miWebApps_Level0_Line0", own);
        Show(dm, menu, "miAddWebApp", own);
        return Menu(dm, menu);
    }
    case TWebAppRowKind::App:
        break;
    }
    dm.SetTarget({TTargetKind::WebApp, app.Id, int(view)});
    const QString menu = QStringLiteral("ppmWebApps_Level1");
    Show(dm, menu, "miWebAppSetting", WebAppTakesLoginParams(app));
    Show(dm, menu, "miModifyWebApp", own);
    Show(dm, menu, "miRemoveWebApp", own);
    Show(dm, menu, "miViewWebApp", !own);
    return Menu(dm, menu);
}
