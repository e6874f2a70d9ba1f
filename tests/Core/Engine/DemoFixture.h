#pragma once
// Engine tests against the demo peer that scripts/run starts: a temporary
// installation root, the demo peer (an organisation of 60 users, password
// "demo123") with the life a test chooses, and an engine pointed at it.

#include "LoginFixture.h"
#include "PeerDemo.h"

#include <memory>

namespace LoginFixture
{

class TDemoFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Client.reset();
        if (Peer)
            Peer->Stop();
        qunsetenv("VT_APP_ROOT");
    }

    // Starts the peer and makes the engine; a test calls it first.
    void Start(const TestPeer::TDemoLifeOptions &life = {})
    {
        ASSERT_TRUE(Root.isValid());
        qputenv("VT_APP_ROOT", Root.path().toUtf8());
        ShareDatabaseTemplate();
        Peer = std::make_unique<TestPeer::TDemoPeer>(60, QStringLiteral("demo123"), life);
        ASSERT_TRUE(Peer->Start());
        Client = std::make_unique<TVelotalkClient>();
        TNetworkItem item;
        item.NetworkName = QStringLiteral("demo");
        item.SetAddress(QStringLiteral("127.0.0.1"));
        item.Port = Peer->Port();
        Client->SystemConfig().NetworkOptions.SetItems({item});
        Client->SystemConfig().NetworkOptions.SaveData();
        TLoginSettings &settings = Client->LoginSession().Settings;
        settings.ConnectAttempt = LoginPatience;
        settings.SafeSessionTimeout = LoginPatience;
        settings.LoginAckTimeout = LoginPatience;
        settings.LogoutAckTimeout = Patience / 2;
    }

    // The login's outcome: 0 once it succeeded, else the refusal's code (-1
    // when nothing came).
    int LogIn(const QString &name, const QString &password)
    {
        Client->LoginParams().LoginName = name;
        Client->LoginParams().Password = password;
        Client->LoginParams().LoginStatus = 1;
        int outcome = -1;
        TBindingEvent success(
            QStringLiteral("Client:OnLoginSuccess"), [&](TBindingEvent *) { outcome = 0; }, true);
        TBindingEvent error(
            QStringLiteral("Client:OnLoginError"),
            [&](TBindingEvent *sender) { outcome = int(EventDataToInt(sender->Data)); }, true);
        Client->Login();
        WaitUntil([&] { return outcome >= 0; }, LoginPatience);
        return outcome;
    }

    QTemporaryDir Root;
    std::unique_ptr<TestPeer::TDemoPeer> Peer;
    std::unique_ptr<TVelotalkClient> Client;
};

} // namespace LoginFixture
