#pragma once
// The data module's row menus as the windows see them: what a menu is popped
// on (its target), the row and view state a popper reads, and IRowMenus,
// through which a list pops the module's menu for a row without seeing the
// shell. Each Prepare… operation tells the module its target, sets the
// checks, visibility and captions that depend on the row and returns the
// menu to pop at the mouse. A state set here stays until a popper sets it
// again, as the items share their actions.

#include <QList>
#include <QPair>
#include <QString>

class TVTPopupMenu;

// What a menu was popped on.
enum class TTargetKind {
    None, // the empty area of a list
    Contact,
    ContactGroup,
    DepartUser,
    Department,
    Group,
    Room,
    WebApp,
    WebVisitor,
    AddrLstCategory,
    AddrLstItem,
    ToDoItem,
};

// The views a department target comes from.
enum TDepartView : qint32 { MyDepartmentView = 0, AllDepartmentsView = 1 };

struct TMenuTarget {
    TTargetKind Kind = TTargetKind::None;
    qint64 Id = 0;
    // The view the row belongs to, where one kind has several (TDepartView).
    qint32 View = 0;
    // The recent item the row stands for (its type and key), if any.
    qint32 RecentType = 0;
    QString RecentKey;
    bool operator==(const TMenuTarget &) const = default;
};

// The four settings of a contact or contact group, always sent together.
struct TContactSettings {
    qint16 HideWhenOnline = 0;
    qint16 OnlineWhenHide = 0;
    qint16 RemindMeWhenLogin = 0;
    qint16 NoMessage = 0;
    bool operator==(const TContactSettings &) const = default;
};

// ---- Contacts view.
struct TContactsViewState {
    bool LargeShow = false;
    bool ShowUserId = false;
    int SortType = 0; // 0 default, 1 by account, 2 by name
    bool StrangerShown = false;
    bool BlackListShown = false;
};
struct TContactRow {
    qint32 UserId = 0;
    qint32 ContactGroupId = 0;
    TContactSettings Settings;
};

// ---- Groups and discussion-groups views.
struct TGroupsViewState {
    bool Large = false;
    int SortType = 0; // 0 by name, 1 by id
};
struct TGroupRow {
    qint32 Id = 0;
    bool Manager = false; // the current user's manager flag
    bool Owner = false;   // the current user owns it
    int HintSetting = 0;  // 0 pop up, 1 notify with the number, 2 the number only
};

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

class IRowMenus
{
public:
    virtual ~IRowMenus() = default;

    // ---- Main window.
    // The tray icon's menu; the status items, the line after them, the
    // sound item and logout show only after a completed login.
    virtual TVTPopupMenu *PrepareTrayIconMenu(bool logined, bool soundEnabled) = 0;

    // ---- Contacts view.
    // The empty area.
    virtual TVTPopupMenu *PrepareContactsClientMenu(const TContactsViewState &view) = 0;
    // A contact-group row.
    virtual TVTPopupMenu *PrepareContactGroupMenu(qint32 contactGroupId,
                                                  const TContactSettings &settings,
                                                  const TContactsViewState &view) = 0;
    // A contact row; groups: every contact group, in the manager's order,
    // for the move-to sub-menu.
    virtual TVTPopupMenu *PrepareContactMenu(const TContactRow &contact,
                                             const QList<QPair<qint32, QString>> &groups) = 0;

    // ---- Department views.
    virtual TVTPopupMenu *PrepareDepartmentMenu(qint64 departId, TDepartView view) = 0;
    virtual TVTPopupMenu *PrepareDepartUserMenu(qint32 userId, bool isCurrentUser,
                                                TDepartView view) = 0;

    // ---- Groups and discussion-groups views.
    // The empty area or the header row of either view.
    virtual TVTPopupMenu *PrepareGroupsClientMenu(const TGroupsViewState &view) = 0;
    virtual TVTPopupMenu *PrepareGroupMenu(const TGroupRow &group) = 0;
    virtual TVTPopupMenu *PrepareRoomMenu(const TGroupRow &room) = 0;

    // ---- Recent-items view (recentKey: the item's key text).
    virtual TVTPopupMenu *PrepareRecentContactMenu(const TContactRow &contact,
                                                   const QString &recentKey) = 0;
    virtual TVTPopupMenu *PrepareRecentGroupMenu(const TGroupRow &group,
                                                 const QString &recentKey) = 0;
    virtual TVTPopupMenu *PrepareRecentRoomMenu(const TGroupRow &room,
                                                const QString &recentKey) = 0;

    // ---- Address-list view: kind None (empty area), AddrLstCategory or
    // AddrLstItem.
    virtual TVTPopupMenu *PrepareAddressListMenu(TTargetKind kind, qint64 id) = 0;

    // ---- Web-visitor view.
    virtual TVTPopupMenu *PrepareWebVisitorMenu(qint32 visitorId) = 0;

    // ---- Application views; app: the row's application (kind App only).
    virtual TVTPopupMenu *PrepareWebAppsMenu(TWebAppsView view, TWebAppRowKind kind,
                                             const TWebAppsViewState &state,
                                             const TWebAppRow &app) = 0;
};
