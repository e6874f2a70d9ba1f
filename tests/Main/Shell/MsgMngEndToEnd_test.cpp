// The real program driven through its self-test script against the demo
// peer: the main window's message-manager button opens the window, whose
// chat list holds the demo organisation's contacts; a double-click on a
// contact's row by key chooses it. Three lines exchanged with a contact
// show on the local page, which the clear button empties after a yes. With
// the server history on, the server pages show what the peer keeps: a
// contact's after the login password, a group's and the SMS without it.
#include "DateTime.h"
#include "DemoLoginRun.h"
#include "PeerChat.h"
#include "TestWait.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace
{

using ClientRun::StartPatience;

// Waits until the widget's text holds text; shown: the last text read.
bool WaitForText(ClientRun::TClientRun &run, const QString &path, const QString &text,
                 QString &shown)
{
    return TestWait::WaitUntil(
        [&] {
            shown = run.Ask(QStringLiteral("text ") + path);
            return shown.contains(text);
        },
        StartPatience);
}

// The first contact of the demo account's own groups.
TestPeer::TRosterUser FirstContact(const TestPeer::TDemoPeer &peer)
{
    for (const auto &group : peer.Organisation().Roster.ContactGroups)
        if (!group.Contacts.isEmpty() && group.ContactGroupId != 1 && group.ContactGroupId != 2)
            return group.Contacts.first().User;
    return {};
}

// Chooses the row of key in the message manager's list (the window open).
bool ChooseRow(ClientRun::TClientRun &run, const QString &list, const QString &key)
{
    const QString path = QStringLiteral("frmMsgMng/") + list;
    return TestWait::WaitUntil(
               [&] { return run.Ask(QStringLiteral("rows ") + path).contains(key + u'='); },
               StartPatience) &&
           run.Ask(QStringLiteral("activate-row ") + path + u' ' + key) == TDemoLoginRun::Ok;
}

TEST(MsgMngEndToEnd, TheButtonOpensTheWindowAndAContactRowIsChosenByKey)
{
    TDemoLoginRun demo;
    ASSERT_TRUE(demo.Start()) << demo.Failure.toStdString();
    ClientRun::TClientRun &run = *demo.Run;
    const QString &Ok = TDemoLoginRun::Ok;

    // The first contact of the demo's own groups.
    QString key, name;
    for (const auto &group : demo.Peer.Organisation().Roster.ContactGroups)
        if (key.isEmpty() && !group.Contacts.isEmpty() && group.ContactGroupId != 1 &&
            group.ContactGroupId != 2) {
            key = QStringLiteral("14:%1").arg(group.Contacts.first().User.UserId);
            name = group.Contacts.first().User.ActualName;
        }
    ASSERT_FALSE(key.isEmpty());

    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnMsgMng")), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmMsgMng")); },
        StartPatience))
        << run.Output().toStdString();
    QString rows;
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows frmMsgMng/zvMsgMngContacts"));
            return rows.contains(key);
        },
        StartPatience))
        << rows.toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row frmMsgMng/zvMsgMngContacts ") + key), Ok);
    // The history area replaced the recent list.
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return run.Ask(QStringLiteral("text frmMsgMng/btnBack"))
                .contains(QStringLiteral(u"返回最近联系"));
        },
        StartPatience));

    EXPECT_TRUE(demo.Finish()) << demo.Failure.toStdString();
}

TEST(MsgMngEndToEnd, ThreeLinesShowOnTheLocalPageAndClearingEmptiesIt)
{
    TDemoLoginRun demo;
    ASSERT_TRUE(demo.Start()) << demo.Failure.toStdString();
    ClientRun::TClientRun &run = *demo.Run;
    const QString &Ok = TDemoLoginRun::Ok;
    const TestPeer::TRosterUser contact = FirstContact(demo.Peer);
    ASSERT_NE(contact.UserId, 0);

    // Open the contact's chat from the contact list.
    const QString key = QStringLiteral("1:%1").arg(contact.UserId);
    const QString window = QStringLiteral("frmChat_%1").arg(contact.UserId);
    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 1")), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("rows zvContacts")).contains(key + u'='); },
        StartPatience));
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvContacts ") + key), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(window); }, StartPatience));

    // Sent, received, sent.
    QString shown;
    const auto send = [&](const QString &line) {
        EXPECT_EQ(
            run.Ask(QStringLiteral("type-in ") + window + QStringLiteral("/edtInput ") + line), Ok);
        EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnSend")), Ok);
        EXPECT_TRUE(WaitForText(run, window + QStringLiteral("/ChatBox"), line, shown));
    };
    send(QStringLiteral("alpha line"));
    ASSERT_TRUE(demo.Peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedMessage(
        {contact.UserId, contact.NickName, contact.ActualName}, QStringLiteral("e2e-msgmng-beta"),
        0, QStringLiteral("beta line"), DateTime::FromQDateTime(QDateTime::currentDateTimeUtc()))));
    EXPECT_TRUE(
        WaitForText(run, window + QStringLiteral("/ChatBox"), QStringLiteral("beta line"), shown))
        << shown.toStdString();
    send(QStringLiteral("gamma line"));

    // The message manager on that contact, from the history page.
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnChatLogs")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnOpenMsgMng")), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmMsgMng")); },
        StartPatience))
        << run.Output().toStdString();
    EXPECT_TRUE(WaitForText(run, QStringLiteral("frmMsgMng/lblPage"),
                            QStringLiteral(u"当前第1页，共1页"), shown))
        << shown.toStdString();
    EXPECT_TRUE(
        WaitForText(run, QStringLiteral("frmMsgMng/ChatBox"), QStringLiteral("gamma line"), shown));
    EXPECT_TRUE(shown.contains(QStringLiteral("alpha line")) &&
                shown.contains(QStringLiteral("beta line")))
        << shown.toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("click frmMsgMng/btnClear")), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmMessageBox"));
        },
        StartPatience));
    EXPECT_EQ(run.Ask(QStringLiteral("click frmMessageBox/btnYes")), Ok);
    EXPECT_TRUE(WaitForText(run, QStringLiteral("frmMsgMng/lblPage"),
                            QStringLiteral(u"没有相关聊天记录"), shown))
        << shown.toStdString();
    EXPECT_FALSE(run.Ask(QStringLiteral("text frmMsgMng/ChatBox")).contains(u"alpha line"));

    EXPECT_TRUE(demo.Finish()) << demo.Failure.toStdString();
}

