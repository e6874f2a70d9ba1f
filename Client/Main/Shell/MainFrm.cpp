#include "MainFrm.h"

#include "ClientSession.h"
#include "MainDM.h"
#include "PopupForm_LookupResultFrm.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_WorkingSet.h"
#include "VTUI_Btns.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_ObjectNames.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_QuickLaunchBar.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_WindowShow.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QWheelEvent>

#include <utility>

namespace
{

TfrmMain *gMainForm = nullptr;

TErrorSite Site(const char *method)
{
    return {MainFrmPackage, MainFrmUnit, method};
}

constexpr int BottomBarHeight = 66;
// The bottom quick-launch bar's height and the gap under it: what an empty
// bar gives back to the page control.
constexpr int EmptyBottomBarSaving = 24 + 6;
constexpr int WheelStep = 10;

const std::array<const char *, 9> ButtonIconNames = {
    "MsgBox.ico",    "MailBox.ico", "Config.ico", "ChangeSkin.ico", "MsgMng.ico",
    "SysMsgMng.ico", "FileMng.ico", "SMS.ico",    "Search.ico"};
const std::array<const char *, 6> TabIconNames = {"Departments.png", "Contacts.png",
                                                  "Groups.png",      "WebVisitors.png",
                                                  "WebApps.png",     "RecentItems.png"};

QIcon TrayIconOf(TTrayIconIndex index)
{
    return ResourceManager().TrayIcons[size_t(index)];
}

} // namespace

TMainFormSeams DefaultMainFormSeams()
{
    TMainFormSeams seams;
    seams.CloseAboutForm = [] {
        if (IDialogWizard *wizard = DialogWizard())
            wizard->CloseAboutForm();
    };
    seams.CloseAllForms = [] {
        if (IDialogWizard *wizard = DialogWizard())
            wizard->CloseAllForms();
    };
    seams.ChangeToDefaultTheme = [] { SkinManager().ChangeToDefaultTheme(); };
    // The hot key wants only the clipboard copy of the picture.
    seams.ShowSnapScreen = [] {
        if (IDialogWizard *wizard = DialogWizard())
            wizard->ShowSnapScreen();
    };
    seams.CreateTrayIcon = CreateDesktopTrayIcon;
    TfrmMain::UseDesktopSystemInterfaces(seams);
    return seams;
}

QString LoginErrorText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral(u"不支持该客户端版本！");
    case 3:
        return QStringLiteral(u"无效登录参数！");
    case 6:
        return QStringLiteral(u"登录超时！");
    case 9:
    case 10:
        return QStringLiteral(u"帐号或密码错误！");
    case 11:
        return QStringLiteral(u"帐号已冻结！");
    case 12:
        return QStringLiteral(u"错误令牌！");
    case 13:
        return QStringLiteral(u"当前在线人数达到最大值！");
    default:
        return QStringLiteral(u"未知错误！");
    }
}

// ---- The window.

TfrmMain::TfrmMain(TClientSession &session, const TListPages &pages, TMainFormSeams seams,
                   QWidget *parent)
    : TVTMainForm(parent), FSession(session), FListPages(pages), FSeams(std::move(seams))
{
    setObjectName(QStringLiteral("frmMain"));
    gMainForm = this;
    InitFormParams();
    Guarded(Site("TfrmMain.Create"), [&] {
        FTrayIcon = FSeams.CreateTrayIcon ? FSeams.CreateTrayIcon() : CreateDesktopTrayIcon();
        InitTray();
        CreateControls();
        ConnectSession();
        InitControls();
        pgctrlClient->SetActivePageIndex(0);
        setWindowTitle(QGuiApplication::applicationDisplayName());
        MakeTrayIconHint();
    });
    if (!FTrayIcon) {
        FTrayIcon = CreateDesktopTrayIcon();
        InitTray();
    }
    InitSystemInterfaces();
    // The login finished before this window was made: it takes the login's
    // data now, as it would have on the session's signal.
    if (FSession.Logined())
        Guarded(Site("TfrmMain.OnClient_LoginSuccessExecute"),
                [&] { OnClient_LoginSuccessExecute(); });
}

