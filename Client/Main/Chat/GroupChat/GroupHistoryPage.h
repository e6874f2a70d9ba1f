#pragma once
// The history page of a group or room window (and, through a subclass, of
// the one-to-one window): the conversation's local
// history and, when the start-up switch for server history is on, the
// roaming history (the stored copy of the server's), each a transcript one
// page at a time under a pager. Opening the page (or turning the roaming
// pager) first asks the server for history newer than the stored roaming
// rows, unless the answer to an earlier request is still arriving; a page
// shows what is stored when it is read.
//
// Object names: pnlChatLogs_Top, btnOpenMsgMng, pgctrlChatLogs (switch on),
// tsChatLogsList, tsServerChatLogsList, ChatBox_ChatLogs,
// ChatBox_ChatLogs_Server, pnlRight_Bottom, pnlRight_Bottom_Server (each a
// pager bar: lblPage, lnkFirstPage, lnkPrevPage, lnkNextPage, lnkLastPage,
// lnkGotoPage).
//
// Main thread only.

#include "DateTime.h"
#include "HistoryRows.h"

#include <QWidget>
#include <functional>

class TClientSession;
class TVTBitBtn;
class TVTChatBox;
class TVTLabel;
class TVTPageControl;
class TVTPagerBar;
class TVTPopupMenu;

// What the page needs beside the session (the history store, the roaming
// requests and counts, the own user and the files' folder come from it); the
// defaults: DefaultGroupHistoryLinks, which leaves the record's part to the
// window (Room, Id, OpenMessageManager and Run).
struct TGroupHistoryLinks {
    bool Room = false;
    // The group's or room's id; SetId when the window loads another.
    qint32 Id = 0;
    // Whether the roaming history is offered (read once, when built).
    bool ServerMessages = false;
    std::function<void()> OpenMessageManager;
    // The window's error report: the unit and its wrapper.
    std::function<void(const char *method, const std::function<void()> &body)> Run;
};
TGroupHistoryLinks DefaultGroupHistoryLinks(TClientSession &session);

class TGroupHistoryPage : public QWidget
{
public:
    enum TSheet { hsLocal = 0, hsRoaming = 1 };

    // title: the window's title label of the local history, taken into the
    // page's header.
    TGroupHistoryPage(TClientSession &session, TGroupHistoryLinks links, TVTLabel *title,
                      QWidget *parent = nullptr);

    // The page was opened: ask for new roaming rows, read the local page
    // and show the local sheet.
    void Open();
    // Shows the local sheet and reads its page.
    void OpenLocal();
    // Reads the local page the pager stands on.
    void GetChatLogs();
    // Asks the server for newer roaming rows (switch on, nothing arriving).
    void GetServerMessages();
    // Reads the roaming page its pager stands on.
    void GetServerChatLogs();
    // Deletes the conversation's local history at once.
    void ClearChatLogs();
    // The sheet shown changed: reads its page.
    virtual void SheetChanged();

    bool Roaming() const { return FSheets != nullptr; }
    int ActiveSheet() const;
    void SetActiveSheet(int sheet);
    void SetId(qint32 id) { FLinks.Id = id; }

    TVTChatBox *LocalBox() const { return FLocalBox; }
    TVTChatBox *RoamingBox() const { return FRoamingBox; }
    TVTPagerBar *LocalPager() const { return FLocalPager; }
    TVTPagerBar *RoamingPager() const { return FRoamingPager; }
    TVTBitBtn *MessageManagerButton() const { return FOpenMsgMng; }
    TVTPageControl *Sheets() const { return FSheets; }
    // The roaming sheet's box and pager (null without the switch).
    QWidget *RoamingPane() const { return FRoamingPane; }

protected:
    // One page read from a store: how many pages and rows it found, and
    // how its rows go into a box.
    struct THistoryRead {
        int PageCount = 1;
        int Rows = 0;
        std::function<void(TVTChatBox &)> Show;
    };
    // Reads page index (0 or below: the newest) of the store; the group's
    // or the room's by default.
    virtual THistoryRead ReadRows(THistoryStore store, int pageSize, int index);
    // Whether a store's rows may be shown now (its pager moves anyway).
    virtual bool ShowsRows(THistoryStore) const { return true; }
    // The count of roaming rows still to arrive for the last request of
    // the page's kind (0: none).
    virtual qint32 RoamingArriving() const;
    // Asks the server for the conversation's roaming rows newer than since.
    virtual void AskRoaming(qint32 id, TDateTime since) const;
    // The newest stored roaming send time of the conversation.
    virtual TDateTime RoamingSince(qint32 id) const;
    const TGroupHistoryLinks &Links() const { return FLinks; }
    TClientSession &Session() const { return FSession; }
    // The folder of received pictures and files (ending with '/').
    QString ObjectFolder() const;
    // Runs body under the window's error report.
    void Run(const char *method, const std::function<void()> &body) const;

    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *BuildPane(const QString &boxName, const QString &barName, TVTChatBox *&box,
                       TVTPagerBar *&bar);
    void BuildMenu(TVTChatBox *box, const char *method);
    void Read(THistoryStore store, TVTChatBox &box, TVTPagerBar &bar);
    void PlaceHeader();

    TClientSession &FSession;
    TGroupHistoryLinks FLinks;
    TVTLabel *FTitle;
    QWidget *FHeader = nullptr;
    TVTBitBtn *FOpenMsgMng = nullptr;
    TVTPageControl *FSheets = nullptr;
    TVTChatBox *FLocalBox = nullptr;
    TVTChatBox *FRoamingBox = nullptr;
    TVTPagerBar *FLocalPager = nullptr;
    TVTPagerBar *FRoamingPager = nullptr;
    QWidget *FRoamingPane = nullptr;
};
