// The demo peer that scripts/run starts: a demo account logs in through the
// engine and gets its organisation; a wrong password and an unknown account
// are refused with their codes.
#include "LoginFixture.h"
#include "PeerDemo.h"
#include "VTCore_Departments.h"

namespace
{

using namespace LoginFixture;

class DemoLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        qputenv("VT_APP_ROOT", Root.path().toUtf8());
        ShareDatabaseTemplate();
        ASSERT_TRUE(Peer.Start());
        Client = std::make_unique<TVelotalkClient>();
        TNetworkItem item;
        item.NetworkName = QStringLiteral("demo");
        item.SetAddress(QStringLiteral("127.0.0.1"));
        item.Port = Peer.Port();
        Client->SystemConfig().NetworkOptions.SetItems({item});
        Client->SystemConfig().NetworkOptions.SaveData();
        TLoginSettings &settings = Client->LoginSession().Settings;
        settings.ConnectAttempt = LoginPatience;
        settings.SafeSessionTimeout = LoginPatience;
        settings.LoginAckTimeout = LoginPatience;
        settings.LogoutAckTimeout = Patience / 2;
    }
    void TearDown() override
    {
        Client.reset();
        Peer.Stop();
        qunsetenv("VT_APP_ROOT");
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
    TestPeer::TDemoPeer Peer{60, QStringLiteral("demo123")};
    std::unique_ptr<TVelotalkClient> Client;
};

TEST_F(DemoLoginTest, ADemoAccountLogsInAndGetsItsOrganisation)
{
    const TestPeer::TDemoAccount &account = Peer.Organisation().Accounts.at(1);
    ASSERT_EQ(LogIn(account.LoginName, Peer.Password()), 0);
    EXPECT_EQ(Client->CurrentUser().UserId, account.UserId);
    EXPECT_EQ(Client->CurrentUser().ActualName, account.ActualName);
    ASSERT_NE(Client->DepartmentManager(), nullptr);
    const TestPeer::TRosterUser &last = Peer.Organisation().Roster.DepartmentUsers.last();
    EXPECT_NE(Client->DepartmentManager()->FindDepartUser(QString::number(last.UserId)), nullptr);
}

TEST_F(DemoLoginTest, AWrongPasswordOrAnUnknownAccountIsRefused)
{
    const TestPeer::TDemoAccount &account = Peer.Organisation().Accounts.at(0);
    EXPECT_EQ(LogIn(account.LoginName, QStringLiteral("wrong")),
              TestPeer::TDemoPeer::WrongPasswordCode);
    EXPECT_EQ(LogIn(QStringLiteral("nobody"), Peer.Password()),
              TestPeer::TDemoPeer::UnknownAccountCode);
}

} // namespace