TfrmMain::~TfrmMain()
{
    Guarded(Site("TfrmMain.Destroy"), [&] {
        // No notice reaches a window being taken apart.
        disconnect(&FSession, nullptr, this, nullptr);
        for (QPointer<QWidget> *popup : {&FStartMenuForm, &FLookupResultForm, &FMsgBoxForm})
            delete popup->data();
    });
    if (gMainForm == this)
        gMainForm = nullptr;
}

void TfrmMain::InitFormParams()
{
    TVTMainForm::InitFormParams();
}

QSize TfrmMain::ClientSize() const
{
    return {width() - Frame().ExtraWidth(), height() - Frame().ExtraHeight()};
}

TfrmPopupForm_LookupResult *TfrmMain::LookupResultForm() const
{
    return static_cast<TfrmPopupForm_LookupResult *>(FLookupResultForm.data());
}

void TfrmMain::CreateControls()
{
    const auto speedButton = [this](const QString &hint) {
        auto *button = new TVTSpeedButton(this);
        button->setToolTip(hint);
        return button;
    };
    const auto bitButton = [this](const QString &hint, const QString &caption = QString()) {
        auto *button = new TVTBitBtn(this);
        button->SetStyleName(QStringLiteral("1"));
        button->SetTabStop(false);
        button->setToolTip(hint);
        button->SetCaption(caption);
        return button;
    };
    imgboxFace = new TVTImageBox(this);
    imgboxFace->setCursor(Qt::PointingHandCursor);
    imgboxFace->setToolTip(QStringLiteral(u"点击打开我的资料"));
    imgboxFace->installEventFilter(this);
    pnlLookupBar = new TVTPanel(this);
    pnlLookupBar->OnCustomPaint = [this](QObject *, QPainter &graphics, const QRect &rect) {
        pnlLookupBarCustomPaint(graphics, rect);
    };
    edtLookupText = new TVTEdit(pnlLookupBar);
    edtLookupText->setFocusPolicy(Qt::ClickFocus);
    edtLookupText->SetBorderEanbled(false);
    edtLookupText->SetTransparent(true);
    edtLookupText->SetInputHint(QStringLiteral(u"搜索同事，联系人，群组等"));
    edtLookupText->OnChange = [this](QObject *) { edtLookupTextChange(); };
    edtLookupText->installEventFilter(this);
    btnChangeSkin = speedButton(QStringLiteral(u"更改皮肤"));
    btnChangeSkin->OnClick = [this](QObject *) { btnChangeSkinClick(); };
    btnUser = bitButton(QString(), QStringLiteral(u"用户昵称"));
    btnUser->SetFlushLeft(true);
    btnUser->SetOnCustomPaint([this](QObject *, QPainter &graphics, const QRect &rect) {
        btnUserCustomPaint(graphics, rect);
    });
    btnUser->OnClick = [this](QObject *) { btnUserClick(); };
    btnSign = bitButton(QStringLiteral(u"点击修改个性签名"), SignPlaceholder);
    btnSign->SetFlushLeft(true);
    btnSign->OnMouseDown = [this](QObject *, Qt::MouseButton, const QPoint &) {
        btnSignMouseDown();
    };
    edtSign = new TVTEdit(this);
    edtSign->setFocusPolicy(Qt::ClickFocus);
    edtSign->installEventFilter(this);
    btnMsgBox = bitButton(QStringLiteral(u"打开消息盒子"));
    btnMsgBox->SetSpaceWithIconAndText(0);
    btnMsgBox->OnClick = [this](QObject *) { btnMsgBoxClick(); };

    pgctrlClient = new TVTPageControl(this);
    pgctrlClient->SetStyleName(QStringLiteral("0"));
    pgctrlClient->SetTabHeight(31);
    pgctrlClient->SetFillInRow(true);
    pgctrlClient->SetIconWidth(20);
    pgctrlClient->SetIconHeight(20);
    pgctrlClient->SetTabDrawStyle(TTabDrawStyle::tdsUseBitmap);
    pgctrlClient->SetTabAnimated(true);
    pgctrlClient->setFocusPolicy(Qt::NoFocus);
    // Page order is tab order: the wheel and the icon indexes rely on it.
    const auto tab = [this](TVTZoneView *&view) {
        auto *sheet = new TVTTabSheet();
        sheet->SetPageControl(pgctrlClient);
        view = new TVTZoneView(sheet);
        // The lists take the window's white, as a child takes its parent's
        // colour; the tab sheet behind them paints nothing of its own.
        view->SetTransparent(false);
        view->SetColor(clWhite);
        view->setGeometry(sheet->rect());
        return sheet;
    };
    tbDepartments = tab(zvDepartments);
    tbContacts = tab(zvContacts);
    tbGroups = tab(zvGroups);
    tbWebVisitors = tab(zvWebVisitors);
    tbWebApps = tab(zvWebApps);
    tbRecentItems = tab(zvRecentItems);
    tbWebVisitors->SetTabVisible(false);
    for (TVTTabSheet *sheet :
         {tbDepartments, tbContacts, tbGroups, tbWebVisitors, tbWebApps, tbRecentItems})
        sheet->installEventFilter(this);

    btnSearch = bitButton(QStringLiteral(u"查找添加联系人，群组"), QStringLiteral(u"查找添加"));
    btnSearch->OnClick = [this](QObject *) { btnSearchClick(); };
    btnMsgMng = speedButton(QStringLiteral(u"聊天记录"));
    btnMsgMng->OnClick = [this](QObject *) { btnMsgMngClick(); };
    btnFileMng = speedButton(QStringLiteral(u"文件传输管理器"));
    btnFileMng->OnClick = [this](QObject *) { btnFileMngClick(); };
    btnConfig = speedButton(QStringLiteral(u"系统配置"));
    btnConfig->OnClick = [this](QObject *) { btnConfigClick(); };
    for (TVTQuickLaunchBar **bar : {&QuickLaunchBar_Bottom, &QuickLaunchBar_Top}) {
        *bar = new TVTQuickLaunchBar(this);
        (*bar)->OnButtonClick = [this](QObject *, int, TVTQuickLaunchItem *item) {
            QuickLaunchBar_BottomButtonClick(item);
        };
        (*bar)->installEventFilter(this);
    }
    btnSysMsg = bitButton(QStringLiteral(u"系统消息"));
    btnSysMsg->SetSpaceWithIconAndText(0);
    btnSysMsg->OnClick = [this](QObject *) { btnSysMsgClick(); };
    StartMenu = new TVTStartMenu(this);
    StartMenu->installEventFilter(this);
    btnMailBox = bitButton(QStringLiteral(u"邮件提醒"));
    btnMailBox->SetSpaceWithIconAndText(0);
    btnSMS = speedButton(QStringLiteral(u"发送短信"));
    btnSMS->OnClick = [this](QObject *) { btnSMSClick(); };
    NameObjects({VT_NAMED(imgboxFace),    VT_NAMED(pnlLookupBar), VT_NAMED(edtLookupText),
                 VT_NAMED(btnChangeSkin), VT_NAMED(btnUser),      VT_NAMED(btnSign),
                 VT_NAMED(edtSign),       VT_NAMED(btnMsgBox),    VT_NAMED(pgctrlClient),
                 VT_NAMED(zvDepartments), VT_NAMED(zvContacts),   VT_NAMED(zvGroups),
                 VT_NAMED(zvWebVisitors), VT_NAMED(zvWebApps),    VT_NAMED(zvRecentItems),
                 VT_NAMED(btnSearch),     VT_NAMED(btnMsgMng),    VT_NAMED(btnFileMng),
                 VT_NAMED(btnConfig),     VT_NAMED(btnSysMsg),    VT_NAMED(StartMenu),
                 VT_NAMED(btnMailBox),    VT_NAMED(btnSMS)});

    // Design sizes; FirstAlignControls places them.
    for (TVTBitBtn *button : {static_cast<TVTBitBtn *>(btnMsgBox), btnSysMsg, btnMailBox})
        button->resize(22, 22);
    QuickLaunchBar_Top->setGeometry(100, 78, 100, 24);
    edtSign->hide();
}

