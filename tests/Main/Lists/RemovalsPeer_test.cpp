// Whatever the server removes leaves the lists and windows that showed it:
// the main window's lists over a real engine logged in to the test peer,
// each removal delivered as the server does (the answer to the user's
// request, an answer that comes alone, or a push). The removed object's
// rows, its card and its windows go; every other row keeps its place and
// its selection, also once the change reports that follow the removal have
// been handled.
#include "../../Core/Engine/LoginFixture.h"
#include "ClientSession.h"
#include "ContactCardForm.h"
#include "ContactRoster.h"
#include "DateTime.h"
#include "EngineSession.h"
#include "GroupCardForm.h"
#include "PeerGroupPushes.h"
#include "PeerRoster.h"
#include "RecordingWizard.h"
#include "VTCore_AddressList.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_RecentItems.h"
#include "VTQueuedCall.h"
#include "VTUI_ZoneView.h"
#include "ViewAddrLstItemFrm.h"
#include "ZVS_AddressList.h"
#include "ZVS_Contacts.h"
#include "ZVS_GroupList.h"
#include "ZVS_RecentItems.h"

#include <QDateTime>
#include <functional>

using namespace LoginFixture;
using namespace TestPeer;
using namespace ContactRoster;

namespace
{

constexpr qint32 Own = 10001;

TRosterRecentItem Recent(qint64 sid, qint32 type, qint32 id)
{
    return {sid, type, QString::number(id),
            DateTime::FromQDateTime(QDateTime::currentDateTimeUtc().addSecs(-sid))};
}

// One list of the main window: its rows are "<name> <key>".
struct TShownList {
    QString Name;
    IVTRowActivation *Rows;
    TVTZoneView *View;
    TVTZonePage *Page;
};

class RemovalsPeer : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Roster.ContactGroups = {
            Group(0, QStringLiteral("我的好友"),
                  {Contact(21, "Ann"), Contact(22, "Bob"), Contact(23, "Cid")}),
            Group(100, QStringLiteral("同事"), {Contact(31, "Dan"), Contact(32, "Eve")}),
            Group(101, QStringLiteral("空")), Group(1, QStringLiteral("陌生人")),
            Group(2, QStringLiteral("黑名单"))};
        Roster.Groups = {GroupRecord(100, "Alpha", Own), GroupRecord(200, "Beta"),
                         GroupRecord(400, "Gamma"), GroupRecord(500, "Delta"),
                         GroupRecord(700, "Eta")};
        Roster.Rooms = {GroupRecord(300, "Room"), GroupRecord(600, "Room2")};
        Roster.RecentItems = {Recent(1, 1, 22), Recent(2, 2, 100), Recent(3, 3, 300),
                              Recent(4, 1, 21), Recent(5, 2, 400), Recent(6, 2, 200)};
        const auto card = [](qint32 id, qint32 category, const QString &name) {
            return TRosterAddrLstItem{id, category, name, 1, {QStringLiteral("1380000%1").arg(id)}};
        };
        Roster.AddressBook.Categories = {{1, "Work", 0}};
        Roster.AddressBook.Items = {card(10, 1, "bob"), card(11, 1, "Ann"), card(12, 0, "zed")};
        Service = std::make_unique<TPeerRosterService>(Roster, Own);
        Service->Install(Server.Script());
        Session = MakeEngineSession(*Client);

