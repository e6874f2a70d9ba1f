#include "EngineSession.h"

#include "ClientSession.h"

#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"

namespace
{

class TEngineCalls final : public ISessionEngine
{
public:
    explicit TEngineCalls(TVelotalkClient &engine) : FEngine(engine) {}

    bool Logined() const override { return FEngine.Logined(); }
    bool Logining() const override { return FEngine.Logining(); }
    void Login(const TLoginParams &params) override
    {
        FEngine.LoginParams() = params;
        FEngine.Login();
    }
    void LoginWithStatus(quint8 status) override { FEngine.LoginWithStatus(status); }
    void Logout() override { FEngine.Logout(); }
    TLoginParams LoginParams() const override { return FEngine.LoginParams(); }
    TOtherUserPtr FindOtherUser(const QString &key) const override
    {
        return FEngine.FindOtherUser(key);
    }
    TOtherUserPtr FindOtherUserByMobile(const QString &mobile) const override
    {
        return FEngine.FindOtherUserByMobile(mobile);
    }
    void GetUserInfo(const QString &userIdOrName) override { FEngine.GetUserInfo(userIdOrName); }
    QString GetAuthAppUrl(const QString &appUrl) override { return FEngine.GetAuthAppUrl(appUrl); }
    QString ForceOfflineDescription() const override
    {
        return FEngine.GetForceOfflineDescription();
    }
    IConversationSinks *ConversationSinks() const override { return FEngine.ConversationSinks(); }
    void SetConversationSinks(IConversationSinks *sinks) override
    {
        FEngine.SetConversationSinks(sinks);
    }

private:
    TVelotalkClient &FEngine;
};

} // namespace

std::unique_ptr<TClientSession> MakeEngineSession(TVelotalkClient &engine, QObject *parent)
{
    return std::make_unique<TClientSession>(EngineSessionParts(engine), parent);
}

TSessionParts EngineSessionParts(TVelotalkClient &engine)
{
    TSessionParts parts;
    parts.Engine = std::make_shared<TEngineCalls>(engine);
    parts.Departments = engine.DepartmentManager();
    parts.Contacts = engine.ContactManager();
    parts.AddressList = engine.AddressListManager();
    parts.Groups = engine.GroupManager();
    parts.Rooms = engine.RoomManager();
    parts.WebVisitors = engine.WebVisitorManager();
    parts.WebApps = engine.WebAppManager();
    parts.RecentItems = engine.RecentItemManager();
    parts.Chat = engine.ChatManager();
    parts.FileTrans = engine.FileTransManager();
    parts.AVChat = engine.AVChatManager();
    parts.RemoteDesktop = engine.RemoteDesktopManager();
    parts.MsgBox = engine.MsgBoxManager();
    parts.History = engine.USERDBManager();
    parts.Search = engine.SearchManager();
    parts.AgentItems = engine.AgentItemManager();
    parts.ToDoItems = engine.ToDoItemManager();
    parts.SMSExMobiles = engine.SMSExMobileManager();
    parts.ChatNeighbours = &engine.ChatNeighbours();
    parts.CurrentUser = &engine.CurrentUser();
    parts.SystemConfig = &engine.SystemConfig();
    parts.LocalUsers = &engine.LocalUserManager();
    parts.ServerInfo = &engine.ServerInfo();
    parts.State = &engine.SessionState();
    return parts;
}
