#pragma once
// What the dispatcher does with the server's pushes about other users'
// presence and profiles, the profile answer and the registration answer.
//
// A user the client knows may be held five times over: as a contact, as a
// member of groups and of rooms, as department nodes and as a search result.
// Every push updates all of them in that order, each manager's copies under
// that manager's lock alone, and announces the change with a topic
// (VTCore_TopicsSession.h) after every lock is released.
//
// Nothing received is trusted: a missing or unreadable node ends the handler
// with a report before any copy changes. Main thread.

#include "VTCore_ServerRoutes.h"

#include <QtGlobal>

class IDelayDown;
class TBTDOC20;
class TContactManager;
class TCurrentUser;
class TDepartmentManager;
class TGroupManager;
class TRoomManager;
class TSearchManager;
class TSessionState;
class TSoundOptions;
class TVelotalkClient;

// The managers the handlers change.
struct TPresenceEventTargets {
    TContactManager &Contacts;
    TGroupManager &Groups;
    TRoomManager &Rooms;
    TDepartmentManager &Departments;
    TSearchManager &Search;
    TCurrentUser &Self;
    TSessionState &State;
    IDelayDown &DelayDown;
    TSoundOptions *Sound; // null: no login sound
};

class TPresenceEvents
{
public:
    explicit TPresenceEvents(const TPresenceEventTargets &targets) : FT(targets) {}
    // The events over the engine's managers.
    static TPresenceEvents For(TVelotalkClient &client);

    static TServerRoutes<TPresenceEvents> Routes();

    void OnServer_OtherUserLoginExecute(const TBTDOC20 &doc);
    void OnServer_OtherUserMobileLoginExecute(const TBTDOC20 &doc);
    void OnServer_OtherUserLoginStatusChangedExecute(const TBTDOC20 &doc);
    void OnServer_OtherUserLogoutExecute(const TBTDOC20 &doc);
    void OnServer_OtherUserMobileLogoutExecute(const TBTDOC20 &doc);
    void OnServer_OtherUserInfoChangedExecute(const TBTDOC20 &doc);
    void OnServer_OtherUserFaceChangedExecute(const TBTDOC20 &doc);
    void OnServer_OtherUserPhotoChangedExecute(const TBTDOC20 &doc);
    void OnServer_OtherUserSignatureChangedExecute(const TBTDOC20 &doc);
    void OnGetUserInfoAckExecute(const TBTDOC20 &doc);
    void OnRegisterAckExecute(const TBTDOC20 &doc);

private:
    TPresenceEventTargets FT;
};
