// The main window over a session without an engine: its fixed layout and
// anchors, the counters, the name button, the wheel, the icons by text
// colour, the buttons, and the start menu. (What needs an engine, the
// signature sent and the logout's steps, is in MainFrmNotify_test.)
#include "ClientSession.h"
#include "DataModuleFakes.h"
#include "MainFrm.h"
#include "PopupForm_LookupResultFrm.h"
#include "PopupForm_StartMenuFrm.h"
#include "VTCore_Common.h"
#include "VTUI_Btns.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"
#include "VTUI_QuickLaunchBar.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace
{

class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Seams.CreateTrayIcon = [] { return std::make_unique<TFakeTrayIcon>(); };
    }
    void TearDown() override
    {
        Form.reset();
        ::ShowStartMenu = false;
        ::EnableSMS = false;
        ::EnableAddressList = false;
    }

    // A window of the login window's default size (300 x 620), laid out;
    // CW and CH are its client size.
    TfrmMain &Make()
    {
        Form = std::make_unique<TfrmMain>(Session, Pages, Seams);
        Form->resize(300, 620);
        Form->FirstAlignControls();
        CW = Form->ClientSize().width();
        CH = Form->ClientSize().height();
        return *Form;
    }
    // A control's place in the content area.
    QPoint At(const QWidget *control) const
    {
        return control->pos() - Form->Frame().ContentOrigin();
    }

    int CW = 0;
    int CH = 0;
    // Records every call of the facade ("OpenConfigForm \"hotkey\"").
    DataModuleFakes::TRecordingDialogWizard Wizard;
    // The window reads through its pages and seams; the empty session stands for a program
    // nobody is logged in to.
    TClientSession Session;
    TListPages Pages;
    TMainFormSeams Seams;
    std::unique_ptr<TfrmMain> Form;
};

TEST(MainFormRules, CaptionsWidthsAndHints)
{
    const std::vector<std::pair<int, QString>> statuses = {
        {0, QStringLiteral(u"离线")},     {1, QStringLiteral(u"我在线上")},
        {2, QStringLiteral(u"离开")},     {3, QStringLiteral(u"忙碌")},
        {4, QStringLiteral(u"请勿打扰")}, {5, QStringLiteral(u"隐身")},
        {6, QStringLiteral(u"离线")},     {-1, QStringLiteral(u"离线")}};
    for (const auto &[status, caption] : statuses)
        EXPECT_EQ(GetLoginStatusString(status), caption) << status;
    for (const auto &[n, width] : {std::pair{-2, 22}, {0, 22}, {3, 32}, {125, 52}, {1000, 62}})
        EXPECT_EQ(CounterButtonWidth(n), width) << n;
    EXPECT_EQ(SysMsgButtonHint(0), QStringLiteral(u"系统消息"));
    EXPECT_EQ(SysMsgButtonHint(3), QStringLiteral(u"系统消息\r\n   待办事宜(3)"));
    for (const auto &[text, width] :
         {std::pair{0, 61}, {16, 61}, {100, 145}, {183, 228}, {900, 228}})
        EXPECT_EQ(UserButtonWidth(text), width) << text;
    // A narrow client: the button ends 6 pixels before its right edge.
    for (const auto &[text, client, width] :
         {std::tuple{100, 300, 145}, {183, 296, 208}, {900, 220, 132}, {900, 50, 0}})
        EXPECT_EQ(UserButtonWidth(text, client), width) << text << " " << client;
}

TEST_F(MainFormTest, TheNameButtonFollowsTheWidthBothWays)
{
    TfrmMain &form = Make();
    form.show();
    form.btnUser->SetCaption(QString(40, QChar(u'陈')));
    form.ReziseBtnUser();
    const auto right = [&] { return At(form.btnUser).x() + form.btnUser->width(); };
    EXPECT_LE(right(), CW - 6);
    form.resize(600, 620);
    EXPECT_EQ(form.btnUser->width(), 228);
    form.resize(300, 620);
    EXPECT_EQ(right(), form.ClientSize().width() - 6);
    // A short name shrinks it again, and a wider window keeps that.
    form.btnUser->SetCaption(QStringLiteral(u"陈芳"));
    form.ReziseBtnUser();
    const int shortWidth = form.btnUser->width();
    EXPECT_LT(shortWidth, 100);
    form.resize(600, 620);
    EXPECT_EQ(form.btnUser->width(), shortWidth);
}