        TContactsViewLinks contactLinks;
        contactLinks.Wizard = &Wizard;
        Contacts = new TZVS_Contacts(*Session, &ContactView, contactLinks);
        Contacts->SetZonePage(ContactView.Pages().Items(0));
        TGroupViewLinks groupLinks;
        groupLinks.Wizard = &Wizard;
        Groups = new TZVS_Groups(*Session, &GroupView, groupLinks);
        Groups->SetZonePage(GroupView.Pages().Items(0));
        Rooms = new TZVS_Rooms(*Session, &GroupView, groupLinks);
        Rooms->SetZonePage(RoomView.Pages().Items(0));
        TRecentViewLinks recentLinks;
        recentLinks.Wizard = &Wizard;
        Recents = new TZVS_RecentItems(*Session, &RecentView, recentLinks);
        Recents->SetZoneView(&RecentView);
        TAddrLstLinks addressLinks;
        addressLinks.Wizard = &Wizard;
        Addresses = new TZVS_AddressList(*Session, &AddressView, addressLinks);
        Addresses->SetZonePage(AddressView.Pages().Items(0));
        // As the main window refills its pages.
        QObject::connect(Session.get(), &TClientSession::LoggedIn, [this] {
            Groups->InitWhenLoginSuccess();
            Rooms->InitWhenLoginSuccess();
            Recents->InitWhenLoginSuccess();
            Addresses->InitWhenLoginSuccess();
        });
        Seams.CursorPos = [] { return QPoint(5, 5); };
        Seams.Wizard = &Wizard;
        Seams.ScreenWidth = [] { return 1024; };
        PersonCard = std::make_unique<TfrmContactCard>(*Session, Seams);
        GroupCard = std::make_unique<TfrmGroupCard>(*Session, Seams);
        Lists = {{"contacts", Contacts, &ContactView, ContactView.Pages().Items(0)},
                 {"groups", Groups, &GroupView, GroupView.Pages().Items(0)},
                 {"rooms", Rooms, &RoomView, RoomView.Pages().Items(0)},
                 {"recent", Recents, &RecentView, RecentView.Pages().Items(0)},
                 {"addresses", Addresses, &AddressView, AddressView.Pages().Items(0)}};
    }
    void TearDown() override
    {
        CloseAllViewAddrLstItemForms();
        PersonCard.reset();
        GroupCard.reset();
        delete Contacts;
        delete Groups;
        delete Rooms;
        delete Recents;
        delete Addresses;
        Session.reset();
        TLoginFixture::TearDown();
    }
    bool LogInWithRoster() { return LogIn(RosterLogin(Roster)); }
    // Every row of every list, in order.
    QStringList AllRows() const
    {
        QStringList rows;
        for (const TShownList &list : Lists)
            for (const TVTActivationRow &row : list.Rows->ActivationRows())
                rows << list.Name + u' ' + row.Key;
        return rows;
    }
    // The zone of a row written as AllRows writes it, under its page's lock.
    template <class F> bool WithZone(const QString &row, F use)
    {
        for (const TShownList &list : Lists) {
            if (!row.startsWith(list.Name + u' '))
                continue;
            const QString key = row.section(u' ', 1);
            TZoneList *zones = list.View->LockZoneList(list.Page);
            if (!zones)
                return false;
            TZone *found = Find(*zones, key);
            if (found)
                use(*found);
            list.View->UnLockZoneList();
            return found != nullptr;
        }
        return false;
    }
    static TZone *Find(TZoneList &zones, const QString &key)
    {
        for (int i = 0; i < zones.Count(); ++i) {
            TZone *zone = zones.Items(i);
            if (RowKeyText(zone->Data.Kind, zone->Data.Id) == key)
                return zone;
            if (zone->Zones)
                if (TZone *child = Find(*zone->Zones, key))
                    return child;
        }
        return nullptr;
    }
    bool Selected(const QString &row)
    {
        bool selected = false;
        WithZone(row, [&](TZone &zone) { selected = zone.Selected(); });
        return selected;
    }
    // Waits until whatever the session posted so far has run.
    bool Settled()
    {
        bool ran = false;
        PostQueuedCall(Session.get(), [&ran] { ran = true; });
        return WaitUntil([&] { return ran; });
    }

    TPeerRoster Roster;
    std::unique_ptr<TPeerRosterService> Service;
    std::unique_ptr<TClientSession> Session;
    WizardFakes::TRecordingWizard Wizard;
    TVTZoneView ContactView, GroupView, RoomView, RecentView, AddressView;
    TZVS_Contacts *Contacts = nullptr;
    TZVS_Groups *Groups = nullptr;
    TZVS_Rooms *Rooms = nullptr;
    TZVS_RecentItems *Recents = nullptr;
    TZVS_AddressList *Addresses = nullptr;
    TCardSeams Seams;
    std::unique_ptr<TfrmContactCard> PersonCard;
    std::unique_ptr<TfrmGroupCard> GroupCard;
    std::vector<TShownList> Lists;
};