void TfrmMain::InitControls()
{
    Guarded(Site("TfrmMain.InitControls"), [&] {
        const auto secondPage = [](TVTZoneView *view, const QString &caption, bool addButton) {
            TVTZonePage *page = view->Pages().Add();
            page->SetCaption(caption);
            page->SetShowAddButton(addButton);
            return page;
        };
        const auto firstPage = [](TVTZoneView *view, const QString &caption, bool addButton) {
            TVTZonePage *page = view->Pages().Items(0);
            page->SetCaption(caption);
            page->SetShowAddButton(addButton);
            return page;
        };
        // Each page is made, then its list puts itself on it.
        const auto attach = [this](TListPage page, TVTZonePage *zonePage) {
            FZonePages[size_t(page)] = zonePage;
            FListPages.Init(page, zonePage);
        };
        using P = TListPage;
        attach(P::MyDeparts, firstPage(zvDepartments, QStringLiteral(u"我的部门"), false));
        attach(P::Departments, secondPage(zvDepartments, QStringLiteral(u"所有部门"), false));
        zvDepartments->SetShowHead(true);
        attach(P::Contacts, firstPage(zvContacts, QStringLiteral(u"联系人"), false));
        if (::EnableAddressList)
            attach(P::AddressList, secondPage(zvContacts, QStringLiteral(u"通讯录"), false));
        zvContacts->SetShowHead(true);
        attach(P::Groups, firstPage(zvGroups, QStringLiteral(u"群"), true));
        attach(P::Rooms, secondPage(zvGroups, QStringLiteral(u"讨论组"), true));
        zvGroups->SetShowHead(true);
        attach(P::WebVisitors, firstPage(zvWebVisitors, QStringLiteral(u"网页访客"), false));
        zvWebVisitors->SetShowHead(true);
        attach(P::WebApps, firstPage(zvWebApps, QStringLiteral(u"公共应用"), false));
        // The head's tab is the only way to the user's own applications.
        attach(P::MyWebApps, secondPage(zvWebApps, QStringLiteral(u"我的应用"), true));
        zvWebApps->SetShowHead(true);
        attach(P::RecentItems, zvRecentItems->Pages().Items(0));

        ChangeBaseTextColor();
        edtSign->setMaxLength(120);
        edtLookupText->setMaxLength(50);
        FTrayIcon->SetIcon(TrayIconOf(tiOffline));
        FTrayIcon->SetVisible(true);

        for (const char *name : TabIconNames) {
            if (const TBitmapPtr active = ResourceManager().GetImageByName(
                    QStringLiteral("AppIcons\\Active\\") + QLatin1String(name));
                active && !active->isNull())
                pgctrlClient->IconList.AddImage(*active);
            if (const TBitmapPtr inactive = ResourceManager().GetImageByName(
                    QStringLiteral("AppIcons\\InActive\\") + QLatin1String(name));
                inactive && !inactive->isNull())
                pgctrlClient->DisabledIconList.AddImage(*inactive);
        }
        pgctrlClient->SetShowTabHint(true);
        const std::array<std::pair<TVTTabSheet *, const char16_t *>, 6> tabs = {
            std::pair{tbDepartments, u"组织机构"},
            {tbContacts, u"联系人"},
            {tbGroups, u"群/讨论组"},
            {tbWebVisitors, u"网页访客"},
            {tbWebApps, u"应用中心"},
            {tbRecentItems, u"最近联系"}};
        for (size_t i = 0; i < tabs.size(); ++i) {
            tabs[i].first->SetTabHint(QString::fromUtf16(tabs[i].second));
            tabs[i].first->SetImageIndex(int(i));
            tabs[i].first->SetDisabledIndex(int(i));
        }
        for (TVTZoneView *view :
             {zvDepartments, zvContacts, zvGroups, zvWebVisitors, zvWebApps, zvRecentItems}) {
            view->SetShadeTimerEnable(false);
            view->SetPaintTimerEnable(false);
        }
        btnSMS->setVisible(::EnableSMS);
    });
}