TEST_F(MainFormTest, TheLayoutFollowsTheSwitchesAndRunsOnce)
{
    struct TRow {
        bool StartMenu, SMS;
        int BarLeft, ConfigLeft, SearchLeft;
    };
    for (const TRow row :
         {TRow{false, false, 6, 8, 8 + 3 * 23 + 23}, TRow{true, false, 58, 60, 60 + 3 * 23 + 23},
          TRow{false, true, 6, 8, 8 + 4 * 23 + 23}}) {
        ::ShowStartMenu = row.StartMenu;
        ::EnableSMS = row.SMS;
        TfrmMain &form = Make();
        EXPECT_EQ(At(form.QuickLaunchBar_Bottom).x(), row.BarLeft);
        EXPECT_EQ(At(form.btnConfig).x(), row.ConfigLeft);
        EXPECT_EQ(At(form.btnSearch).x(), row.SearchLeft);
        EXPECT_EQ(form.StartMenu->isVisibleTo(&form), row.StartMenu);
        EXPECT_EQ(form.btnSMS->isVisibleTo(&form), row.SMS);
        // The empty bottom bar takes no height, unless the start button
        // stands in its band.
        EXPECT_FALSE(form.QuickLaunchBar_Bottom->isVisibleTo(&form));
        EXPECT_EQ(form.pgctrlClient->height(), row.StartMenu ? CH - 204 : CH - 174);
    }
    TfrmMain &form = *Form;
    // With an item the bar is back, and its band with it.
    form.QuickLaunchBar_Bottom->Items().Add();
    form.AlignBottomBand();
    EXPECT_TRUE(form.QuickLaunchBar_Bottom->isVisibleTo(&form));
    EXPECT_EQ(QRect(At(form.pgctrlClient), form.pgctrlClient->size()),
              QRect(2, 136, CW - 4, CH - 204));
    form.QuickLaunchBar_Bottom->Items().Clear();
    form.AlignBottomBand();
    EXPECT_EQ(form.pgctrlClient->height(), CH - 174);
    EXPECT_EQ(At(form.btnConfig).y(), CH - 30);
    // Empty counters, no mail button: the top bar is CW - 132 wide at 78.
    EXPECT_EQ(form.QuickLaunchBar_Top->width(), CW - 132);
    EXPECT_EQ(At(form.QuickLaunchBar_Top).y(), 78);
    EXPECT_EQ(At(form.btnMsgBox), QPoint(CW - 22 - 6, 80));
    EXPECT_FALSE(form.btnMailBox->isVisibleTo(&form));
    // A second show lays nothing out again.
    form.show();
    form.hide();
    form.FirstAlignControls();
    EXPECT_EQ(form.FirstAlignCount(), 1);
}

TEST_F(MainFormTest, CountersNarrowTheTopBarAndAnchorsFollowAResize)
{
    TfrmMain &form = Make();
    form.UpdateMsgBoxButtonCaption(125);
    EXPECT_EQ(form.btnMsgBox->width(), 52);
    EXPECT_EQ(form.btnMsgBox->Caption(), QStringLiteral("125"));
    form.UpdateSysMsgButtonCaption(3);
    EXPECT_EQ(form.btnSysMsg->width(), 32);
    EXPECT_EQ(form.btnSysMsg->toolTip(), QStringLiteral(u"系统消息\r\n   待办事宜(3)"));
    EXPECT_EQ(form.QuickLaunchBar_Top->width(), CW - 132 - 30 - 10);
    form.UpdateMsgBoxButtonCaption(0);
    EXPECT_EQ(form.btnMsgBox->width(), 22);
    EXPECT_TRUE(form.btnMsgBox->Caption().isEmpty());

    // Wider and taller: right- and bottom-anchored controls keep their
    // distances, stretched ones grow.
    form.show();
    form.resize(form.width() + 40, form.height() + 60);
    EXPECT_EQ(At(form.btnMsgBox).x(), CW + 40 - 22 - 6);
    EXPECT_EQ(form.btnSign->width(), CW + 40 - 88);
    EXPECT_EQ(form.pgctrlClient->height(), CH + 60 - 174);
    EXPECT_EQ(At(form.btnConfig), QPoint(8, CH + 60 - 30));
    EXPECT_EQ(At(form.imgboxFace), QPoint(2, 24));
    // The list area under the page heads is the window's white, not
    // whatever the tab sheet left behind.
    const QImage list = form.zvDepartments->grab().toImage();
    EXPECT_EQ(list.pixelColor(list.width() / 2, list.height() - 10), QColor(Qt::white));
}

