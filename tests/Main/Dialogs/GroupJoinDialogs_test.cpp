// The group profile and the group join windows over a test session: own
// groups and search results the test sets, every request read back as one
// line, and a switch that makes the requests fail to queue.

#include "../support/TestSession.h"
#include "ClientSession.h"
#include "ContactSideColumn.h"
#include "GroupDialogCalls.h"
#include "GroupSideColumn.h"
#include "GroupSlots.h"
#include "JoinGroupFrm.h"
#include "JoinGroupWindows.h"
#include "RecordingPrompts.h"
#include "VTCore_Groups.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_HintWindow.h"
#include "VTUI_Images.h"
#include "VTUI_WindowPlace.h"
#include "ViewGroupFrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>
#include <map>

namespace
{

constexpr qint32 Requester = 42;
const QString Hostile = QStringLiteral("<b>x</b>\n<a href='http://e'>y</a>") + QString(10000, u'n');
const QString NotSent = QStringLiteral(u"warning 连接服务器失败，请重新登录。");

std::shared_ptr<TGroup> Found(qint32 id, int joinSetting, const QString &name = {})
{
    auto group = std::make_shared<TGroup>();
    group->GroupId = id;
    group->GroupName = name.isEmpty() ? QStringLiteral("Group %1").arg(id) : name;
    group->Introduction = QStringLiteral("About %1").arg(id);
    group->JoinSetting = quint8(joinSetting);
    group->OwnerId = 7;
    group->CreateTime = 45000.5; // 2023-03-15, noon
    return group;
}

class GroupJoinDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Session.Engine->Users = &Known;
        auto ann = std::make_shared<TOtherUser>(TOtherUserKind::Contact);
        ann->UserId = 7;
        ann->NickName = QStringLiteral("Ann");
        Known.insert(7, ann);
        auto bob = std::make_shared<TOtherUser>(TOtherUserKind::Contact);
        bob->UserId = Requester;
        bob->UserName = QStringLiteral("bob");
        bob->NickName = QStringLiteral("Bob");
        Known.insert(Requester, bob);
    }
    void TearDown() override { CloseAllGroupRoomWindows(); }

    template <class Form> static bool Gone(QPointer<Form> form)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }
    // Whether the requests are queued (the user logged in).
    void SetQueued(bool queued) { Session.Host.IsLogined = queued; }
    // The search's last group page: these groups.
    void SetSearch(std::vector<std::shared_ptr<TGroup>> groups)
    {
        Session.SetGroupResults(std::move(groups));
    }
    // The join requests and answers sent, one line each.
    QStringList Sent() const
    {
        QStringList lines;
        for (const auto &doc : Session.Host.Sent) {
            const auto number = [&](const char *field) {
                return QString::number(doc->ReadInt32(QLatin1String(field)));
            };
            const QString content = doc->ReadString(QStringLiteral("content"));
            if (doc->Name() == "Search.SendJoinGroupRequest")
                lines << QStringLiteral("request %1 [%2]").arg(number("groupid"), content);
            else if (doc->Name() == "Search.SendJoinGroupResponse")
                lines << QStringLiteral("response %1 %2 [%3] %4")
                             .arg(number("groupid"), number("userid"), content, number("agree"));
            else
                lines << doc->Name();
        }
        return lines;
    }

    QHash<qint32, TOtherUserPtr> Known;
    SessionTest::TTestSession Session;
    TRecordingPrompts Prompts;
};

} // namespace

// ---- The profile.

TEST_F(GroupJoinDialogs, TheMarkStandsBesideTheLabelOfTheJoinSetting)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 3}, {5, 1}, {255, 1}};
    for (const auto &[setting, label] : cases) {
        SetSearch({Found(10, setting)});
        OpenViewGroupForm(*Session, 10);
        TfrmViewGroup *form = FindViewGroupForm(10);
        ASSERT_NE(form, nullptr);
        const TVTLabel *beside[] = {form->lblJoinSetting1, form->lblJoinSetting2,
                                    form->lblJoinSetting3};
        EXPECT_EQ(form->imgOK->y(), beside[label - 1]->y()) << setting;
        EXPECT_EQ(JoinSettingLabel(setting), label);
        CloseAllViewGroupForms();
    }
}

