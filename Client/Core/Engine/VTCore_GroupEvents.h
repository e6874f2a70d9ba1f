#pragma once
// What the dispatcher does with the answers to the group and room requests
// and with the server's pushes about what other users did to groups and
// rooms: each changes the manager's records through its record helpers and
// announces the change with a topic (VTCore_TopicsGroups.h), fired after the
// manager's lock is released (the removals announce first, so that the
// windows still find what goes). Join pushes become message-box items;
// notices of objects in group and room messages go to the chat manager's
// download queue.
//
// Groups and rooms are twins: one template, two name tables. Only groups
// have join pushes. Nothing received is trusted: a missing or unreadable
// node ends the handler with a report before anything changes. Main thread.

#include "VTCore_ServerRoutes.h"

#include <QtGlobal>

class TChatManager;
class TMsgBoxManager;
class TRecentItemManager;
class TVelotalkClient;
template <class Traits> class TGroupRoomManager;
struct TGroupTraits;
struct TRoomTraits;

template <class Traits> struct TGroupRoomEventTargets {
    TGroupRoomManager<Traits> &Records;
    TRecentItemManager &RecentItems;
    TMsgBoxManager &MsgBox;
    TChatManager *Chat; // null: object notices are dropped
    qint32 OwnUserId;
};

template <class Traits> class TGroupRoomEvents
{
public:
    explicit TGroupRoomEvents(const TGroupRoomEventTargets<Traits> &targets) : FT(targets) {}
    // The events over the engine's managers.
    static TGroupRoomEvents For(TVelotalkClient &client);

    static TServerRoutes<TGroupRoomEvents> Routes();

    void OnAddAck(const TBTDOC20 &doc);
    void OnModifyAck(const TBTDOC20 &doc);
    void OnServer_Modify(const TBTDOC20 &doc);
    void OnRemoveAck(const TBTDOC20 &doc);
    void OnServer_Remove(const TBTDOC20 &doc);
    void OnExitAck(const TBTDOC20 &doc);
    void OnChangeOwnerAck(const TBTDOC20 &doc);
    void OnServer_ChangeOwner(const TBTDOC20 &doc);
    void OnGetMembersAck(const TBTDOC20 &doc);
    void OnAddMemberAck(const TBTDOC20 &doc);
    void OnServer_AddMember(const TBTDOC20 &doc);
    void OnModifyMemberAck(const TBTDOC20 &doc);
    void OnServer_ModifyMember(const TBTDOC20 &doc);
    void OnRemoveMemberAck(const TBTDOC20 &doc);
    void OnServer_RemoveMember(const TBTDOC20 &doc);
    void OnSetManagerAck(const TBTDOC20 &doc);
    void OnServer_SetManager(const TBTDOC20 &doc);
    void OnServer_CanDownloadSuperObject(const TBTDOC20 &doc);
    // Groups only.
    void OnServer_ReceivedJoinRequest(const TBTDOC20 &doc);
    void OnServer_ReceivedJoinResponse(const TBTDOC20 &doc);
    void OnServer_ReceivedJoinSucceed(const TBTDOC20 &doc);

private:
    void Modify(int handler, const TBTDOC20 &doc, bool answer);
    void Remove(int handler, const TBTDOC20 &doc, bool readErrorCode, bool dismissed);
    void ChangeOwner(int handler, const TBTDOC20 &doc, bool answer);
    void ModifyMember(int handler, const TBTDOC20 &doc, bool answer);
    void SetManager(int handler, const TBTDOC20 &doc, bool answer);

    TGroupRoomEventTargets<Traits> FT;
};

using TGroupEvents = TGroupRoomEvents<TGroupTraits>;
using TRoomEvents = TGroupRoomEvents<TRoomTraits>;

extern template class TGroupRoomEvents<TGroupTraits>;
extern template class TGroupRoomEvents<TRoomTraits>;
