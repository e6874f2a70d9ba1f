// The contact manager: filling from the login answer (shortcuts of groups
// 0/1/2, the online rule, bad rows), the ten requests with their trimming,
// strangers, lookups, logout, and the record helpers the answer handlers use.
#include "RosterTestSupport.h"

#include "DebugOutput.h"
#include "VTCore_Contacts.h"

#include <future>
#include <thread>

using namespace TestPeer;

namespace
{

TRosterContact Contact(qint32 id, qint32 status = 0, qint32 mobileStatus = 0)
{
    TRosterContact c;
    c.User = RosterUser(id, 1, status);
    c.User.MobileLoginStatus = mobileStatus;
    return c;
}

TRosterContactGroup Group(qint32 id, QList<TRosterContact> contacts)
{
    TRosterContactGroup g;
    g.ContactGroupId = id;
    g.ContactGroupName = QStringLiteral("G%1").arg(id);
    g.Contacts = std::move(contacts);
    return g;
}

class ContactsTest : public AppRootFixture
{
protected:
    void Load(const QList<TRosterContactGroup> &groups)
    {
        const auto doc = MakeAnswer([&](TBTNode20 &top) { AddContactGroupRows(top, groups); });
        Manager.InitWhenLoginSuccess(*doc);
    }
    QString GroupIds()
    {
        QStringList ids;
        for (const TContactGroupPtr &g : Manager.ContactGroups()) {
            QStringList contacts;
            for (const TContactPtr &c : g->Contacts)
                contacts.append(QString::number(c->UserId));
            ids.append(QStringLiteral("%1[%2]").arg(g->ContactGroupId).arg(contacts.join(u',')));
        }
        return ids.join(u' ');
    }

