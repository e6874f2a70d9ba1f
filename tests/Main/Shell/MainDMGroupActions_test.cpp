// The group, discussion-group, recent-item and system-message actions over a
// logged-in engine and the test peer: what each sends, what it opens, the
// owner's rules and the questions asked before a removal.
#include "ClientSession.h"
#include "DataModuleFakes.h"
#include "EngineSession.h"
#include "LoginFixture.h"
#include "MainDM.h"
#include "PeerRoster.h"
#include "PeerSysMsgPushes.h"
#include "VTCore_AddressList.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_Topics.h"
#include "VTCore_WebVisitors.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <string_view>
#include <tuple>

using namespace DataModuleFakes;
using namespace LoginFixture;
using namespace TestPeer;

namespace
{

constexpr qint32 Own = 10001;

TRosterGroup Record(qint32 id, const QString &name, qint32 owner)
{
    TRosterGroup record;
    record.Id = id;
    record.Name = name;
    record.OwnerId = owner;
    record.CreatorId = owner;
    return record;
}

class MainDMGroupActionsTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        TPeerRoster roster;
        TRosterUser own, other;
        own.UserId = Own;
        own.UserName = QStringLiteral("li01");
        other.UserId = 21;
        other.UserName = QStringLiteral("u21");
        roster.DepartmentUsers = {own, other};
        roster.Groups = {Record(5, QStringLiteral(u"产品部"), Own),
                         Record(6, QStringLiteral(u"<i>外部</i>"), 21)};
        roster.Rooms = {Record(7, QStringLiteral(u"周会"), Own),
                        Record(8, QStringLiteral(u"午饭"), 21),
                        Record(9, QStringLiteral(u"夜宵"), Own)};
        roster.RecentItems = {{901, 2, QStringLiteral("5")}, {902, 3, QStringLiteral("8")}};
        TLoginScript script;
        script.Answer.AddSection([roster](TBTNode20 &top) {
            AppendRosterNodes(top, roster);
            // The address list: 1 "<b>朋友</b>" > 2 "同学"; card 10 in 2.
            TBTNode20 *categories = top.AddDirectory(QStringLiteral("addresslist_categorys"));
            for (const auto &[id, name, parent] : {std::tuple{1, QStringLiteral(u"<b>朋友</b>"), 0},
                                                   std::tuple{2, QStringLiteral(u"同学"), 1}}) {
                TBTNode20 *row = categories->AddDirectory(QStringLiteral("row"));
                row->AddInt32(QStringLiteral("categoryid"), id);
                row->AddWideString(QStringLiteral("categoryname"), name);
                row->AddInt32(QStringLiteral("parentcategoryid"), parent);
            }
            TBTNode20 *card = top.AddDirectory(QStringLiteral("addresslist_items"))
                                  ->AddDirectory(QStringLiteral("row"));
            card->AddInt32(QStringLiteral("itemid"), 10);
            card->AddInt32(QStringLiteral("categoryid"), 2);
            card->AddWideString(QStringLiteral("actualname"), QStringLiteral(u"张三"));
            card->AddInt16(QStringLiteral("sex"), 1);
            for (const char *node :
                 {"mobile", "email", "email2", "qq", "companyname", "departname", "jobtitle",
                  "telephone", "fax", "zipcode", "address", "homepage", "homeaddress",
                  "hometelephone", "homezipcode", "personalhomepage", "description"})
                card->AddWideString(QLatin1String(node), node == std::string_view("mobile")
                                                             ? QStringLiteral("13800000010")
                                                             : QString());
        });
        ASSERT_TRUE(LogIn(script));
        Session = MakeEngineSession(*Client);
        Dm = std::make_unique<TdmMain>(*Session, &Wizard, std::make_unique<TFakeDesktop>(),
                                       [](const QString &, QIcon &) { return false; });
    }
    void TearDown() override
    {
        Dm.reset();
        Session.reset();
        TLoginFixture::TearDown();
    }

    void Run(const char *action) { Dm->Action(QLatin1String(action))->trigger(); }
    void RunOn(TTargetKind kind, qint64 id, const char *action)
    {
        Dm->SetTarget({kind, id});
        Run(action);
    }
    // The requests of that name the peer has, once a later marker request
    // has arrived (so every earlier one is in).
    QList<std::shared_ptr<TBTDOC20>> SentNow(const QString &name)
    {
        Client->CurrentUser().ChangeLinkDepart(++Marker);
        EXPECT_TRUE(WaitUntil([&] {
            const auto last = Received(QStringLiteral("Users.ChangeLinkDepart"));
            return last && last->ReadInt32(QStringLiteral("linkdepartid")) == Marker;
        }));
        QList<std::shared_ptr<TBTDOC20>> found;
        for (const auto &doc : ReceivedDocuments(Server))
            if (doc->Name() == name)
                found.append(doc);
        return found;
    }

    TRecordingWizard Wizard;
    TScriptedPrompts Prompts;
    std::unique_ptr<TClientSession> Session;
    std::unique_ptr<TdmMain> Dm;
    qint32 Marker = 5000;
};

