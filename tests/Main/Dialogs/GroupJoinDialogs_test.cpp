// The group profile and the group join windows over a scripted host: own
// groups and search results the test sets, every request written down as
// one line, and a switch that makes the requests fail to queue.

#include "ClientSession.h"
#include "ContactSideColumn.h"
#include "GroupDialogsHost.h"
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

struct TJoinScript {
    std::map<qint32, TGroupMngCopy> Own;
    std::map<qint32, std::shared_ptr<TGroup>> Search;
    QStringList Sent;
    bool Queued = true;

    TGroupDialogsHost Host()
    {
        TGroupDialogsHost host;
        host.ReadRecord = [this](bool, qint32 id) -> std::optional<TGroupMngCopy> {
            const auto it = Own.find(id);
            return it == Own.end() ? std::nullopt : std::optional(it->second);
        };
        host.SearchGroup = [this](qint32 id) {
            const auto it = Search.find(id);
            return it == Search.end() ? nullptr : it->second;
        };
        host.UserName = [](qint32 id) { return id == 7 ? QStringLiteral("Ann") : QString(); };
        host.FindUser = [](qint32 id) -> TOtherUserPtr {
            if (id != Requester)
                return nullptr;
            auto user = std::make_shared<TOtherUser>(TOtherUserKind::Contact);
            user->UserId = id;
            user->UserName = QStringLiteral("bob");
            user->NickName = QStringLiteral("Bob");
            return user;
        };
        host.SendJoinGroupRequest = [this](qint32 id, const QString &content) {
            Sent.append(QStringLiteral("request %1 [%2]").arg(id).arg(content));
            return Queued;
        };
        host.SendJoinGroupResponse = [this](qint32 id, qint32 user, const QString &content,
                                            qint16 agree) {
            Sent.append(
                QStringLiteral("response %1 %2 [%3] %4").arg(id).arg(user).arg(content).arg(agree));
            return Queued;
        };
        host.RemoveJoinGroupRequest = [this](qint32 id, qint32 user) {
            Sent.append(QStringLiteral("remove-request %1 %2").arg(id).arg(user));
        };
        host.RemoveJoinGroupResponse = [this](qint32 id, qint32 user) {
            Sent.append(QStringLiteral("remove-response %1 %2").arg(id).arg(user));
        };
        return host;
    }
};

class GroupJoinDialogs : public ::testing::Test
{
protected:
    void TearDown() override { CloseAllGroupRoomWindows(); }

    template <class Form> static bool Gone(QPointer<Form> form)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }

    // The dialogs read and send through the script's host; the empty session carries only the
    // signals.
    TClientSession Session;
    TRecordingPrompts Prompts;
    TJoinScript Script;
};

} // namespace

// ---- The profile.

TEST_F(GroupJoinDialogs, TheMarkStandsBesideTheLabelOfTheJoinSetting)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 3}, {5, 1}, {255, 1}};
    for (const auto &[setting, label] : cases) {
        Script.Search = {{10, Found(10, setting)}};
        OpenViewGroupForm(Session, 10, Script.Host());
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
    Script.Own = {{11, own}};
    Script.Search = {{10, Found(10, 1)}, {11, Found(11, 0, QStringLiteral("Stale"))}};

    OpenViewGroupForm(Session, 11, Script.Host());
    TfrmViewGroup *mine = FindViewGroupForm(11);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->objectName(), "frmViewGroup_11");
    EXPECT_EQ(mine->windowTitle(), QStringLiteral(u"群资料 - Mine"));
    EXPECT_EQ(mine->edtShowName->Text(), "Mine(11)");
    EXPECT_EQ(mine->edtCreateTime->Text(), "2023-03-15");

    OpenViewGroupForm(Session, 10, Script.Host());
    TfrmViewGroup *found = FindViewGroupForm(10);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->mmIntroduction->Text(), "About 10");
    OpenViewGroupForm(Session, 10, Script.Host());
    EXPECT_EQ(FindViewGroupForm(10), found);

    // A new search without it, and the user no member: nothing opens.
    CloseAllViewGroupForms();
    Script.Search.erase(10);
    OpenViewGroupForm(Session, 10, Script.Host());
    EXPECT_EQ(FindViewGroupForm(10), nullptr);
    EXPECT_TRUE(Prompts.Calls.isEmpty());
}

