// The group and discussion-group windows over a test session: records and
// members the test sets, and every request read back as one line.
// Creation, management and ownership transfer, each for both twins.

#include "../support/TestSession.h"
#include "AddGroupFrm.h"
#include "ChangeGroupOwnerFrm.h"
#include "ClientSession.h"
#include "GroupDialogCalls.h"
#include "GroupFormParts.h"
#include "GroupMngFrm.h"
#include "GroupSlots.h"
#include "OwnerChoice.h"
#include "RecordingPrompts.h"
#include "TestWait.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_ListView.h"
#include "VTUI_PageControl.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <map>

namespace
{

constexpr qint32 Me = 1;

TGroupMemberCopy Member(qint32 id, quint8 login = 0, quint8 mobile = 0, qint16 type = 1,
                        bool manager = false)
{
    TGroupMemberCopy m;
    m.UserId = id;
    m.UserName = QStringLiteral("u%1").arg(id);
    m.Name = QStringLiteral("User %1").arg(id);
    m.LoginStatus = login;
    m.MobileStatus = mobile;
    m.UserType = type;
    m.Manager = manager;
    return m;
}

// Records and members the test sets, put into the test session's managers
// before a window reads them.
struct TGroupScript {
    using TKey = std::pair<bool, qint32>;
    std::map<TKey, TGroupMngCopy> Records;
    std::map<TKey, std::vector<TGroupMemberCopy>> Members;

    TGroupMngCopy &Record(bool room, qint32 id)
    {
        TGroupMngCopy &r = Records[{room, id}];
        r.Id = id;
        return r;
    }

    void Apply(SessionTest::TTestSession &session) const
    {
        for (const auto &[key, record] : Records)
            session.PutGroupRecord(key.first, record);
        for (const auto &[key, members] : Members)
            session.SetGroupMembers(key.first, key.second, members);
    }
};

// Every request the managers sent, one line each.
QString RequestLine(const TBTDOC20 &doc)
{
    const QString name = doc.Name();
    const bool room = name.startsWith(QLatin1String("Rooms."));
    const QString side = room ? QStringLiteral("room") : QStringLiteral("group");
    const QString noun = room ? QStringLiteral("Room") : QStringLiteral("Group");
    const auto text = [&](const QString &field) { return doc.ReadString(field); };
    const auto number = [&](const QString &field) { return QString::number(doc.ReadInt32(field)); };
    const QString id = number(side + QLatin1String("id"));
    const QString verb = name.mid(name.indexOf(u'.') + 1);
    if (verb == "Add" + noun)
        return QStringLiteral("add %1 [%2] [%3] [%4] %5 [%6]")
            .arg(side, text(side + QLatin1String("name")), text("introduction"), text("notice"),
                 number("joinsetting"), text("members"));
    if (verb == "Modify" + noun)
        return QStringLiteral("modify %1 %2 [%3] [%4] [%5] %6")
            .arg(side, id, text(side + QLatin1String("name")), text("introduction"), text("notice"),
                 number("joinsetting"));
    if (verb == "Modify" + noun + "Member")
        return QStringLiteral("member %1 %2 %3 %4")
            .arg(side, id, number("memberid"), number("msghintsetting"));
    if (verb == "Change" + noun + "Owner")
        return QStringLiteral("owner %1 %2 %3").arg(side, id, number("newownerid"));
    if (verb == "Get" + noun + "Members")
        return QStringLiteral("members %1 %2").arg(side, id);
    return name;
}

class GroupDialogs : public ::testing::Test
{
protected:
    // Here, not in SetUp: the fixtures below have their own.
    GroupDialogs()
    {
        Session.SetOwnId(Me);
        Session.Engine->Users = &Known;
        auto ann = std::make_shared<TOtherUser>(TOtherUserKind::Contact);
        ann->UserId = 7;
        ann->NickName = QStringLiteral("Ann");
        Known.insert(7, ann);
    }
    void TearDown() override { CloseAllGroupRoomWindows(); }

    // Whether a window that closed itself is gone (freed once its deferred
    // deletion runs; the test body runs inside an event, where a nested loop
    // would not run it).
    template <class Form> static bool Gone(QPointer<Form> form)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }
    // The script's records and members into the managers.
    void Sync() { Script.Apply(Session); }
    QStringList Sent() const
    {
        QStringList lines;
        for (const auto &doc : Session.Host.Sent)
            lines << RequestLine(*doc);
        return lines;
    }