TEST_F(MainDMGroupActionsTest, WindowsAndViews)
{
    QStringList views;
    Dm->Views.SetGroupsLargeShow = [&](bool large) {
        views.append(QStringLiteral("g%1").arg(large));
    };
    Dm->Views.SetRoomsLargeShow = [&](bool large) {
        views.append(QStringLiteral("r%1").arg(large));
    };
    Dm->Views.SetGroupsSortType = [&](int sort) { views.append(QStringLiteral("gs%1").arg(sort)); };
    Dm->Views.SetRoomsSortType = [&](int sort) { views.append(QStringLiteral("rs%1").arg(sort)); };
    const struct {
        TTargetKind Kind;
        qint64 Id;
        const char *Action;
    } runs[] = {
        {TTargetKind::None, 0, "acAddGroup"},
        {TTargetKind::Group, 5, "acSendGroupMessage"},
        {TTargetKind::Group, 5, "acViewGroupInfo"},
        {TTargetKind::Group, 5, "acGroupSettings"},
        {TTargetKind::Group, 5, "acChangeGroupOwner"},
        {TTargetKind::Group, 6, "acChangeGroupOwner"}, // someone else's: nothing
        {TTargetKind::Group, 5, "acViewGroupChatLogs"},
        {TTargetKind::Group, 77, "acSendGroupMessage"}, // gone: nothing
        {TTargetKind::Room, 5, "acSendGroupMessage"},   // not a group: nothing
        {TTargetKind::None, 0, "acSearchGroups"},
        {TTargetKind::None, 0, "acAddRoom"},
        {TTargetKind::Room, 8, "acSendRoomMessage"},
        {TTargetKind::Room, 8, "acViewRoomInfo"},
        {TTargetKind::Room, 8, "acRoomSettings"},
        {TTargetKind::Room, 8, "acChangeRoomOwner"}, // someone else's: nothing
        {TTargetKind::Room, 7, "acChangeRoomOwner"},
        {TTargetKind::Room, 7, "acViewRoomChatLogs"},
        {TTargetKind::None, 0, "acShowLargeGroupImage"},
        {TTargetKind::None, 0, "acShowSmallGroupImage"},
        {TTargetKind::None, 0, "acSortByGroupId"},
        {TTargetKind::None, 0, "acSortByGroupName"},
    };
    for (const auto &run : runs)
        RunOn(run.Kind, run.Id, run.Action);
    EXPECT_EQ(
        Wizard.Calls,
        QStringList({"OpenAddGroupForm ", "OpenGroupChatForm 5", "OpenGroupMngForm 5 \"GroupInfo\"",
                     "OpenGroupMngForm 5 \"GroupSetting\"", "OpenChangeGroupOwnerForm 5",
                     "OpenMsgMngForm 0 5 0 0 \"\"", "OpenSearchForm 1 0", "OpenAddRoomForm ",
                     "OpenRoomChatForm 8", "OpenRoomMngForm 8 \"RoomInfo\"",
                     "OpenRoomMngForm 8 \"RoomSetting\"", "OpenChangeRoomOwnerForm 7",
                     "OpenMsgMngForm 0 0 7 0 \"\""}));
    EXPECT_EQ(views, QStringList({"g1", "r1", "g0", "r0", "gs1", "rs1", "gs0", "rs0"}));
    EXPECT_TRUE(Prompts.Shown.isEmpty());
}