TEST_F(GroupJoinDialogs, AProfileOnlyShowsAndClosesEvenForAFoundGroup)
{
    // Joining starts from the search result's link, never from here.
    Script.Search = {{10, Found(10, 1)}};
    OpenViewGroupForm(Session, 10, Script.Host());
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
    Script.Search = {{10, group}};
    OpenViewGroupForm(Session, 10, Script.Host());
    TfrmViewGroup *profile = FindViewGroupForm(10);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->edtShowName->Text(), Hostile + "(10)");
    EXPECT_EQ(profile->mmIntroduction->Text(), Hostile);

    OpenJoinGroupForm(Session, group, Script.Host());
    TfrmJoinGroup *wizard = FindJoinGroupForm(10);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->Column->lblGroupName->Caption(), OneLineText(Hostile));
    EXPECT_FALSE(wizard->Column->lblGroupName->Caption().contains(u'\n'));
    EXPECT_EQ(wizard->Column->lblGroupName->toolTip(), PlainHint(Hostile));
    wizard->mmContent->SetText(Hostile);
    wizard->btnNextClick();
    EXPECT_EQ(Script.Sent, QStringList{QStringLiteral("request 10 [%1]").arg(Hostile)});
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
        Script.Sent.clear();
        OpenJoinGroupForm(Session, Found(10, c.Setting), Script.Host());
        TfrmJoinGroup *form = FindJoinGroupForm(10);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), "frmJoinGroup_10");
        EXPECT_EQ(form->Page(), c.Page) << c.Setting;
        EXPECT_EQ(form->lblCompleteText->Caption(), c.Text) << c.Setting;
        EXPECT_EQ(Script.Sent, c.Sent) << c.Setting;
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
    Script.Queued = false;
    OpenJoinGroupForm(Session, Found(10, 1), Script.Host());
    TfrmJoinGroup *form = FindJoinGroupForm(10);
    ASSERT_NE(form, nullptr);
    form->mmContent->SetText("  let me in\nplease  ");
    form->btnNextClick();
    EXPECT_EQ(Prompts.Calls, QStringList{NotSent});
    EXPECT_EQ(form->Page(), TfrmJoinGroup::pgConfirm);
    EXPECT_FALSE(form->btnNext->isHidden());

    Script.Queued = true;
    form->btnNext->Click();
    form->btnNextClick();
    EXPECT_EQ(Script.Sent,
              (QStringList{"request 10 [let me in\nplease]", "request 10 [let me in\nplease]"}));
    EXPECT_EQ(form->Page(), TfrmJoinGroup::pgComplete);
    EXPECT_EQ(form->lblCompleteText->Caption(), QStringLiteral(u"已成功发送了加入群请求。"));

    // Anyone may join, but the request could not go: no success shown.
    CloseAllJoinGroupForms();
    Prompts.Calls.clear();
    Script.Queued = false;
    OpenJoinGroupForm(Session, Found(12, 0), Script.Host());
    TfrmJoinGroup *open = FindJoinGroupForm(12);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Page(), TfrmJoinGroup::pgConfirm);
    EXPECT_EQ(Prompts.Calls, QStringList{NotSent});
    Script.Queued = true;
    open->btnNextClick();
    EXPECT_EQ(open->lblCompleteText->Caption(), QStringLiteral(u"已成功加入该群。"));
}

// ---- The request and answer windows.

