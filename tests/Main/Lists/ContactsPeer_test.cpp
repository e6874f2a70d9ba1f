// The contacts view over a real engine logged in to the test peer: the
// login answer's groups and contacts, presence and profile pushes, the
// contact and contact-group requests the server answers, and a message
// without an open window blinking the contact and its group.
#include "../../Core/Engine/LoginFixture.h"
#include "ClientSession.h"
#include "ContactRoster.h"
#include "DateTime.h"
#include "EngineSession.h"
#include "PeerChat.h"
#include "PeerPresencePushes.h"
#include "PeerRoster.h"
#include "RecordingWizard.h"
#include "VTCore_Contacts.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Contacts.h"

using namespace LoginFixture;
using namespace TestPeer;
using namespace ContactRoster;

namespace
{

constexpr qint32 Own = 10001;

class ContactsPeer : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Roster.ContactGroups = {
            Group(0, QStringLiteral("我的好友"),
                  {Contact(21, QStringLiteral("韩梅梅"), 0), Contact(22, "Lily", 1)}),
            Group(100, QStringLiteral("同事&朋友"), {Contact(31, "Lucy", 0)}),
            Group(1, QStringLiteral("陌生人")), Group(2, QStringLiteral("黑名单"))};
        Service = std::make_unique<TPeerRosterService>(Roster, Own);
        Service->Install(Server.Script());
        Session = MakeEngineSession(*Client);
        TContactsViewLinks links;
        links.Wizard = &Wizard;
        View = new TZVS_Contacts(*Session, &Zones, links);
        View->SetZonePage(Zones.Pages().Items(0));
    }
    void TearDown() override
    {
        // The view goes with the session's engine.
        delete View;
        Session.reset();
        TLoginFixture::TearDown();
    }
    bool LogInWithRoster() { return LogIn(RosterLogin(Roster)); }
    // The rows as the scripted driver reads them: "key text" per row.
    QStringList Rows()
    {
        QStringList rows;
        for (const TVTActivationRow &row : View->ActivationRows())
            rows << row.Key + u' ' + row.Text;
        return rows;
    }
    bool RowsBecome(const QStringList &want)
    {
        const bool ok = WaitUntil([&] {
            View->SortMarkedGroups();
            return Rows() == want;
        });
        if (!ok)
            ADD_FAILURE() << Rows().join(u'|').toStdString();
        return ok;
    }
    TZone *Zone(qint64 group, qint64 contact = -1)
    {
        TZoneList *zones = Zones.LockZoneList();
        TZone *found = nullptr;
        for (int i = 0; !found && i < zones->Count(); ++i) {
            TZone *zone = zones->Items(i);
            if (zone->Data.Id != group)
                continue;
            found = contact < 0 ? zone : nullptr;
            for (int c = 0; contact >= 0 && c < zone->Zones->Count(); ++c)
                if (zone->Zones->Items(c)->Data.Id == contact)
                    found = zone->Zones->Items(c);
        }
        Zones.UnLockZoneList();
        return found;
    }

    TPeerRoster Roster;
    std::unique_ptr<TPeerRosterService> Service;
    std::unique_ptr<TClientSession> Session;
    WizardFakes::TRecordingWizard Wizard;
    TVTZoneView Zones;
    TZVS_Contacts *View = nullptr;
};

TEST_F(ContactsPeer, LoginPushesAndAnswersKeepTheRowsCurrent)
{
    ASSERT_TRUE(LogInWithRoster());
    ASSERT_TRUE(
        RowsBecome({"0:0 我的好友 [1/2]", "1:22 Lily", "1:21 韩梅梅", "0:100 同事&朋友 [0/1]",
                    "1:31 Lucy", "0:1 陌生人 [0/0]", "0:2 黑名单 [0/0]"}));

    // Presence: a login puts 21 among the online contacts; a phone counts.
    ASSERT_TRUE(Server.Send(MakeOtherUserLoginPush(21, 1)));
    ASSERT_TRUE(Server.Send(MakeOtherUserMobileLoginPush(31, 1)));
    // Both online: by name in the locale's order ("韩" reads "han").
    ASSERT_TRUE(
        RowsBecome({"0:0 我的好友 [2/2]", "1:21 韩梅梅", "1:22 Lily", "0:100 同事&朋友 [1/1]",
                    "1:31 Lucy", "0:1 陌生人 [0/0]", "0:2 黑名单 [0/0]"}));
    ASSERT_TRUE(Server.Send(MakeOtherUserLogoutPush(22, false)));
    ASSERT_TRUE(
        RowsBecome({"0:0 我的好友 [1/2]", "1:21 韩梅梅", "1:22 Lily", "0:100 同事&朋友 [1/1]",
                    "1:31 Lucy", "0:1 陌生人 [0/0]", "0:2 黑名单 [0/0]"}));

    // The requests, as the server answers them.
    TContactManager &contacts = *Client->ContactManager();
    contacts.MoveContact(31, 0);
    contacts.MoveToBlackList(22);
    contacts.MoveContact(22, 2);
    ASSERT_TRUE(
        RowsBecome({"0:0 我的好友 [2/2]", "1:21 韩梅梅", "1:31 Lucy", "0:100 同事&朋友 [0/0]",
                    "0:1 陌生人 [0/0]", "0:2 黑名单 [0/1]", "1:22 Lily"}));
    contacts.AddContactGroup(QStringLiteral("A&B"));
    ASSERT_TRUE(WaitUntil([&] { return Rows().size() == 8; }));
    // Inserted before the last two groups, then sorted among 2 .. count - 2
    // ("A&B" before "陌生人").
    const QString added = Rows()[4];
    EXPECT_TRUE(added.endsWith(QStringLiteral(" A&B [0/0]"))) << added.toStdString();
    const qint32 addedId = added.section(u':', 1).section(u' ', 0, 0).toInt();
    contacts.ChangeContactGroupName(addedId, QStringLiteral("新&组"));
    ASSERT_TRUE(WaitUntil([&] { return Rows()[4].endsWith(QStringLiteral(" 新&组 [0/0]")); }))
        << Rows().join(u'|').toStdString();
    contacts.RemoveContactGroup(100);
    ASSERT_TRUE(WaitUntil([&] { return Rows().size() == 7; })) << Rows().join(u'|').toStdString();
    EXPECT_EQ(Rows()[3].section(u' ', 1), QStringLiteral("新&组 [0/0]"));
}

TEST_F(ContactsPeer, AMessageWithoutAWindowBlinksTheContactAndItsGroup)
{
    ASSERT_TRUE(LogInWithRoster());
    ASSERT_TRUE(WaitUntil([&] { return Zone(100, 31) != nullptr; }));
    ASSERT_TRUE(Server.Send(TPeerChatRouter::MakeReceivedMessage(
        {31, "Lucy", "Lucy"}, QStringLiteral("m1"), 0, QStringLiteral("hi"), DateTime::Now())));
    ASSERT_TRUE(WaitUntil([&] { return Zone(100, 31)->Blinking(); }));
    EXPECT_TRUE(Zone(100)->Blinking());
    EXPECT_FALSE(Zone(0)->Blinking());
    // Double-clicking the contact stops both and opens the chat.
    FireZoneEvent(&Zones, *Zones.Pages().Items(0), &TZoneEvents::OnDblClickZone, TZoneSender{},
                  Zone(100, 31), TRect{}, -1);
    EXPECT_FALSE(Zone(100)->Blinking());
    EXPECT_EQ(Wizard.Calls, QStringList{"OpenChatForm 31 false"});
}

} // namespace