TEST_F(MainDMGroupActionsTest, HintSettingsSendTheOwnMembership)
{
    const struct {
        TTargetKind Kind;
        qint64 Id;
        const char *Action;
        int Setting;
    } runs[] = {
        {TTargetKind::Group, 5, "acGroupMsgHintSetting_NoHint", 2},
        {TTargetKind::Group, 6, "acGroupMsgHintSetting_PointOut", 1},
        {TTargetKind::Room, 8, "acRoomMsgHintSetting_AutoOpen", 0},
        {TTargetKind::Room, 7, "acRoomMsgHintSetting_PointOut", 1},
    };
    for (const auto &run : runs)
        RunOn(run.Kind, run.Id, run.Action);
    auto sent = SentNow(QStringLiteral("Groups.ModifyGroupMember"));
    sent.append(SentNow(QStringLiteral("Rooms.ModifyRoomMember")));
    ASSERT_EQ(sent.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const TBTDOC20 &doc = *sent[i];
        const bool group = runs[i].Kind == TTargetKind::Group;
        EXPECT_EQ(doc.ReadInt32(group ? QStringLiteral("groupid") : QStringLiteral("roomid")),
                  runs[i].Id);
        EXPECT_EQ(doc.ReadInt32(QStringLiteral("memberid")), Own);
        EXPECT_EQ(doc.ReadInt32(QStringLiteral("msghintsetting")), runs[i].Setting);
        EXPECT_EQ(doc.ReadInt32(QStringLiteral("modifycardbymng")), 0);
        EXPECT_EQ(doc.ReadString(QStringLiteral("card_name")), QString());
    }
}

TEST_F(MainDMGroupActionsTest, RemovalsAskFirstAndTheOwnerDissolves)
{
    Prompts.BoxAnswer = mrNo;
    RunOn(TTargetKind::Group, 6, "acExitGroup");
    RunOn(TTargetKind::Room, 7, "acExitRoom");
    EXPECT_TRUE(SentNow(QStringLiteral("Groups.ExitGroup")).isEmpty());
    EXPECT_TRUE(SentNow(QStringLiteral("Rooms.RemoveRoom")).isEmpty());
    Prompts.BoxAnswer = mrYes;
    RunOn(TTargetKind::Group, 5, "acRemoveGroup");
    RunOn(TTargetKind::Group, 6, "acExitGroup");
    RunOn(TTargetKind::Room, 7, "acExitRoom"); // own: dissolved
    RunOn(TTargetKind::Room, 8, "acExitRoom"); // another's: left
    RunOn(TTargetKind::Room, 9, "acRemoveRoom");
    // Names are shown as they stand, markup and all.
    EXPECT_EQ(
        Prompts.Shown,
        QStringList({QStringLiteral(u"box 您是否要退出群组\"<i>外部</i>\"？"),
                     QStringLiteral(u"box 您当前是讨论组\"周会\"的拥有者，是否要解散该讨论组？"),
                     QStringLiteral(u"box 您是否要解散群组\"产品部\"？"),
                     QStringLiteral(u"box 您是否要退出群组\"<i>外部</i>\"？"),
                     QStringLiteral(u"box 您当前是讨论组\"周会\"的拥有者，是否要解散该讨论组？"),
                     QStringLiteral(u"box 您是否要退出讨论组\"午饭\"？"),
                     QStringLiteral(u"box 您是否要解散讨论组\"夜宵\"？")}));
    const auto ids = [&](const QString &name, const QString &node) {
        QList<int> found;
        for (const auto &doc : SentNow(name))
            found.append(doc->ReadInt32(node));
        return found;
    };
    EXPECT_EQ(ids(QStringLiteral("Groups.RemoveGroup"), QStringLiteral("groupid")), QList<int>{5});
    EXPECT_EQ(ids(QStringLiteral("Groups.ExitGroup"), QStringLiteral("groupid")), QList<int>{6});
    EXPECT_EQ(ids(QStringLiteral("Rooms.RemoveRoom"), QStringLiteral("roomid")),
              QList<int>({7, 9}));
    EXPECT_EQ(ids(QStringLiteral("Rooms.ExitRoom"), QStringLiteral("roomid")), QList<int>{8});
}

