#pragma once
// Engine tests that need a logged-in session: a temporary installation root,
// the loopback test peer with the login script, an engine pointed at it with
// quick retries, and a log of the "Client:On..." topics. Tests wait through
// TestWait; a test of a time-out shortens that limit itself.

#include "PeerLogin.h"
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_EventData.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_Login.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace LoginFixture
{

using namespace std::chrono_literals;
using TestWait::Patience;
using TestWait::PumpFor;
using TestWait::WaitUntil;

// The first login of a process also starts the database engine and creates
// the history database: with a loaded machine's share of the processor that
// alone can take most of a minute, so a login waits longer than the rest.
inline constexpr std::chrono::milliseconds LoginPatience = 4 * Patience;

// Topics "Client:On<name>", logged as "<name>" or, for those given with
// data, "<name> <Data>".
class TTopicLog
{
public:
    TTopicLog(std::initializer_list<const char *> names,
              std::initializer_list<const char *> withData = {})
    {
        for (const char *name : names) {
            bool data = false;
            for (const char *d : withData)
                data = data || QLatin1String(d) == QLatin1String(name);
            FEvents.push_back(std::make_unique<TBindingEvent>(
                QStringLiteral("Client:On") + QLatin1String(name),
                [this, name, data](TBindingEvent *sender) {
                    QString entry = QLatin1String(name);
                    if (data)
                        entry += u' ' + QString::number(EventDataToInt(sender->Data));
                    FEntries.append(entry);
                    if (OnTopic)
                        OnTopic(entry);
                },
                true));
        }
    }
    const QStringList &Entries() const { return FEntries; }
    bool Has(const QString &entry) const { return FEntries.contains(entry); }
    void Clear() { FEntries.clear(); }

    std::function<void(const QString &entry)> OnTopic;

private:
    std::vector<std::unique_ptr<TBindingEvent>> FEvents;
    QStringList FEntries;
};

// One empty history database per test program, copied into each test's
// fresh installation root: building it (seconds of disk flushes on a loaded
// machine) once per test would dominate the suite's time.
// Stops the database engine once a program's tests are over:
// ::testing::AddGlobalTestEnvironment(new TFirebirdShutdown).
class TFirebirdShutdown : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};

inline void ShareDatabaseTemplate()
{
    static QTemporaryDir folder;
    if (folder.isValid())
        USERDBSettings.TemplateFolder = folder.path() + u'/';
}

class TLoginFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        qputenv("VT_APP_ROOT", Root.path().toUtf8());
        ShareDatabaseTemplate();
        ASSERT_TRUE(Server.Start());
        Client = std::make_unique<TVelotalkClient>();
        PointAt(Server.Port());
        TLoginParams &params = Client->LoginParams();
        params.LoginName = QStringLiteral("li01");
        params.Password = QStringLiteral("secret");
        params.LoginStatus = 1;
        // Answers may be slow on a loaded machine (the first login creates
        // the history database), so the answer limits stay far above any
        // load; a test of a time-out shortens its own. A refused connection
        // fails at once, so its retries can be quick.
        TLoginSettings &settings = Session().Settings;
        settings.ConnectAttempt = LoginPatience;
        settings.ConnectRetryPause = 20ms;
        settings.ConnectTotal = 300ms;
        settings.SafeSessionTimeout = LoginPatience;
        settings.LoginAckTimeout = LoginPatience;
        settings.LogoutAckTimeout = Patience / 2;
    }
    void TearDown() override
    {
        Client.reset();
        Server.Stop();
        qunsetenv("VT_APP_ROOT");
    }

    TLoginSession &Session() { return Client->LoginSession(); }

    // The only server entry: the test peer (or nobody) on loopback.
    void PointAt(int port)
    {
        TNetworkItem item;
        item.NetworkName = QStringLiteral("peer");
        item.SetAddress(QStringLiteral("127.0.0.1"));
        item.Port = port;
        // Written too: every login reads the list again from its file.
        Client->SystemConfig().NetworkOptions.SetItems({item});
        Client->SystemConfig().NetworkOptions.SaveData();
    }

    // Logs in through script; true once the login succeeded and the first
    // request after it has reached the peer.
    bool LogIn(const TestPeer::TLoginScript &script = {})
    {
        TestPeer::InstallLoginScript(Server, script);
        bool succeeded = false;
        TBindingEvent success(
            QStringLiteral("Client:OnLoginSuccess"), [&](TBindingEvent *) { succeeded = true; },
            true);
        Client->Login();
        return WaitUntil(
            [&] {
                return succeeded && TestPeer::ReceivedNames(Server).contains(
                                        QStringLiteral("Users.ActiveLogined"));
            },
            LoginPatience);
    }

    // The last document of that name the peer received.
    std::shared_ptr<TBTDOC20> Received(const QString &name)
    {
        std::shared_ptr<TBTDOC20> found;
        for (const auto &doc : TestPeer::ReceivedDocuments(Server))
            if (doc->Name() == name)
                found = doc;
        return found;
    }

    QTemporaryDir Root;
    TestPeer::TTestPeerServer Server;
    std::unique_ptr<TVelotalkClient> Client;
};

} // namespace LoginFixture