    QHash<qint32, TOtherUserPtr> Known;
    SessionTest::TTestSession Session;
    TRecordingPrompts Prompts;
    TGroupScript Script;
};

} // namespace

// ---- Creation.

TEST_F(GroupDialogs, ABlankNameIsRefusedAndNothingIsSent)
{
    for (const bool room : {false, true}) {
        Session.Host.Sent.clear();
        Prompts.Calls.clear();
        room ? OpenAddRoomForm(*Session, {}) : OpenAddGroupForm(*Session, {});
        TfrmAddGroup *form = FindAddGroupForm(room);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), room ? "frmAddRoom" : "frmAddGroup");
        form->edtGroupName->SetText("   ");
        form->btnOK->Click();
        EXPECT_TRUE(Sent().isEmpty());
        EXPECT_EQ(Prompts.Calls, QStringList{room ? QStringLiteral(u"warning 请输入讨论组名称！")
                                                  : QStringLiteral(u"warning 请输入群组名称！")});
        EXPECT_EQ(FindAddGroupForm(room), form); // stays open
    }
}

TEST_F(GroupDialogs, TheJoinChoiceMapsToItsSettingAndNoChoiceToVerification)
{
    const std::pair<int, int> cases[] = {{-1, 1}, {0, 0}, {1, 1}, {2, 2}, {5, 1}};
    for (const auto &[index, setting] : cases)
        EXPECT_EQ(JoinSettingOfChoice(index), setting) << index;

    OpenAddGroupForm(*Session, {});
    QPointer<TfrmAddGroup> form = FindAddGroupForm(false);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->cbJoinSetting->ItemIndex(), 1);
    form->cbJoinSetting->SetItemIndex(-1);
    form->edtGroupName->SetText("  Team  ");
    form->mmGroupIntro->SetText("  line one\nline two  ");
    form->btnOK->Click();
    EXPECT_EQ(Sent(), QStringList{"add group [Team] [line one\nline two] [] 1 []"});
    EXPECT_TRUE(Gone(form));
}

TEST_F(GroupDialogs, AReopenKeepsTheTextAndReplacesTheMembers)
{
    OpenAddGroupForm(*Session, "7,8");
    TfrmAddGroup *form = FindAddGroupForm(false);
    ASSERT_NE(form, nullptr);
    form->edtGroupName->SetText("Team");
    form->cbJoinSetting->SetItemIndex(2);
    OpenAddGroupForm(*Session, "9");
    ASSERT_EQ(FindAddGroupForm(false), form);
    EXPECT_EQ(form->edtGroupName->Text(), "Team");
    EXPECT_EQ(form->MemberIds(), QStringList{"9"});
    OpenAddGroupForm(*Session, {});
    EXPECT_TRUE(form->MemberIds().isEmpty());
    OpenAddGroupForm(*Session, "12, 13");
    form->btnOK->Click();
    EXPECT_EQ(Sent(), QStringList{"add group [Team] [] [] 2 [12,13]"});
}

TEST_F(GroupDialogs, ADiscussionGroupFromAChatCarriesThePeerAndJoinsOpen)
{
    OpenAddRoomForm(*Session, "42");
    TfrmAddGroup *form = FindAddGroupForm(true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cbJoinSetting, nullptr);
    EXPECT_EQ(form->edtGroupName->objectName(), "edtRoomName");
    form->edtGroupName->SetText("Lunch");
    form->btnOK->Click();
    EXPECT_EQ(Sent(), QStringList{"add room [Lunch] [] [] 0 [42]"});
}

TEST_F(GroupDialogs, HostileTextsAreCutToTheLimitsAndSentAsPlainText)
{
    OpenAddGroupForm(*Session, "1,\"<b>\",x y");
    TfrmAddGroup *form = FindAddGroupForm(false);
    ASSERT_NE(form, nullptr);
    const QString markup = "<b>x</b>\n<script>" + QString(10000, u'y');
    form->edtGroupName->SetText(markup);
    form->mmGroupIntro->SetText(markup);
    EXPECT_EQ(form->edtGroupName->Text().size(), MaxGroupName);
    EXPECT_EQ(form->mmGroupIntro->Text().size(), MaxGroupIntroduction);
    form->btnOK->Click();
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_TRUE(Sent()[0].startsWith("add group [<b>x</b>"));
    // Ids are written back as a comma text the manager can split again.
    EXPECT_TRUE(Sent()[0].endsWith("1 [1,<b>,x,y]")) << Sent()[0].toStdString();
}

