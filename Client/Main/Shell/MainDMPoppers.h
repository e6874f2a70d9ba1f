#pragma once
// What a list view or the main window does before it pops one of the data
// module's menus: it tells the module the target and sets the checks,
// visibility and captions that depend on the row. Each returns the menu to
// pop at the mouse. A state set here stays until a popper sets it again,
// as the items share their actions.

#include "MainDM.h"
#include "MainDMContactRules.h"

#include <QList>
#include <QPair>
#include <QString>

class TVTPopupMenu;

// ---- Main window.
// The tray icon's menu; the status items, the line after them, the sound
// item and logout show only after a completed login.
TVTPopupMenu *PrepareTrayIconMenu(TdmMain &dm, bool logined, bool soundEnabled);

// ---- Contacts view.
struct TContactsViewState {
    bool LargeShow = false;
    bool ShowUserId = false;
    int SortType = 0; // 0 default, 1 by account, 2 by name
    bool StrangerShown = false;
    bool BlackListShown = false;
};
// The empty area.
TVTPopupMenu *PrepareContactsClientMenu(TdmMain &dm, const TContactsViewState &view);
// A contact-group row.
TVTPopupMenu *PrepareContactGroupMenu(TdmMain &dm, qint32 contactGroupId,
                                      const TContactSettings &settings,
                                      const TContactsViewState &view);
struct TContactRow {
    qint32 UserId = 0;
    qint32 ContactGroupId = 0;
    TContactSettings Settings;
};
// A contact row; groups: every contact group, in the manager's order, for
// the move-to sub-menu.
TVTPopupMenu *PrepareContactMenu(TdmMain &dm, const TContactRow &contact,
                                 const QList<QPair<qint32, QString>> &groups);

// ---- Department views.
TVTPopupMenu *PrepareDepartmentMenu(TdmMain &dm, qint64 departId, TDepartView view);
TVTPopupMenu *PrepareDepartUserMenu(TdmMain &dm, qint32 userId, bool isCurrentUser,
                                    TDepartView view);

// ---- Groups and discussion-groups views.
struct TGroupsViewState {
    bool Large = false;
    int SortType = 0; // 0 by name, 1 by id
};
// The empty area or the header row of either view.
TVTPopupMenu *PrepareGroupsClientMenu(TdmMain &dm, const TGroupsViewState &view);
struct TGroupRow {
    qint32 Id = 0;
    bool Manager = false; // the current user's manager flag
    bool Owner = false;   // the current user owns it
    int HintSetting = 0;  // 0 pop up, 1 notify with the number, 2 the number only
};
TVTPopupMenu *PrepareGroupMenu(TdmMain &dm, const TGroupRow &group);
TVTPopupMenu *PrepareRoomMenu(TdmMain &dm, const TGroupRow &room);

// ---- Recent-items view (recentKey: the item's key text).
TVTPopupMenu *PrepareRecentContactMenu(TdmMain &dm, const TContactRow &contact,
                                       const QString &recentKey);
TVTPopupMenu *PrepareRecentGroupMenu(TdmMain &dm, const TGroupRow &group, const QString &recentKey);
TVTPopupMenu *PrepareRecentRoomMenu(TdmMain &dm, const TGroupRow &room, const QString &recentKey);

// ---- Address-list view: kind None (empty area), AddrLstCategory or
// AddrLstItem.
TVTPopupMenu *PrepareAddressListMenu(TdmMain &dm, TTargetKind kind, qint64 id);

// ---- Web-visitor view.
TVTPopupMenu *PrepareWebVisitorMenu(TdmMain &dm, qint32 visitorId);

// ---- Application views.
enum class TWebAppsView { Public, Own };
enum class TWebAppRowKind { Empty, Category, App };
struct TWebAppsViewState {
    bool Large = false;
    bool ShowAddress = false;
};
struct TWebAppRow {
    qint32 Id = 0;
    QString Url;
    int Method = 0; // 1: post
    QString PostData;
};
// True when the address, or the post data of a post, holds both the user
// name and the password placeholders (in any case).
bool WebAppTakesLoginParams(const TWebAppRow &app);
TVTPopupMenu *PrepareWebAppsMenu(TdmMain &dm, TWebAppsView view, TWebAppRowKind kind,
                                 const TWebAppsViewState &state, const TWebAppRow &app = {});
