#pragma once
// A real client session for window tests, built over the managers the core
// tests use: the chat host's contacts, groups, rooms, chat manager and
// message box, which send through its recording connection. The own user,
// the options, the server's information and the session state are the
// fixture's; the engine's own calls (login, logout, user information) are
// recorded. The dialogs' parts: the search manager and its pages, the own
// user's requests (sent through the host's connection), the message box's
// join items and group records made from the windows' copies. Main thread
// only.

#include "../../Core/Managers/ChatTestHost.h"
#include "ClientSession.h"
#include "GroupRecordFill.h"
#include "SessionParts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_Search.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_SystemConfig.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// The same with the own user logged in, as a window that sends needs.
inline TSessionParts LoggedInUsersParts(const QHash<qint32, TOtherUserPtr> &users,
                                        TCurrentUser *own = nullptr)
{
    TSessionParts parts = UsersParts(users, own);
    auto engine = UsersEngine(users);
    engine->IsLogined = true;
    parts.Engine = engine;
    return parts;
}

// ---- The dialogs' parts.

// The own user's owner: his requests go out through the host's recording
// connection, his status changes reach the recording engine.
class TOwnUserOwner final : public ICurrentUserOwner
{
public:
    explicit TOwnUserOwner(ChatTest::TChatTestHost &host) : FHost(host) {}

    ISession &Session() override { return FHost; }
    void LoginWithStatus(quint8 status) override
    {
        if (Engine)
            Engine->LoginWithStatus(status);
    }
    void Logout() override
    {
        if (Engine)
            Engine->Logout();
    }
    TLocalUserManager &LocalUserManager() const override { return *LocalUsers; }
    // Asked once by every own picture upload.
    TPictureTransferSettings PictureTransferSettings() const override
    {
        ++UploadsAsked;
        return Pictures;
    }

    TRecordingEngine *Engine = nullptr;
    TLocalUserManager *LocalUsers = nullptr;
    // The own uploads' time-outs, and how many uploads were started.
    TPictureTransferSettings Pictures;
    mutable int UploadsAsked = 0;

private:
    ChatTest::TChatTestHost &FHost;
};

// A message-box join item as a line: "request <user>", "response <user>",
// "group-request <group> <user>", "group-response <group> <user>"; kinds
// beside these are left out.
inline QString JoinItemLine(const TMsgBoxItem &item)
{
    const auto *join = dynamic_cast<const TMsgBoxJoinItem *>(&item);
    if (!join)
        return {};
    const QString user = QString::number(join->SenderId);
    if (dynamic_cast<const TMsgBoxItem_JoinRequest *>(join))
        return QStringLiteral("request ") + user;
    if (dynamic_cast<const TMsgBoxItem_JoinResponse *>(join))
        return QStringLiteral("response ") + user;
    if (const auto *asked = dynamic_cast<const TMsgBoxItem_JoinGroupRequest *>(join))
        return QStringLiteral("group-request %1 ").arg(asked->GroupId) + user;
    if (const auto *told = dynamic_cast<const TMsgBoxItem_JoinGroupResponse *>(join))
        return QStringLiteral("group-response %1 ").arg(told->GroupId) + user;
    return {};
}

class TTestSession
{
public:
    // more: parts to add or replace before the session is built.
    explicit TTestSession(std::function<void(TSessionParts &)> more = {},
                          const TChatSettings &chat = {})
    {
        Host.MakeManagers(chat);
        OwnOwner.LocalUsers = &LocalUsers;
        Own.UserId = Host.UserId;
        Own.UserRoot = Host.UserRootPath;
        Config = std::make_unique<TSystemConfig>(Own, LocalUsers);
        Info.SetServerTime(0, Host.ServerTime);
        Engine = std::make_shared<TRecordingEngine>(&Host);
        OwnOwner.Engine = Engine.get();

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
        parts.Search = &Search;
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

    // ---- The dialogs' parts.
    // A join item put into the message box (without a display group).
    template <class Item> void AddJoinItem(qint32 senderId, qint32 groupId = 0)
    {
        auto item = std::make_shared<Item>();
        item->SenderId = senderId;
        if constexpr (requires { &Item::GroupId; })
            item->GroupId = groupId;
        Host.MsgBox->AddMsgBoxItem(item, false);
    }
    // The message box's join items as lines (JoinItemLine), newest first.
    QStringList JoinItems() const
    {
        QStringList lines;
        for (const TMsgBoxItemPtr &item : Host.MsgBox->UnReadList())
            if (const QString line = JoinItemLine(*item); !line.isEmpty())
                lines << line;
        return lines;
    }
    // The own id, for the session and for the managers' rights checks.
    void SetOwnId(qint32 id)
    {
        Own.UserId = id;
        Host.UserId = id;
    }
    // A group's (or with room a discussion group's) record as the managers
    // hold it, made or updated from what the windows read of it.
    void PutGroupRecord(bool room, const TGroupMngCopy &copy)
    {
        const auto fill = [&](auto &record) { FillGroupRecord(record, copy); };
        room ? void(Host.Rooms->PutRecord(copy.Id, fill))
             : void(Host.Groups->PutRecord(copy.Id, fill));
    }
    // The record's members replaced by these (the record must be held).
    void SetGroupMembers(bool room, qint32 id, const std::vector<TGroupMemberCopy> &members)
    {
        room ? SetRecordMembers(*Host.Rooms, id, members)
             : SetRecordMembers(*Host.Groups, id, members);
    }
    // A search page as the search's answer leaves it.
    void SetUserResults(std::vector<TContactPtr> users)
    {
        Search.ReplaceUserResults(std::move(users));
    }
    void SetGroupResults(std::vector<std::shared_ptr<TGroup>> groups)
    {
        Search.ReplaceGroupResults(std::move(groups));
    }

    ChatTest::TChatTestHost Host;
    TOwnUserOwner OwnOwner{Host};
    TCurrentUser Own{&OwnOwner};
    TLoginParams Params;
    TLocalUserManager LocalUsers{Params, Own};
    std::unique_ptr<TSystemConfig> Config;
    TServerInfo Info;
    std::shared_ptr<TRecordingEngine> Engine;
    TSearchManager Search{Host};
    std::unique_ptr<TClientSession> Session;
};

} // namespace SessionTest
