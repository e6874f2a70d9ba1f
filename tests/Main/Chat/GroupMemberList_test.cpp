// The member page of the group and room windows over a record of the
// session's group or room manager:
// the display order and the count, the search over six fields and the
// exit rule, the refusals of the member actions, the menus by the user's
// rights, a removal clearing the menu's target, one add request per new id
// from the picker, hostile names, and the members' own faces (grey when
// offline, the selected one animating).
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "ClientSession.h"
#include "GroupMemberList.h"
#include "RecordingWizard.h"
#include "ScriptedPrompts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_Rooms.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_ZoneView.h"
#include "uSpellCode.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{

constexpr qint32 Owner = 7;
constexpr qint32 Own = 11;

TGroupMemberCopy Member(qint32 id, quint8 status, bool manager = false)
{
    TGroupMemberCopy member;
    member.UserId = id;
    member.Name = QStringLiteral("m%1").arg(id);
    member.NickName = member.Name;
    member.LoginStatus = status;
    member.Manager = manager;
    member.UserType = 1;
    return member;
}

std::vector<qint32> Ids(const std::vector<TGroupMemberCopy> &members)
{
    std::vector<qint32> ids;
    for (const TGroupMemberCopy &m : members)
        ids.push_back(m.UserId);
    return ids;
}

// A wizard whose picker answers the ids scripted.
class TPickingWizard : public WizardFakes::TRecordingWizard
{
public:
    std::optional<TPickedContacts> PickContacts(const TPickContactsOptions &options) override
    {
        TRecordingWizard::PickContacts(options);
        return Picked;
    }
    std::optional<TPickedContacts> Picked;
};

// The record of record and members, as its manager holds it; a member's
// face is his Person's.
template <class TMember, class TRecord>
void FillRecord(TRecord &target, const TGroupChatCopy &record,
                const std::vector<TGroupMemberCopy> &members)
{
    target.OwnerId = record.OwnerId;
    target.OwnerUserType = record.OwnerUserType;
    target.MyIsManager = record.MyIsManager;
    target.Members.Clear();
    for (const TGroupMemberCopy &m : members) {
        auto member = std::make_shared<TMember>();
        member->UserId = m.UserId;
        member->UserName = m.UserName;
        member->NickName = m.NickName;
        member->ActualName = m.ActualName;
        member->CardName = m.CardName;
        member->Mobile = m.Mobile;
        member->Telephone = m.Telephone;
        member->Sex = m.Sex;
        member->LoginStatus = m.LoginStatus;
        member->MobileLoginStatus = m.MobileStatus;
        member->ExtLoginStatus = m.ExtStatus;
        member->IsManager = m.Manager ? 1 : 0;
        member->UserType = m.UserType;
        if (const std::shared_ptr<TOtherUser> person = m.Person.lock())
            member->Face = person->Face;
        target.Members.Add(member);
    }
}

class MemberList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        Session.Own.UserId = Own;
        Session.Host.AddContactGroups();
        Record.Id = 10;
        Record.OwnerId = Owner;
        Record.MyIsManager = 1;
        Members = {Member(9, 1, true), Member(3, 1), Member(7, 1)};
    }
    // Puts Record and Members into the managers, as a group and as a room.
    void Store()
    {
        ChatTest::TChatTestHost &host = Session.Host;
        host.Groups->PutRecord(
            Record.Id, [this](TGroup &group) { FillRecord<TGroupMember>(group, Record, Members); });
        host.Rooms->PutRecord(
            Record.Id, [this](TRoom &room) { FillRecord<TRoomMember>(room, Record, Members); });
    }
    std::unique_ptr<TGroupMemberPage> Make(bool room = false)
    {
        Store();
        for (const qint32 id : Contacts)
            Session.Host.AddContact(id, QStringLiteral("m%1").arg(id));
        TMemberListLinks links;
        links.Room = room;
        links.Id = Record.Id;
        links.Wizard = &Wizard;
        links.ShowMenu = [this](QMenu &menu, const QPoint &) { Shown = &menu; };
        auto list = std::make_unique<TGroupMemberPage>(*Session, std::move(links));
        list->resize(200, 400);
        list->Refresh();
        return list;
    }
    // The group member requests sent: "add <id>", "remove <id>", "manager
    // <id> <flag>".
    QStringList Sent() const
    {
        QStringList sent;
        for (const auto &doc : Session.Host.Sent) {
            const QString name = doc->Name();
            if (name == QStringLiteral("Groups.AddGroupMember"))
                sent << QStringLiteral("add %1").arg(doc->ReadInt32(QStringLiteral("userid")));
            else if (name == QStringLiteral("Groups.RemoveGroupMember"))
                sent << QStringLiteral("remove %1").arg(doc->ReadInt32(QStringLiteral("memberid")));
            else if (name == QStringLiteral("Groups.SetGroupManager"))
                sent << QStringLiteral("manager %1 %2")
                            .arg(doc->ReadInt32(QStringLiteral("memberid")))
                            .arg(doc->ReadInt32(QStringLiteral("ismanager")));
        }
        return sent;
    }

    // The page reads the record, the members and the own user from the
    // session and sends through its manager.
    SessionTest::TTestSession Session;
    TGroupChatCopy Record;
    std::vector<TGroupMemberCopy> Members;
    QList<qint32> Contacts;
    TPickingWizard Wizard;
    TScriptedPrompts Prompts;
    QMenu *Shown = nullptr;
};