TEST_F(MainDMGroupActionsTest, RecentItemsAndSystemMessagesGoWithoutAQuestion)
{
    Dm->SetTarget({TTargetKind::Group, 5, 0, 2, QStringLiteral("5")});
    Run("acRemoveRecentItem");
    auto sent = SentNow(QStringLiteral("RecentItems.RemoveRecentItem"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]->ReadInt64(QStringLiteral("sid")), 901);
    Run("acRemoveAllRecentItems");
    const auto sids = [&](const QString &name) {
        QList<qint64> found;
        for (const auto &doc : SentNow(name))
            found.append(doc->ReadInt64(QStringLiteral("sid")));
        return found;
    };
    EXPECT_TRUE(sids(QStringLiteral("RecentItems.RemoveRecentItem")).contains(902));

    TPeerSysMsg message;
    message.UserId = Own;
    message.MsgType = 1; // a to-do item
    for (qint64 sid : {501, 502}) {
        message.Sid = sid;
        message.MsgId = QStringLiteral("m%1").arg(sid);
        ASSERT_TRUE(Server.Send(MakeReceivedSysMsgPush(message)));
    }
    ASSERT_TRUE(
        WaitUntil([&] { return Client->ToDoItemManager()->FindItemBySID(502) != nullptr; }));
    RunOn(TTargetKind::ToDoItem, 501, "acRemoveSysMsg");
    sent = SentNow(QString::fromLatin1(TToDoItemManager::RemoveSysMsgCommand));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]->ReadInt64(QStringLiteral("sid")), 501);
    Run("acRemoveAllSysMsgs");
    EXPECT_TRUE(sids(QString::fromLatin1(TToDoItemManager::RemoveSysMsgCommand)).contains(502));
    EXPECT_TRUE(Prompts.Shown.isEmpty());
}