TEST_F(GroupJoinDialogs, AProfileComesFromOwnGroupsThenTheLastSearchAndReopensInFront)
{
    TGroupMngCopy own;
    own.Id = 11;
    own.Name = QStringLiteral("Mine");
    own.JoinSetting = 2;
    own.CreateTime = 45000.5;
    Session.PutGroupRecord(false, own);
    SetSearch({Found(10, 1), Found(11, 0, QStringLiteral("Stale"))});

    OpenViewGroupForm(*Session, 11);
    TfrmViewGroup *mine = FindViewGroupForm(11);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->objectName(), "frmViewGroup_11");
    EXPECT_EQ(mine->windowTitle(), QStringLiteral(u"群资料 - Mine"));
    EXPECT_EQ(mine->edtShowName->Text(), "Mine(11)");
    EXPECT_EQ(mine->edtCreateTime->Text(), "2023-03-15");
    // A dialog's frame, centred on the free area of the screen, not where
    // the platform puts a window it is given no place for.
    EXPECT_EQ(mine->BorderStyle(), TFormBorderStyle::bsSingle);
    EXPECT_EQ(mine->BorderIcons(),
              TBorderIcons(TBorderIcon::biSystemMenu) | TBorderIcon::biMinimize);
    EXPECT_FALSE(mine->ShowMaxButton());
    const QRect area = MainScreenArea();
    const QRect frame = mine->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_LE((frame.center() - area.center()).manhattanLength(), 2)
        << frame.x() << "," << frame.y();

    OpenViewGroupForm(*Session, 10);
    TfrmViewGroup *found = FindViewGroupForm(10);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->mmIntroduction->Text(), "About 10");
    OpenViewGroupForm(*Session, 10);
    EXPECT_EQ(FindViewGroupForm(10), found);

    // A new search without it, and the user no member: nothing opens.
    CloseAllViewGroupForms();
    SetSearch({Found(11, 0, QStringLiteral("Stale"))});
    OpenViewGroupForm(*Session, 10);
    EXPECT_EQ(FindViewGroupForm(10), nullptr);
    EXPECT_TRUE(Prompts.Calls.isEmpty());
}

TEST_F(GroupJoinDialogs, AProfileOnlyShowsAndClosesEvenForAFoundGroup)
{
    // Joining starts from the search result's link, never from here.
    SetSearch({Found(10, 1)});
    OpenViewGroupForm(*Session, 10);
    QPointer<TfrmViewGroup> form = FindViewGroupForm(10);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("btnJoinGroup")), nullptr);
    for (const QWidget *child : form->findChildren<QWidget *>()) {
        if (const auto *button = dynamic_cast<const TVTButton *>(child)) {
            EXPECT_EQ(button->objectName(), QStringLiteral("btnClose"));
        }
    }
    form->btnClose->Click();
    EXPECT_TRUE(Gone(form));
}

TEST_F(GroupJoinDialogs, HostileGroupTextsAreShownAsTheyStand)
{
    auto group = Found(10, 1, Hostile);
    group->Introduction = Hostile;
    SetSearch({group});
    OpenViewGroupForm(*Session, 10);
    TfrmViewGroup *profile = FindViewGroupForm(10);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->edtShowName->Text(), Hostile + "(10)");
    EXPECT_EQ(profile->mmIntroduction->Text(), Hostile);

    OpenJoinGroupForm(*Session, group);
    TfrmJoinGroup *wizard = FindJoinGroupForm(10);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->Column->lblGroupName->Caption(), OneLineText(Hostile));
    EXPECT_FALSE(wizard->Column->lblGroupName->Caption().contains(u'\n'));
    EXPECT_EQ(wizard->Column->lblGroupName->toolTip(), PlainHint(Hostile));
    wizard->mmContent->SetText(Hostile);
    wizard->btnNextClick();
    EXPECT_EQ(Sent(), QStringList{QStringLiteral("request 10 [%1]").arg(Hostile)});
}

// ---- The join wizard.

TEST_F(GroupJoinDialogs, TheJoinSettingDecidesThePageTheTextAndWhatIsSent)
{
    const struct {
        int Setting;
        int Page;
        QString Text;
        QStringList Sent;
    } cases[] = {
        {0, TfrmJoinGroup::pgComplete, QStringLiteral(u"已成功加入该群。"), {"request 10 []"}},
        {1, TfrmJoinGroup::pgConfirm, QString(), {}},
        {2, TfrmJoinGroup::pgComplete, QStringLiteral(u"该群不允许任何人加入。"), {}},
        {9, TfrmJoinGroup::pgConfirm, QString(), {}},
    };
    for (const auto &c : cases) {
        Session.Host.Sent.clear();
        OpenJoinGroupForm(*Session, Found(10, c.Setting));
        TfrmJoinGroup *form = FindJoinGroupForm(10);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), "frmJoinGroup_10");
        EXPECT_EQ(form->Page(), c.Page) << c.Setting;
        EXPECT_EQ(form->lblCompleteText->Caption(), c.Text) << c.Setting;
        EXPECT_EQ(Sent(), c.Sent) << c.Setting;
        EXPECT_EQ(form->btnNext->isHidden(), c.Page == TfrmJoinGroup::pgComplete);
        EXPECT_EQ(form->btnCancel->Caption(), c.Page == TfrmJoinGroup::pgComplete
                                                  ? QStringLiteral(u"完成")
                                                  : QStringLiteral(u"取消"));
        EXPECT_EQ(form->Column->lblOwner->Caption(), "Ann");
        CloseAllJoinGroupForms();
    }
    EXPECT_TRUE(Prompts.Calls.isEmpty());
}