TEST_F(MainFormTest, TabsPagesAndTheWheel)
{
    // Every registered list is put on its page as the page is made; the
    // address list only while it is switched on.
    QStringList lists;
    for (size_t page = 0; page < ListPageCount; ++page)
        Pages.Register(TListPage(page), [&lists, page](TVTZonePage *zonePage) {
            lists << QStringLiteral("%1 %2").arg(page).arg(zonePage->Caption());
        });
    for (const bool addressList : {false, true}) {
        ::EnableAddressList = addressList;
        lists.clear();
        TfrmMain &form = Make();
        EXPECT_EQ(form.zvContacts->Pages().Count(), addressList ? 2 : 1);
        EXPECT_EQ(form.zvContacts->Pages().Items(0)->Caption(), QStringLiteral(u"联系人"));
        QStringList expected = {QStringLiteral(u"0 我的部门"), QStringLiteral(u"1 所有部门"),
                                QStringLiteral(u"2 联系人"),   QStringLiteral(u"4 群"),
                                QStringLiteral(u"5 讨论组"),   QStringLiteral(u"6 网页访客"),
                                QStringLiteral(u"7 公共应用"), QStringLiteral(u"8 我的应用")};
        if (addressList)
            expected.insert(3, QStringLiteral(u"3 通讯录"));
        EXPECT_EQ(lists.mid(0, expected.size()), expected);
        ASSERT_EQ(lists.size(), expected.size() + 1);
        EXPECT_TRUE(lists.last().startsWith(QStringLiteral("9 ")));
    }
    TfrmMain &form = *Form;
    EXPECT_EQ(form.zvGroups->Pages().Items(1)->Caption(), QStringLiteral(u"讨论组"));
    EXPECT_EQ(form.pgctrlClient->GetVisiblePageCount(), 5);
    EXPECT_FALSE(form.tbWebVisitors->TabVisible());
    EXPECT_EQ(form.pgctrlClient->ActivePage(), form.tbDepartments);
    const QPoint strip = form.pgctrlClient->geometry().topLeft() + QPoint(20, 10);
    const QPoint pageArea = form.pgctrlClient->geometry().topLeft() + QPoint(20, 80);
    EXPECT_EQ(form.WheelTarget(strip), nullptr);
    EXPECT_EQ(form.WheelTarget(pageArea), form.zvDepartments);
    form.pgctrlClient->SetActivePage(form.tbRecentItems);
    EXPECT_EQ(form.WheelTarget(pageArea), form.zvRecentItems);
}

TEST_F(MainFormTest, EveryTwoPageListShowsItsHeadSoEachPageIsReachable)
{
    ::EnableAddressList = true;
    TfrmMain &form = Make();
    const struct {
        TVTZoneView *View;
        bool Head;
    } cases[] = {
        {form.zvDepartments, true}, {form.zvContacts, true}, {form.zvGroups, true},
        {form.zvWebVisitors, true}, {form.zvWebApps, true},  {form.zvRecentItems, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.View->ShowHead(), c.Head) << c.View->objectName().toStdString();

    // The applications' second tab opens the user's own, with its add button.
    TVTZoneView &apps = *form.zvWebApps;
    apps.resize(240, 300);
    ASSERT_FALSE(apps.grab().isNull()); // the tabs are laid out as the head paints
    TVTZonePage *own = apps.Pages().Items(1);
    ASSERT_FALSE(own->TabRect.IsEmpty());
    const QPoint tab(own->TabRect.Left + 10, own->TabRect.Top + 5);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, tab, apps.mapToGlobal(tab), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&apps, &event);
    }
    EXPECT_EQ(apps.ActivePage(), own);
    EXPECT_EQ(own->Caption(), QStringLiteral(u"我的应用"));
    EXPECT_TRUE(own->ShowAddButton());
}

