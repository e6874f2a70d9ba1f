// The current user's requests and answers against the test peer, the status
// change that logs in and out, and timer 1 sending the status its rules pick.
#include "DebugOutput.h"
#include "LoginFixture.h"
#include "SystemActivity.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginStatusAutoChange.h"

using namespace LoginFixture;
using namespace TestPeer;

namespace
{

TPeerMessage Ack(const QString &name, const std::function<void(TBTNode20 &)> &fill)
{
    TBTDOC20 doc;
    doc.SetName(name);
    fill(*doc.TopNode());
    return MakeMessage(doc);
}

class CurrentUserTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Client->SystemConfig().LoginStatusOptions.AutoLoginStatus = false;
    }
    TCurrentUser &User() { return Client->CurrentUser(); }
    // Waits for the request's arrival at the peer.
    std::shared_ptr<TBTDOC20> WaitFor(const QString &name)
    {
        WaitUntil([&] { return Received(name) != nullptr; });
        return Received(name);
    }

    TTopicLog Topics{{"ChangeLoginStatus", "ChangePassword", "GetPwdProtection", "ChangeUserInfo",
                      "ChangeLinkDepart", "ValidatePwdProtection", "AfterLogout", "LoginSuccess"},
                     {"ChangePassword", "ChangeLinkDepart", "ValidatePwdProtection"}};
};

TEST_F(CurrentUserTest, RequestsGoOutOnlyWhileLoggedIn)
{
    User().ChangeSignature(QStringLiteral("offline"));
    User().GetPwdProtection();
    ASSERT_TRUE(LogIn());
    User().ChangeSignature(QStringLiteral("  ") + QString(130, u's') + QStringLiteral("  "));
    const auto sent = WaitFor(QStringLiteral("Users.ChangeSignature"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->ReadString(QStringLiteral("signature")), QString(120, u's'));
    EXPECT_EQ(ReceivedNames(Server).count(QStringLiteral("Users.ChangeSignature")), 1);
    EXPECT_FALSE(ReceivedNames(Server).contains(QStringLiteral("Users.GetPwdProtection")));
}

TEST_F(CurrentUserTest, ProfileIsCutAndTheAnswerCopiedBack)
{
    Server.Script().On(QStringLiteral("Users.ChangeUserInfo"), [](const TBTDOC20 &request) {
        return QList<TPeerMessage>{
            Ack(QStringLiteral("Users.ChangeUserInfo[ACK]"), [&](TBTNode20 &top) {
                top.AddInt32(QStringLiteral("errorcode"), 0);
                for (const char *name :
                     {"nickname", "signature", "actualname", "telephone", "mobile", "fax", "email",
                      "roomnumber", "carnumber", "jobtitle", "jobnumber"})
                    top.AddWideString(QLatin1String(name), request.ReadString(QLatin1String(name)));
                top.AddInt16(QStringLiteral("sex"), 7); // out of range: not given
            })};
    });
    ASSERT_TRUE(LogIn());
    TUserInfoChangeItems items;
    items.NickName = QString(30, u'n');
    items.ActualName = QStringLiteral(u"  韩梅梅 ");
    items.Email = QString(60, u'e');
    items.Sex = 2;
    User().ChangeUserInfo(items);
    ASSERT_TRUE(WaitUntil([&] { return Topics.Has(QStringLiteral("ChangeUserInfo")); }));
    const auto sent = Received(QStringLiteral("Users.ChangeUserInfo"));
    EXPECT_EQ(sent->ReadString(QStringLiteral("nickname")), QString(20, u'n'));
    EXPECT_EQ(sent->ReadString(QStringLiteral("email")), QString(50, u'e'));
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("sex")), 2);
    EXPECT_EQ(User().NickName, QString(20, u'n'));
    EXPECT_EQ(User().ActualName, QStringLiteral(u"韩梅梅"));
    EXPECT_EQ(User().Sex, 0);
    // The remembered login follows the profile.
    const TLocalUserPtr remembered = Client->LocalUserManager().FindLocalUser(User().UserId);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->NickName, QString(20, u'n'));
    EXPECT_EQ(remembered->ActualName, QStringLiteral(u"韩梅梅"));
}

TEST_F(CurrentUserTest, PasswordProtectionAnswers)
{
    ASSERT_TRUE(LogIn());
    User().HasPwdProtection = true;
    User().PwdQuestion1 = QStringLiteral("old question");
    Server.SendDocument(*[] {
        auto doc = std::make_unique<TBTDOC20>();
        doc->SetName(QStringLiteral("Users.GetPwdProtection[ACK]"));
        doc->TopNode()->AddInt32(QStringLiteral("errorcode"), 5);
        return doc;
    }());
    ASSERT_TRUE(WaitUntil([&] { return Topics.Has(QStringLiteral("GetPwdProtection")); }));
    EXPECT_FALSE(User().HasPwdProtection);
    EXPECT_TRUE(User().PwdQuestion1.isEmpty());

    Server.Send(Ack(QStringLiteral("Users.ValidatePwdProtection[ACK]"),
                    [](TBTNode20 &top) { top.AddInt32(QStringLiteral("errorcode"), 3); }));
    ASSERT_TRUE(WaitUntil([&] { return Topics.Has(QStringLiteral("ValidatePwdProtection 1")); }));
}