// ---- Management.

class GroupMng : public GroupDialogs
{
protected:
    void SetUp() override
    {
        TGroupMngCopy &g = Script.Record(false, 50);
        g.Name = "Team";
        g.Introduction = "About";
        g.Notice = "Notice";
        g.JoinSetting = 1;
        g.CreatorId = 7;
        g.OwnerId = 8;
        g.MsgHintSetting = 0;
        TGroupMngCopy &r = Script.Record(true, 60);
        r.Name = "Lunch";
        r.JoinSetting = 0;
        r.OwnerId = Me;
        r.Manager = true;
    }

    TfrmGroupMng *Open(bool room, qint32 id, const QString &page = "GroupInfo")
    {
        Sync();
        OpenGroupMngForm(*Session, room, id, page);
        return FindGroupMngForm(room, id);
    }
};

TEST_F(GroupMng, AMemberSeesTheProfileReadOnlyAndSendsOnlyHisMessageSetting)
{
    TfrmGroupMng *form = Open(false, 50);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "frmGroupMng_50");
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"群组管理 - Team"));
    EXPECT_EQ(form->edtCreator->Text(), "Ann"); // a known user by name
    EXPECT_EQ(form->edtOwner->Text(), "8");     // an unknown one by id
    for (QWidget *field :
         {static_cast<QWidget *>(form->edtGroupName), static_cast<QWidget *>(form->mmIntroduction),
          static_cast<QWidget *>(form->mmNotice)})
        EXPECT_FALSE(FieldWritable(*field));
    EXPECT_FALSE(form->btnAllUsers->isEnabled());
    EXPECT_TRUE(form->btnNeedCheck->Checked());
    EXPECT_TRUE(form->btnNoHint->isEnabled());
    // Typed text cannot reach the request even when a field is forced.
    form->edtGroupName->SetText("Hijacked");
    form->btnNoJoin->SetChecked(true);
    form->btnNoHint->SetChecked(true);
    form->btnOK->Click();
    EXPECT_EQ(Sent(), QStringList{"member group 50 1 2"});
}

TEST_F(GroupMng, OnlyWhatChangedIsSent)
{
    Script.Record(false, 50).Manager = true;
    struct TCase {
        const char *What;
        std::function<void(TfrmGroupMng &)> Change;
        QStringList Sent;
    };
    const TCase cases[] = {
        {"nothing", [](TfrmGroupMng &) {}, {}},
        {"blanks only", [](TfrmGroupMng &f) { f.edtGroupName->SetText("  Team "); }, {}},
        {"join setting",
         [](TfrmGroupMng &f) { f.btnAllUsers->SetChecked(true); },
         {"modify group 50 [Team] [About] [Notice] 0"}},
        {"notice and message setting",
         [](TfrmGroupMng &f) {
             f.mmNotice->SetText("New\nnotice");
             f.btnPointOut->SetChecked(true);
         },
         {"modify group 50 [Team] [About] [New\nnotice] 1", "member group 50 1 1"}},
    };
    for (const TCase &c : cases) {
        Session.Host.Sent.clear();
        QPointer<TfrmGroupMng> form = Open(false, 50);
        ASSERT_TRUE(form) << c.What;
        c.Change(*form);
        form->btnOK->Click();
        EXPECT_EQ(Sent(), c.Sent) << c.What;
        EXPECT_TRUE(Gone(form)) << c.What;
    }
}

TEST_F(GroupMng, ABlankNameKeepsAManagersWindowOpenOnTheInfoPage)
{
    Script.Record(false, 50).Manager = true;
    TfrmGroupMng *form = Open(false, 50, "groupsetting");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->pgctrlClient->GetActivePageIndex(), 1); // keys ignore case
    form->edtGroupName->SetText(" ");
    form->btnOK->Click();
    EXPECT_EQ(Prompts.Calls, QStringList{QStringLiteral(u"warning 请输入群名称!")});
    EXPECT_EQ(form->pgctrlClient->GetActivePageIndex(), 0);
    EXPECT_TRUE(Sent().isEmpty());
    // Opened again on the other page: it comes forward where it is.
    form->pgctrlClient->SetActivePageIndex(1);
    EXPECT_EQ(Open(false, 50, "GroupInfo"), form);
    EXPECT_EQ(form->pgctrlClient->GetActivePageIndex(), 1);
}

