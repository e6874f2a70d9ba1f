#include "MainDM_RowMenus.h"

#include "MainDM_Poppers.h"

TVTPopupMenu *TDataModuleRowMenus::PrepareTrayIconMenu(bool logined, bool soundEnabled)
{
    return ::PrepareTrayIconMenu(FDm, logined, soundEnabled);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareContactsClientMenu(const TContactsViewState &view)
{
    return ::PrepareContactsClientMenu(FDm, view);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareContactGroupMenu(qint32 contactGroupId,
                                                           const TContactSettings &settings,
                                                           const TContactsViewState &view)
{
    return ::PrepareContactGroupMenu(FDm, contactGroupId, settings, view);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareContactMenu(const TContactRow &contact,
                                                      const QList<QPair<qint32, QString>> &groups)
{
    return ::PrepareContactMenu(FDm, contact, groups);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareDepartmentMenu(qint64 departId, TDepartView view)
{
    return ::PrepareDepartmentMenu(FDm, departId, view);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareDepartUserMenu(qint32 userId, bool isCurrentUser,
                                                         TDepartView view)
{
    return ::PrepareDepartUserMenu(FDm, userId, isCurrentUser, view);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareGroupsClientMenu(const TGroupsViewState &view)
{
    return ::PrepareGroupsClientMenu(FDm, view);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareGroupMenu(const TGroupRow &group)
{
    return ::PrepareGroupMenu(FDm, group);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareRoomMenu(const TGroupRow &room)
{
    return ::PrepareRoomMenu(FDm, room);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareRecentContactMenu(const TContactRow &contact,
                                                            const QString &recentKey)
{
    return ::PrepareRecentContactMenu(FDm, contact, recentKey);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareRecentGroupMenu(const TGroupRow &group,
                                                          const QString &recentKey)
{
    return ::PrepareRecentGroupMenu(FDm, group, recentKey);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareRecentRoomMenu(const TGroupRow &room,
                                                         const QString &recentKey)
{
    return ::PrepareRecentRoomMenu(FDm, room, recentKey);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareAddressListMenu(TTargetKind kind, qint64 id)
{
    return ::PrepareAddressListMenu(FDm, kind, id);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareWebVisitorMenu(qint32 visitorId)
{
    return ::PrepareWebVisitorMenu(FDm, visitorId);
}

TVTPopupMenu *TDataModuleRowMenus::PrepareWebAppsMenu(TWebAppsView view, TWebAppRowKind kind,
                                                      const TWebAppsViewState &state,
                                                      const TWebAppRow &app)
{
    return ::PrepareWebAppsMenu(FDm, view, kind, state, app);
}
