#pragma once
// The gallery's sessions: the scene's users found by id through a function
// of the scene, nothing sent; whether the user is logged in and with what
// parameters is the scene's (by default nobody is). Over a real engine's parts,
// or over none.

#include "SessionParts.h"

#include <functional>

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

// parts (an engine's, or none) whose users are the scene's.
inline TSessionParts SceneParts(TSessionParts parts, TGalleryEngine::TFind find)
{
    parts.Engine = std::make_shared<TGalleryEngine>(std::move(find));
    return parts;
}
