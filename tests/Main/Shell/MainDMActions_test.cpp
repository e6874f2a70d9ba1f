// The data module's actions over a logged-in engine and the test peer: the
// requests they send and their nodes, the facade calls (a recording fake),
// the confirmations and inputs (scripted), and what happens to a target that
// is gone when the action runs.
#include "ClientSession.h"
#include "DataModuleFakes.h"
#include "EngineSession.h"
#include "LoginFixture.h"
#include "MainDM.h"
#include "MainDM_ContactRules.h"
#include "MainDM_Poppers.h"
#include "PeerRoster.h"
#include "VTCore_Common.h"
#include "VTCore_Contacts.h"
#include "VTCore_ManagerLock.h"
#include "VTUI_PopupMenu.h"

#include <QAction>
#include <QFile>

using namespace DataModuleFakes;
using namespace LoginFixture;
using namespace TestPeer;

namespace
{

constexpr qint32 Own = 10001;

TRosterUser User(qint32 id, qint32 depart, const QString &name)
{
    TRosterUser user;
    user.UserId = id;
    user.UserName = QStringLiteral("u%1").arg(id);
    user.ActualName = name;
    user.DepartId = depart;
    return user;
}

TRosterContact Contact(const TRosterUser &user, qint16 onlineWhenHide = 0)
{
    TRosterContact contact;
    contact.User = user;
    contact.OnlineWhenHide = onlineWhenHide;
    return contact;
}

TRosterContactGroup ContactGroup(qint32 id, const QString &name, QList<TRosterContact> contacts,
                                 qint16 noMessage = 0)
{
    TRosterContactGroup group;
    group.ContactGroupId = id;
    group.ContactGroupName = name;
    group.NoMessage = noMessage;
    group.Contacts = contacts;
    return group;
}

// Departments 1 > 2 and 3; users: the own user and 21 in 2, 22 in 3, 23 in
// 1. Contact groups: the default with 21 and 22, strangers, blacklist, 100
// holding only the own user, 101 empty.
TPeerRoster Roster()
{
    TPeerRoster roster;
    roster.Departments = {{1, QStringLiteral(u"总部"), 0},
                          {2, QStringLiteral(u"研发"), 1},
                          {3, QStringLiteral(u"市场"), 0}};
    const TRosterUser own = User(Own, 2, QStringLiteral(u"李雷")),
                      a = User(21, 2, QStringLiteral(u"韩梅梅")),
                      b = User(22, 3, QStringLiteral(u"<b>王</b>")),
                      c = User(23, 1, QStringLiteral(u"张三"));
    roster.DepartmentUsers = {own, a, b, c};
    roster.ContactGroups = {
        ContactGroup(0, QStringLiteral(u"我的好友"), {Contact(a, 1), Contact(b)}),
        ContactGroup(1, QStringLiteral(u"陌生人"), {}),
        ContactGroup(2, QStringLiteral(u"黑名单"), {}),
        ContactGroup(100, QStringLiteral(u"自己"), {Contact(own)}),
        ContactGroup(101, QStringLiteral(u"空组"), {}, 1)};
    return roster;
}

class MainDMActionsTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Service = std::make_unique<TPeerRosterService>(Roster(), Own);
        Service->Install(Server.Script());
        TLoginScript script;
        const TPeerRoster roster = Roster();
        script.Answer.AddSection([roster](TBTNode20 &top) { AppendRosterNodes(top, roster); });
        ASSERT_TRUE(LogIn(script));
        Session = MakeEngineSession(*Client);
        auto desktop = std::make_unique<TFakeDesktop>();
        Desktop = desktop.get();
        Dm = std::make_unique<TdmMain>(*Session, &Wizard, std::move(desktop),
                                       [](const QString &, QIcon &) { return false; });
    }
    void TearDown() override
    {
        Dm.reset();
        Session.reset();
        TLoginFixture::TearDown();
    }

    void Run(const char *action) { Dm->Action(QLatin1String(action))->trigger(); }

    // The request of that name, once the peer has it (null after waiting).
    std::shared_ptr<TBTDOC20> Sent(const QString &name)
    {
        WaitUntil([&] { return bool(Received(name)); });
        return Received(name);
    }
    // Every request after the marker's reached the peer: what arrived of
    // that name by then.
    int CountAfterMarker(const QString &name)
    {
        Client->CurrentUser().ChangeLinkDepart(++Marker);
        EXPECT_TRUE(WaitUntil([&] {
            const auto last = Received(QStringLiteral("Users.ChangeLinkDepart"));
            return last && last->ReadInt32(QStringLiteral("linkdepartid")) == Marker;
        }));
        return int(TestPeer::ReceivedNames(Server).count(name));
    }

    TContactRow ContactRow(qint32 id, qint32 group) { return {id, group, {}}; }

    std::unique_ptr<TPeerRosterService> Service;
    TRecordingWizard Wizard;
    TScriptedPrompts Prompts;
    TFakeDesktop *Desktop = nullptr;
    std::unique_ptr<TClientSession> Session;
    std::unique_ptr<TdmMain> Dm;
    qint32 Marker = 5000;
};

