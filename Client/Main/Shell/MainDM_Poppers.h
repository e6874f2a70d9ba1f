#pragma once
// What a list view or the main window does before it pops one of the data
// module's menus (the operations of IRowMenus, RowMenus.h, on a given
// module): it tells the module the target and sets the checks, visibility
// and captions that depend on the row. Each returns the menu to pop at the
// mouse. A state set here stays until a popper sets it again, as the items
// share their actions.

#include "MainDM.h"
#include "RowMenus.h"

#include <QList>
#include <QPair>
#include <QString>

class TVTPopupMenu;

// ---- Main window.
// The tray icon's menu; the status items, the line after them, the sound
// item and logout show only after a completed login.
TVTPopupMenu *PrepareTrayIconMenu(TdmMain &dm, bool logined, bool soundEnabled);
// Marks the own status (a status code, 0 offline .. 5 hide) among the status
// items the user and tray menus share; no item for any other code.
void CheckOwnStatus(TdmMain &dm, int status);

// ---- Contacts view.
// The empty area.
TVTPopupMenu *PrepareContactsClientMenu(TdmMain &dm, const TContactsViewState &view);
// A contact-group row.
TVTPopupMenu *PrepareContactGroupMenu(TdmMain &dm, qint32 contactGroupId,
                                      const TContactSettings &settings,
                                      const TContactsViewState &view);
// A contact row; groups: every contact group, in the manager's order, for
// the move-to sub-menu.
TVTPopupMenu *PrepareContactMenu(TdmMain &dm, const TContactRow &contact,
                                 const QList<QPair<qint32, QString>> &groups);

// ---- Department views.
TVTPopupMenu *PrepareDepartmentMenu(TdmMain &dm, qint64 departId, TDepartView view);
TVTPopupMenu *PrepareDepartUserMenu(TdmMain &dm, qint32 userId, bool isCurrentUser,
                                    TDepartView view);

// ---- Groups and discussion-groups views.
// The empty area or the header row of either view.
TVTPopupMenu *PrepareGroupsClientMenu(TdmMain &dm, const TGroupsViewState &view);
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
// True when the address, or the post data of a post, holds both the user
// name and the password placeholders (in any case).
bool WebAppTakesLoginParams(const TWebAppRow &app);
TVTPopupMenu *PrepareWebAppsMenu(TdmMain &dm, TWebAppsView view, TWebAppRowKind kind,
                                 const TWebAppsViewState &state, const TWebAppRow &app = {});
