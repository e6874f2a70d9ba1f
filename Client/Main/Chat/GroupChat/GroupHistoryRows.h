#pragma once
// The rows of a group's or a room's history pages: one page read from the
// history database (the conversation's own rows, or the stored copy of the
// server's history) and each row as the transcript shows it.
//
// Main thread only.

#include "DateTime.h"
#include "VTCore_USERDBRows.h"

#include <QString>
#include <vector>

class TUSERDBManager;
class TVTChatBox;

// Which of a conversation's stores a page comes from.
enum class THistoryStore { Local, Roaming };

// One page: the rows in ascending send time and the number of pages.
struct THistoryPage {
    std::vector<TDB_ChatMessage> Rows;
    int PageCount = 1;
};

// Page index (1-based; 0 or below: the newest) of pageSize rows of the
// group's (room: the room's) store. A database failure is reported by the
// manager and gives the rows it had read.
THistoryPage ReadGroupHistoryPage(TUSERDBManager &history, bool room, THistoryStore store,
                                  qint32 id, int pageSize, int index);

// Who a row shows as its sender.
struct THistorySender {
    qint32 SelfId = 0;
    QString SelfName;        // the user's shown name, without the account
    bool ActualName = false; // others by their actual name when they have one
};
// Any history row (group, room or one-to-one): the user by his shown name;
// others by their actual name when asked for and not blank, else by their
// nickname.
template <class Row> QString HistorySenderText(const Row &row, const THistorySender &sender)
{
    if (sender.SelfId != 0 && row.SENDER_USERID == sender.SelfId)
        return sender.SelfName;
    if (sender.ActualName && !row.SENDER_ACTUALNAME.trimmed().isEmpty())
        return row.SENDER_ACTUALNAME;
    return row.SENDER_NICKNAME;
}

// The full date and time; an important row carries the mark.
QString HistoryTimeText(TDateTime sendTime, bool important);

// Adds the rows to the box, as received messages of the group (room) with
// no user link; objects are looked for in objectFolder.
void ShowHistoryRows(TVTChatBox &box, bool room, const std::vector<TDB_ChatMessage> &rows,
                     const THistorySender &sender, const QString &objectFolder);