TEST_F(CurrentUserTest, APasswordChangeUpdatesTheRememberedLoginOnce)
{
    Server.Script().Answer(QStringLiteral("Users.ChangePassword"),
                           {MakeAck(QStringLiteral("Users.ChangePassword[ACK]"))});
    ASSERT_TRUE(LogIn());
    User().ChangePassword(QStringLiteral("OLDHASH"), QStringLiteral("NEWHASH"),
                          QStringLiteral("new secret"));
    ASSERT_TRUE(WaitUntil([&] { return Topics.Has(QStringLiteral("ChangePassword 0")); }));
    const auto sent = Received(QStringLiteral("Users.ChangePassword"));
    EXPECT_EQ(sent->ReadString(QStringLiteral("oldpassword")), QStringLiteral("OLDHASH"));
    EXPECT_EQ(sent->ReadString(QStringLiteral("newpassword")), QStringLiteral("NEWHASH"));
    EXPECT_EQ(Client->LocalUserManager().FindLocalUser(User().UserId)->Password,
              QStringLiteral("new secret"));
    EXPECT_TRUE(User().NewPassword.isEmpty()); // held only until the answer
}

TEST_F(CurrentUserTest, StatusZeroLogsOutAndAnotherLogsIn)
{
    ASSERT_TRUE(LogIn());
    User().ChangeLoginStatus(3);
    const auto sent = WaitFor(QStringLiteral("Users.ChangeLoginStatus"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->FindNodeByPath(QStringLiteral("loginstatus"))->NodeType(), nt20_Int16);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("loginstatus")), 3);
    EXPECT_EQ(User().LoginStatus, 3);

    Topics.Clear();
    User().ChangeLoginStatus(0);
    EXPECT_EQ(Topics.Entries(), QStringList({"ChangeLoginStatus", "AfterLogout"}));
    EXPECT_FALSE(Client->Logined());

    Topics.Clear();
    User().ChangeLoginStatus(4);
    EXPECT_EQ(Client->LoginParams().LoginStatus, 4);
    EXPECT_TRUE(Client->Logining());
    ASSERT_TRUE(WaitUntil([&] { return Topics.Has(QStringLiteral("LoginSuccess")); }));
    EXPECT_EQ(Received(QStringLiteral("Users.Login"))->ReadInt32(QStringLiteral("LoginStatus")), 4);
    EXPECT_FALSE(Topics.Has(QStringLiteral("ChangeLoginStatus")));
}

TEST_F(CurrentUserTest, TheStatusAndSmsAllowanceAnswersChangeNothing)
{
    ASSERT_TRUE(LogIn());
    User().ChangeLoginStatus(3);
    ASSERT_TRUE(WaitFor(QStringLiteral("Users.ChangeLoginStatus")));
    Topics.Clear();
    DebugOutput::Capture reports;
    // Whatever the answers hold (another status, a code of failure, no
    // code at all), they leave the session as it is.
    Server.Send(Ack(QStringLiteral("Users.ChangeLoginStatus[ACK]"), [](TBTNode20 &top) {
        top.AddInt32(QStringLiteral("errorcode"), 0);
        top.AddInt16(QStringLiteral("loginstatus"), 1);
    }));
    Server.Send(Ack(QStringLiteral("users.changeloginstatus[ack]"),
                    [](TBTNode20 &top) { top.AddInt32(QStringLiteral("errorcode"), 9); }));
    Server.Send(Ack(QStringLiteral("Users.UpdateSMSLimit[ACK]"), [](TBTNode20 &top) {
        top.AddInt32(QStringLiteral("errorcode"), 0);
        top.AddInt32(QStringLiteral("smslimit"), 5);
    }));
    Server.Send(Ack(QStringLiteral("Users.UpdateSMSLimit[ACK]"), [](TBTNode20 &) {}));
    // Answers are handled in arrival order: once this one is, so are those.
    Server.Send(Ack(QStringLiteral("Users.ValidatePwdProtection[ACK]"),
                    [](TBTNode20 &top) { top.AddInt32(QStringLiteral("errorcode"), 0); }));
    ASSERT_TRUE(WaitUntil([&] { return Topics.Has(QStringLiteral("ValidatePwdProtection 0")); }));
    EXPECT_EQ(Topics.Entries(), QStringList{QStringLiteral("ValidatePwdProtection 0")});
    EXPECT_EQ(User().LoginStatus, 3);
    EXPECT_TRUE(Client->Logined());
    EXPECT_FALSE(reports.Contains(QStringLiteral("TNotifyFromServer.")))
        << reports.Lines().join(u'\n').toStdString();
}

TEST_F(CurrentUserTest, TimerOneSendsTheStatusItsRulesPick)
{
    class TIdleDesk : public ISystemActivity
    {
    public:
        std::optional<quint32> IdleMilliseconds() override { return 60u * 60 * 1000; }
        std::optional<bool> ScreenSaverRunning() override { return false; }
        TForegroundWindow ForegroundWindow() override { return {}; }
        QSize PrimaryScreenSize() override { return {800, 600}; }
    };
    Session().LoginStatusAutoChange().SetActivity(std::make_shared<TIdleDesk>());
    ASSERT_TRUE(LogIn());
    Session().OnLoginStatusAutoChangeTimer();
    const auto sent = WaitFor(QStringLiteral("Users.ChangeLoginStatus"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("loginstatus")), 2); // Leave
    EXPECT_EQ(User().LoginStatus, 2);
    EXPECT_TRUE(Session().LoginStatusAutoChange().IdleStatusChanged);
}

} // namespace