void TfrmMain::hideEvent(QHideEvent *event)
{
    TVTMainForm::hideEvent(event);
    // Hidden to the tray, the client idles: what it used so far can go.
    if (!event->spontaneous() && !std::exchange(FWorkingSetTrimmed, true))
        TrimWorkingSet();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    TVTMainForm::showEvent(event);
    FirstAlignControls();
    if (event->spontaneous())
        return;
    // Once the window's reveal has completed, every time it is shown: the
    // login window goes, outside the handler that showed this one. A window
    // hidden again before that (a logout at once) leaves the login window
    // that the logout opened.
    QTimer::singleShot(RevealDelayMs, this, [this] {
        Guarded(Site("TfrmMain.DoAlphaShow"), [&] {
            if (FSeams.CloseLoginForm && isVisible())
                FSeams.CloseLoginForm();
        });
    });
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    TVTMainForm::resizeEvent(event);
    // The name button follows the width both ways.
    if (FControlsAligned)
        ReziseBtnUser();
}

void TfrmMain::FirstAlignControls()
{
    Guarded(Site("TfrmMain.FirstAlignControls"), [&] {
        if (FControlsAligned)
            return;
        FControlsAligned = true;
        ++FFirstAlignCount;
        setMinimumSize(300, 500);
        const QSize client = ClientSize();
        const int cw = client.width();
        const int ch = client.height();
        using A = TAnchor;
        const TAnchors leftTopRight = {A::akLeft, A::akTop, A::akRight};
        const TAnchors all = {A::akLeft, A::akTop, A::akRight, A::akBottom};
        const TAnchors leftBottom = {A::akLeft, A::akBottom};
        placeDesignChild(imgboxFace, 2, 24, 80, 80);
        placeDesignChild(btnUser, 82, 29, 160, 22);
        placeDesignChild(btnSign, 82, 53, cw - 88, 22, leftTopRight);
        placeDesignChild(edtSign, 82, 53, cw - 88, 22, leftTopRight);
        edtSign->hide();
        placeDesignChild(pnlLookupBar, 4, 105, cw - 8, 28, leftTopRight);
        placeDesignChild(edtLookupText, 24, 5, pnlLookupBar->width() - 54, 16, all);
        QFont lookupFont(UIFontName);
        lookupFont.setPointSize(9);
        edtLookupText->setFont(lookupFont);
        AlignBottomBand();
        // Each list fills its sheet from now on, whatever changes the page
        // control's size (the window, an emptied bottom bar).
        for (TVTTabSheet *sheet : pgctrlClient->Pages())
            for (QObject *child : sheet->children())
                if (auto *view = qobject_cast<QWidget *>(child))
                    placeDesignChild(view, 0, 0, sheet->width(), sheet->height(), all);
        const bool start = ::ShowStartMenu;
        StartMenu->setVisible(start);
        if (start)
            placeDesignChild(StartMenu, 7, ch - 56, 49, 49, leftBottom);
        placeDesignChild(QuickLaunchBar_Bottom, start ? 58 : 6, ch - 60, start ? cw - 64 : cw - 12,
                         24, {A::akLeft, A::akRight, A::akBottom});
        int left = start ? 60 : 8;
        placeDesignChild(btnConfig, left, ch - 30, 22, 22, leftBottom);
        for (QWidget *button :
             {static_cast<QWidget *>(btnChangeSkin), static_cast<QWidget *>(btnMsgMng),
              static_cast<QWidget *>(btnFileMng), static_cast<QWidget *>(btnSMS)}) {
            if (button == btnSMS && !::EnableSMS)
                continue;
            left += 22 + 1;
            placeDesignChild(button, left, ch - 30, 22, 22, leftBottom);
        }
        placeDesignChild(btnSearch, left + 22 + 1, ch - 30, 75, 22, leftBottom);

        const TAnchors topRight = {A::akTop, A::akRight};
        placeDesignChild(QuickLaunchBar_Top, QuickLaunchBar_Top->x() - Frame().ContentOrigin().x(),
                         78, QuickLaunchBar_Top->width(), QuickLaunchBar_Top->height(),
                         leftTopRight);
        for (TVTBitBtn *button : {btnMailBox, btnSysMsg, btnMsgBox})
            placeDesignChild(button, 0, 80, button->width(), button->height(), topRight);
        AlignTopRightButtons();
        for (QWidget *control : std::initializer_list<QWidget *>{
                 btnMsgBox, btnSysMsg, QuickLaunchBar_Top, QuickLaunchBar_Bottom, StartMenu,
                 btnConfig, btnChangeSkin, btnMsgMng, btnFileMng, btnSMS, btnSearch})
            control->lower();
        ReziseBtnUser();
    });
}

