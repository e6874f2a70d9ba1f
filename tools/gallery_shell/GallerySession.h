#pragma once
// The gallery's sessions: the scene's users found by id through a function
// of the scene, nothing sent; whether the user is logged in and with what
// parameters is the scene's (by default nobody is). Over a real engine's parts,
// or over none.

#include "SessionParts.h"
#include "VTCore_DelayDown.h"
#include "VTCore_Session.h"

#include <functional>
#include <memory>

// What the scene's managers send through: nothing goes anywhere. Logged out
// unless the scene says otherwise (a request "queued" then shows the
// window's success).
class TQuietSession : public ISession, public IDelayDown
{
public:
    bool Logined() const override { return IsLogined; }
    qint32 CurrentUserId() const override { return UserId; }
    quint8 CurrentUserLoginStatus() const override { return 1; }
    TDateTime CurrentServerTime() const override { return 45000; }
    QString UserRoot() const override { return {}; }
    void SendRequest(const TBTDOC20 &) override {}
    void DelayDown(qint32, bool, const QString &, const QString &) override {}

    bool IsLogined = false;
    qint32 UserId = 10001;
};

class TGalleryEngine final : public ISessionEngine
{
public:
    using TFind = std::function<TOtherUserPtr(qint32 userId)>;
    explicit TGalleryEngine(TFind find) : FFind(std::move(find)) {}

    bool Logined() const override { return IsLogined; }
    bool Logining() const override { return false; }
    void Login(const TLoginParams &) override {}
    void LoginWithStatus(quint8) override {}
    void Logout() override {}
    TLoginParams LoginParams() const override { return Params; }
    TOtherUserPtr FindOtherUser(const QString &key) const override
    {
        bool decimal = false;
        const qint32 id = key.toInt(&decimal);
        return decimal && FFind ? FFind(id) : nullptr;
    }
    TOtherUserPtr FindOtherUserByMobile(const QString &) const override { return nullptr; }
    void GetUserInfo(const QString &) override {}
    QString GetAuthAppUrl(const QString &) override { return {}; }
    QString ForceOfflineDescription() const override { return {}; }
    IConversationSinks *ConversationSinks() const override { return FSinks; }
    void SetConversationSinks(IConversationSinks *sinks) override { FSinks = sinks; }

    // Whether the scene's user is logged in, and with what (the password
    // typed again).
    bool IsLogined = false;
    TLoginParams Params;

private:
    TFind FFind;
    IConversationSinks *FSinks = nullptr;
};

// An engine's own calls, except that the scene's user is logged in.
class TLoggedInEngine final : public ISessionEngine
{
public:
    explicit TLoggedInEngine(std::shared_ptr<ISessionEngine> engine) : FEngine(std::move(engine)) {}

    bool Logined() const override { return true; }
    bool Logining() const override { return false; }
    void Login(const TLoginParams &params) override { FEngine->Login(params); }
    void LoginWithStatus(quint8 status) override { FEngine->LoginWithStatus(status); }
    void Logout() override { FEngine->Logout(); }
    TLoginParams LoginParams() const override { return FEngine->LoginParams(); }
    TOtherUserPtr FindOtherUser(const QString &key) const override
    {
        return FEngine->FindOtherUser(key);
    }
    TOtherUserPtr FindOtherUserByMobile(const QString &mobile) const override
    {
        return FEngine->FindOtherUserByMobile(mobile);
    }
    void GetUserInfo(const QString &key) override { FEngine->GetUserInfo(key); }
    QString GetAuthAppUrl(const QString &url) override { return FEngine->GetAuthAppUrl(url); }
    QString ForceOfflineDescription() const override { return FEngine->ForceOfflineDescription(); }
    IConversationSinks *ConversationSinks() const override { return FEngine->ConversationSinks(); }
    void SetConversationSinks(IConversationSinks *sinks) override
    {
        FEngine->SetConversationSinks(sinks);
    }

private:
    std::shared_ptr<ISessionEngine> FEngine;
};

// parts (an engine's) whose user is logged in.
inline TSessionParts LoggedInParts(TSessionParts parts)
{
    parts.Engine = std::make_shared<TLoggedInEngine>(std::move(parts.Engine));
    return parts;
}

// parts (an engine's, or none) whose users are the scene's.
inline TSessionParts SceneParts(TSessionParts parts, TGalleryEngine::TFind find)
{
    parts.Engine = std::make_shared<TGalleryEngine>(std::move(find));
    return parts;
}