TEST_F(GroupJoinDialogs, OneWizardSendsOneRequestAndSuccessWaitsForTheQueue)
{
    SetQueued(false);
    OpenJoinGroupForm(*Session, Found(10, 1));
    TfrmJoinGroup *form = FindJoinGroupForm(10);
    ASSERT_NE(form, nullptr);
    form->mmContent->SetText("  let me in\nplease  ");
    form->btnNextClick();
    EXPECT_EQ(Prompts.Calls, QStringList{NotSent});
    EXPECT_EQ(form->Page(), TfrmJoinGroup::pgConfirm);
    EXPECT_FALSE(form->btnNext->isHidden());

    SetQueued(true);
    form->btnNext->Click();
    form->btnNextClick();
    // The try while logged out sent nothing; the done page sends no more.
    EXPECT_EQ(Sent(), QStringList{"request 10 [let me in\nplease]"});
    EXPECT_EQ(form->Page(), TfrmJoinGroup::pgComplete);
    EXPECT_EQ(form->lblCompleteText->Caption(), QStringLiteral(u"已成功发送了加入群请求。"));

    // Anyone may join, but the request could not go: no success shown.
    CloseAllJoinGroupForms();
    Prompts.Calls.clear();
    SetQueued(false);
    OpenJoinGroupForm(*Session, Found(12, 0));
    TfrmJoinGroup *open = FindJoinGroupForm(12);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Page(), TfrmJoinGroup::pgConfirm);
    EXPECT_EQ(Prompts.Calls, QStringList{NotSent});
    SetQueued(true);
    open->btnNextClick();
    EXPECT_EQ(open->lblCompleteText->Caption(), QStringLiteral(u"已成功加入该群。"));
}

// ---- The request and answer windows.

TEST_F(GroupJoinDialogs, ARequestWindowTakesItsItemOutAndAnswersOnce)
{
    TGroupMngCopy own;
    own.Id = 11;
    own.Name = QStringLiteral("Mine");
    Session.PutGroupRecord(false, own);
    Session.AddJoinItem<TMsgBoxItem_JoinGroupRequest>(Requester, 11);
    OpenJoinGroupRequestForm(*Session, 11, Requester, Hostile);
    QPointer<TfrmJoinGroupRequest> form = FindJoinGroupRequestForm(11, Requester);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmJoinGroupRequest_11_%1").arg(Requester));
    EXPECT_EQ(form->lblGroupName->Caption(), "Mine(11)");
    EXPECT_EQ(form->mmContent->Text(), Hostile);
    EXPECT_EQ(form->Column->lblNickName->Caption(), "Bob");
    EXPECT_FALSE(form->edtRefuseText->isEnabled());
    EXPECT_TRUE(Session.JoinItems().isEmpty());
    // The reopen leaves the message box alone.
    Session.AddJoinItem<TMsgBoxItem_JoinGroupRequest>(Requester, 11);
    OpenJoinGroupRequestForm(*Session, 11, Requester, QStringLiteral("again"));
    EXPECT_EQ(FindJoinGroupRequestForm(11, Requester), form);
    EXPECT_EQ(Session.JoinItems(),
              QStringList{QStringLiteral("group-request 11 %1").arg(Requester)});
    EXPECT_TRUE(Sent().isEmpty());

    // Refused with an empty reason; not queued first, so it stays open.
    Session.Host.Sent.clear();
    SetQueued(false);
    form->btnRefuse->Click();
    EXPECT_TRUE(form->edtRefuseText->isEnabled());
    form->edtRefuseText->SetText("   ");
    form->btnNextClick();
    EXPECT_EQ(Prompts.Calls, QStringList{NotSent});
    EXPECT_FALSE(Gone(form));
    SetQueued(true);
    form->btnNextClick();
    EXPECT_EQ(Sent(), QStringList{QStringLiteral("response 11 %1 [] 0").arg(Requester)});
    EXPECT_TRUE(Gone(form));

    // Agreed: no text, agree 1. Ignored: nothing at all.
    Session.Host.Sent.clear();
    for (const bool agree : {true, false}) {
        Session.AddJoinItem<TMsgBoxItem_JoinGroupRequest>(Requester, 99);
        OpenJoinGroupRequestForm(*Session, 99, Requester, {});
        QPointer<TfrmJoinGroupRequest> next = FindJoinGroupRequestForm(99, Requester);
        ASSERT_TRUE(next);
        EXPECT_TRUE(next->lblGroupName->Caption().isEmpty()); // nobody knows group 99
        next->edtRefuseText->SetText("reason");
        agree ? next->btnNext->Click() : next->btnCancel->Click();
        EXPECT_TRUE(Gone(next));
        EXPECT_FALSE(
            Session.JoinItems().contains(QStringLiteral("group-request 99 %1").arg(Requester)));
    }
    EXPECT_EQ(Sent(), QStringList{QStringLiteral("response 99 %1 [] 1").arg(Requester)});
}