void TfrmMain::AlignBottomBand()
{
    Guarded(Site("TfrmMain.AlignBottomBand"), [&] {
        if (!FControlsAligned)
            return;
        // An empty bottom bar takes no height: the page control reaches
        // down to the tool buttons, unless the start button stands there.
        const bool empty = QuickLaunchBar_Bottom->Items().GetCount() == 0;
        QuickLaunchBar_Bottom->setVisible(!empty);
        const int band =
            empty && !::ShowStartMenu ? BottomBarHeight - EmptyBottomBarSaving : BottomBarHeight;
        const QSize client = ClientSize();
        using A = TAnchor;
        placeDesignChild(pgctrlClient, 2, 136, client.width() - 4, client.height() - band - 138,
                         {A::akLeft, A::akTop, A::akRight, A::akBottom});
        // The window paints the bar's ground over the band it keeps.
        FBottomBarHeight = band;
        update();
    });
}

void TfrmMain::AlignTopRightButtons()
{
    Guarded(Site("TfrmMain.AlignTopRightButtons"), [&] {
        btnMailBox->setVisible(FShowMailBox);
        const int mail = FShowMailBox ? btnMailBox->width() : 0;
        const QPoint origin = Frame().ContentOrigin();
        const int cw = ClientSize().width();
        const auto place = [&](QWidget *control, int left, int top, int width) {
            // Anchored top and right: the new place is the one kept from now on.
            placeDesignChild(control, left, top, width, control->height(),
                             control == QuickLaunchBar_Top
                                 ? TAnchors{TAnchor::akLeft, TAnchor::akTop, TAnchor::akRight}
                                 : TAnchors{TAnchor::akTop, TAnchor::akRight});
        };
        place(QuickLaunchBar_Top, QuickLaunchBar_Top->x() - origin.x(), 78,
              cw - mail - btnSysMsg->width() - btnMsgBox->width() - 88);
        if (FShowMailBox)
            place(btnMailBox,
                  cw - btnMsgBox->width() - btnSysMsg->width() - btnMailBox->width() - 8, 80,
                  btnMailBox->width());
        place(btnSysMsg, cw - btnMsgBox->width() - btnSysMsg->width() - 7, 80, btnSysMsg->width());
        place(btnMsgBox, cw - btnMsgBox->width() - 6, 80, btnMsgBox->width());
    });
}

