#pragma once
// What a client session is built from: the managers and the engine's state
// it hands to the windows, and the few calls that go to the engine itself.
// The program builds it over its engine (EngineSession.h); tests build it
// over managers of their own, so a window under test gets a real session.
// Every pointer may be null (a session without that part); each part
// outlives the session built from it.

#include "VTCore_LoginParams.h"
#include "VTCore_OtherUser.h"

#include <QString>
#include <memory>

class IConversationSinks;
class TAddressListManager;
class TAgentItemManager;
class TAVChatManager;
class TChatManager;
class TContactManager;
class TCurrentUser;
class TDepartmentManager;
class TFileTransManager;
class TGroupManager;
class TLocalUserManager;
class TMsgBoxManager;
class TRecentItemManager;
class TRemoteDesktopManager;
class TRoomManager;
class TSearchManager;
class TServerInfo;
class TSessionState;
class TSMSExMobileManager;
class TSystemConfig;
class TToDoItemManager;
class TUSERDBManager;
class TWebAppManager;
class TWebVisitorManager;
struct TChatNeighbours;

// The calls a session makes on the engine itself: the login road, the
// lookups over every holder of user records, and the requests that go out
// through the main connection.
class ISessionEngine
{
public:
    virtual ~ISessionEngine() = default;

    virtual bool Logined() const = 0;
    virtual bool Logining() const = 0;
    // Keeps the parameters (reconnection logs in with them) and logs in.
    virtual void Login(const TLoginParams &params) = 0;
    virtual void LoginWithStatus(quint8 status) = 0;
    virtual void Logout() = 0;
    virtual TLoginParams LoginParams() const = 0;

    // Contacts first, then the organisation, then group and room members.
    virtual TOtherUserPtr FindOtherUser(const QString &key) const = 0;
    virtual TOtherUserPtr FindOtherUserByMobile(const QString &mobile) const = 0;

    virtual void GetUserInfo(const QString &userIdOrName) = 0;
    virtual QString GetAuthAppUrl(const QString &appUrl) = 0;
    virtual QString ForceOfflineDescription() const = 0;

    // Where received conversation messages go; null: nowhere.
    virtual IConversationSinks *ConversationSinks() const = 0;
    virtual void SetConversationSinks(IConversationSinks *sinks) = 0;
};

struct TSessionParts {
    // Null: nobody logs in, nothing is sent.
    std::shared_ptr<ISessionEngine> Engine;

    TDepartmentManager *Departments = nullptr;
    TContactManager *Contacts = nullptr;
    TAddressListManager *AddressList = nullptr;
    TGroupManager *Groups = nullptr;
    TRoomManager *Rooms = nullptr;
    TWebVisitorManager *WebVisitors = nullptr;
    TWebAppManager *WebApps = nullptr;
    TRecentItemManager *RecentItems = nullptr;
    TChatManager *Chat = nullptr;
    TFileTransManager *FileTrans = nullptr;
    TAVChatManager *AVChat = nullptr;
    TRemoteDesktopManager *RemoteDesktop = nullptr;
    TMsgBoxManager *MsgBox = nullptr;
    TUSERDBManager *History = nullptr;
    TSearchManager *Search = nullptr;
    TAgentItemManager *AgentItems = nullptr;
    TToDoItemManager *ToDoItems = nullptr;
    TSMSExMobileManager *SMSExMobiles = nullptr;
    const TChatNeighbours *ChatNeighbours = nullptr;

    TCurrentUser *CurrentUser = nullptr;
    TSystemConfig *SystemConfig = nullptr;
    TLocalUserManager *LocalUsers = nullptr;
    TServerInfo *ServerInfo = nullptr;
    TSessionState *State = nullptr;
};