TEST_F(GroupJoinDialogs, AnAnswerShowsItsPageAndOnlySearchedGroups)
{
    SetSearch({Found(10, 1)});
    Session.AddJoinItem<TMsgBoxItem_JoinGroupResponse>(7, 10);
    Session.AddJoinItem<TMsgBoxItem_JoinGroupResponse>(7, 20);
    OpenJoinGroupResponseForm(*Session, 10, 7, QStringLiteral("welcome"), true);
    TfrmJoinGroupResponse *agreed = FindJoinGroupResponseForm(10, 7);
    ASSERT_NE(agreed, nullptr);
    EXPECT_EQ(agreed->objectName(), "frmJoinGroupResponse_10_7");
    EXPECT_EQ(agreed->Page(), TfrmJoinGroupResponse::pgAgree);
    EXPECT_EQ(agreed->lblAgreeText->Caption(), QStringLiteral(u"群管理员接受了您的添加请求。"));
    EXPECT_EQ(agreed->Column->lblGroupName->Caption(), "Group 10");
    EXPECT_EQ(agreed->Column->lblGroupId->Caption(), "10");

    OpenJoinGroupResponseForm(*Session, 20, 7, QStringLiteral("no room"), false);
    TfrmJoinGroupResponse *refused = FindJoinGroupResponseForm(20, 7);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Page(), TfrmJoinGroupResponse::pgRefuse);
    EXPECT_EQ(refused->mmContent->Text(), "no room");
    EXPECT_TRUE(refused->Column->lblGroupName->Caption().isEmpty());
    EXPECT_TRUE(refused->Column->lblGroupId->Caption().isEmpty());
    EXPECT_TRUE(Session.JoinItems().isEmpty());
    EXPECT_TRUE(Sent().isEmpty());
}

// Last in this file: it installs the program's hint window for good.
TEST(GroupSideColumnHints, TheNameHintIsPlainTextInQtsTipAndInTheHintWindow)
{
    const struct {
        QString Name;
        QString Hint;
    } cases[] = {
        {QStringLiteral("<b>x</b> & y"), QStringLiteral("<b>x</b> & y")},
        {QStringLiteral("<img src=\"/dev/zero\">\r\nz"),
         QStringLiteral("<img src=\"/dev/zero\">  z")},
        {QStringLiteral("&lt;qt&gt;"), QStringLiteral("&lt;qt&gt;")},
        {QString(120, u'n'), QString(100, u'n') + QStringLiteral("...")},
    };
    QWidget form;
    form.resize(200, 300);
    const qint32 groupId = 10, ownerId = 1;
    TGroupSideColumn column(&form, groupId, ownerId, false);
    form.show();
    const auto request = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5),
                        column.lblGroupName->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(column.lblGroupName, &help);
    };
    for (const bool hintWindow : {false, true}) {
        THintController *controller = hintWindow ? InstallHintWindow() : nullptr;
        for (const auto &c : cases) {
            column.Fill(c.Name, groupId, QString(), QString());
            EXPECT_EQ(column.lblGroupName->toolTip(), c.Hint);
            request();
            if (controller) {
                ASSERT_NE(controller->HintWindow(), nullptr);
                EXPECT_EQ(controller->HintWindow()->Caption(), c.Hint);
                continue;
            }
            QTextDocument shown;
            shown.setHtml(QToolTip::text());
            EXPECT_EQ(shown.toPlainText(), c.Hint) << QToolTip::text().toStdString();
        }
        QToolTip::hideText();
    }
}