TEST_F(GroupMng, ADiscussionGroupsEditSendsItsStoredJoinSetting)
{
    const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {9, 1}};
    for (const auto &[stored, sent] : cases) {
        Session.Host.Sent.clear();
        Script.Record(true, 60).JoinSetting = stored;
        TfrmGroupMng *form = Open(true, 60, "RoomSetting");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), "frmRoomMng_60");
        EXPECT_EQ(form->btnAllUsers, nullptr);
        EXPECT_EQ(form->pgctrlClient->GetActivePageIndex(), 1);
        form->edtGroupName->SetText("Dinner");
        form->btnOK->Click();
        EXPECT_EQ(Sent(), QStringList{QStringLiteral("modify room 60 [Dinner] [] [] %1").arg(sent)})
            << stored;
        EXPECT_TRUE(Gone(QPointer<TfrmGroupMng>(form)));
    }
}

TEST_F(GroupMng, AnOwnerChangeWhileOpenReloadsTheRights)
{
    TfrmGroupMng *form = Open(false, 50);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(FieldWritable(*form->edtGroupName));
    TGroupMngCopy &g = Script.Record(false, 50);
    g.OwnerId = Me;
    g.Manager = true;
    g.Name = "Renamed";
    Sync();
    emit Session->GroupNotice(true, TGroupNotice::OwnerChanged, 50, 8); // the other side
    EXPECT_FALSE(FieldWritable(*form->edtGroupName));
    Sync();
    emit Session->GroupNotice(false, TGroupNotice::OwnerChanged, 50, 8);
    EXPECT_TRUE(FieldWritable(*form->edtGroupName));
    EXPECT_TRUE(FieldWritable(*form->mmNotice));
    EXPECT_TRUE(form->btnAllUsers->isEnabled());
    EXPECT_EQ(form->edtGroupName->Text(), "Renamed");
    EXPECT_EQ(form->edtOwner->Text(), "1");
}

TEST_F(GroupMng, AnUnknownRecordOpensNothingAndAHostilePushIsNoChange)
{
    EXPECT_EQ(Open(false, 999), nullptr);
    TGroupMngCopy &g = Script.Record(false, 50);
    g.Manager = true;
    g.Name = "<img src=x>\n" + QString(10000, u'n');
    g.Notice = "<script>alert(1)</script>\r\n" + QString(10000, u'z');
    TfrmGroupMng *form = Open(false, 50);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edtGroupName->Text().size(), MaxGroupName);
    EXPECT_EQ(form->mmNotice->Text().size(), MaxGroupNotice);
    form->btnOK->Click();
    EXPECT_TRUE(Sent().isEmpty());
}

// ---- Ownership transfer.

class GroupOwner : public GroupDialogs
{
protected:
    void SetUp() override
    {
        TGroupMngCopy &g = Script.Record(false, 50);
        g.Name = "Team";
        g.OwnerId = Me;
        g.OwnerUserType = 1;
        g.Manager = true;
        Script.Members[{false, 50}] = {Member(Me, 1), Member(30), Member(20, 0, 1),
                                       Member(10, 1, 0, 1, true), Member(40)};
    }

    TfrmChangeGroupOwner *Open(bool room = false, qint32 id = 50)
    {
        Sync();
        OpenChangeGroupOwnerForm(*Session, room, id);
        return FindChangeGroupOwnerForm(room, id);
    }
};