TEST_F(GroupJoinDialogs, ARequestWindowTakesItsItemOutAndAnswersOnce)
{
    TGroupMngCopy own;
    own.Id = 11;
    own.Name = QStringLiteral("Mine");
    Script.Own = {{11, own}};
    OpenJoinGroupRequestForm(Session, 11, Requester, Hostile, Script.Host());
    QPointer<TfrmJoinGroupRequest> form = FindJoinGroupRequestForm(11, Requester);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmJoinGroupRequest_11_%1").arg(Requester));
    EXPECT_EQ(form->lblGroupName->Caption(), "Mine(11)");
    EXPECT_EQ(form->mmContent->Text(), Hostile);
    EXPECT_EQ(form->Column->lblNickName->Caption(), "Bob");
    EXPECT_FALSE(form->edtRefuseText->isEnabled());
    OpenJoinGroupRequestForm(Session, 11, Requester, QStringLiteral("again"), Script.Host());
    EXPECT_EQ(FindJoinGroupRequestForm(11, Requester), form);
    EXPECT_EQ(Script.Sent, QStringList{QStringLiteral("remove-request 11 %1").arg(Requester)});

    // Refused with an empty reason; not queued first, so it stays open.
    Script.Sent.clear();
    Script.Queued = false;
    form->btnRefuse->Click();
    EXPECT_TRUE(form->edtRefuseText->isEnabled());
    form->edtRefuseText->SetText("   ");
    form->btnNextClick();
    EXPECT_EQ(Prompts.Calls, QStringList{NotSent});
    EXPECT_FALSE(Gone(form));
    Script.Queued = true;
    form->btnNextClick();
    EXPECT_EQ(Script.Sent, (QStringList{QStringLiteral("response 11 %1 [] 0").arg(Requester),
                                        QStringLiteral("response 11 %1 [] 0").arg(Requester)}));
    EXPECT_TRUE(Gone(form));

    // Agreed: no text, agree 1. Ignored: nothing at all.
    Script.Sent.clear();
    for (const bool agree : {true, false}) {
        OpenJoinGroupRequestForm(Session, 99, Requester, {}, Script.Host());
        QPointer<TfrmJoinGroupRequest> next = FindJoinGroupRequestForm(99, Requester);
        ASSERT_TRUE(next);
        EXPECT_TRUE(next->lblGroupName->Caption().isEmpty()); // nobody knows group 99
        next->edtRefuseText->SetText("reason");
        agree ? next->btnNext->Click() : next->btnCancel->Click();
        EXPECT_TRUE(Gone(next));
    }
    EXPECT_EQ(Script.Sent, (QStringList{QStringLiteral("remove-request 99 %1").arg(Requester),
                                        QStringLiteral("response 99 %1 [] 1").arg(Requester),
                                        QStringLiteral("remove-request 99 %1").arg(Requester)}));
}

TEST_F(GroupJoinDialogs, AnAnswerShowsItsPageAndOnlySearchedGroups)
{
    Script.Search = {{10, Found(10, 1)}};
    OpenJoinGroupResponseForm(Session, 10, 7, QStringLiteral("welcome"), true, Script.Host());
    TfrmJoinGroupResponse *agreed = FindJoinGroupResponseForm(10, 7);
    ASSERT_NE(agreed, nullptr);
    EXPECT_EQ(agreed->objectName(), "frmJoinGroupResponse_10_7");
    EXPECT_EQ(agreed->Page(), TfrmJoinGroupResponse::pgAgree);
    EXPECT_EQ(agreed->lblAgreeText->Caption(), QStringLiteral(u"群管理员接受了您的添加请求。"));
    EXPECT_EQ(agreed->Column->lblGroupName->Caption(), "Group 10");
    EXPECT_EQ(agreed->Column->lblGroupId->Caption(), "10");

    OpenJoinGroupResponseForm(Session, 20, 7, QStringLiteral("no room"), false, Script.Host());
    TfrmJoinGroupResponse *refused = FindJoinGroupResponseForm(20, 7);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Page(), TfrmJoinGroupResponse::pgRefuse);
    EXPECT_EQ(refused->mmContent->Text(), "no room");
    EXPECT_TRUE(refused->Column->lblGroupName->Caption().isEmpty());
    EXPECT_TRUE(refused->Column->lblGroupId->Caption().isEmpty());
    EXPECT_EQ(Script.Sent, (QStringList{"remove-response 10 7", "remove-response 20 7"}));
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
