#pragma once
// A real client session for window tests, built over the managers the core
// tests use: the chat host's contacts, groups, rooms, chat manager and
// message box, which send through its recording connection. The own user,
// the options, the server's information and the session state are the
// fixture's; the engine's own calls (login, logout, user information) are
// recorded. Main thread only.

#include "../../Core/Managers/ChatTestHost.h"
#include "ClientSession.h"
#include "SessionParts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_SystemConfig.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

namespace SessionTest
{

// The engine's calls: recorded as "login", "status <n>", "logout",
// "userinfo <key>"; the lookups go through the host's managers in the
// engine's order (contacts, groups, rooms), then through the users a test
// keeps (by id, or by number).
class TRecordingEngine final : public ISessionEngine
{
public:
    // host: whose managers the lookups search; null: only Users.
    explicit TRecordingEngine(ChatTest::TChatTestHost *host = nullptr) : FHost(host) {}

    bool Logined() const override { return IsLogined; }
    bool Logining() const override { return IsLogining; }
    void Login(const TLoginParams &params) override
    {
        Params = params;
        Calls << QStringLiteral("login");
    }
    void LoginWithStatus(quint8 status) override
    {
        Calls << QStringLiteral("status %1").arg(status);
    }
    void Logout() override { Calls << QStringLiteral("logout"); }
    TLoginParams LoginParams() const override { return Params; }
    TOtherUserPtr FindOtherUser(const QString &key) const override
    {
        if (FHost) {
            if (TOtherUserPtr user = FHost->Contacts->FindContact(key, true))
                return user;
            if (TOtherUserPtr user = FHost->Groups->FindMember(key, true))
                return user;
            if (TOtherUserPtr user = FHost->Rooms->FindMember(key, true))
                return user;
        }
        bool decimal = false;
        const qint32 id = key.toInt(&decimal);
        return decimal && Users ? Users->value(id) : nullptr;
    }
    TOtherUserPtr FindOtherUserByMobile(const QString &mobile) const override
    {
        if (mobile.isEmpty())
            return nullptr;
        if (FHost) {
            if (TOtherUserPtr user = FHost->Contacts->FindContactByMobile(mobile, true))
                return user;
            if (TOtherUserPtr user = FHost->Groups->FindMemberByMobile(mobile, true))
                return user;
            if (TOtherUserPtr user = FHost->Rooms->FindMemberByMobile(mobile, true))
                return user;
        }
        if (Users)
            for (const TOtherUserPtr &user : *Users)
                if (user->Mobile == mobile)
                    return user;
        return nullptr;
    }
    void GetUserInfo(const QString &userIdOrName) override
    {
        Calls << QStringLiteral("userinfo ") + userIdOrName;
    }
    QString GetAuthAppUrl(const QString &appUrl) override { return appUrl; }
    QString ForceOfflineDescription() const override { return OfflineReason; }
    IConversationSinks *ConversationSinks() const override { return Sinks; }
    void SetConversationSinks(IConversationSinks *sinks) override { Sinks = sinks; }

    bool IsLogined = true;
    bool IsLogining = false;
    TLoginParams Params;
    QString OfflineReason;
    QStringList Calls;
    IConversationSinks *Sinks = nullptr;
    // Users a test keeps by id (null: none).
    const QHash<qint32, TOtherUserPtr> *Users = nullptr;

private:
    ChatTest::TChatTestHost *FHost;
};

// The engine of a session over a test's own managers: nobody logged in, the
// users found by decimal id in the test's table.
inline std::shared_ptr<TRecordingEngine> UsersEngine(const QHash<qint32, TOtherUserPtr> &users)
{
    auto engine = std::make_shared<TRecordingEngine>();
    engine->IsLogined = false;
    engine->Users = &users;
    return engine;
}

// The own user of a session over a test's own pieces, by the name sent
// messages show and the id the own user's rows and messages carry.
inline std::unique_ptr<TCurrentUser> OwnUser(const QString &nickName, qint32 id = 0)
{
    auto own = std::make_unique<TCurrentUser>();
    own->NickName = nickName;
    own->UserId = id;
    return own;
}

// The parts of a session that knows only a test's users (and, when given,
// the own user).
inline TSessionParts UsersParts(const QHash<qint32, TOtherUserPtr> &users,
                                TCurrentUser *own = nullptr)
{
    TSessionParts parts;
    parts.Engine = UsersEngine(users);
    parts.CurrentUser = own;
    return parts;
}

class TTestSession
{
public:
    // more: parts to add or replace before the session is built.
    explicit TTestSession(std::function<void(TSessionParts &)> more = {},
                          const TChatSettings &chat = {})
    {
        Host.MakeManagers(chat);
        Own.UserId = Host.UserId;
        Own.UserRoot = Host.UserRootPath;
        Config = std::make_unique<TSystemConfig>(Own, LocalUsers);
        Info.SetServerTime(0, Host.ServerTime);
        Engine = std::make_shared<TRecordingEngine>(&Host);

        TSessionParts parts;
        parts.Engine = Engine;
        parts.Contacts = Host.Contacts.get();
        parts.Groups = Host.Groups.get();
        parts.Rooms = Host.Rooms.get();
        parts.Chat = Host.Chat.get();
        parts.MsgBox = Host.MsgBox.get();
        parts.ChatNeighbours = &Host.Neighbours;
        parts.CurrentUser = &Own;
        parts.SystemConfig = Config.get();
        parts.LocalUsers = &LocalUsers;
        parts.ServerInfo = &Info;
        parts.State = &Host.State;
        if (more)
            more(parts);
        Session = std::make_unique<TClientSession>(std::move(parts));
    }
    ~TTestSession()
    {
        // The windows' signals and the router go before the managers.
        Session.reset();
    }
    TTestSession(const TTestSession &) = delete;
    TTestSession &operator=(const TTestSession &) = delete;

    TClientSession &operator*() const { return *Session; }
    TClientSession *operator->() const { return Session.get(); }

    ChatTest::TChatTestHost Host;
    TCurrentUser Own;
    TLoginParams Params;
    TLocalUserManager LocalUsers{Params, Own};
    std::unique_ptr<TSystemConfig> Config;
    TServerInfo Info;
    std::shared_ptr<TRecordingEngine> Engine;
    std::unique_ptr<TClientSession> Session;
};

} // namespace SessionTest