TEST(MainDMRules, SettingsTogglesTruthTable)
{
    using S = TContactSettings;
    struct TCase {
        S Before;
        TSettingToggle Toggle;
        S After;
    } cases[] = {
        {{0, 1, 0, 0}, TSettingToggle::HideWhenOnline, {1, 0, 0, 0}},
        {{1, 0, 1, 1}, TSettingToggle::HideWhenOnline, {0, 0, 1, 1}},
        {{1, 0, 0, 0}, TSettingToggle::OnlineWhenHide, {0, 1, 0, 0}},
        {{0, 1, 0, 0}, TSettingToggle::OnlineWhenHide, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, TSettingToggle::NoMessage, {0, 0, 0, 1}},
        {{0, 0, 0, 7}, TSettingToggle::NoMessage, {0, 0, 0, 0}},
        {{0, 0, 1, 0}, TSettingToggle::RemindMeWhenLogin, {0, 0, 0, 0}},
        {{1, 0, 0, 0}, TSettingToggle::RemindMeWhenLogin, {1, 0, 1, 0}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ToggleContactSetting(c.Before, c.Toggle), c.After) << int(c.Toggle);
}

TEST_F(MainDMActionsTest, ASettingToggleSendsAllFourValuesInOneRequest)
{
    // Contact 21 is visible while hidden: hiding from it clears that.
    PrepareContactMenu(*Dm, ContactRow(21, 0), {});
    Run("acHideWhenOnline");
    const auto sent = Sent(QStringLiteral("Contacts.ChangeContactSetting"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("contactid")), 21);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("hidewhenonline")), 1);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("onlinewhenhide")), 0);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("remindmewhenlogin")), 0);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("nomessage")), 0);

    PrepareContactGroupMenu(*Dm, 101, {}, {});
    Run("acNoMessage_ContactGroup");
    const auto group = Sent(QStringLiteral("Contacts.ChangeContactGroupSetting"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->ReadInt32(QStringLiteral("contactgroupid")), 101);
    EXPECT_EQ(group->ReadInt32(QStringLiteral("nomessage")), 0);
    EXPECT_EQ(group->ReadInt32(QStringLiteral("hidewhenonline")), 0);
}

