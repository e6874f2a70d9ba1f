// The SMS window end to end through the self-test script against the demo
// peer, with SMS and the address list switched on: an address-list card's
// SMS window counts ten Chinese characters as 20, sends them as
// "Chat.SendSMS" to the card's number (which the peer keeps through
// "SMS.AddExMobile") and shows the phone's answer; with two such windows
// open, an SMS of a number goes to its own window only, and one of a known
// user or of a number without a window to neither.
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
constexpr std::chrono::milliseconds Never = std::chrono::hours(1);

TEST(SMSEndToEnd, TheCardsWindowCountsSendsAndShowsAnswersByNumber)
{
    TestPeer::TDemoPeer peer{30,
                             QStringLiteral("demo123"),
                             {.Greeting = Never,
                              .Reply = 200ms,
                              .Presence = Never,
                              .GroupPost = Never,
                              .Notices = Never}};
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

    // Two cards of the demo's address book, each opened in its SMS window.
    const auto &cards = peer.Organisation().Roster.AddressBook.Items;
    ASSERT_GE(cards.size(), 2);
    EXPECT_EQ(run.Ask(QStringLiteral("page pgctrlClient 1")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("page zvContacts 1")), Ok);
    QStringList windows;
    for (int i = 0; i < 2; ++i) {
        const QString key = QStringLiteral("1:%1").arg(cards.at(i).ItemId);
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] { return run.Ask(QStringLiteral("rows zvContacts")).contains(key + u'='); },
            StartPatience));
        EXPECT_EQ(run.Ask(QStringLiteral("activate-row zvContacts ") + key), Ok);
        windows.append(QStringLiteral("frmSMSChat_") + cards.at(i).Texts.value(0));
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] { return run.Ask(QStringLiteral("windows")).contains(windows.last()); },
            StartPatience))
            << run.Output().toStdString();
    }
    const auto transcript = [&](int window) {
        return run.Ask(QStringLiteral("text ") + windows.at(window) + QStringLiteral("/ChatBox"));
    };
    const auto transcriptHas = [&](int window, const QString &text) {
        QString seen;
        const bool found = TestWait::WaitUntil(
            [&] {
                seen = transcript(window);
                return seen.contains(text);
            },
            StartPatience);
        EXPECT_TRUE(found) << text.toStdString() << "\n" << seen.toStdString();
        return found;
    };

    // Ten Chinese characters count 20 bytes; the send reaches the peer.
    const QString said = QStringLiteral(u"收到请回复谢谢您了好");
    EXPECT_EQ(
        run.Ask(QStringLiteral("type-in ") + windows.at(0) + QStringLiteral("/edtInput ") + said),
        Ok);
    EXPECT_TRUE(run.Ask(QStringLiteral("text ") + windows.at(0) + QStringLiteral("/lblCounter"))
                    .contains(QStringLiteral("20")));
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + windows.at(0) + QStringLiteral("/btnSend")), Ok);
    const QString number = cards.at(0).Texts.value(0);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] {
            for (const auto &doc : TestPeer::ReceivedDocuments(peer.Server()))
                if (doc->Name() == u"Chat.SendSMS" &&
                    doc->ReadString(QStringLiteral("mobile")) == number &&
                    doc->ReadString(QStringLiteral("content")) == said &&
                    doc->ReadInt32(QStringLiteral("userid")) == 0)
                    return TestPeer::ReceivedNames(peer.Server())
                        .contains(QStringLiteral("SMS.AddExMobile"));
            return false;
        },
        StartPatience));
    // The phone's answer repeats the text in the window it was sent from.
    transcriptHas(0, QStringLiteral(u"「") + said + QStringLiteral(u"」"));

    // Pushes: the second card's number, a known user, an unknown number,
    // the own id (the SMS-to-many window's, closed).
    const TDateTime now = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    const auto push = [&](qint32 sender, const QString &mobile, const QString &text) {
        peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedSMS(
            {sender, QString(), QString()}, QStringLiteral("e2e-") + text, mobile, text, now));
    };
    const qint32 actor = peer.Organisation().Actors.value(0);
    push(actor, cards.at(0).Texts.value(0), QStringLiteral("from-user"));
    push(0, QStringLiteral("13700000001"), QStringLiteral("from-stranger"));
    push(me.UserId, cards.at(0).Texts.value(0), QStringLiteral("from-self"));
    push(0, cards.at(1).Texts.value(0), QStringLiteral("<b>to-second</b>"));
    transcriptHas(1, QStringLiteral("<b>to-second</b>"));
    const QString first = transcript(0);
    for (const char *text : {"to-second", "from-user", "from-stranger", "from-self"})
        EXPECT_FALSE(first.contains(QLatin1String(text))) << text;
    for (const char *text : {"from-user", "from-stranger", "from-self"})
        EXPECT_FALSE(transcript(1).contains(QLatin1String(text))) << text;

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
