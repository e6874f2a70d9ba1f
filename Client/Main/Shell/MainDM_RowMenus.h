#pragma once
// The data module's poppers (MainDMPoppers) behind the facade's IRowMenus,
// so that a list, which cannot see the shell, pops the module's menus.

#include "RowMenus.h"

class TdmMain;

class TDataModuleRowMenus final : public IRowMenus
{
public:
    explicit TDataModuleRowMenus(TdmMain &dm) : FDm(dm) {}

    TVTPopupMenu *PrepareTrayIconMenu(bool logined, bool soundEnabled) override;
    TVTPopupMenu *PrepareContactsClientMenu(const TContactsViewState &view) override;
    TVTPopupMenu *PrepareContactGroupMenu(qint32 contactGroupId, const TContactSettings &settings,
                                          const TContactsViewState &view) override;
    TVTPopupMenu *PrepareContactMenu(const TContactRow &contact,
                                     const QList<QPair<qint32, QString>> &groups) override;
    TVTPopupMenu *PrepareDepartmentMenu(qint64 departId, TDepartView view) override;
    TVTPopupMenu *PrepareDepartUserMenu(qint32 userId, bool isCurrentUser,
                                        TDepartView view) override;
    TVTPopupMenu *PrepareGroupsClientMenu(const TGroupsViewState &view) override;
    TVTPopupMenu *PrepareGroupMenu(const TGroupRow &group) override;
    TVTPopupMenu *PrepareRoomMenu(const TGroupRow &room) override;
    TVTPopupMenu *PrepareRecentContactMenu(const TContactRow &contact,
                                           const QString &recentKey) override;
    TVTPopupMenu *PrepareRecentGroupMenu(const TGroupRow &group, const QString &recentKey) override;
    TVTPopupMenu *PrepareRecentRoomMenu(const TGroupRow &room, const QString &recentKey) override;
    TVTPopupMenu *PrepareAddressListMenu(TTargetKind kind, qint64 id) override;
    TVTPopupMenu *PrepareWebVisitorMenu(qint32 visitorId) override;
    TVTPopupMenu *PrepareWebAppsMenu(TWebAppsView view, TWebAppRowKind kind,
                                     const TWebAppsViewState &state,
                                     const TWebAppRow &app) override;

private:
    TdmMain &FDm;
};