TEST_F(MainDMActionsTest, MultiSendReceivers)
{
    PrepareContactsClientMenu(*Dm, {});
    Run("acMultiSendMessage");
    PrepareContactGroupMenu(*Dm, 100, {}, {}); // the own user only
    Run("acMultiSendMessage");
    PrepareContactGroupMenu(*Dm, 0, {}, {});
    Run("acMultiSendMessage");
    PrepareContactMenu(*Dm, ContactRow(21, 0), {}); // a contact row: nothing
    Run("acMultiSendMessage");
    const QString head =
        QStringLiteral(u"OpenMultiSendForm \"群发即时消息\" \"请输入即时消息内容:\" ");
    EXPECT_EQ(Wizard.Calls, QStringList({head + QStringLiteral("\"\" \"\" \"SendMessage\""),
                                         head + QStringLiteral("\"\" \"\" \"SendMessage\""),
                                         head + QStringLiteral("\"21,22\" \"\" \"SendMessage\"")}));
    PrepareContactGroupMenu(*Dm, 101, {}, {});
    Run("acMultiSendMessage");
    EXPECT_EQ(Prompts.Shown, QStringList(QStringLiteral(u"box 分组\"空组\"没有联系人！")));

    Wizard.Calls.clear();
    const struct {
        qint64 Depart;
        const char *Action;
        QString Receivers;
    } departs[] = {
        {0, "acMultiSendMessage_DepartName", QStringLiteral("10001,21,22,23")},
        {2, "acMultiSendFiles_DepartName", QStringLiteral("10001,21")},
        {1, "acMultiSendDirectory_DepartName", QStringLiteral("10001,21,23")},
        {77, "acMultiSendMessage_DepartName", QString()}, // gone: nothing
    };
    for (const auto &d : departs) {
        PrepareDepartmentMenu(*Dm, d.Depart, AllDepartmentsView);
        Wizard.Calls.clear();
        Run(d.Action);
        if (d.Receivers.isEmpty()) {
            EXPECT_TRUE(Wizard.Calls.isEmpty());
            continue;
        }
        ASSERT_EQ(Wizard.Calls.size(), 1) << d.Depart;
        QStringList ids = Wizard.Calls[0].section(u'"', 5, 5).split(u',');
        ids.sort();
        EXPECT_EQ(ids.join(u','), d.Receivers) << d.Depart;
    }
}

TEST_F(MainDMActionsTest, RenameAndRemarkRules)
{
    const struct {
        TTargetKind Kind;
        qint32 Id;
        const char *Action;
        std::optional<QString> Typed;
        QString Sends; // nothing: no request
    } cases[] = {
        {TTargetKind::ContactGroup, 100, "acChangeContactGroupName", QStringLiteral(u"自己"), {}},
        {TTargetKind::ContactGroup, 100, "acChangeContactGroupName", QStringLiteral("   "), {}},
        {TTargetKind::ContactGroup, 100, "acChangeContactGroupName", std::nullopt, {}},
        {TTargetKind::ContactGroup, 100, "acChangeContactGroupName", QStringLiteral(u" 同事 "),
         QStringLiteral(u"同事")},
        {TTargetKind::Contact, 22, "acChangeRemarkName", QString(), {}}, // unchanged (empty)
        {TTargetKind::Contact, 21, "acChangeRemarkName", QStringLiteral(u" 小韩 "),
         QStringLiteral(u"小韩")},
    };
    for (const auto &c : cases) {
        Dm->SetTarget({c.Kind, c.Id});
        Prompts.Typed = c.Typed;
        const QString request = c.Kind == TTargetKind::Contact
                                    ? QStringLiteral("Contacts.ChangeContactRemarkName")
                                    : QStringLiteral("Contacts.ChangeContactGroupName");
        const int before = CountAfterMarker(request);
        Run(c.Action);
        if (c.Sends.isEmpty()) {
            EXPECT_EQ(CountAfterMarker(request), before) << c.Action;
            continue;
        }
        const auto sent = Sent(request);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->ReadString(c.Kind == TTargetKind::Contact
                                       ? QStringLiteral("remarkname")
                                       : QStringLiteral("contactgroupname")),
                  c.Sends);
    }
    EXPECT_EQ(Prompts.Shown.first(), QStringLiteral(u"input 请输入分组名称 \"自己\" 20"));
    // The remark set above, cleared: an empty remark is sent.
    WaitUntil([&] {
        return Client->ContactManager()->FindContact(QStringLiteral("21"), true)->RemarkName ==
               QStringLiteral(u"小韩");
    });
    Dm->SetTarget({TTargetKind::Contact, 21});
    Prompts.Typed = QString();
    const int before = CountAfterMarker(QStringLiteral("Contacts.ChangeContactRemarkName"));
    Run("acChangeRemarkName");
    EXPECT_EQ(CountAfterMarker(QStringLiteral("Contacts.ChangeContactRemarkName")), before + 1);
    EXPECT_EQ(Received(QStringLiteral("Contacts.ChangeContactRemarkName"))
                  ->ReadString(QStringLiteral("remarkname")),
              QString());
}