void TfrmMain::LoadResources()
{
    TVTMainForm::LoadResources();
    Guarded(Site("TfrmMain.LoadResources"), [&] {
        TResourceManager &resources = ResourceManager();
        FTitleBlackImage =
            resources.GetImageByName(QStringLiteral("MainForm\\Title\\Title_Black.png"));
        FTitleWhiteImage =
            resources.GetImageByName(QStringLiteral("MainForm\\Title\\Title_White.png"));
        resources.GetInt32ByName(QStringLiteral("MainForm\\Title\\OffsetX"), FTitleOffsetX, 0);
        resources.GetInt32ByName(QStringLiteral("MainForm\\Title\\OffsetY"), FTitleOffsetY, 0);
        TSkinManager &skin = SkinManager();
        FArrowBlackImage =
            skin.GetStyleImageByName(QStringLiteral("MainForm\\BtnUser\\Arrow_Black.png"));
        FArrowWhiteImage =
            skin.GetStyleImageByName(QStringLiteral("MainForm\\BtnUser\\Arrow_White.png"));
        FLookupBarBackground =
            skin.GetStyleImageByName(QStringLiteral("MainForm\\LookupBar\\Background.png"));
        FLookupBarButton =
            skin.GetStyleImageByName(QStringLiteral("MainForm\\LookupBar\\Button.png"));
        for (size_t i = 0; i < ButtonIconNames.size(); ++i) {
            FDeepColorIcons[i] = QIcon();
            FLightColorIcons[i] = QIcon();
            resources.GetImageByName(QStringLiteral("MainForm\\Buttons\\DeepColor\\") +
                                         QLatin1String(ButtonIconNames[i]),
                                     FDeepColorIcons[i]);
            resources.GetImageByName(QStringLiteral("MainForm\\Buttons\\LightColor\\") +
                                         QLatin1String(ButtonIconNames[i]),
                                     FLightColorIcons[i]);
        }
        // The controls exist only once the constructor has made them.
        if (!btnMsgBox)
            return;
        SetButtonIcons(true);
        qint32 offset = 0;
        resources.GetInt32ByName(QStringLiteral("MainForm\\StartMenu\\ImageOffsetX"), offset, 0);
        StartMenu->SetImageOffsetX(offset);
        resources.GetInt32ByName(QStringLiteral("MainForm\\StartMenu\\ImageOffsetY"), offset, 0);
        StartMenu->SetImageOffsetY(offset);
        const auto picture = [&](const char *name) {
            const TBitmapPtr image = resources.GetImageByName(
                QStringLiteral("MainForm\\StartMenu\\") + QLatin1String(name));
            return image ? *image : QImage();
        };
        StartMenu->ImageFrame = picture("ImageFrame.png");
        StartMenu->ImageNormal = picture("ImageNormal.png");
        StartMenu->ImageActive = picture("ImageActive.png");
        StartMenu->update();
    });
}

