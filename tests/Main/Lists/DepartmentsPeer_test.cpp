// The department trees over a real engine logged in to the test peer: the
// login fills both, the presence pushes (desktop, phone) redraw rows and
// counts without moving them, and a new linked department joins the own
// unit's tree once the server accepted it.
#include "../../Core/Engine/LoginFixture.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "PeerPresencePushes.h"
#include "PeerRoster.h"
#include "RecordingWizard.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Departments.h"
#include "ZVS_MyDeparts.h"

using namespace LoginFixture;
using namespace TestPeer;

namespace
{

constexpr qint32 Own = 10001;

class DepartmentsPeer : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        // 1 (a unit) > 2 with the own user and two colleagues; 3 elsewhere.
        Roster.Departments = {{1, QStringLiteral("总部"), 0, 1},
                              {2, QStringLiteral("研发"), 1, 0},
                              {3, QStringLiteral("销售"), 0, 0}};
        Roster.DepartmentUsers = {MakeRosterUser(Own, 2, QStringLiteral("李雷"), 1),
                                  MakeRosterUser(21, 2, QStringLiteral("韩梅梅")),
                                  MakeRosterUser(22, 2, QStringLiteral("Lily"), 1),
                                  MakeRosterUser(31, 3, QStringLiteral("Lucy"))};
        Service = std::make_unique<TPeerRosterService>(Roster, Own);
        Service->Install(Server.Script());
        Session = MakeEngineSession(*Client);
        Page0 = View.Pages().Items(0);
        Page1 = View.Pages().Add();
        TDepartViewLinks links;
        links.Wizard = &Wizard;
        Mine = InitZVS_MyDeparts(*Session, Page0, links);
        All = InitZVS_Departments(*Session, Page1, links);
    }
    void TearDown() override
    {
        // The views go with the session's engine.
        delete Mine;
        delete All;
        Session.reset();
        TLoginFixture::TearDown();
    }
    bool LogInWithRoster()
    {
        TLoginScript script;
        TPeerUser user;
        user.DepartId = 2;
        script.Answer.User(user);
        const TPeerRoster roster = Roster;
        script.Answer.AddSection([roster](TBTNode20 &top) { AppendRosterNodes(top, roster); });
        return LogIn(script);
    }
    QStringList Roots(TVTZonePage *page)
    {
        QStringList roots;
        TZoneList *zones = View.LockZoneList(page);
        for (int i = 0; i < zones->Count(); ++i)
            roots << QString::number(zones->Items(i)->Data.Id);
        View.UnLockZoneList();
        return roots;
    }

    TPeerRoster Roster;
    std::unique_ptr<TPeerRosterService> Service;
    std::unique_ptr<TClientSession> Session;
    WizardFakes::TRecordingWizard Wizard;
    TVTZoneView View;
    TVTZonePage *Page0 = nullptr;
    TVTZonePage *Page1 = nullptr;
    TZVS_MyDeparts *Mine = nullptr;
    TZVS_Departments *All = nullptr;
};

TEST_F(DepartmentsPeer, TheLoginFillsBothPushesRedrawAndTheLinkedDepartmentJoins)
{
    ASSERT_TRUE(LogInWithRoster());
    ASSERT_TRUE(WaitUntil([&] { return !All->NoData() && !Mine->NoData(); }));
    EXPECT_EQ(Roots(Page1), QStringList({"1", "3"}));
    EXPECT_EQ(Roots(Page0), QStringList({"1"}));
    const auto online = [&](qint64 depart) { return All->Tree().Departs.at(depart).Online; };
    EXPECT_EQ(online(1), 2);

    const struct {
        const char *What;
        TPeerMessage Push;
        qint32 User;
        quint8 Login, Mobile;
        qint32 OnlineIn1;
    } pushes[] = {
        {"login", MakeOtherUserLoginPush(21, 1), 21, 1, 0, 3},
        {"status", MakeOtherUserLoginStatusChangedPush(21, 3), 21, 3, 0, 3},
        {"logout", MakeOtherUserLogoutPush(22, false), 22, 0, 0, 2},
        {"phone", MakeOtherUserMobileLoginPush(22, 1), 22, 0, 1, 3},
        {"phone off", MakeOtherUserLogoutPush(22, true), 22, 0, 0, 2},
    };
    for (const auto &p : pushes) {
        ASSERT_TRUE(Server.Send(p.Push)) << p.What;
        EXPECT_TRUE(WaitUntil([&] {
            const TDepartUserCopy &user = All->Tree().Users.at(p.User);
            return user.LoginStatus == p.Login && user.MobileStatus == p.Mobile &&
                   online(1) == p.OnlineIn1;
        })) << p.What;
        EXPECT_EQ(Mine->Tree().Users.at(p.User).LoginStatus, p.Login) << p.What;
        EXPECT_EQ(Roots(Page1), QStringList({"1", "3"})) << p.What;
    }

    // A department the server knows is linked; the own unit's page shows it.
    Client->CurrentUser().ChangeLinkDepart(3);
    EXPECT_TRUE(WaitUntil([&] { return Roots(Page0) == QStringList({"1", "3"}); }));
    EXPECT_EQ(Client->CurrentUser().LinkDepartId, 3);
    // One it does not know is refused and changes nothing.
    Client->CurrentUser().ChangeLinkDepart(99);
    EXPECT_TRUE(WaitUntil([&] {
        return ReceivedNames(Server).count(QStringLiteral("Users.ChangeLinkDepart")) == 2;
    }));
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Client->CurrentUser().LinkDepartId, 3);
    EXPECT_EQ(Roots(Page0), QStringList({"1", "3"}));
}

} // namespace
