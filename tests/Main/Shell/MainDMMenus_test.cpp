// The data module's actions, menus and poppers, without an engine: the
// action and menu sets, the build switches, the status pictures (one
// missing), and each popper's rule as the visible items of the menu it pops.
#include "ClientSession.h"
#include "DataModuleFakes.h"
#include "MainDM.h"
#include "MainDM_Menus.h"
#include "MainDM_Poppers.h"
#include "VTCore_Common.h"
#include "VTUI_PopupMenu.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

using namespace DataModuleFakes;

namespace
{

// The shown items of a menu: captions, "-" for separators, a sub-menu as
// "caption[items]", a check as a leading "*".
QString Shown(const QMenu *menu)
{
    QStringList parts;
    for (const QAction *item : menu->actions()) {
        if (!item->isVisible())
            continue;
        if (item->isSeparator())
            parts.append(QStringLiteral("-"));
        else if (item->menu())
            parts.append(item->text() + u'[' + Shown(item->menu()) + u']');
        else
            parts.append((item->isChecked() ? QStringLiteral("*") : QString()) + item->text());
    }
    return parts.join(u',');
}

// The build switches a test changes, restored afterwards.
struct TSwitches {
    bool ChangePasswordOnWeb = ::ChangePasswordOnWeb, EnableSMS = ::EnableSMS,
         ShowHomePageMenu = ::ShowHomePageMenu, ShowAboutMenu = ::ShowAboutMenu;
    ~TSwitches()
    {
        ::ChangePasswordOnWeb = ChangePasswordOnWeb;
        ::EnableSMS = EnableSMS;
        ::ShowHomePageMenu = ShowHomePageMenu;
        ::ShowAboutMenu = ShowAboutMenu;
    }
};

QIcon Picture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

class MainDMMenusTest : public ::testing::Test
{
protected:
    std::unique_ptr<TdmMain> Make(const QString &missing = {})
    {
        return std::make_unique<TdmMain>(Session, &Wizard, std::make_unique<TFakeDesktop>(),
                                         [missing](const QString &name, QIcon &icon) {
                                             if (name == missing)
                                                 return false;
                                             icon = Picture();
                                             return true;
                                         });
    }
    TSwitches Saved;
    // The menus are built from the fixture's seams; the empty session stands for a program
    // nobody is logged in to.
    TClientSession Session;
    TRecordingWizard Wizard;
};

TEST_F(MainDMMenusTest, HoldsEveryActionAndMenuWithTheBuildSwitchesApplied)
{
    ::ChangePasswordOnWeb = true;
    ::EnableSMS = false;
    ::ShowHomePageMenu = false;
    ::ShowAboutMenu = true;
    auto dm = Make();
    EXPECT_EQ(dm->Actions().size(), 121);
    EXPECT_EQ(dm->MenuNames().size(), 23);
    EXPECT_EQ(dm->Action(QStringLiteral("acLogout"))->property("Category").toString(),
              QStringLiteral(u"用户菜单"));
    EXPECT_EQ(
        Shown(dm->Menu(QStringLiteral("ppmUser"))),
        QStringLiteral(u"我在线上,离开,忙碌,请勿打扰,隐身,离线,-,我的资料,个人文件夹,-,注销,退出"));
    EXPECT_EQ(Shown(dm->Menu(QStringLiteral("ppmSystem"))), QStringLiteral(u"关于软件"));
    // The department menu never offers SMS in this build, whatever the
    // switch; the contact menu follows it.
    PrepareDepartmentMenu(*dm, 5, MyDepartmentView);
    EXPECT_EQ(Shown(dm->Menu(QStringLiteral("ppmDepartName"))), QStringLiteral(u"群发即时消息"));

    ::ChangePasswordOnWeb = false;
    ::EnableSMS = true;
    ::ShowHomePageMenu = true;
    auto sms = Make();
    EXPECT_EQ(
        Shown(sms->Menu(QStringLiteral("ppmUser"))),
        QStringLiteral(
            u"我在线上,离开,忙碌,请勿打扰,隐身,离线,-,我的资料,更改密码,个人文件夹,-,注销,退出"));
    EXPECT_EQ(Shown(sms->Menu(QStringLiteral("ppmSystem"))), QStringLiteral(u"官方网站,关于软件"));
    EXPECT_EQ(Shown(sms->Menu(QStringLiteral("ppmDepartUserIsMe"))),
              QStringLiteral(u"发送短信,打开我的资料"));
    PrepareDepartmentMenu(*sms, 5, MyDepartmentView);
    EXPECT_EQ(Shown(sms->Menu(QStringLiteral("ppmDepartName"))), QStringLiteral(u"群发即时消息"));
}

TEST_F(MainDMMenusTest, AMissingStatusPictureLeavesItsPlaceEmpty)
{
    auto dm = Make(TdmMain::StatusIconNames[3]);
    const QList<QIcon> &icons = dm->UserMenuIcons();
    ASSERT_EQ(icons.size(), 6);
    for (int status = 0; status < 6; ++status)
        EXPECT_EQ(icons[status].isNull(), status == 3) << status;
    EXPECT_TRUE(dm->Action(QStringLiteral("acStatusBusy"))->icon().isNull());
    EXPECT_FALSE(dm->Action(QStringLiteral("acStatusQuiet"))->icon().isNull());
    EXPECT_FALSE(
        dm->MenuItem(QStringLiteral("ppmTrayIcon"), QStringLiteral("miQuiet"))->icon().isNull());
}

TEST_F(MainDMMenusTest, TheTrayHidesItsOwnStatusItemsOnlyWhileLoggedOut)
{
    auto dm = Make();
    EXPECT_EQ(Shown(PrepareTrayIconMenu(*dm, false, false)), QStringLiteral(u"打开主面板,-,退出"));
    EXPECT_EQ(Shown(dm->Menu(QStringLiteral("ppmUser"))).left(4), QStringLiteral(u"我在线上"));
    QAction *userOnline = dm->Menu(QStringLiteral("ppmUser"))->actions().first();
    EXPECT_TRUE(userOnline->isEnabled());
    EXPECT_EQ(Shown(PrepareTrayIconMenu(*dm, true, false)),
              QStringLiteral(
                  u"我在线上,离开,忙碌,请勿打扰,隐身,离线,-,*关闭所有声音,打开主面板,-,注销,退出"));
    EXPECT_EQ(Shown(PrepareTrayIconMenu(*dm, true, true)),
              QStringLiteral(
                  u"我在线上,离开,忙碌,请勿打扰,隐身,离线,-,关闭所有声音,打开主面板,-,注销,退出"));
}

TEST_F(MainDMMenusTest, TheOwnStatusIsMarkedInTheUserAndTrayMenus)
{
    auto dm = Make();
    const std::pair<int, const char16_t *> rows[] = {{2, u"我在线上,*离开,忙碌,请勿打扰,隐身,离线"},
                                                     {5, u"我在线上,离开,忙碌,请勿打扰,*隐身,离线"},
                                                     {0, u"我在线上,离开,忙碌,请勿打扰,隐身,*离线"},
                                                     {9, u"我在线上,离开,忙碌,请勿打扰,隐身,离线"}};
    for (const auto &[status, marked] : rows) {
        CheckOwnStatus(*dm, status);
        const QString expected = QString::fromUtf16(marked);
        EXPECT_EQ(Shown(PrepareTrayIconMenu(*dm, true, true)).section(u',', 0, 5), expected)
            << status;
        EXPECT_EQ(Shown(dm->Menu(QStringLiteral("ppmUser"))).section(u',', 0, 5), expected)
            << status;
    }
}

TEST_F(MainDMMenusTest, ContactMenusFollowTheGroup)
{
    auto dm = Make();
    const TContactsViewState view{true, false, 2, true, false};
    const QString faces =
        QStringLiteral(u"头像显示[*大头像,小头像],列表排序[默认排序,*按名称排序]");
    struct TCase {
        qint32 Group;
        QString Menu;
    };
    const TCase groupCases[] = {
        {0, QStringLiteral(u"群发即时消息,-,") + faces +
                QStringLiteral(u",-,添加分组,-,*显示陌生人分组,显示黑名单分组")},
        {1, faces.mid(0) + QStringLiteral(u",-,添加分组,-,*显示陌生人分组,显示黑名单分组")},
        {2, faces + QStringLiteral(u",-,添加分组,-,*显示陌生人分组,显示黑名单分组")},
        {100, QStringLiteral(u"群发即时消息,-,") + faces +
                  QStringLiteral(u",-,添加分组,删除该组,重命名,-,*显示陌生人分组,显示黑名单分组,-,"
                                 u"在线对该组隐身,*隐藏对该组可见,屏蔽该组消息")},
    };
    for (const TCase &c : groupCases)
        EXPECT_EQ(Shown(PrepareContactGroupMenu(*dm, c.Group, {0, 1, 1, 0}, view)), c.Menu)
            << c.Group;
    EXPECT_EQ(dm->Target().Kind, TTargetKind::ContactGroup);

    const QList<QPair<qint32, QString>> groups = {{0, QStringLiteral(u"我的好友")},
                                                  {1, QStringLiteral(u"陌生人")},
                                                  {2, QStringLiteral(u"黑名单")},
                                                  {100, QStringLiteral(u"同事")},
                                                  {101, QStringLiteral(u"同学")}};
    const TCase contactCases[] = {
        {100,
         QStringLiteral(u"发送即时消息,发送文件,发送文件夹,-,移动联系人至[我的好友,黑名单,同学],"
                        u"删除联系人,修改备注名,-,*在线对其隐身,隐身对其可见,屏蔽消息,上线提醒,-,"
                        u"查看聊天记录,查看资料")},
        {1, QStringLiteral(u"发送即时消息,-,移动联系人至[我的好友,黑名单,同事,同学],删除联系人,"
                           u"修改备注名,-,查看聊天记录,查看资料")},
        {2, QStringLiteral(u"移动联系人至[我的好友,同事,同学],删除联系人,修改备注名,-,查看聊天记录,"
                           u"查看资料")},
    };
    for (const TCase &c : contactCases)
        EXPECT_EQ(Shown(PrepareContactMenu(*dm, {21, c.Group, {1, 0, 0, 0}}, groups)), c.Menu)
            << c.Group;
    EXPECT_EQ(dm->Target().Kind, TTargetKind::Contact);
    EXPECT_EQ(dm->Target().Id, 21);

    // The recent contact outside the blacklist offers the blacklist move.
    EXPECT_EQ(
        Shown(PrepareRecentContactMenu(*dm, {21, 100, {}}, QStringLiteral("21"))),
        QStringLiteral(
            u"发送即时消息,发送文件,发送文件夹,-,从最近联系中移除,清空最近联系列表,移到黑名单,"
            u"修改备注名,-,在线对其隐身,隐身对其可见,屏蔽消息,上线提醒,-,查看聊天记录,"
            u"查看资料"));
    EXPECT_EQ(
        Shown(PrepareRecentContactMenu(*dm, {21, 2, {}}, QStringLiteral("21"))),
        QStringLiteral(u"从最近联系中移除,清空最近联系列表,修改备注名,-,查看聊天记录,查看资料"));
}

TEST_F(MainDMMenusTest, GroupAndRoomMenusFollowOwnerManagerAndHint)
{
    auto dm = Make();
    EXPECT_EQ(
        Shown(PrepareGroupsClientMenu(*dm, {false, 1})),
        QStringLiteral(
            u"图标显示[大图标,*小图标],列表排序[*按ID排序,按名称排序],-,查找添加群组,创建群组"));
    EXPECT_EQ(Shown(PrepareGroupMenu(*dm, {40, true, true, 1})),
              QStringLiteral(
                  u"发送即时消息,-,查看/修改群资料,修改群设置,-,自动弹出消息,*提示消息并显示数目,"
                  u"不提示只显示消息数目,-,转让群组,解散群组,查看聊天记录"));
    EXPECT_EQ(
        Shown(PrepareGroupMenu(*dm, {40, false, false, 2})),
        QStringLiteral(u"发送即时消息,-,查看群资料,修改群设置,-,自动弹出消息,提示消息并显示数目,"
                       u"*不提示只显示消息数目,-,退出该群,查看聊天记录"));
    EXPECT_EQ(Shown(PrepareRoomMenu(*dm, {7, true, true, 0})),
              QStringLiteral(u"发送即时消息,-,查看/修改讨论组资料,修改讨论组设置,-,*自动弹出消息,"
                             u"提示消息并显示数目,不提示只显示消息数目,-,解散讨论组,查看聊天记录"));
    // Only the recent menu of an owned room offers the hand-over.
    EXPECT_EQ(
        Shown(PrepareRecentRoomMenu(*dm, {7, false, true, 0}, QStringLiteral("7"))),
        QStringLiteral(u"发送即时消息,-,从最近联系中移除,清空最近联系列表,查看讨论组资料,"
                       u"修改讨论组设置,-,*自动弹出消息,提示消息并显示数目,不提示只显示消息数目,-,"
                       u"转让讨论组,解散讨论组,查看聊天记录"));
    EXPECT_EQ(
        Shown(PrepareRecentGroupMenu(*dm, {40, false, false, 0}, QStringLiteral("40"))),
        QStringLiteral(
            u"发送即时消息,-,从最近联系中移除,清空最近联系列表,查看群资料,修改群设置,-,"
            u"*自动弹出消息,提示消息并显示数目,不提示只显示消息数目,-,退出该群,查看聊天记录"));
    EXPECT_EQ(dm->Target().RecentType, 2);
}

TEST_F(MainDMMenusTest, DepartmentAddressListAndApplicationMenus)
{
    auto dm = Make();
    EXPECT_EQ(PrepareDepartUserMenu(*dm, 10001, true, MyDepartmentView),
              dm->Menu(QStringLiteral("ppmDepartUserIsMe")));
    EXPECT_EQ(Shown(PrepareDepartUserMenu(*dm, 21, false, AllDepartmentsView)),
              QStringLiteral(u"发送即时消息,-,添加为联系人,-,查看聊天记录,查看资料"));
    EXPECT_EQ(Shown(PrepareAddressListMenu(*dm, TTargetKind::AddrLstCategory, 0)),
              QStringLiteral(u"添加分组,添加人员"));
    EXPECT_EQ(Shown(PrepareAddressListMenu(*dm, TTargetKind::AddrLstCategory, 3)),
              QStringLiteral(u"添加分组,添加子分组,添加人员,-,重命名分组,删除分组"));
    EXPECT_EQ(Shown(PrepareAddressListMenu(*dm, TTargetKind::AddrLstItem, 9)),
              QStringLiteral(u"发送短信,-,移动到分组...,删除该项,-,查看聊天记录,查看资料"));

    const TWebAppsViewState state{true, true};
    const QString head = QStringLiteral(u"图标显示[*大图标,小图标],*显示应用地址");
    EXPECT_EQ(Shown(PrepareWebAppsMenu(*dm, TWebAppsView::Public, TWebAppRowKind::Empty, state)),
              head);
    EXPECT_EQ(Shown(PrepareWebAppsMenu(*dm, TWebAppsView::Own, TWebAppRowKind::Category, state)),
              head + QStringLiteral(u",-,添加应用"));
    const TWebAppRow login{3, QStringLiteral("http://x/?u=[%username%]&p=[%Password%]")};
    EXPECT_EQ(
        Shown(PrepareWebAppsMenu(*dm, TWebAppsView::Public, TWebAppRowKind::App, state, login)),
        head + QStringLiteral(u",-,打开应用,设置登录参数,查看应用信息"));
    EXPECT_EQ(Shown(PrepareWebAppsMenu(*dm, TWebAppsView::Own, TWebAppRowKind::App, state,
                                       {3, QStringLiteral("http://x/")})),
              head + QStringLiteral(u",-,打开应用,删除应用,查看/修改应用"));
}

// A list pops the module's menus through the facade: the poppers' menus,
// targets and rules.
TEST_F(MainDMMenusTest, TheFacadesRowMenusAreTheModulesPoppers)
{
    auto dm = Make();
    IRowMenus &rows = dm->RowMenus();
    const struct {
        std::function<TVTPopupMenu *()> Pop;
        const char *Menu;
        TMenuTarget Target;
    } cases[] = {
        {[&] {
             return rows.PrepareContactMenu({21, 100, {}}, {});
         },
         "ppmContacts_Level1",
         {TTargetKind::Contact, 21}},
        {[&] {
             return rows.PrepareRecentRoomMenu({7, false, true, 0}, QStringLiteral("7"));
         },
         "ppmRecentItems_Room",
         {TTargetKind::Room, 7, 0, 3, QStringLiteral("7")}},
        {[&] { return rows.PrepareDepartmentMenu(5, AllDepartmentsView); },
         "ppmDepartName",
         {TTargetKind::Department, 5, AllDepartmentsView}},
        {[&] {
             return rows.PrepareWebAppsMenu(TWebAppsView::Own, TWebAppRowKind::App, {}, {9, {}});
         },
         "ppmWebApps_Level1",
         {TTargetKind::WebApp, 9, int(TWebAppsView::Own)}},
    };
    for (const auto &c : cases) {
        dm->SetTarget({TTargetKind::ToDoItem, 99});
        EXPECT_EQ(c.Pop(), dm->Menu(QLatin1String(c.Menu))) << c.Menu;
        EXPECT_TRUE(dm->Target() == c.Target) << c.Menu;
    }
    EXPECT_EQ(
        Shown(rows.PrepareRoomMenu({7, true, false, 2})),
        QStringLiteral(u"发送即时消息,-,查看/修改讨论组资料,修改讨论组设置,-,自动弹出消息,"
                       u"提示消息并显示数目,*不提示只显示消息数目,-,退出讨论组,查看聊天记录"));
    EXPECT_EQ(Shown(rows.PrepareTrayIconMenu(false, false)), QStringLiteral(u"打开主面板,-,退出"));
}

TEST(MainDMPoppers, WebApplicationLoginParameters)
{
    const QString both = QStringLiteral("a=[%USERNAME%]&b=[%password%]");
    struct TCase {
        TWebAppRow App;
        bool Takes;
    } cases[] = {
        {{1, both, 0, {}}, true},
        {{1, QStringLiteral("http://x/?[%USERNAME%]"), 0, {}}, false},
        {{1, QStringLiteral("http://x/"), 1, both}, true},
        {{1, QStringLiteral("http://x/"), 0, both}, false},
        {{1, QStringLiteral("http://x/?[%USERNAME%]"), 1, QStringLiteral("[%PASSWORD%]")}, false},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(WebAppTakesLoginParams(c.App), c.Takes) << qPrintable(c.App.Url);
}

TEST_F(MainDMMenusTest, AnItemRunsItsActionWithoutFlippingItsCheck)
{
    auto dm = Make();
    PrepareTrayIconMenu(*dm, false, true);
    QAction *item = dm->MenuItem(QStringLiteral("ppmTrayIcon"), QStringLiteral("miOpenMainForm"));
    QAction *about = dm->MenuItem(QStringLiteral("ppmSystem"), QStringLiteral("miAbout"));
    dm->Action(QStringLiteral("acAbout"))->setChecked(true);
    about->trigger();
    about->trigger();
    EXPECT_TRUE(dm->Action(QStringLiteral("acAbout"))->isChecked());
    EXPECT_TRUE(about->isChecked());
    EXPECT_EQ(Wizard.Calls,
              QStringList({QStringLiteral("OpenAboutForm"), QStringLiteral("OpenAboutForm")}));
    // An own caption stays; a hidden item runs nothing.
    EXPECT_EQ(dm->MenuItem(QStringLiteral("ppmSystem"), QStringLiteral("miSoftUpdate"))->text(),
              QStringLiteral(u"软件升级"));
    SetItemVisible(item, false);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(dm->Action(QStringLiteral("acOpenMainForm"))->isEnabled());
}

} // namespace
