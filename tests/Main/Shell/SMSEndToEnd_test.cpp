// The SMS windows end to end through the self-test script against the demo
// peer, with SMS and the address list switched on, as the user goes: the
// main window's SMS button opens the SMS-to-many window, which sends to a
// typed number; the phone's answer, from a number nobody knows, waits in
// the message box, whose row opens that number's own SMS window. There ten
// Chinese characters count as 20, go out as "Chat.SendSMS" to the number
// (which the peer keeps through "SMS.AddExMobile") and the answer shows.
// With an address-list card's window open too, an SMS of a number goes to
// its own window only, one of the own id to the SMS-to-many window, and one
// of a known user or of a number without a window to none of them.
#include "ClientRun.h"
#include "DateTime.h"
#include "PeerChat.h"
#include "PeerDemo.h"
#include "PeerLogin.h"
#include "TestWait.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Ok = QStringLiteral("selftest: ok");

TEST(SMSEndToEnd, ABareNumbersWindowFromTheMessageBoxCountsSendsAndShowsAnswers)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"),
                             TestPeer::TDemoLifeOptions::Quiet(200ms)};
    QTemporaryDir root;
    ASSERT_TRUE(peer.Start());
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(CopyInstallation(root.path(), true, true));
    TClientRun run(root.path(), QStringList{QStringLiteral("-selftest")},
                   {{QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
                    {QStringLiteral("VT_DefaultServerPort"), QString::number(peer.Port())},
                    {QStringLiteral("VT_EnableAddressList"), QStringLiteral("true")},
                    {QStringLiteral("VT_EnableSMS"), QStringLiteral("true")}});
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();
    const TestPeer::TDemoAccount &me = peer.Organisation().Accounts.at(0);
    ASSERT_TRUE(LogInThroughWindow(run, me.LoginName, peer.Password()))
        << run.Output().toStdString();
    const auto waitWindow = [&](const QString &name) {
        return TestWait::WaitUntil(
            [&] { return run.Ask(QStringLiteral("windows")).contains(name); }, StartPatience);
    };
    const auto transcriptHas = [&](const QString &window, const QString &text) {
        QString seen;
        const bool found = TestWait::WaitUntil(
            [&] {
                seen = run.Ask(QStringLiteral("text ") + window + QStringLiteral("/ChatBox"));
                return seen.contains(text);
            },
            StartPatience);
        EXPECT_TRUE(found) << text.toStdString() << "\n" << seen.toStdString();
        return found;
    };
    const auto peerGotSMS = [&](const QString &mobile, const QString &content) {
        return TestWait::WaitUntil(
            [&] {
                for (const auto &doc : TestPeer::ReceivedDocuments(peer.Server()))
                    if (doc->Name() == u"Chat.SendSMS" &&
                        doc->ReadString(QStringLiteral("mobile")) == mobile &&
                        doc->ReadString(QStringLiteral("content")) == content &&
                        doc->ReadInt32(QStringLiteral("userid")) == 0)
                        return true;
                return false;
            },
            StartPatience);
    };

    // The SMS-to-many window sends to a number that matches nobody.
    const QString number = QStringLiteral("13912345678");
    const QString many = QStringLiteral("frmSMSGroupChat");
    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnSMS")), Ok);
    ASSERT_TRUE(waitWindow(many)) << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("type-in ") + many + QStringLiteral("/edtMobiles ") + number),
              Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("type-in ") + many + QStringLiteral(u"/edtInput 你好")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + many + QStringLiteral("/btnSend")), Ok);
    EXPECT_TRUE(peerGotSMS(number, QStringLiteral(u"你好")));

    // The phone's answer has no window: the message box keeps it, and its
    // row opens the number's own window, which shows it.
    QString row;
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            if (!run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmPopupForm_MsgBox")))
                run.Ask(QStringLiteral("click frmMain/btnMsgBox"));
            for (const QString &shown :
                 run.Ask(QStringLiteral("rows frmPopupForm_MsgBox")).split(u'\t'))
                if (shown.contains(number))
                    row = shown.section(u'=', 0, 0).section(u' ', -1);
            return !row.isEmpty();
        },
        StartPatience))
        << run.Ask(QStringLiteral("windows")).toStdString() << "\n"
        << run.Ask(QStringLiteral("rows frmPopupForm_MsgBox")).toStdString() << "\n"
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row frmPopupForm_MsgBox ") + row), Ok);
    const QString bare = QStringLiteral("frmSMSChat_") + number;
    ASSERT_TRUE(waitWindow(bare)) << run.Ask(QStringLiteral("windows")).toStdString();
    transcriptHas(bare, QStringLiteral(u"「你好」"));

    // Ten Chinese characters count 20 bytes; the send reaches the peer and
    // the answer comes back to this window.
    const QString said = QStringLiteral(u"收到请回复谢谢您了好");
    EXPECT_EQ(run.Ask(QStringLiteral("type-in ") + bare + QStringLiteral("/edtInput ") + said), Ok);
    EXPECT_TRUE(run.Ask(QStringLiteral("text ") + bare + QStringLiteral("/lblCounter"))
                    .contains(QStringLiteral("20")));
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + bare + QStringLiteral("/btnSend")), Ok);
    EXPECT_TRUE(peerGotSMS(number, said));
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            return TestPeer::ReceivedNames(peer.Server())
                .contains(QStringLiteral("SMS.AddExMobile"));
        },
        StartPatience));
    transcriptHas(bare, QStringLiteral(u"「") + said + QStringLiteral(u"」"));

    // A card's window beside it: two windows of numbers.
    const auto &cards = peer.Organisation().Roster.AddressBook.Items;
    ASSERT_FALSE(cards.isEmpty());
    const QString cardNumber = cards.at(0).Texts.value(0);
    const QString card = QStringLiteral("frmSMSChat_") + cardNumber;
    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 1")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("page zvContacts 1")), Ok);
    const QString key = QStringLiteral("1:%1").arg(cards.at(0).ItemId);
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] { return run.Ask(QStringLiteral("rows zvContacts")).contains(key + u'='); },
        StartPatience));
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvContacts ") + key), Ok);
    ASSERT_TRUE(waitWindow(card)) << run.Output().toStdString();

    // Pushes: each number to its window, the own id to the SMS-to-many
    // window, a known user and an unknown number to none of them.
    const TDateTime now = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    const auto push = [&](qint32 sender, const QString &mobile, const QString &text) {
        peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedSMS(
            {sender, QString(), QString()}, QStringLiteral("e2e-") + text, mobile, text, now));
    };
    push(peer.Organisation().Actors.value(0), cardNumber, QStringLiteral("from-user"));
    push(0, QStringLiteral("13700000001"), QStringLiteral("from-stranger"));
    push(me.UserId, cardNumber, QStringLiteral("from-self"));
    push(0, number, QStringLiteral("to-bare"));
    push(0, cardNumber, QStringLiteral("<b>to-card</b>"));
    transcriptHas(many, QStringLiteral("from-self"));
    transcriptHas(bare, QStringLiteral("to-bare"));
    transcriptHas(card, QStringLiteral("<b>to-card</b>"));
    const QStringList others{QStringLiteral("from-user"), QStringLiteral("from-stranger")};
    const auto lacks = [&](const QString &window, QStringList texts) {
        const QString seen = run.Ask(QStringLiteral("text ") + window + QStringLiteral("/ChatBox"));
        for (const QString &text : texts)
            EXPECT_FALSE(seen.contains(text)) << window.toStdString() << " " << text.toStdString();
    };
    lacks(many, others + QStringList{QStringLiteral("to-bare"), QStringLiteral("to-card")});
    lacks(bare, others + QStringList{QStringLiteral("from-self"), QStringLiteral("to-card")});
    lacks(card, others + QStringList{QStringLiteral("from-self"), QStringLiteral("to-bare")});

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