TEST_F(MainDMActionsTest, ADeclinedConfirmationSendsNothing)
{
    PrepareContactMenu(*Dm, ContactRow(22, 0), {});
    Prompts.BoxAnswer = mrNo;
    Run("acRemoveContact");
    EXPECT_EQ(CountAfterMarker(QStringLiteral("Contacts.RemoveContact")), 0);
    // The name is shown as it stands, markup and all.
    EXPECT_EQ(Prompts.Shown, QStringList(QStringLiteral(u"box 您是否要删除联系人\"<b>王</b>\"？")));
    Prompts.BoxAnswer = mrYes;
    Run("acRemoveContact");
    const auto sent = Sent(QStringLiteral("Contacts.RemoveContact"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("contactid")), 22);
    EXPECT_EQ(sent->ReadInt32(QStringLiteral("removeotherside")), 0);
}

TEST_F(MainDMActionsTest, ATargetRemovedWhileItsMenuIsOpenIsLeftAlone)
{
    PrepareContactMenu(*Dm, ContactRow(21, 0),
                       {{0, QStringLiteral("a")}, {100, QStringLiteral("b")}});
    {
        // A push takes the contact out while the menu is shown.
        TContactManager &contacts = *Client->ContactManager();
        const TManagerLock<TContactManager> lock(contacts);
        ASSERT_TRUE(contacts.TakeOutContact(21));
    }
    for (const char *action : {"acSendMessage", "acRemoveContact", "acViewContactInfo",
                               "acMoveToBlackList", "acHideWhenOnline", "acSendFile"})
        Run(action);
    Dm->MenuItem(QStringLiteral("ppmContacts_Level1"), QStringLiteral("miMoveContactTo"))
        ->menu()
        ->actions()
        .last()
        ->trigger();
    EXPECT_TRUE(Wizard.Calls.isEmpty());
    EXPECT_TRUE(Prompts.Shown.isEmpty());
    EXPECT_TRUE(Desktop->Calls.isEmpty());
    const QStringList names = {"Contacts.RemoveContact", "Contacts.MoveToBlackList",
                               "Contacts.ChangeContactSetting", "Contacts.MoveContact"};
    for (const QString &name : names)
        EXPECT_EQ(CountAfterMarker(name), 0) << qPrintable(name);
}

TEST_F(MainDMActionsTest, SendingFilesStopsAtTheFirstTooLargeOne)
{
    QFile first(Root.filePath(QStringLiteral("a.txt"))),
        third(Root.filePath(QStringLiteral("c.txt")));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly) && first.write("aaaa") == 4);
    ASSERT_TRUE(third.open(QIODevice::WriteOnly) && third.write("cc") == 2);
    first.close();
    third.close();
    const QString big = Root.filePath(QStringLiteral("big.iso"));
    Desktop->Sizes = {
        {first.fileName(), 4}, {big, TdmMain::MaxSendSize + 1}, {third.fileName(), 2}};

    PrepareContactMenu(*Dm, ContactRow(21, 0), {});
    Desktop->Files = {first.fileName(), big, third.fileName()};
    Run("acSendFile");
    EXPECT_EQ(Prompts.Shown, QStringList(QStringLiteral(u"box 文件大小超出限制！")));
    EXPECT_EQ(CountAfterMarker(QStringLiteral("FileTrans.SendFile")), 1);
    EXPECT_TRUE(Wizard.Calls.isEmpty());

    // A file gone since it was chosen is left out; the rest go and the
    // conversation opens.
    Desktop->Files = {first.fileName(), Root.filePath(QStringLiteral("gone")), third.fileName()};
    Run("acSendFile");
    EXPECT_EQ(CountAfterMarker(QStringLiteral("FileTrans.SendFile")), 3);
    EXPECT_EQ(Wizard.Calls, QStringList(QStringLiteral("OpenChatForm 21 false")));

    // A folder over the limit goes nowhere.
    Desktop->Folder = Root.path();
    Desktop->Sizes.insert(Root.path(), TdmMain::MaxSendSize + 1);
    Run("acSendDirectory");
    EXPECT_EQ(CountAfterMarker(QStringLiteral("FileTrans.SendFile")), 3);
    EXPECT_EQ(Desktop->Calls.last(), QStringLiteral(u"folder 请选择一个文件夹:"));
}

