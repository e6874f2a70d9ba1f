// The demo peer that scripts/run starts: a demo account logs in through the
// engine and gets its organisation; a wrong password and an unknown account
// are refused with their codes.
#include "DemoFixture.h"
#include "TestWait.h"
#include "VTCore_Departments.h"

#include <QFileInfo>

#include <algorithm>

namespace
{

using namespace LoginFixture;

class DemoLoginTest : public TDemoFixture
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start()); }
};

TEST_F(DemoLoginTest, ADemoAccountLogsInAndGetsItsOrganisation)
{
    const TestPeer::TDemoAccount &account = Peer->Organisation().Accounts.at(1);
    ASSERT_EQ(LogIn(account.LoginName, Peer->Password()), 0);
    EXPECT_EQ(Client->CurrentUser().UserId, account.UserId);
    EXPECT_EQ(Client->CurrentUser().ActualName, account.ActualName);
    ASSERT_NE(Client->DepartmentManager(), nullptr);
    const TestPeer::TRosterUser &last = Peer->Organisation().Roster.DepartmentUsers.last();
    EXPECT_NE(Client->DepartmentManager()->FindDepartUser(QString::number(last.UserId)), nullptr);

    // The own face is the one colleagues see, and it is fetched after the login.
    const auto self =
        std::find_if(Peer->Organisation().Roster.DepartmentUsers.cbegin(),
                     Peer->Organisation().Roster.DepartmentUsers.cend(),
                     [&](const TestPeer::TRosterUser &u) { return u.UserId == account.UserId; });
    ASSERT_NE(self, Peer->Organisation().Roster.DepartmentUsers.cend());
    ASSERT_FALSE(self->FaceFile.isEmpty());
    EXPECT_EQ(Client->CurrentUser().FaceFile, self->FaceFile);
    const QString ownFace = Client->CurrentUser().GetLocalFaceFile();
    EXPECT_TRUE(TestWait::WaitUntil([&] { return QFileInfo::exists(ownFace); }))
        << ownFace.toStdString();
}

TEST_F(DemoLoginTest, AWrongPasswordOrAnUnknownAccountIsRefused)
{
    const TestPeer::TDemoAccount &account = Peer->Organisation().Accounts.at(0);
    EXPECT_EQ(LogIn(account.LoginName, QStringLiteral("wrong")),
              TestPeer::TDemoPeer::WrongPasswordCode);
    EXPECT_EQ(LogIn(QStringLiteral("nobody"), Peer->Password()),
              TestPeer::TDemoPeer::UnknownAccountCode);
}

} // namespace