    TFakeEngine Engine;
    TContactManager Manager{Engine, Engine};
};

TEST_F(ContactsTest, LoginAnswerFillsGroupsShortcutsAndCounts)
{
    TRosterContact full = Contact(101, 0, 1); // online by its mobile
    full.RemarkName = QStringLiteral("Boss");
    full.HideWhenOnline = 1;
    full.NoMessage = 1;
    full.User.FaceFile = QStringLiteral("f101.png");
    full.User.Mobile = QStringLiteral("13900000101");
    TRosterContactGroup mine = Group(100, {Contact(104, 5), Contact(105, 2)});
    mine.RemindMeWhenLogin = 1;
    Load({Group(0, {full, Contact(102, 1)}), Group(1, {}), Group(2, {Contact(103, 1)}), mine});

    EXPECT_EQ(GroupIds(), QStringLiteral("0[101,102] 1[] 2[103] 100[104,105]"));
    EXPECT_EQ(Manager.GetDefaultGroup()->ContactGroupId, 0);
    EXPECT_EQ(Manager.GetStrangerGroup()->ContactGroupId, 1);
    EXPECT_EQ(Manager.GetBlackListGroup()->ContactGroupId, 2);
    EXPECT_EQ(Manager.GetContactGroup(100, true)->RemindMeWhenLogin, 1);
    EXPECT_EQ(Manager.GetDefaultGroup()->OnlineCount, 2);
    EXPECT_EQ(Manager.GetContactGroup(100, true)->OnlineCount, 1); // 5 (Hide) is offline

    TContactGroupPtr group;
    const TContactPtr boss = Manager.FindContact(QStringLiteral("101"), group, true);
    ASSERT_TRUE(boss);
    EXPECT_EQ(group, Manager.GetDefaultGroup());
    EXPECT_EQ(boss->ContactGroup.lock(), group);
    EXPECT_EQ(boss->RemarkName, QStringLiteral("Boss"));
    EXPECT_EQ(boss->HideWhenOnline, 1);
    EXPECT_EQ(boss->NoMessage, 1);
    EXPECT_EQ(boss->UserKind, TOtherUserKind::Contact);
    EXPECT_EQ(boss->GetShowName(true), QStringLiteral("Boss(user101)"));
    EXPECT_EQ(Manager.FindContactByMobile(QStringLiteral("13900000101"), true), boss);
    ASSERT_EQ(Engine.Delayed.Count(), 1);
    EXPECT_EQ(Engine.Delayed.Items()[0].FaceFile, QStringLiteral("f101.png"));
}

TEST_F(ContactsTest, BadRowsEndTheLoadKeepingWhatWasReadBefore)
{
    struct TCase {
        const char *Name;
        std::function<void(TBTNode20 &)> Spoil; // applied to the answer's top node
        const char *Groups;
    };
    const auto lastGroup = [](TBTNode20 &top) {
        TBTNode20 *groups = top.ChildNodes().FindNodeByName(QStringLiteral("contactgroups"));
        return groups->ChildNodes().GetItem(groups->ChildCount() - 1);
    };
    const TCase cases[] = {
        {"contact lacks a column",
         [&](TBTNode20 &top) {
             lastGroup(top)
                 ->ChildNodes()
                 .FindNodeByName(QStringLiteral("contacts"))
                 ->AddDirectory(QStringLiteral("contact"))
                 ->AddInt32(QStringLiteral("$1"), 299);
         },
         "0[201] 2[202]"},
        {"group lacks its contacts",
         [&](TBTNode20 &top) {
             lastGroup(top)->ChildNodes().FindNodeByName(QStringLiteral("contacts"))->Detach();
         },
         "0[201]"},
        {"no contact groups at all",
         [](TBTNode20 &top) {
             top.ChildNodes().FindNodeByName(QStringLiteral("contactgroups"))->Detach();
         },
         ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        DebugOutput::Capture capture;
        const auto doc = MakeAnswer([&](TBTNode20 &top) {
            AddContactGroupRows(top, {Group(0, {Contact(201)}), Group(2, {Contact(202, 1)})});
            c.Spoil(top);
        });
        Manager.InitWhenLoginSuccess(*doc);
        EXPECT_EQ(GroupIds(), QLatin1String(c.Groups));
        EXPECT_TRUE(capture.Contains(QStringLiteral("TContactManager.InitWhenLoginSuccess")));
    }
    // The count of the group the load stopped in holds what was read.
    const auto doc = MakeAnswer([&](TBTNode20 &top) {
        AddContactGroupRows(top, {Group(0, {Contact(201, 1)})});
        lastGroup(top)
            ->ChildNodes()
            .FindNodeByName(QStringLiteral("contacts"))
            ->AddDirectory(QStringLiteral("contact"));
    });
    Manager.InitWhenLoginSuccess(*doc);
    EXPECT_EQ(Manager.GetDefaultGroup()->OnlineCount, 1);
}

TEST_F(ContactsTest, StrangerNeededAddsOnlyUnknownUsers)
{
    Load({Group(0, {Contact(301)}), Group(1, {Contact(302)}), Group(2, {Contact(303)})});
    TTopicRecorder topics({QStringLiteral("Client:OnAddContact")});
    // The topic's handler finds the new stranger already listed.
    bool listedWhenFired = false;
    topics.OnFire = [&] {
        listedWhenFired = bool(Manager.FindContact(QStringLiteral("304"), true));
    };

    for (const qint32 known : {301, 302, 303})
        Manager.StrangerNeeded(known, QStringLiteral("x"), QString(), QString(), true);
    EXPECT_TRUE(topics.Fired.isEmpty());
    EXPECT_TRUE(Engine.Sent.empty());

    Manager.StrangerNeeded(304, QStringLiteral("u304"), QStringLiteral("n304"),
                           QStringLiteral("A304"), true);
    EXPECT_EQ(GroupIds(), QStringLiteral("0[301] 1[304,302] 2[303]"));
    EXPECT_EQ(topics.Fired, QStringList{QStringLiteral("Client:OnAddContact 1 304")});
    EXPECT_TRUE(listedWhenFired);
    ASSERT_EQ(Engine.SentNames(), QStringList{QStringLiteral("Contacts.AddContact")});
    EXPECT_EQ(Engine.Last().ReadInt32(QStringLiteral("contactgroupid")), 1);
    EXPECT_EQ(Engine.Last().ReadInt32(QStringLiteral("contactid")), 304);
    EXPECT_EQ(Engine.Last().ReadString(QStringLiteral("remarkname"), QStringLiteral("?")),
              QString());
    const TContactPtr stranger = Manager.FindContact(QStringLiteral("u304"), true);
    ASSERT_TRUE(stranger);
    EXPECT_EQ(stranger->GetShowName(false), QStringLiteral("A304"));
    EXPECT_EQ(stranger->ContactGroup.lock(), Manager.GetStrangerGroup());

    // Without a stranger group nothing is added, fired or sent.
    Load({Group(0, {})});
    Engine.Sent.clear();
    topics.Fired.clear();
    DebugOutput::Capture capture;
    Manager.StrangerNeeded(305, QString(), QString(), QString(), false);
    EXPECT_FALSE(Manager.FindContact(QStringLiteral("305"), true));
    EXPECT_TRUE(topics.Fired.isEmpty());
    EXPECT_TRUE(Engine.Sent.empty());
    EXPECT_TRUE(capture.Contains(QStringLiteral("TContactManager.StrangerNeeded")));
}

TEST_F(ContactsTest, RequestsCarryTheirNodesTrimmedAndCut)
{
    const QString longName = QStringLiteral("  \tabcdefghijklmnopqrstuvwxy  "); // 25 inside
    const QString cut = QStringLiteral("abcdefghijklmnopqrst");
    struct TCase {
        std::function<void()> Call;
        QString Expected; // name, then "node=value" in order
    };
    const TCase cases[] = {
        {[&] { Manager.AddContact(5, 401, longName); },
         QStringLiteral("Contacts.AddContact contactgroupid=5 contactid=401 remarkname=%1")
             .arg(longName)},
        {[&] { Manager.AddContactGroup(longName); },
         QStringLiteral("Contacts.AddContactGroup contactgroupname=%1").arg(cut)},
        {[&] { Manager.ChangeContactGroupName(7, longName); },
         QStringLiteral("Contacts.ChangeContactGroupName contactgroupid=7 contactgroupname=%1")
             .arg(cut)},
        {[&] { Manager.ChangeContactGroupSetting(7, 1, 0, 1, 0); },
         QStringLiteral("Contacts.ChangeContactGroupSetting contactgroupid=7 hidewhenonline=1 "
                        "onlinewhenhide=0 remindmewhenlogin=1 nomessage=0")},
        {[&] { Manager.ChangeContactRemarkName(401, longName); },
         QStringLiteral("Contacts.ChangeContactRemarkName contactid=401 remarkname=%1").arg(cut)},
        {[&] { Manager.ChangeContactSetting(401, 0, 1, 0, 1); },
         QStringLiteral("Contacts.ChangeContactSetting contactid=401 hidewhenonline=0 "
                        "onlinewhenhide=1 remindmewhenlogin=0 nomessage=1")},
        {[&] { Manager.MoveContact(401, 7); },
         QStringLiteral("Contacts.MoveContact contactid=401 contactgroupid=7")},
        {[&] { Manager.MoveToBlackList(401); },
         QStringLiteral("Contacts.MoveToBlackList contactid=401")},
        {[&] { Manager.RemoveContact(401, true); },
         QStringLiteral("Contacts.RemoveContact contactid=401 removeotherside=1")},
        {[&] { Manager.RemoveContactGroup(7); },
         QStringLiteral("Contacts.RemoveContactGroup contactgroupid=7")},
    };
    const auto render = [](const TBTDOC20 &doc) {
        QString text = doc.Name();
        for (const TBTNode20 *node : doc.Nodes()) {
            const QString value = node->NodeType() == nt20_WideString
                                      ? doc.ReadString(node->NodeName())
                                      : QString::number(doc.ReadInt64(node->NodeName()));
            text += u' ' + node->NodeName() + u'=' + value;
            // The types the server reads.
            const bool isText = node->NodeName().endsWith(u"name");
            EXPECT_EQ(node->NodeType(), isText                             ? nt20_WideString
                                        : node->NodeName().endsWith(u"id") ? nt20_Int32
                                                                           : nt20_Int16)
                << node->NodeName().toStdString();
        }
        return text;
    };
    for (const TCase &c : cases) {
        Engine.IsLogined = false;
        c.Call();
        EXPECT_TRUE(Engine.Sent.empty()) << c.Expected.toStdString();
        Engine.IsLogined = true;
        c.Call();
        ASSERT_EQ(Engine.Sent.size(), 1u);
        EXPECT_EQ(render(Engine.Last()), c.Expected);
        Engine.Sent.clear();
    }
    // The add tells its caller whether it went out.
    Engine.IsLogined = false;
    EXPECT_FALSE(Manager.AddContact(5, 401, QString()));
    Engine.IsLogined = true;
    EXPECT_TRUE(Manager.AddContact(5, 401, QString()));
}

TEST_F(ContactsTest, FindContactMatchesIdOrUserNameFirstInGroupOrder)
{
    TRosterContact byName = Contact(501);
    byName.User.UserName = QStringLiteral("1001");
    Load({Group(0, {Contact(502)}), Group(100, {byName}), Group(1, {Contact(1001)})});
    EXPECT_EQ(Manager.FindContact(QStringLiteral("1001"), true)->UserId, 501);
    EXPECT_EQ(Manager.FindContact(QStringLiteral("user1001"), true)->UserId, 1001);
    EXPECT_FALSE(Manager.FindContact(QStringLiteral("+1001"), true));
    EXPECT_FALSE(Manager.FindContact(QStringLiteral("USER502"), true));
}

TEST_F(ContactsTest, FixedGroupsAreReachedWhileAnotherThreadHoldsTheLock)
{
    Load({Group(0, {}), Group(2, {})});
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        Manager.Lock();
        locked.set_value();
        release.get_future().wait();
        Manager.UnLock();
    });
    locked.get_future().wait();
    auto shortcut =
        std::async(std::launch::async, [&] { return Manager.GetContactGroup(2, true); });
    const bool answered = shortcut.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release.set_value();
    holder.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(shortcut.get(), Manager.GetBlackListGroup());
}