void TfrmMain::SetButtonIcons(bool light)
{
    FLightIconsShown = light;
    const std::array<TVTBitBtn *, 9> buttons = {btnMsgBox,     btnMailBox, btnConfig,
                                                btnChangeSkin, btnMsgMng,  btnSysMsg,
                                                btnFileMng,    btnSMS,     btnSearch};
    const std::array<QIcon, 9> &icons = light ? FLightColorIcons : FDeepColorIcons;
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->SetIcon(icons[i]);
}

void TfrmMain::ChangeBaseTextColor()
{
    Guarded(Site("TfrmMain.ChangeBaseTextColor"), [&] {
        const TColor color = SkinManager().MainTextColor;
        for (TVTBaseButton *button :
             {btnUser, btnSign, btnMsgBox, btnSysMsg, btnMailBox, btnSearch})
            button->SetFontColor(color);
        SetButtonIcons(color != 0);
        update();
    });
}

void TfrmMain::ChangeSkinTheme()
{
    TVTMainForm::ChangeSkinTheme();
    ChangeBaseTextColor();
}

void TfrmMain::ChangeSkinColor()
{
    TVTMainForm::ChangeSkinColor();
    ChangeBaseTextColor();
}

void TfrmMain::ChangeSkinBackGround()
{
    TVTMainForm::ChangeSkinBackGround();
    ChangeBaseTextColor();
}

void TfrmMain::DrawCustomTitle(QPainter &graphics, const QRect &caption)
{
    Guarded(Site("TfrmMain.DrawCustomTitle"), [&] {
        if (FTitleBlackImage && FTitleWhiteImage && !FTitleBlackImage->isNull() &&
            !FTitleWhiteImage->isNull()) {
            const QImage &picture =
                SkinManager().MainTextColor != 0 ? *FTitleWhiteImage : *FTitleBlackImage;
            graphics.drawImage(
                QPoint(caption.left() + FTitleOffsetX, caption.top() + FTitleOffsetY), picture);
        } else {
            TVTMainForm::DrawCustomTitle(graphics, caption);
        }
    });
}

void TfrmMain::btnUserCustomPaint(QPainter &graphics, const QRect &rect)
{
    Guarded(Site("TfrmMain.btnUserCustomPaint"), [&] {
        const int p = btnUser->Down() ? 1 : 0;
        int x = rect.left() + 4 + p;
        const int iconWidth = btnUser->IconWidth();
        const int iconHeight = btnUser->IconHeight();
        if (!btnUser->Icon().isNull())
            btnUser->Icon().paint(
                &graphics, QRect(x, (rect.height() - iconHeight) / 2 + p, iconWidth, iconHeight));
        const TColor color = SkinManager().MainTextColor;
        const TBitmapPtr &arrow = color != 0 ? FArrowWhiteImage : FArrowBlackImage;
        if (arrow && !arrow->isNull()) {
            x += iconWidth + 4;
            graphics.drawImage(QPoint(x, (rect.height() - 6) / 2 + p), *arrow);
        }
        const FontSpec font = FontSpec::FromQFont(btnUser->font(), color);
        const int textHeight = QFontMetrics(font.ToPixelFont()).height();
        TSkinHelper::DrawRectText(graphics, btnUser->Caption(), font, x + 14,
                                  (rect.height() - textHeight) / 2 + p, rect.right(),
                                  rect.bottom());
    });
}

void TfrmMain::pnlLookupBarCustomPaint(QPainter &graphics, const QRect &rect)
{
    Guarded(Site("TfrmMain.pnlLookupBarCustomPaint"), [&] {
        if (FLookupBarBackground && !FLookupBarBackground->isNull())
            TSkinHelper::DrawBackground(graphics, *FLookupBarBackground, rect, {}, 8);
        if (FLookupBarButton && !FLookupBarButton->isNull())
            graphics.drawImage(QPoint(rect.left() + 5, rect.top() + 5), *FLookupBarButton);
    });
}

