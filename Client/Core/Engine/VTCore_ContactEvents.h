#pragma once
// What the dispatcher does with the answers to the contact, search and
// recent-item requests (the questions about another user's join setting
// among them) and with the pushes about black lists and contact join
// requests: each changes the managers' lists through their record
// helpers and announces the change with a topic (VTCore_TopicsRoster.h),
// fired after the managers' locks are released (the removals announce first,
// so that the windows still find what goes).
//
// Nothing received is trusted: a missing or unreadable node ends the handler
// with a report, ids are read at any integer width. Main thread.

#include "VTCore_ServerRoutes.h"

#include <QStringList>

class TBTDOC20;
class TContactManager;
class TMsgBoxManager;
class TRecentItemManager;
class TSearchManager;
class TSessionState;

// The managers the handlers change; the black list is the engine's.
struct TContactEventTargets {
    TContactManager &Contacts;
    TRecentItemManager &RecentItems;
    TSearchManager &Search;
    TMsgBoxManager &MsgBox;
    TSessionState &State;
};

class TContactEvents
{
public:
    explicit TContactEvents(const TContactEventTargets &targets) : FT(targets) {}

    static TServerRoutes<TContactEvents> Routes();

    void OnAddContactAckExecute(const TBTDOC20 &doc);
    void OnAddContactGroupAckExecute(const TBTDOC20 &doc);
    void OnChangeContactGroupNameAckExecute(const TBTDOC20 &doc);
    void OnChangeContactGroupSettingAckExecute(const TBTDOC20 &doc);
    void OnChangeContactRemarkNameAckExecute(const TBTDOC20 &doc);
    void OnChangeContactSettingAckExecute(const TBTDOC20 &doc);
    void OnMoveContactAckExecute(const TBTDOC20 &doc);
    void OnMoveToBlackListAckExecute(const TBTDOC20 &doc);
    void OnRemoveContactAckExecute(const TBTDOC20 &doc);
    void OnRemoveContactGroupAckExecute(const TBTDOC20 &doc);
    void OnServer_MoveToBlackList(const TBTDOC20 &doc);
    void OnServer_ReceivedJoinRequestExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedJoinResponseExecute(const TBTDOC20 &doc);
    void OnSearchUsersAckExecute(const TBTDOC20 &doc);
    void OnSearchGroupsAckExecute(const TBTDOC20 &doc);
    void OnGetUserJoinSettingAckExecute(const TBTDOC20 &doc);
    void OnValidateUserJoinQuestionAckExecute(const TBTDOC20 &doc);
    void OnAddRecentItemAckExecute(const TBTDOC20 &doc);
    void OnRemoveRecentItemAckExecute(const TBTDOC20 &doc);

private:
    TContactEventTargets FT;
};