TEST_F(GroupOwner, TheOfferRuleLeavesOutTheOwnerAndOutsidersOfAnEnterpriseOwner)
{
    struct TCase {
        qint32 Member;
        qint16 MemberType;
        qint16 OwnerType;
        bool Offered;
    };
    const TCase cases[] = {
        {Me, 1, 1, false}, {Me, 0, 0, false}, {5, 0, 1, false},
        {5, 1, 1, true},   {5, 0, 0, true},   {5, 0, 2, true},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(OfferedAsOwner(Member(c.Member, 0, 0, c.MemberType), Me, c.OwnerType), c.Offered)
            << c.Member << ' ' << c.MemberType << ' ' << c.OwnerType;
}

TEST_F(GroupOwner, OnlineMembersOnAnyClientComeFirstInIdOrder)
{
    Script.Members[{false, 50}].push_back(Member(25, 5));       // hidden: offline
    Script.Members[{false, 50}].push_back(Member(15, 0, 0, 0)); // an outsider
    Script.Members[{false, 50}].push_back(Member(30));          // reported twice
    Script.Members[{false, 50}].push_back(Member(45, 0, 1));    // on the phone only
    TfrmChangeGroupOwner *form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "frmChangeGroupOwner_50");
    EXPECT_EQ(form->lblText->Caption(), QStringLiteral(u"将群\"Team\"转让给:"));
    EXPECT_EQ(form->MemberIds(), (QList<qint32>{10, 20, 45, 25, 30, 40}));
    EXPECT_EQ(Sent(), QStringList{"members group 50"});
    const TListRow *manager = form->Rows.Row({0, 10});
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Text, "User 10(u10)");
    EXPECT_EQ(manager->SubText, QStringLiteral(u"已是管理员"));

    // The user himself goes first when he is listed (as another's member).
    const auto sorted = OwnerChoices({Member(9), Member(4, 1), Member(Me)}, 99, 0, Me);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].UserId, Me);
    EXPECT_EQ(sorted[1].UserId, 4);
}

TEST_F(GroupOwner, TheListFollowsMembersAndPresenceAndKeepsTheChoice)
{
    TfrmChangeGroupOwner *form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->SelectMember(40));
    auto &members = Script.Members[{false, 50}];
    members.push_back(Member(35, 1));
    Sync();
    emit Session->GroupMembersChanged(false, 50, 35);
    EXPECT_EQ(form->MemberIds(), (QList<qint32>{10, 20, 35, 30, 40}));
    // Another group's or a room's news changes nothing.
    members.push_back(Member(36, 1));
    Sync();
    emit Session->GroupMembersChanged(true, 50, 36);
    Sync();
    emit Session->GroupMembersChanged(false, 51, 36);
    EXPECT_FALSE(form->MemberIds().contains(36));
    members.pop_back();
    // A member on his way out leaves while the manager still lists him.
    Sync();
    emit Session->GroupMemberRemoving(false, 50, 20);
    EXPECT_FALSE(form->MemberIds().contains(20));
    std::erase_if(members, [](const auto &m) { return m.UserId == 20; });
    // Presence moves a row up; a record replaced by a push is read afresh.
    std::erase_if(members, [](const auto &m) { return m.UserId == 40; });
    members.push_back(Member(40, 3));
    Sync();
    emit Session->PresenceChanged({40});
    EXPECT_EQ(form->MemberIds(), (QList<qint32>{10, 35, 40, 30}));
    EXPECT_EQ(form->SelectedMember(), 40);
    form->btnOK->Click();
    EXPECT_EQ(Sent().last(), "owner group 50 40");
}

TEST_F(GroupOwner, ANonOwnerCannotOpenAndOKWantsAChoice)
{
    Script.Record(false, 50).OwnerId = 8;
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Open(false, 999), nullptr);
    EXPECT_TRUE(Sent().isEmpty());

    Script.Record(false, 50).OwnerId = Me;
    Script.Record(true, 60).OwnerId = Me;
    Script.Record(true, 60).Name = "Lunch";
    Script.Members[{true, 60}] = {Member(Me), Member(3)};
    TfrmChangeGroupOwner *form = Open(true, 60);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "frmChangeRoomOwner_60");
    EXPECT_EQ(form->lblText->Caption(), QStringLiteral(u"将讨论组\"Lunch\"转让给:"));
    form->btnOK->Click();
    EXPECT_EQ(Prompts.Calls, QStringList{QStringLiteral(u"warning 请选择一个转让对象！")});
    EXPECT_EQ(FindChangeGroupOwnerForm(true, 60), form);
    EXPECT_EQ(Sent(), QStringList{"members room 60"});
    ASSERT_TRUE(form->SelectMember(3));
    QPointer<TfrmChangeGroupOwner> open = form;
    form->btnOK->Click();
    EXPECT_EQ(Sent().last(), "owner room 60 3");
    EXPECT_TRUE(Gone(open));
}