TEST_F(MainDMGroupActionsTest, AddressListCategoriesAndCards)
{
    ASSERT_TRUE(Client->AddressListManager()->FindItem(10));
    const struct {
        TTargetKind Kind;
        qint64 Id;
        const char *Action;
        std::optional<QString> Typed;
    } runs[] = {
        {TTargetKind::AddrLstItem, 10, "acAddressList_AddSubCategory", QStringLiteral(u" 顶层 ")},
        {TTargetKind::AddrLstCategory, 1, "acAddressList_AddSubCategory", QStringLiteral(u"子")},
        {TTargetKind::None, 0, "acAddressList_AddCategory",
         QStringLiteral("   ")}, // blank: nothing
        {TTargetKind::AddrLstCategory, 2, "acAddressList_ModifyCategory", QStringLiteral(u"同学")},
        {TTargetKind::AddrLstCategory, 2, "acAddressList_ModifyCategory", QStringLiteral("  ")},
        {TTargetKind::AddrLstCategory, 2, "acAddressList_ModifyCategory", std::nullopt},
        {TTargetKind::AddrLstCategory, 2, "acAddressList_ModifyCategory",
         QStringLiteral(u" 校友 ")},
        {TTargetKind::AddrLstCategory, 1, "acAddressList_RemoveCategory", {}},
        {TTargetKind::AddrLstItem, 10, "acAddressList_RemoveItem", {}},
        {TTargetKind::AddrLstItem, 10, "acAddressList_MoveToCategory", {}},
        {TTargetKind::AddrLstItem, 10, "acAddressList_AddItem", {}},
        {TTargetKind::AddrLstItem, 10, "acAddressList_SendSMS", {}},
        {TTargetKind::AddrLstItem, 10, "acAddressList_ViewChatLogs", {}},
        {TTargetKind::AddrLstItem, 10, "acAddressList_ModifyItem", {}},
        {TTargetKind::AddrLstItem, 99, "acAddressList_RemoveItem", {}}, // gone: nothing
    };
    QList<qint32> presets;
    Dm->Dialogs.SelectAddrLstCategory = [&](qint32 current) {
        presets.append(current);
        return std::optional<qint32>(1);
    };
    Dm->Dialogs.AddAddrLstItem = [] {
        TAddrLstCard card;
        card.ActualName = QStringLiteral(u"李四");
        card.Mobile = QStringLiteral("13900000000");
        return std::optional<TAddrLstCard>(card);
    };
    for (const auto &run : runs) {
        Prompts.Typed = run.Typed;
        RunOn(run.Kind, run.Id, run.Action);
    }
    const auto added = SentNow(QStringLiteral("AddressList.AddAddrLstCategory"));
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[0]->ReadString(QStringLiteral("categoryname")), QStringLiteral(u"顶层"));
    EXPECT_EQ(added[0]->ReadInt32(QStringLiteral("parentcategoryid")), 0);
    EXPECT_EQ(added[1]->ReadInt32(QStringLiteral("parentcategoryid")), 1);
    const auto renamed = SentNow(QStringLiteral("AddressList.ModifyAddrLstCategory"));
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(renamed[0]->ReadString(QStringLiteral("categoryname")), QStringLiteral(u"校友"));
    EXPECT_EQ(SentNow(QStringLiteral("AddressList.RemoveAddrLstCategory")).size(), 1);
    EXPECT_EQ(SentNow(QStringLiteral("AddressList.RemoveAddrLstItem")).size(), 1);
    const auto moved = SentNow(QStringLiteral("AddressList.ChangeAddrLstItemCategory"));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0]->ReadInt32(QStringLiteral("old_categoryid")), 2);
    EXPECT_EQ(moved[0]->ReadInt32(QStringLiteral("new_categoryid")), 1);
    EXPECT_EQ(presets, QList<qint32>{2});
    const auto card = SentNow(QStringLiteral("AddressList.AddAddrLstItem"));
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card[0]->ReadInt32(QStringLiteral("categoryid")), 2);
    EXPECT_EQ(card[0]->ReadString(QStringLiteral("actualname")), QStringLiteral(u"李四"));
    EXPECT_EQ(Wizard.Calls, QStringList({"OpenSMSChatForm 0 \"13800000010\"",
                                         "OpenMsgMngForm 0 0 0 1 \"13800000010\"",
                                         "OpenViewAddrLstItemForm 10"}));
    EXPECT_TRUE(
        Prompts.Shown.contains(QStringLiteral(u"box 您是否要删除通讯录分组\"<b>朋友</b>\"？")));
    EXPECT_TRUE(Prompts.Shown.contains(QStringLiteral(u"box 您是否要删除联系人\"张三\"？")));
    EXPECT_TRUE(Prompts.Shown.contains(QStringLiteral(u"input 重命名分组 \"同学\" 25")));
}

TEST_F(MainDMGroupActionsTest, ApplicationViewsFlipEachOnItsOwn)
{
    bool shown[2] = {true, false};
    QStringList calls;
    Dm->Views.WebAppsShowAppURL = [&](int view) { return shown[view]; };
    Dm->Views.SetWebAppsShowAppURL = [&](int view, bool show) { shown[view] = show; };
    Dm->Views.SetWebAppsLargeShow = [&](int view, bool large) {
        calls.append(QStringLiteral("%1 %2").arg(view).arg(large));
    };
    Run("acShowWebAppURL");
    EXPECT_FALSE(shown[0]);
    EXPECT_TRUE(shown[1]);
    Run("acLargeWebAppImage");
    Run("acSmallWebAppImage");
    EXPECT_EQ(calls, QStringList({"0 1", "1 1", "0 0", "1 0"}));
    Run("acAddWebApp");
    RunOn(TTargetKind::WebApp, 3, "acViewWebApp"); // no such application: nothing
    RunOn(TTargetKind::WebVisitor, 4, "acCopyWebVisitorIPAddr");
    EXPECT_EQ(Wizard.Calls, QStringList("OpenAddWebAppForm"));
}

