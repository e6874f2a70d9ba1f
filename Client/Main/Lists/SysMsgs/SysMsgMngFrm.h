#pragma once
// Unit SysMsgMngFrm: the one system-messages window ("系统消息"). The notices
// page lists the stored notices by title, newest first, and shows the
// selected one in a text box (static HTML: no scripts, no network; a web
// link opens in the desktop's browser through the one opener, any other
// link does nothing). The to-do page hosts the to-do list view; its two
// buttons open the office system's pages of pending and finished items
// with the user's sign-on.
//
// The notices are the session's history database's (none without one); a
// notice is removed by its own row: its sid may be 0 or negative (a push
// keeps the low 32 bits), which the category-wide removal would take for
// "all".
//
// The notices load once, a moment after the window first shows, in pages of
// 200 until a page adds nothing; a notice pushed after that reloads the
// list. Main thread only.

#include "ClientSession.h"
#include "VTCore_USERDBRows.h"
#include "VTUI_FormFamily.h"
#include "WebAppOpener.h"
#include "ZVS_ToDoLists.h"

#include <QTimer>
#include <optional>
#include <vector>

class QAction;
class QTextBrowser;
class TSysMsgNotices;
class TVTButton;
class TVTEdit;
class TVTPageControl;
class TVTPanel;
class TVTPopupMenu;
class TVTTabSheet;
class TVTZoneView;

inline constexpr const char *SysMsgMngFrmUnit = "SysMsgMngFrm";

// What the window uses of the rest of the program; tests give their own.
struct TSysMsgMngSeams {
    TToDoViewLinks ToDo;
};

class TfrmSysMsgMng : public TVTToolForm
{
public:
    static constexpr int PageSize = 200;
    // Pixels one wheel step scrolls a list.
    static constexpr int WheelStep = 10;
    // Load states.
    static constexpr int NotLoaded = 0;
    static constexpr int LoadScheduled = 1;
    static constexpr int Loaded = 2;

    explicit TfrmSysMsgMng(TClientSession &session, TSysMsgMngSeams seams = {});
    ~TfrmSysMsgMng() override;

    TVTPageControl *pgctrlClient;
    TVTTabSheet *tbNotices, *tbToDoItem;
    TVTZoneView *zvItems, *zvToDoItems;
    // White framed boxes round the notice text and the to-do list.
    TVTPanel *pnlContent, *pnlToDoItems;
    QTextBrowser *WebBrowserBox;
    TVTEdit *edtLookup;
    TVTButton *btnToDo, *btnDone;
    TVTPopupMenu *ppmItems;
    QAction *miRemoveSysMsg, *miClearSysMsgs, *miLine, *miRefreshList;
    QTimer tmLoad;

    TSysMsgNotices &Notices() const { return *FNotices; }
    TZVS_ToDoLists &ToDoView() const { return *FToDo; }
    int LoadState() const { return FLoadState; }
    // Pages read from the history since the window opened.
    int PagesRead() const { return FPagesRead; }

    void LoadSysMsgs();
    void ShowSysMsg(const TDB_SysMsg *notice);
    void UpdateToDoItemPageCaption(int count);
    // Opens an office-system page with the user's sign-on.
    void OpenWebApp(const QString &address);
    void btnToDoClick();
    void btnDoneClick();
    // A link of the shown notice was clicked.
    void WebBrowserBoxLinkClicked(const QUrl &url);
    // "删除" on the notice of the last context click (asks first).
    void miRemoveSysMsgClick();
    // "删除全部" (asks first).
    void miClearSysMsgsClick();
    void edtLookupChange();
    void pgctrlClientChange();
    // The list a wheel turn at pos (window coordinates) scrolls: the notice
    // list under the pointer on its page; on the to-do page the to-do list
    // anywhere below the tab row. Null elsewhere.
    TVTZoneView *WheelTarget(const QPoint &pos) const;

protected:
    void showEvent(QShowEvent *event) override;
    // The lists' own wheel handling gives way to the window's rule.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void tmLoadTimer();
    // Scrolls the wheel's target; false when there is none.
    bool RouteWheel(QWheelEvent &event);
    void PopupItems(std::optional<qint64> sid, const QPoint &global);
    void OnReceivedSysMsg();
    TToDoItemManager *ToDoManager() const;

    TClientSession &FSession;
    TSysMsgMngSeams FSeams;
    TSysMsgNotices *FNotices;
    TZVS_ToDoLists *FToDo;
    int FLoadState = NotLoaded;
    int FPagesRead = 0;
    std::optional<qint64> FPopupSid;
    // Angle not yet a whole wheel step.
    int FWheelRest = 0;
};

// The window, or null.
TfrmSysMsgMng *SysMsgMngForm();
void OpenSysMsgMngForm(TClientSession &session, const TSysMsgMngSeams &seams = {});
void CloseSysMsgMngForm();