TEST_F(RemovalsPeer, WhatTheServerRemovesLeavesEveryListAndWindow)
{
    ASSERT_TRUE(LogInWithRoster());
    ASSERT_TRUE(WaitUntil([&] { return AllRows().size() == 26; }))
        << AllRows().join(u'|').toStdString();

    TContactManager &contacts = *Client->ContactManager();
    TGroupManager &groups = *Client->GroupManager();
    const QRect host(400, 100, 200, 500), face(410, 110, 40, 40);
    const auto pushed = [this](const TPeerMessage &message) {
        return [this, message] { ASSERT_TRUE(Server.Send(message)); };
    };
    // The answer to a removal of this client's, arriving without a request.
    const auto answerAlone = [this](const QString &name, const QString &node, qint32 id) {
        return [this, name, node, id] {
            TBTDOC20 ack;
            ack.SetName(name);
            ack.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
            ack.TopNode()->AddInt32(node, id);
            ASSERT_TRUE(Server.Send(MakeMessage(ack)));
        };
    };
    const auto showPerson = [&](qint32 id) {
        return [&, id] { PersonCard->ShowPerson(host, {TCardPersonKind::Contact, id}, face); };
    };
    const auto personCardGone = [&] { return !PersonCard->Shown(); };

    const struct {
        const char *Name;
        std::function<void()> Deliver;
        QStringList Gone;
        // A neighbour selected before, still selected after.
        QString Neighbour;
        // What else showed the object, and how it is seen gone.
        std::function<void()> Open;
        std::function<bool()> Closed;
    } rows[] = {
        {"a contact, by the answer to the user's request",
         [&] { contacts.RemoveContact(22, false); },
         {"contacts 1:22", "recent 1:1"},
         "contacts 1:23",
         showPerson(22),
         personCardGone},
        {"a contact, by an answer that arrives alone",
         answerAlone(QStringLiteral("Contacts.RemoveContact[ACK]"), QStringLiteral("contactid"),
                     31),
         {"contacts 1:31"},
         "contacts 1:32",
         showPerson(31),
         personCardGone},
        {"a contact group",
         [&] { contacts.RemoveContactGroup(101); },
         {"contacts 0:101"},
         "contacts 1:21"},
        {"a group its owner removes",
         [&] { groups.RemoveGroup(100); },
         {"groups 2:100", "recent 2:2"},
         "groups 2:200",
         [&] { GroupCard->ShowGroup(host, 100, face); },
         [&] {
             return !GroupCard->Shown() &&
                    Wizard.Calls.contains(QStringLiteral("CloseGroupChatForm 100"));
         }},
        {"a group the user leaves",
         [&] { groups.ExitGroup(700); },
         {"groups 2:700"},
         "groups 2:500"},
        {"a group the server dismisses",
         pushed(MakeRemovePush(QStringLiteral("Group"), 200)),
         {"groups 2:200", "recent 2:6"},
         "groups 2:400",
         [&] { GroupCard->ShowGroup(host, 200, face); },
         [&] { return !GroupCard->Shown(); }},
        {"a group the user is put out of",
         pushed(MakeRemoveMemberPush(QStringLiteral("Group"), 400, Own)),
         {"groups 2:400", "recent 2:5"},
         "groups 2:500",
         {},
         [&] { return Wizard.Calls.contains(QStringLiteral("CloseGroupMngForm 400")); }},
        {"a member who leaves a group",
         pushed(MakeRemoveMemberPush(QStringLiteral("Group"), 500, 56)),
         {},
         "groups 2:500",
         [&] { PersonCard->ShowMember(host.left(), host.width(), 56, face); },
         personCardGone},
        {"a room the server dismisses",
         pushed(MakeRemovePush(QStringLiteral("Room"), 300)),
         {"rooms 2:300", "recent 3:3"},
         "rooms 2:600",
         {},
         [&] { return Wizard.Calls.contains(QStringLiteral("CloseRoomChatForm 300")); }},
        {"a recent item",
         [&] { Client->RecentItemManager()->RemoveItem(1, QStringLiteral("21")); },
         {"recent 1:4"},
         "contacts 1:21"},
        {"an address-list card",
         [&] { Client->AddressListManager()->RemoveAddrLstItem(10); },
         {"addresses 1:10"},
         "addresses 1:11",
         [&] { OpenViewAddrLstItemForm(*Session, 10); },
         [&] { return FindViewAddrLstItemForm(10) == nullptr; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const QStringList before = AllRows();
        for (const QString &gone : row.Gone)
            ASSERT_TRUE(before.contains(gone)) << gone.toStdString();
        ASSERT_TRUE(WithZone(row.Neighbour, [](TZone &zone) { zone.SetSelected(true); }));
        Wizard.Calls.clear();
        if (row.Open)
            row.Open();
        QStringList after = before;
        for (const QString &gone : row.Gone)
            after.removeAll(gone);
        row.Deliver();
        EXPECT_TRUE(WaitUntil([&] { return AllRows() == after && (!row.Closed || row.Closed()); }))
            << AllRows().join(u'|').toStdString();
        // The change reports that follow the removal bring nothing back.
        ASSERT_TRUE(Settled());
        EXPECT_EQ(AllRows().join(u'|').toStdString(), after.join(u'|').toStdString());
        EXPECT_TRUE(Selected(row.Neighbour));
        // Nothing opens for what is gone.
        for (const QString &gone : row.Gone)
            EXPECT_FALSE(WithZone(gone, [](TZone &) {})) << gone.toStdString();
    }
    EXPECT_FALSE(Contacts->ActivateRow(QStringLiteral("1:22")));
    EXPECT_FALSE(Wizard.Calls.contains(QStringLiteral("OpenChatForm 22 false")));
}

} // namespace
