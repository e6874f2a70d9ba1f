#pragma once
// Unit VTCore_ToDoLists: the user's to-do items, system messages of type 1
// that stay until the user removes them (removing one removes the system
// message on the server). Items of a user the current user deputises for
// arrive through an agency and leave when it ends.

#include "DateTime.h"
#include "VTCore_ItemLists.h"

#include <QString>
#include <QStringList>
#include <mutex>

class ISession;
class TBTDOC20;

inline constexpr const char *VTCore_ToDoListsUnit = "VTCore_ToDoLists";

struct TToDoItem {
    qint64 SId = 0;          // "sid"
    QString MsgId;           // "msgid"
    QString Category;        // "category"
    QString Title;           // "title"
    QString Content;         // "content"
    QString Link;            // "link"
    qint32 SenderUserId = 0; // "sender_userid"
    qint32 UserId = 0;       // "userid": whose to-do it is
    TDateTime SendTime = 0;  // "sendtime", local time
};
using TToDoItemPtr = std::shared_ptr<TToDoItem>;
using TToDoItemList = TItemList<TToDoItem>;

class TToDoItemManager
{
public:
    static constexpr const char *RemoveSysMsgCommand = "SysMsg.RemoveSysMsg";

    explicit TToDoItemManager(ISession &session);
    TToDoItemManager(const TToDoItemManager &) = delete;
    TToDoItemManager &operator=(const TToDoItemManager &) = delete;

    // The list's lock (re-entrant); the to-do list view holds it while it
    // reads Items().
    void Lock() { FLock.lock(); }
    void UnLock() { FLock.unlock(); }
    TToDoItemList &Items() { return FItems; }

    TToDoItemPtr FindItemBySID(qint64 sid, bool useLock = true);
    // Appends to sids the decimal sid of every item of userId not in it yet.
    void GetSIdsByUserId(qint32 userId, QStringList &sids);

    // Replaces the list by the answer's "todolists"; fires nothing.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    // The list stays until the next login.
    void UpdateDataWhenLogout() {}

    // While logged in: adds the item unless its sid is listed, then fires
    // Topics::AddToDoItem and Topics::RefreshToDoItem. A listed sid fires
    // nothing.
    void AddItem(const QString &msgId, const QString &category, qint64 sid, const QString &title,
                 const QString &content, const QString &link, qint32 senderUserId, qint32 userId,
                 TDateTime sendTime);
    // While logged in: removes the item and, when there was one, fires
    // Topics::RemoveToDoItem and Topics::RefreshToDoItem.
    void RemoveItem(qint64 sid);
    // While logged in: asks the server to remove the item's system message;
    // the item leaves with the answer.
    void RemoveToDoItem(qint64 sid);
    void RemoveAllToDoItems();
    // While logged in: removes every item of userId, each followed by
    // Topics::RemoveSysMsg (an agency of that user has ended).
    void RemoveAgentToDoItem(qint32 userId);

private:
    void SendRemoveSysMsg(qint64 sid);

    ISession &FSession;
    std::recursive_mutex FLock;
    TToDoItemList FItems;
};