TEST_F(MainFormTest, DeactivationEndsASignatureEdit)
{
    // (What an edit sends is checked with an engine, in MainFrmNotify_test.)
    TfrmMain &form = Make();
    form.show();
    form.btnSignMouseDown();
    ASSERT_TRUE(form.edtSign->isVisibleTo(&form));
    form.edtSign->setText(QStringLiteral("away"));
    QEvent deactivate(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&form, &deactivate);
    EXPECT_EQ(form.btnSign->Caption(), QStringLiteral("away"));
    EXPECT_FALSE(form.edtSign->isVisibleTo(&form));
    EXPECT_TRUE(form.btnSign->isVisibleTo(&form));
}

TEST_F(MainFormTest, TheTextColourPicksTheIconSetAndTheCaptions)
{
    TfrmMain &form = Make();
    const TColor saved = SkinManager().MainTextColor;
    // A dark skin (white text), then a light one.
    for (const TColor color : {clWhite, clBlack}) {
        SkinManager().MainTextColor = color;
        form.ChangeBaseTextColor();
        EXPECT_EQ(form.LightIconsShown(), color != clBlack);
        for (const TVTBaseButton *button :
             {form.btnMsgBox, form.btnSysMsg, form.btnSearch, form.btnSign, form.btnMailBox})
            EXPECT_EQ(button->FontColor(), color) << button->objectName().toStdString();
    }
    SkinManager().MainTextColor = saved;
}

TEST_F(MainFormTest, ButtonsOpenTheirWindows)
{
    // The message-box popup comes through its seam, below the button.
    QPoint asked;
    Seams.OpenMsgBoxPopupForm = [&](QWidget *, const QPoint &point, int) {
        asked = point;
        return new QWidget;
    };
    TfrmMain &form = Make();
    form.btnSysMsg->Click();
    form.btnChangeSkin->Click();
    form.btnConfig->Click();
    form.btnMsgMng->Click();
    form.btnFileMng->Click();
    form.btnSearch->Click();
    EXPECT_EQ(Wizard.Calls, QStringList({"OpenSysMsgMngForm", "OpenChangeSkinForm",
                                         "OpenConfigForm \"\"", "OpenMsgMngForm 0 0 0 0 \"\"",
                                         "OpenFileTransMngForm", "OpenSearchForm 0 0"}));
    form.btnMsgBox->Click();
    ASSERT_NE(form.MsgBoxForm(), nullptr);
    EXPECT_EQ(asked, form.btnMsgBox->mapToGlobal(QPoint(0, form.btnMsgBox->height())));
    form.btnMsgBox->Click(); // the old one goes, a new one comes
    EXPECT_NE(form.MsgBoxForm(), nullptr);
    delete form.MsgBoxForm();
}