TVTZoneView *TfrmMain::WheelTarget(const QPoint &pos) const
{
    const QRect pages = pgctrlClient->geometry().adjusted(0, 31, 0, 0);
    if (!pages.contains(pos))
        return nullptr;
    TVTTabSheet *active = pgctrlClient->ActivePage();
    const std::array<std::pair<TVTTabSheet *, TVTZoneView *>, 6> views = {
        std::pair{tbDepartments, zvDepartments},
        {tbContacts, zvContacts},
        {tbGroups, zvGroups},
        {tbWebVisitors, zvWebVisitors},
        {tbWebApps, zvWebApps},
        {tbRecentItems, zvRecentItems}};
    for (const auto &[sheet, view] : views)
        if (sheet == active)
            return view;
    return nullptr;
}

void TfrmMain::wheelEvent(QWheelEvent *event)
{
    Guarded(Site("TfrmMain.FormMouseWheel"), [&] {
        TVTZoneView *view = WheelTarget(mapFromGlobal(event->globalPosition().toPoint()));
        const int pixels =
            FWheel.Take(event->angleDelta().y()) * WheelStep / ZoneWheelStep * WheelScale();
        event->accept();
        if (!view || pixels == 0)
            return;
        if (pixels > 0)
            view->ScrollDown(pixels);
        else
            view->ScrollUp(-pixels);
    });
}

void TfrmMain::ClearLoginedData(bool hideTrayIcon)
{
    Guarded(Site("TfrmMain.ClearLoginedData"), [&] {
        FLogined = false;
        FSessionAccepted = false;
        UpdateMailBoxButtonCaption(0);
        MakeTrayIconHint();
        UpdateBtnUser(0);
        StopFlashing();
        // Nobody is logged in any more: nothing to reconnect.
        tmAutoConnect.stop();
        FAutoConnectTag = 0;
        FTrayIcon->SetIcon(TrayIconOf(tiOffline));
        pgctrlClient->SetActivePageIndex(0);
        // The next user starts with an empty lookup box and no results.
        delete FLookupResultForm.data();
        {
            const auto change = std::exchange(edtLookupText->OnChange, nullptr);
            edtLookupText->clear();
            edtLookupText->OnChange = change;
        }
        if (hideTrayIcon)
            FTrayIcon->SetVisible(false);
    });
}

void TfrmMain::ClearLoginData(bool hideTrayIcon)
{
    // Each step on its own: one that fails is reported and the rest still
    // run, so the session always logs out and the tray icon always goes.
    const auto step = [](const std::function<void()> &body) {
        if (body)
            Guarded(Site("ClearLoginData"), body);
    };
    step(FSeams.CloseAboutForm);
    step(FSeams.CloseLoginForm);
    step(FSeams.CloseAllForms);
    step([this] { hide(); });
    step([this] { FSession.Logout(); });
    step(FSeams.ChangeToDefaultTheme);
    step([this, hideTrayIcon] { ClearLoginedData(hideTrayIcon); });
}

void TfrmMain::ClickHelpBtn()
{
    Guarded(Site("TfrmMain.ClickHelpBtn"), [&] {
        TdmMain *dm = GetDMMain();
        TVTPopupMenu *menu = dm ? dm->Menu(QStringLiteral("ppmSystem")) : nullptr;
        if (!menu)
            return;
        const TRect buttons = GetSysBtnsRect();
        menu->Popup(mapToGlobal(QPoint(buttons.Left, buttons.Bottom)));
    });
}

// ---- Unit procedures.

TfrmMain *MainForm()
{
    return gMainForm;
}

void ShowMainForm()
{
    Guarded(Site("ShowMainForm"), [] {
        TfrmMain *form = gMainForm;
        if (!form)
            return;
        form->ResetAutoHide();
        // Restored as the user left it, maximised too.
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
        // Asked for: from the tray, a menu, or the user's login.
        ShowAsked(*form);
    });
}

void HideMainForm()
{
    Guarded(Site("HideMainForm"), [] {
        if (gMainForm)
            gMainForm->hide();
    });
}

void ClearLoginData(bool hideTrayIcon)
{
    if (gMainForm)
        gMainForm->ClearLoginData(hideTrayIcon);
}