TEST(MemberOrder, OwnerThenManagersThenOnlineThenOfflineEachInIdOrder)
{
    struct TCase {
        const char *Name;
        std::vector<TGroupMemberCopy> Members;
        std::vector<qint32> Order;
    } cases[] = {
        {"the example", {Member(9, 1, true), Member(3, 1), Member(7, 1)}, {7, 9, 3}},
        {"one more online, 3 offline",
         {Member(9, 1, true), Member(3, 0), Member(7, 1), Member(5, 2)},
         {7, 9, 5, 3}},
        {"managers keep their id order, the owner is no manager's second",
         {Member(12, 0, true), Member(7, 0, true), Member(8, 1, true), Member(2, 1)},
         {7, 8, 12, 2}},
        // Hidden on the desktop but on the phone: online; hidden alone: offline.
        {"hidden with a phone, hidden alone",
         {Member(4, 5), Member(6, 0), Member(5, 5)},
         {4, 5, 6}},
    };
    cases[3].Members[0].MobileStatus = 1;
    cases[3].Members[2].ExtStatus = 0;
    for (TCase &c : cases) {
        SortMembers(c.Members, Owner);
        EXPECT_EQ(Ids(c.Members), c.Order) << c.Name;
    }
}

TEST_F(MemberList, CountsOnlineMembersOfAllInTheCaption)
{
    Members = {Member(9, 1, true), Member(3, 0), Member(7, 1), Member(5, 2)};
    auto list = Make();
    EXPECT_EQ(list->ShownIds(), (std::vector<qint32>{7, 9, 5, 3}));
    EXPECT_EQ(list->CountLabel()->Caption(), QStringLiteral(u"群成员(3/4)"));
    auto room = Make(true);
    EXPECT_EQ(room->CountLabel()->Caption(), QStringLiteral(u"讨论组成员(3/4)"));
    EXPECT_EQ(room->LookupEdit()->InputHint(), QStringLiteral(u"搜索讨论组成员"));
}

TEST_F(MemberList, SearchesSixFieldsAndLeavingClearsOnlyASearchThatFoundNobody)
{
    TGroupMemberCopy fields = Member(20, 1);
    fields.UserName = QStringLiteral("loginname");
    fields.NickName = QStringLiteral("nick");
    fields.ActualName = QStringLiteral(u"张三");
    fields.CardName = QStringLiteral("cardname");
    fields.Mobile = QStringLiteral("13900001111");
    fields.Telephone = QStringLiteral("0105556666");
    Members.push_back(fields);
    auto list = Make();
    struct TCase {
        QString Keyword;
        std::vector<qint32> Shown;
    } cases[] = {
        {QStringLiteral("login"), {20}},   {QStringLiteral("NICK"), {20}},
        {QStringLiteral("zs"), {20}},      {QStringLiteral("card"), {20}},
        {QStringLiteral("0000111"), {20}}, {QStringLiteral("5556"), {20}},
        {QStringLiteral("  m3 "), {3}},    {QString(), {7, 9, 3, 20}},
    };
    for (const TCase &c : cases) {
        list->LookupEdit()->SetText(c.Keyword);
        EXPECT_EQ(list->ShownIds(), c.Shown) << c.Keyword.toStdString();
        EXPECT_TRUE(list->NoMatchLabel()->isHidden());
    }

    // A match survives leaving the box; a search that found nobody does not.
    list->LookupEdit()->SetText(QStringLiteral("m9"));
    list->edtLookupExit();
    EXPECT_EQ(list->LookupEdit()->Text(), QStringLiteral("m9"));
    list->LookupEdit()->SetText(QStringLiteral("nobody"));
    EXPECT_TRUE(list->ShownIds().empty());
    EXPECT_FALSE(list->NoMatchLabel()->isHidden());
    EXPECT_EQ(list->NoMatchLabel()->Caption(), QStringLiteral(u"没有找到相匹配的项"));
    list->edtLookupExit();
    EXPECT_TRUE(list->LookupEdit()->Text().isEmpty());
    EXPECT_EQ(list->ShownIds().size(), 4u);
    EXPECT_TRUE(list->NoMatchLabel()->isHidden());
}

