#pragma once
// The rows of the history pages (a group's or a room's window, the message
// manager): one page read from the history database (the conversation's
// own rows, or the stored copy of the server's history) and each row as
// the transcript shows it.
//
// Main thread only.

#include "DateTime.h"
#include "VTCore_USERDBRows.h"
#include "VTUI_Pager.h"

#include <QString>
#include <vector>

class TUSERDBManager;
class TVTChatBox;

// Which of a conversation's stores a page comes from.
enum class THistoryStore { Local, Roaming };

// One page: the rows in ascending send time and the number of pages.
template <class Row> struct TRowsPage {
    std::vector<Row> Rows;
    int PageCount = 1;
};
using THistoryPage = TRowsPage<TDB_ChatMessage>;

// Reads pager's page through read(index), which gives a TRowsPage, and
// resolves the pager by it. When the history shrank under the page asked
// for (cleared, then written again), the nearest page is read instead of
// an empty one.
template <class Page, class Read> Page ReadPagerPage(TPager &pager, Read read)
{
    const int requested = pager.ReadIndex();
    Page page = read(requested);
    pager.Loaded(page.PageCount);
    if (pager.ReadAgain(requested, page.Rows.empty())) {
        page = read(pager.PageIndex);
        pager.Loaded(page.PageCount);
    }
    return page;
}

// Page index (1-based; 0 or below: the newest) of pageSize rows of the
// group's (room: the room's) store. A database failure is reported by the
// manager and gives the rows it had read.
THistoryPage ReadGroupHistoryPage(TUSERDBManager &history, bool room, THistoryStore store,
                                  qint32 id, int pageSize, int index);

// Who a row shows as its sender.
struct THistorySender {
    qint32 SelfId = 0;
    QString SelfName;        // the user's shown name, without the account
    bool ActualName = false; // others by their actual name when it is not blank
};
QString HistorySenderText(qint32 senderId, const QString &nickName, const QString &actualName,
                          const THistorySender &sender);
template <class Row> QString HistorySenderText(const Row &row, const THistorySender &sender)
{
    return HistorySenderText(row.SENDER_USERID, row.SENDER_NICKNAME, row.SENDER_ACTUALNAME, sender);
}

// The full date and time.
QString HistoryTimeText(TDateTime sendTime);

// Adds the rows to the box, as received messages of the group (room) with
// no user link, an important row in the important form; objects are looked
// for in objectFolder.
void ShowHistoryRows(TVTChatBox &box, bool room, const std::vector<TDB_ChatMessage> &rows,
                     const THistorySender &sender, const QString &objectFolder);
// The same for a one-to-one conversation: the user's own rows too are shown
// received, under the user's name; an automatic reply and an important row
// get their forms.
void ShowHistoryRows(TVTChatBox &box, const std::vector<TDB_Message> &rows,
                     const THistorySender &sender, const QString &objectFolder);