TEST_F(MainDMActionsTest, DepartmentUserActions)
{
    PrepareDepartUserMenu(*Dm, Own, true, MyDepartmentView);
    Run("acSendMessage_DepartUser"); // oneself: nothing
    Run("acSendSMS_DepartUser");
    Run("acOpenUserProfile_DepartUser");
    PrepareDepartUserMenu(*Dm, 21, false, MyDepartmentView);
    Run("acAddToContacts_DepartUser"); // already a contact
    Run("acViewChatLogs_DepartUser");
    PrepareDepartUserMenu(*Dm, 23, false, AllDepartmentsView);
    Run("acAddToContacts_DepartUser");
    Run("acSendMessage_DepartUser");
    EXPECT_EQ(Wizard.Calls, QStringList({QStringLiteral("OpenSMSChatForm 10001 \"\""),
                                         QStringLiteral("OpenUserProfileForm \"\""),
                                         QStringLiteral("OpenMsgMngForm 21 0 0 0 \"\""),
                                         QStringLiteral("OpenAddContactForm 23"),
                                         QStringLiteral("OpenChatForm 23 false")}));
    EXPECT_EQ(Prompts.Shown, QStringList(QStringLiteral(u"box 韩梅梅已经是您的联系人！")));
}

TEST_F(MainDMActionsTest, UserAndTrayActions)
{
    QStringList main;
    Dm->MainForm.ClearLoginData = [&](bool hide) {
        main.append(QStringLiteral("clear %1").arg(int(hide)));
    };
    Dm->MainForm.OpenLoginForm = [&](const QRect &r, bool autoLogin) {
        main.append(QStringLiteral("login %1 %2 %3").arg(r.x()).arg(r.width()).arg(int(autoLogin)));
    };
    Dm->MainForm.Bounds = [] { return QRect(10, 20, 300, 600); };
    Dm->MainForm.Terminate = [&] { main.append(QStringLiteral("terminate")); };
    Dm->MainForm.MakeTrayIconHint = [&] { main.append(QStringLiteral("hint")); };

    Run("acStatusBusy");
    const auto status = Sent(QStringLiteral("Users.ChangeLoginStatus"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->ReadInt32(QStringLiteral("loginstatus")), 3);

    const bool sound = Client->SystemConfig().SoundOptions.Enable;
    Run("acClosingVolume");
    EXPECT_EQ(Client->SystemConfig().SoundOptions.Enable, !sound);

    Dm->Menu(QStringLiteral("ppmTrayIcon"))->UseCustomColor = false;
    Run("acLogout");
    EXPECT_TRUE(Dm->Menu(QStringLiteral("ppmTrayIcon"))->UseCustomColor);
    Run("acExitApp");
    Run("acOpenMainForm"); // not logged in as the main window sees it
    EXPECT_EQ(main, QStringList({"hint", "clear 0", "login 10 300 0", "clear 1", "terminate",
                                 "login 0 0 0"}));

    Run("acHomePage");
    Run("acUserRoot");
    Run("acSoftUpdate");
    EXPECT_EQ(Desktop->Calls,
              QStringList({QStringLiteral("url ") + ::HomePageURL,
                           QStringLiteral("open ") + Client->CurrentUser().GetUserRoot(),
                           QStringLiteral("start Update")}));
}

} // namespace

TEST_F(MainDMActionsTest, MovingToTheBlackListTellsTheServerTwice)
{
    // The sub-menu leaves out the own group and the strangers.
    PrepareContactMenu(*Dm, ContactRow(22, 0),
                       {{0, QStringLiteral("a")},
                        {1, QStringLiteral("s")},
                        {2, QStringLiteral("b")},
                        {100, QStringLiteral("c")}});
    const QList<QAction *> targets =
        Dm->MenuItem(QStringLiteral("ppmContacts_Level1"), QStringLiteral("miMoveContactTo"))
            ->menu()
            ->actions();
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0]->data().toInt(), 2);
    EXPECT_EQ(targets[1]->data().toInt(), 100);
    targets[0]->trigger();
    EXPECT_EQ(CountAfterMarker(QStringLiteral("Contacts.MoveToBlackList")), 1);
    EXPECT_EQ(CountAfterMarker(QStringLiteral("Contacts.MoveContact")), 1);
    const auto moved = Sent(QStringLiteral("Contacts.MoveContact"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->ReadInt32(QStringLiteral("contactgroupid")), 2);
}