TEST_F(MainDMGroupActionsTest, WebVisitors)
{
    for (const auto &[id, active, remark] :
         {std::tuple{4, 1, QStringLiteral(u"<b>客</b>")}, std::tuple{5, 0, QString()}}) {
        TBTDOC20 push;
        push.SetName(QStringLiteral("Server:BeginWebVisitorSession"));
        TBTNode20 &top = *push.TopNode();
        top.AddInt32(QStringLiteral("visitorid"), id);
        top.AddWideString(QStringLiteral("srcurl"), QStringLiteral("http://site/"));
        top.AddWideString(QStringLiteral("clientipaddr"), QStringLiteral("127.0.0.%1").arg(id));
        for (const char *node : {"clientlocation", "clientos", "webbrowser"})
            top.AddWideString(QLatin1String(node), QString());
        top.AddWideString(QStringLiteral("remarkname"), remark);
        top.AddWideString(QStringLiteral("remarktext"), QString());
        top.AddInt16(QStringLiteral("flag"), 0);
        top.AddInt16(QStringLiteral("isactive"), qint16(active));
        top.AddInt32(QStringLiteral("logintimes"), 1);
        top.AddDateTime(QStringLiteral("lastlogintime"), 46000);
        top.AddInt32(QStringLiteral("sendmsgs"), 0);
        top.AddInt32(QStringLiteral("recvmsgs"), 0);
        top.AddInt32(QStringLiteral("leavemsgs"), 0);
        top.AddDateTime(QStringLiteral("createtime"), 46000);
        ASSERT_TRUE(Server.Send(MakeMessage(push)));
    }
    ASSERT_TRUE(
        WaitUntil([&] { return Client->WebVisitorManager()->FindWebVisitor(5) != nullptr; }));
    RunOn(TTargetKind::WebVisitor, 4, "acCopyWebVisitorIPAddr");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("127.0.0.4"));
    RunOn(TTargetKind::WebVisitor, 4, "acRemoveWebVisitor"); // online: only the message
    RunOn(TTargetKind::WebVisitor, 5, "acRemoveWebVisitor");
    Prompts.Typed = QStringLiteral(u"<b>客</b>"); // unchanged: sent all the same
    RunOn(TTargetKind::WebVisitor, 4, "acChangeWebVisitorRemarkName");
    RunOn(TTargetKind::WebVisitor, 4, "acSendWebVisitorMessage");
    EXPECT_EQ(Prompts.Shown,
              QStringList({QStringLiteral(u"box 不能删除当前在线的访客！"),
                           QStringLiteral(u"box 是否删除访客\"访客5\"？"),
                           QStringLiteral(u"input 请输入访客备注姓名: \"<b>客</b>\" 20")}));
    const auto removed = SentNow(QStringLiteral("WebVisitors.RemoveWebVisitor"));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0]->ReadInt32(QStringLiteral("visitorid")), 5);
    const auto remark = SentNow(QStringLiteral("WebVisitors.ChangeWebVisitorRemarkName"));
    ASSERT_EQ(remark.size(), 1);
    EXPECT_EQ(remark[0]->ReadString(QStringLiteral("remarkname")), QStringLiteral(u"<b>客</b>"));

    // The saved-remark notice names the visitor as text.
    Wizard.Calls.clear();
    BindingEventManager().Fire(0, Topics::ChangeWebVisitorRemarkText,
                               reinterpret_cast<void *>(quintptr(4)), 0);
    ASSERT_EQ(Wizard.Calls.size(), 2);
    EXPECT_EQ(Wizard.Calls[0],
              QStringLiteral(u"MakeHintHTML \"访客资料保存\" "
                             u"\"\"访客4(&lt;b&gt;客&lt;/b&gt;)\"的资料已保存成功。\" \"\""));
    EXPECT_EQ(Wizard.Calls[1], QStringLiteral(u"OpenHintForm \"提示\" \"\" true 3 0 \"\""));
}

} // namespace
