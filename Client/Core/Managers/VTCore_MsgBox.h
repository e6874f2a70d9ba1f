#pragma once
// Unit VTCore_MsgBox: everything that waits for the user's attention —
// messages that arrived while no window for them was open, join requests and
// their answers, system messages and SMS. Three lists:
// - the hand-over list: items placed for a window that takes them as it
//   starts (system messages; messages of a group or room whose window the
//   message itself opens);
// - the unread list: every item added to the message box, newest first;
//   items marked read stay until removed;
// - the display groups of the message-box pop-up, in creation order.
// The windows read the lists directly. Every marking and removal is wrapped
// in Topics::MsgBoxBeforeChange / Topics::MsgBoxAfterChange (the
// after-notice also after a failure) and then fires its stop-blink topic.
//
// Main thread only; no lock.

#include "VTCore_MsgBoxItems.h"

#include <QString>
#include <functional>
#include <vector>

class ISession;
struct TChatNeighbours;
class TBTDOC20;

inline constexpr const char *VTCore_MsgBoxUnit = "VTCore_MsgBox";

class TMsgBoxManager
{
public:
    using TItemList = std::vector<TMsgBoxItemPtr>;
    using TDisplayList = std::vector<TMsgBoxDisplayItemPtr>;

    TMsgBoxManager(ISession &session, const TChatNeighbours &neighbours);
    TMsgBoxManager(const TMsgBoxManager &) = delete;
    TMsgBoxManager &operator=(const TMsgBoxManager &) = delete;

    // ---- The lists.
    TItemList &HandOverList() { return FHandOverList; }
    const TItemList &UnReadList() const { return FUnReadList; }
    const TDisplayList &DisplayItems() const { return FDisplayItems; }

    // Puts an item at the head of the hand-over list.
    void AddHandOverItem(TMsgBoxItemPtr item);
    // Takes the hand-over items of that kind and identity out, oldest first
    // (what a conversation window does when told by its deliver topic).
    TItemList TakeHandOverItems(quint8 kind, const QString &identity);

    // Inserts at the front of the unread list; with withDisplay also files
    // the item into its display group.
    void AddMsgBoxItem(const TMsgBoxItemPtr &item, bool withDisplay);
    // Files the item at the front of the group of its kind and identity
    // (kinds 0 to 2: the last group holding that identity; kinds 3 to 10:
    // the first group of the kind), made when there is none.
    TMsgBoxDisplayItemPtr AddDisplayItem(const TMsgBoxItemPtr &item);
    void TryRemoveDisplayItem(const TMsgBoxItem *item);

    void DoBeforeChange();
    void DoAfterChange();

    // Unread items (with notifyOnly those with the notify flag); keyCount
    // receives the number of distinct unread "kind-identity" keys.
    int GetUnReadMsgBoxItemCount(bool notifyOnly, int &keyCount);
    TMsgBoxItemPtr GetFirstUnReadMsgBoxItem(bool notifyOnly);

    // ---- Marking read: the items stay in the unread list.
    void IgnoreAllMsgBoxItems();
    void IgnoreChatMsgs(qint32 userId);
    void IgnoreGroupChatMsgs(qint32 groupId);
    void IgnoreRoomChatMsgs(qint32 roomId);
    // userId above 0: that user's SMS; 0: those of the bare number mobile.
    void IgnoreSMSMsgs(qint32 userId, const QString &mobile);

    // ---- Removal.
    void RemoveChatMsg(qint32 userId);
    // From the hand-over list too.
    void RemoveGroupChatMsg(qint32 groupId);
    void RemoveRoomChatMsg(qint32 roomId);
    void RemoveSMSMsg(qint32 userId, const QString &mobile);
    // The join items fire no stop-blink topic.
    void RemoveJoinRequest(qint32 senderId);
    void RemoveJoinResponse(qint32 senderId);
    void RemoveJoinGroupRequest(qint32 groupId, qint32 senderId);
    void RemoveJoinGroupResponse(qint32 groupId, qint32 senderId);

    // ---- Session.
    // Adds the pending requests and answers of the login answer (without
    // display groups or notices), each only once however often the user
    // logs in; the items of an earlier session stay for the same user and
    // are dropped when another user logs in. An agreed contact answer that
    // is new asks the contact manager to add the contact.
    void InitWhenLoginSuccess(const TBTDOC20 &doc);
    void UpdateDataWhenLogout();
    // "SysMsg.GetUserSysMsgs", while logged in.
    void GetUserSysMsgs();

    QImage GetItemIcon(const TMsgBoxItem &item);

private:
    using TMatch = std::function<bool(const TMsgBoxItem &)>;

    // Before-notice, work, after-notice (also after a failure), then the
    // stop-blink topic when there is one.
    void Change(const char *method, const std::function<void()> &work,
                const QString &stopTopic = QString(), qint64 stopData = 0);
    void MarkRead(const TMatch &match);
    void RemoveFrom(TItemList &list, const TMatch &match);
    void ClearAll();
    // False when an equal request is already held.
    bool AddPendingItem(const std::shared_ptr<TMsgBoxJoinItem> &item);

    ISession &FSession;
    const TChatNeighbours &FNeighbours;
    TItemList FHandOverList;
    TItemList FUnReadList;
    TDisplayList FDisplayItems;
    qint32 FSessionUserId = 0; // whose items the lists hold; 0 before a login
};