TEST(MemberRefusals, OwnerSelfOutsidersAndContactsAreRefusedWithTheirTexts)
{
    const TMemberListTexts &group = MemberListTexts(false);
    const TMemberListTexts &room = MemberListTexts(true);
    TGroupMemberCopy outsider = Member(30, 1);
    outsider.UserType = 0;
    const TMemberActionContext plain{Owner, Own, 0, false};
    const TMemberActionContext enterprise{Owner, Own, 1, false};
    const TMemberActionContext contact{Owner, Own, 0, true};
    struct TCase {
        TMemberAction Action;
        const TMemberListTexts *Texts;
        TGroupMemberCopy Member;
        TMemberActionContext Context;
        QString Refusal;
    } cases[] = {
        {TMemberAction::Remove, &group, Member(Owner, 1), plain, group.RemoveOwner},
        {TMemberAction::Remove, &room, Member(Owner, 1), plain,
         QStringLiteral(u"不能删除讨论组创建者！")},
        {TMemberAction::Remove, &group, Member(Own, 1), plain, QStringLiteral(u"不能删除自己！")},
        {TMemberAction::Remove, &group, Member(3, 1), plain, QString()},
        {TMemberAction::SetManager, &group, Member(Owner, 1), plain, group.ManagerOwner},
        {TMemberAction::SetManager, &group, Member(Own, 1), plain,
         QStringLiteral(u"不能对自己进行设置！")},
        {TMemberAction::SetManager, &group, outsider, enterprise,
         QStringLiteral(u"不能设置企业外部用户为该群的管理员！")},
        {TMemberAction::SetManager, &room, outsider, enterprise,
         QStringLiteral(u"不能设置企业外部用户为该讨论组的管理员！")},
        {TMemberAction::SetManager, &group, outsider, plain, QString()},
        {TMemberAction::SetManager, &group, Member(3, 1), enterprise, QString()},
        {TMemberAction::AddToContacts, &group, Member(Own, 1), plain,
         QStringLiteral(u"不能添加自己为联系人！")},
        {TMemberAction::AddToContacts, &group, Member(3, 1), contact,
         QStringLiteral(u"m3已经是您的联系人！")},
        {TMemberAction::AddToContacts, &group, Member(3, 1), plain, QString()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MemberRefusal(c.Action, *c.Texts, c.Member, c.Context), c.Refusal)
            << int(c.Action) << ' ' << c.Member.UserId;
}

TEST_F(MemberList, MenusFollowTheUserRightsAndTheManagerCaptionTheMember)
{
    auto list = Make();
    list->zvMembersZonePopup(9, {});
    ASSERT_EQ(Shown, list->MemberMenu());
    EXPECT_EQ(TGroupMemberPage::MenuEntries(*Shown),
              (QStringList{QStringLiteral(u"发送即时消息"), "-", QStringLiteral(u"添加群成员"),
                           QStringLiteral(u"删除群成员"), QStringLiteral(u"取消管理员"), "-",
                           QStringLiteral(u"添加为联系人"), QStringLiteral(u"查看资料")}));
    list->zvMembersZonePopup(3, {});
    EXPECT_TRUE(TGroupMemberPage::MenuEntries(*Shown).contains(QStringLiteral(u"设置管理员")));
    EXPECT_EQ(list->MenuTarget(), 3);

    // A member who is not a manager sees no member management, here or in
    // the empty area's menu, and the tool button tells him why.
    Record.MyIsManager = 0;
    Store();
    list->zvMembersZonePopup(3, {});
    EXPECT_EQ(TGroupMemberPage::MenuEntries(*Shown),
              (QStringList{QStringLiteral(u"发送即时消息"), "-", QStringLiteral(u"添加为联系人"),
                           QStringLiteral(u"查看资料")}));
    list->zvMembersClientPopup({});
    EXPECT_EQ(TGroupMemberPage::MenuEntries(*Shown),
              (QStringList{QStringLiteral(u"查看/修改群资料"), QStringLiteral(u"修改群设置")}));
    list->btnAddGroupMemberClick();
    EXPECT_EQ(Prompts.Shown, QStringList{QStringLiteral(u"box 您当前不是群的管理员！")});
    EXPECT_TRUE(Wizard.Calls.isEmpty());
}

TEST_F(MemberList, ActionsSendOnlyWhatTheRefusalsLetThroughAndARemovedTargetIsNoTarget)
{
    Members.push_back(Member(Own, 1));
    Contacts = {3};
    auto list = Make();
    const auto act = [&](qint32 member, void (TGroupMemberPage::*action)()) {
        list->zvMembersZonePopup(member, {});
        (list.get()->*action)();
    };
    act(Owner, &TGroupMemberPage::acRemoveGroupMemberExecute);
    act(Own, &TGroupMemberPage::acSetGroupManagerExecute);
    act(3, &TGroupMemberPage::acAddToContactsExecute);
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(Prompts.Shown, (QStringList{QStringLiteral(u"box 不能删除群创建者！"),
                                          QStringLiteral(u"box 不能对自己进行设置！"),
                                          QStringLiteral(u"box m3已经是您的联系人！")}));

    act(3, &TGroupMemberPage::acSetGroupManagerExecute);
    act(9, &TGroupMemberPage::acSetGroupManagerExecute);
    act(3, &TGroupMemberPage::acRemoveGroupMemberExecute);
    EXPECT_EQ(Prompts.Shown.last(), QStringLiteral(u"box 是否删除群成员\"m3\"？"));
    Prompts.BoxAnswer = mrNo;
    act(3, &TGroupMemberPage::acRemoveGroupMemberExecute);
    EXPECT_EQ(Sent(), (QStringList{"manager 3 1", "manager 9 0", "remove 3"}));
    act(Owner, &TGroupMemberPage::acAddToContactsExecute);
    act(Own, &TGroupMemberPage::acViewMemberInfoExecute);
    act(3, &TGroupMemberPage::acViewMemberInfoExecute);
    EXPECT_EQ(Wizard.Calls, (QStringList{"OpenAddContactForm 7", "OpenUserProfileForm \"\"",
                                         "OpenViewContactForm 3 \"\""}));

    // The member under the open menu leaves: a later action does nothing.
    list->zvMembersZonePopup(3, {});
    Members.erase(
        std::find_if(Members.begin(), Members.end(), [](const auto &m) { return m.UserId == 3; }));
    Store();
    list->Refresh(3);
    EXPECT_FALSE(list->MenuTarget());
    Prompts.BoxAnswer = mrYes;
    const QStringList before = Sent();
    list->acRemoveGroupMemberExecute();
    list->acSetGroupManagerExecute();
    EXPECT_EQ(Sent(), before);
}

TEST_F(MemberList, TheAddActionSendsOneRequestPerNewIdThePickerAnswers)
{
    auto list = Make();
    TPickedContacts picked;
    picked.UserIds = {3, 40, 41, 40, 0};
    Wizard.Picked = picked;
    list->acAddGroupMemberExecute();
    EXPECT_EQ(Wizard.Calls, QStringList{"PickContacts [7,9,3]"});
    EXPECT_EQ(Sent(), (QStringList{"add 40", "add 41"}));
    // Cancelled: nothing.
    Wizard.Picked.reset();
    list->btnAddGroupMemberClick();
    EXPECT_EQ(Sent().size(), 2);
}

TEST_F(MemberList, HostileNamesStayOneLineAndShortAndPaint)
{
    const QString hostile = QStringLiteral("<b>x</b>\r\n<img src=a>\t") + QString(10000, u'W');
    Members[1].Name = hostile;
    Members[1].CardName = hostile;
    Members[1].NickName = hostile;
    auto list = Make();
    for (const TVTActivationRow &row : list->View()->ActivationRows()) {
        EXPECT_LE(row.Text.size(), 256);
        EXPECT_FALSE(row.Text.contains(u'\n') || row.Text.contains(u'\r'));
    }
    list->LookupEdit()->SetText(QString(10000, u'W'));
    EXPECT_LE(list->LookupEdit()->Text().size(), 256);
    list->show();
    EXPECT_FALSE(list->grab().isNull());
}

// A record whose face has one frame per colour.
std::shared_ptr<TOtherUser> FacedMember(const QList<QColor> &colours)
{
    auto member = std::make_shared<TGroupMember>();
    member->Face = std::make_shared<TOtherUserFace>();
    member->Face->FaceImageBuilt = true;
    member->Face->FaceAnimated = colours.size() > 1;
    for (const QColor &colour : colours) {
        QImage frame(20, 20, QImage::Format_ARGB32);
        frame.fill(colour);
        member->Face->Frames.append(frame);
    }
    member->Face->FrameDelays = QList<quint32>(colours.size(), 10);
    member->Face->FrameCount = int(colours.size());
    return member;
}

TEST_F(MemberList, EachMemberShowsHisOwnFaceAndOnlyTheSelectedOneAnimates)
{
    // 9 online, animated red then green; 3 online, still blue; 5 offline,
    // still blue; 7 online without a face of his own.
    const std::shared_ptr<TOtherUser> animated = FacedMember({Qt::red, Qt::green});
    const std::shared_ptr<TOtherUser> still = FacedMember({Qt::blue});
    const std::shared_ptr<TOtherUser> offline = FacedMember({Qt::blue});
    Members.push_back(Member(5, 0));
    Members[0].Person = animated;
    Members[1].Person = still;
    Members[3].Person = offline;
    qint64 now = 0;
    SetFaceTickSource([&now] { return now; });
    auto list = Make();
    TVTZoneView &view = *list->View();
    TVTZonePage &page = *view.ActivePage();
    const auto zoneOf = [&](qint32 id) {
        TZone *found = nullptr;
        for (int i = 0; i < page.Zones->Count(); ++i)
            if (page.Zones->Items(i)->Data.Id == id)
                found = page.Zones->Items(i);
        return found;
    };
    const int c = list->View()->Painter().FrameCornerSize();
    const auto faceCentre = [&](qint32 id) {
        QImage image(200, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        FireZoneEvent(&view, page, &TZoneEvents::OnDrawZone, TZoneSender{TZoneSender::Page, &page},
                      painter, zoneOf(id), image.rect());
        painter.end();
        return image.pixelColor(20 + c + 10, 2 + c + 10);
    };
    const struct {
        qint32 Id;
        bool Selected;
        QColor Face;
        bool Timer; // the paint timer runs on
    } cases[] = {
        {3, true, Qt::blue, false},  // a still face needs no timer
        {9, false, Qt::red, false},  // not selected: the first frame
        {9, true, Qt::green, true},  // selected: the next frame, and on
        {9, false, Qt::red, false},  // back to the first frame
        {5, false, QColor(), false}, // offline: grey
    };
    for (const auto &k : cases) {
        TZone *zone = zoneOf(k.Id);
        ASSERT_TRUE(zone) << k.Id;
        zone->SetSelected(k.Selected);
        now += 1000; // the frame's delay has passed
        view.ClosePaintTimer();
        const QColor face = faceCentre(k.Id);
        if (k.Face.isValid())
            EXPECT_EQ(face, k.Face) << k.Id << ' ' << k.Selected;
        else
            EXPECT_TRUE(face.red() == face.green() && face.green() == face.blue()) << k.Id;
        EXPECT_EQ(view.PaintTimerEnable(), k.Timer) << k.Id << ' ' << k.Selected;
        bool handle = false, redraw = false;
        FireZoneEvent(&view, page, &TZoneEvents::OnPaintTimer, TZoneSender{}, zone, TRect{}, handle,
                      redraw);
        EXPECT_EQ(handle, k.Timer) << k.Id << ' ' << k.Selected;
        zone->SetSelected(false);
    }
    // Without a face of his own: the default face, in colour.
    const QColor fallback = faceCentre(7);
    EXPECT_NE(fallback, QColor(Qt::white));
    view.ClosePaintTimer();
    SetFaceTickSource({});
}

TEST_F(MemberList, TheEmptyAreaMenuOpensTheManagementWindowOnItsPage)
{
    const struct {
        bool Room;
        QString Caption;
        QString Call;
    } cases[] = {
        {false, QStringLiteral(u"查看/修改群资料"),
         QStringLiteral("OpenGroupMngForm 10 \"GroupInfo\"")},
        {false, QStringLiteral(u"修改群设置"),
         QStringLiteral("OpenGroupMngForm 10 \"GroupSetting\"")},
        {true, QStringLiteral(u"查看/修改资料"), QStringLiteral("OpenRoomMngForm 10 \"RoomInfo\"")},
        {true, QStringLiteral(u"修改设置"), QStringLiteral("OpenRoomMngForm 10 \"RoomSetting\"")},
    };
    for (const auto &c : cases) {
        auto list = Make(c.Room);
        Wizard.Calls.clear();
        QAction *entry = nullptr;
        for (QAction *action : list->ClientMenu()->actions())
            if (action->text() == c.Caption)
                entry = action;
        ASSERT_TRUE(entry) << c.Caption.toStdString();
        entry->trigger();
        EXPECT_EQ(Wizard.Calls, QStringList{c.Call}) << c.Caption.toStdString();
    }
}

} // namespace