TEST_F(MainFormTest, TheStartMenuItsLayoutAndItsClicks)
{
    ::ShowStartMenu = true;
    int updates = 0;
    Seams.LaunchUpdater = [&] { ++updates; };
    TfrmMain &form = Make();
    form.StartMenuClick();
    auto *menu = static_cast<TfrmPopupForm_StartMenu *>(form.StartMenuForm());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(form.StartMenu->HoldActive());
    // 10 items and 3 separators; the home page and forum take no place.
    EXPECT_EQ(menu->Rows().size(), 13u);
    EXPECT_EQ(menu->height(), 291);
    for (const TStartMenuRow &row : menu->Rows())
        EXPECT_TRUE(row.Item->objectName() != QStringLiteral("miHomePage") &&
                    row.Item->objectName() != QStringLiteral("miBBS"));
    menu->Item(QStringLiteral("miHomePage"))->setVisible(true);
    menu->Relayout();
    EXPECT_EQ(menu->height(), 291 + 22);
    menu->Item(QStringLiteral("miHomePage"))->setVisible(false);
    menu->Relayout();

    const auto rowOf = [&](const char *name) {
        for (const TStartMenuRow &row : menu->Rows())
            if (row.Item->objectName() == QLatin1String(name))
                return row.Rect.center() + menu->pos();
        return QPoint(-1, -1);
    };
    // Hovering from one sub-menu parent to the next swaps the pages;
    // clicking a parent keeps the menu open.
    menu->HoverAt(rowOf("miConfig"));
    QPointer<QWidget> configPage = menu->SubMenuForm();
    ASSERT_NE(configPage, nullptr);
    menu->FormClick();
    EXPECT_EQ(form.StartMenuForm(), menu);
    menu->HoverAt(rowOf("miTools"));
    EXPECT_TRUE(configPage.isNull());
    EXPECT_NE(menu->SubMenuForm(), nullptr);
    // A separator does nothing either.
    menu->HoverAt(menu->Rows()[4].Rect.center() + menu->pos());
    menu->FormClick();
    EXPECT_TRUE(Wizard.Calls.isEmpty());

    // A leaf runs once.
    menu->HoverAt(rowOf("miChangeSkin"));
    menu->FormClick();
    EXPECT_EQ(Wizard.Calls, QStringList({"OpenChangeSkinForm"}));
    // The settings items pass their page keys.
    Wizard.Calls.clear();
    menu->Item(QStringLiteral("miConfig_HotKey"))->trigger();
    EXPECT_EQ(Wizard.Calls, QStringList({"OpenConfigForm \"hotkey\""}));
    // The update item starts the updater again.
    menu->Item(QStringLiteral("miSoftUpdate"))->trigger();
    EXPECT_EQ(updates, 1);

    // The button closes an open menu, and opens a new one next time.
    form.StartMenuClick();
    EXPECT_EQ(form.StartMenuForm(), nullptr);
    EXPECT_FALSE(form.StartMenu->HoldActive());
    form.StartMenuClick();
    EXPECT_NE(form.StartMenuForm(), nullptr);
    form.StartMenuClick();
}

TEST_F(MainFormTest, ALogoutEmptiesTheLookupBox)
{
    TfrmMain &form = Make();
    form.edtLookupText->setText(QStringLiteral("cf"));
    ASSERT_NE(form.LookupResultForm(), nullptr);
    form.ClearLoginedData(false);
    EXPECT_TRUE(form.edtLookupText->text().isEmpty());
    EXPECT_EQ(form.LookupResultForm(), nullptr);
}

// The results show while there is a keyword; emptying the box hides them
// rather than leaving an empty popup over the tabs.
TEST_F(MainFormTest, TheLookupResultsShowOnlyWhileAKeywordIsTyped)
{
    TfrmMain &form = Make();
    form.show();
    for (const auto &[text, shown] :
         {std::pair{QStringLiteral("cf"), true}, std::pair{QStringLiteral("  "), false},
          std::pair{QStringLiteral("c"), true}, std::pair{QString(), false}}) {
        form.edtLookupText->setText(text);
        ASSERT_NE(form.LookupResultForm(), nullptr);
        EXPECT_EQ(form.LookupResultForm()->isVisible(), shown) << text.toStdString();
    }
}

TEST_F(MainFormTest, TheStartMenuFooterShowsTheButtonItOpenedFrom)
{
    // The footer's round well must show the held-down button on any
    // desktop, not the black or white of a transparent hole.
    ::ShowStartMenu = true;
    TfrmMain &form = Make();
    form.StartMenuClick();
    auto *menu = static_cast<TfrmPopupForm_StartMenu *>(form.StartMenuForm());
    ASSERT_NE(menu, nullptr);
    QImage footer(menu->size(), QImage::Format_ARGB32_Premultiplied);
    footer.fill(Qt::transparent);
    {
        QPainter graphics(&footer);
        menu->DrawStartButton(graphics);
    }
    const QImage window = form.grab().toImage();
    const QRect button = form.StartMenu->geometry();
    for (const QPoint offset : {QPoint(0, 0), QPoint(-12, 6), QPoint(10, -10)}) {
        const QPoint inWindow = button.center() + offset;
        const QPoint inMenu =
            inWindow - button.topLeft() + QPoint(0, menu->height() - button.height());
        EXPECT_EQ(footer.pixelColor(inMenu), window.pixelColor(inWindow)) << offset.x();
    }
    form.StartMenuClick();
}

} // namespace