TEST(MsgMngEndToEnd, ServerPagesShowWhatThePeerKeeps)
{
    TDemoLoginRun demo;
    ASSERT_TRUE(demo.Start({{QStringLiteral("VT_EnableServerMessages"), QStringLiteral("1")},
                            {QStringLiteral("VT_EnableSMS"), QStringLiteral("1")}}))
        << demo.Failure.toStdString();
    ClientRun::TClientRun &run = *demo.Run;
    const QString &Ok = TDemoLoginRun::Ok;
    const TestPeer::TRosterUser contact = FirstContact(demo.Peer);
    ASSERT_NE(contact.UserId, 0);

    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnMsgMng")), Ok);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmMsgMng")); },
        StartPatience));
    // Reading the server page again until the peer's batch is stored.
    QString shown;
    const auto serverPage = [&](const QString &pages, const QString &box, const QString &text) {
        return TestWait::WaitUntil(
            [&] {
                run.Ask(QStringLiteral("page frmMsgMng/") + pages + QStringLiteral(" 0"));
                run.Ask(QStringLiteral("page frmMsgMng/") + pages + QStringLiteral(" 1"));
                shown = run.Ask(QStringLiteral("text frmMsgMng/") + box);
                return shown.contains(text);
            },
            StartPatience);
    };

    // A group's: no password.
    const TestPeer::TRosterGroup group = demo.Peer.Organisation().Roster.Groups.at(0);
    ASSERT_TRUE(
        ChooseRow(run, QStringLiteral("zvMsgMngContacts"), QStringLiteral("8:%1").arg(group.Id)));
    EXPECT_TRUE(serverPage(QStringLiteral("pgctrlChatLogs"), QStringLiteral("ChatBox_Server"),
                           QStringLiteral(u"带上笔记本")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>"))); // markup shown as text

    // A contact's: the password panel first, then the stored lines.
    ASSERT_TRUE(ChooseRow(run, QStringLiteral("zvMsgMngContacts"),
                          QStringLiteral("14:%1").arg(contact.UserId)));
    EXPECT_EQ(run.Ask(QStringLiteral("page frmMsgMng/pgctrlChatLogs 1")), Ok);
    EXPECT_TRUE(WaitForText(run, QStringLiteral("frmMsgMng/lblHint"),
                            QStringLiteral(u"请验证登录密码"), shown));
    EXPECT_EQ(
        run.Ask(QStringLiteral("type-in frmMsgMng/edtMsgMngPassword ") + demo.Peer.Password()), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmMsgMng/btnMsgMngPassword")), Ok);
    EXPECT_TRUE(serverPage(QStringLiteral("pgctrlChatLogs"), QStringLiteral("ChatBox_Server"),
                           QStringLiteral(u"昨天的会议纪要")))
        << shown.toStdString() << run.Output().toStdString();

    // The SMS with the same contact: no password.
    EXPECT_EQ(run.Ask(QStringLiteral("page frmMsgMng/pgctrlClient 1")), Ok);
    ASSERT_TRUE(
        ChooseRow(run, QStringLiteral("zvMsgMngSms"), QStringLiteral("14:%1").arg(contact.UserId)));
    EXPECT_TRUE(serverPage(QStringLiteral("pgctrlSmsChatLogs"), QStringLiteral("SmsChatBox_Server"),
                           QStringLiteral(u"下周一的培训")))
        << shown.toStdString();
    // Wait for the state too: on a loaded machine the page may still be filling.
    EXPECT_TRUE(serverPage(QStringLiteral("pgctrlSmsChatLogs"), QStringLiteral("SmsChatBox_Server"),
                           QStringLiteral(u"(发送成功)")))
        << shown.toStdString();

    EXPECT_TRUE(demo.Finish()) << demo.Failure.toStdString();
}

} // namespace