TEST_F(ContactsTest, LogoutLeavesEveryoneOfflineAndListed)
{
    Load({Group(0, {Contact(601, 1), Contact(602, 0, 1)}), Group(100, {Contact(603, 3)})});
    Manager.FindContact(QStringLiteral("603"), true)->ExtLoginStatus = 1;
    EXPECT_EQ(Manager.GetDefaultGroup()->OnlineCount, 2);
    Manager.UpdateDataWhenLogout();
    EXPECT_EQ(GroupIds(), QStringLiteral("0[601,602] 100[603]"));
    for (const TContactGroupPtr &g : Manager.ContactGroups()) {
        EXPECT_EQ(g->OnlineCount, 0);
        for (const TContactPtr &c : g->Contacts)
            EXPECT_EQ(c->LoginStatus + c->MobileLoginStatus + c->ExtLoginStatus, 0);
    }
}

TEST_F(ContactsTest, RecordHelpersUpdateHeldRecordsAndGuardTheFixedGroups)
{
    Load({Group(0, {Contact(701)}), Group(1, {Contact(702)}), Group(2, {}),
          Group(100, {Contact(703), Contact(704, 1)})});
    const TContactPtr held = Manager.FindContact(QStringLiteral("702"), true);

    // A contact already held is updated where it is, not doubled.
    auto [same, added] = Manager.PutContact(702, 0, [](TContact &c) {
        c.NickName = QStringLiteral("filled");
        c.LoginStatus = 1;
    });
    EXPECT_FALSE(added);
    EXPECT_EQ(same, held);
    EXPECT_EQ(held->NickName, QStringLiteral("filled"));
    EXPECT_EQ(Manager.GetStrangerGroup()->OnlineCount, 1);
    auto [fresh, isNew] = Manager.PutContact(705, 100, [](TContact &) {});
    EXPECT_TRUE(isNew);
    EXPECT_EQ(fresh->ContactGroup.lock(), Manager.GetContactGroup(100, true));
    EXPECT_FALSE(Manager.PutContact(706, 999, [](TContact &) {}).first); // no such group
    EXPECT_EQ(GroupIds(), QStringLiteral("0[701] 1[702] 2[] 100[703,704,705]"));

    EXPECT_TRUE(Manager.MoveContactToGroup(701, 2));
    EXPECT_FALSE(Manager.MoveContactToGroup(701, 999));
    EXPECT_EQ(Manager.TakeOutContact(702), held);
    EXPECT_TRUE(held->ContactGroup.expired());

    // Group 0 stays; another group's contacts move to the end of group 0 in
    // order; removing group 2 clears its shortcut.
    EXPECT_FALSE(Manager.TakeOutContactGroup(0));
    const TContactGroupPtr gone = Manager.TakeOutContactGroup(100);
    ASSERT_TRUE(gone);
    EXPECT_EQ(Manager.GetDefaultGroup()->OnlineCount, 1);
    EXPECT_TRUE(Manager.TakeOutContactGroup(2));
    EXPECT_FALSE(Manager.GetBlackListGroup());
    EXPECT_FALSE(Manager.GetContactGroup(2, true));
    EXPECT_EQ(GroupIds(), QStringLiteral("0[703,704,705,701] 1[]"));
    EXPECT_EQ(Manager.FindContact(QStringLiteral("704"), true)->ContactGroup.lock(),
              Manager.GetDefaultGroup());

    // A group added by an answer for an id already held is updated.
    auto [stranger, newGroup] = Manager.PutContactGroup(
        1, [](TContactGroup &g) { g.ContactGroupName = QStringLiteral("S"); });
    EXPECT_FALSE(newGroup);
    EXPECT_EQ(stranger->ContactGroupName, QStringLiteral("S"));
    EXPECT_TRUE(Manager.PutContactGroup(2, [](TContactGroup &) {}).second);
    EXPECT_TRUE(Manager.GetBlackListGroup());

    // What a window still holds outlives a new login.
    Manager.ClearLoginedData(true);
    EXPECT_EQ(held->UserId, 702);
    EXPECT_FALSE(Manager.GetDefaultGroup());
}

} // namespace
