#include "LoginFrm.h"

#include "ClientSession.h"
#include "LoginCommandLine.h"
#include "LoginFrmBoxKeys.h"
#include "PopupForm_LocalUsersFrm.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_OptionsXml.h"
#include "VTCore_WorkingSet.h"
#include "VTException.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_IconList.h"
#include "VTUI_Keyboard.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_ObjectNames.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_WebLink.h"
#include "WindowRegistry.h"
#include "uDialogWizard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <array>
#include <utility>

namespace
{

TfrmLogin *gLoginForm = nullptr;
bool gCommandLineRead = false;

const QString Placeholder = QString::fromUtf16(LoginPasswordPlaceholder);
const QString LoginCaption = QStringLiteral(u"登录");

const std::array<QString, 4> StageTexts = {
    QStringLiteral(u"自动选择线路..."), QStringLiteral(u"连接到服务器..."),
    QStringLiteral(u"加密远程会话..."), QStringLiteral(u"正在登录...")};

const std::array<QString, 5> StatusIcons = {
    QStringLiteral("LoginStatus\\ico\\Online.ico"), QStringLiteral("LoginStatus\\ico\\Leave.ico"),
    QStringLiteral("LoginStatus\\ico\\Busy.ico"), QStringLiteral("LoginStatus\\ico\\Quiet.ico"),
    QStringLiteral("LoginStatus\\ico\\Hide.ico")};
const std::array<QString, 5> StatusCaptions = {QStringLiteral(u"我在线上"), QStringLiteral(u"离开"),
                                               QStringLiteral(u"忙碌"), QStringLiteral(u"请勿打扰"),
                                               QStringLiteral(u"隐身")};
const std::array<QString, 5> StatusHints = {
    QStringLiteral(u"登录状态: 在线"), QStringLiteral(u"登录状态: 离开"),
    QStringLiteral(u"登录状态: 忙碌"), QStringLiteral(u"登录状态: 请勿打扰"),
    QStringLiteral(u"登录状态: 隐身")};

const QString ConfigRoot = QStringLiteral("ServerInfo");
const std::array<QString, 4> ConfigNames = {
    QStringLiteral("ShowRect_Left"), QStringLiteral("ShowRect_Top"),
    QStringLiteral("ShowRect_Width"), QStringLiteral("ShowRect_Height")};

constexpr TColor DefaultBkgColor = 15921378;
constexpr TColor LinkColor = 12611840;
constexpr TColor PromptColor = 16744448;

TErrorSite Site(const char *method)
{
    return {LoginFrmPackage, LoginFrmUnit, method};
}

const QString TopBackgroundPicture = QStringLiteral("LoginForm\\TopBkg.bmp");
const QString TopPicture = QStringLiteral("LoginForm\\TopImg.png");
const QString TitleBlackPicture = QStringLiteral("MainForm\\Title\\Title_Black.png");
const QString TitleWhitePicture = QStringLiteral("MainForm\\Title\\Title_White.png");

QIcon ResourceIcon(const QString &name)
{
    QIcon icon;
    ResourceManager().GetImageByName(name, icon);
    return icon;
}

} // namespace

// ---- Hooks and pure functions.

void PrefetchLoginFormPictures()
{
    Guarded(Site("PrefetchLoginFormPictures"), [] {
        TResourceManager &resources = ResourceManager();
        for (const QString &name : StatusIcons)
            resources.GetImageByName(name);
        for (const QString &name :
             {TopBackgroundPicture, TopPicture, TitleBlackPicture, TitleWhitePicture})
            resources.GetImageByName(name);
    });
}

void ResetLoginCommandLineRead()
{
    gCommandLineRead = false;
}

int LoginStatusIndex(int storedStatus)
{
    return storedStatus >= 1 && storedStatus <= 5 ? storedStatus - 1 : 0;
}

quint8 LoginStatusCode(int index)
{
    return quint8(index >= 0 && index <= 4 ? index + 1 : 1);
}

QString LoginStatusHint(int index)
{
    return index >= 0 && index <= 4 ? StatusHints[size_t(index)] : QString();
}

QRect DefaultLoginFormBounds(const QRect &screen, const QRect &workArea)
{
    return {screen.width() - 315, workArea.top() + 15, 300, workArea.height() < 620 ? 560 : 620};
}

QRect ClampLoginFormBounds(const QRect &saved, const QRect &workArea)
{
    QRect bounds = saved;
    const int workRight = workArea.x() + workArea.width();
    const int workBottom = workArea.y() + workArea.height();
    if (workRight < bounds.left() + bounds.width() + 15)
        bounds.moveLeft(workRight - bounds.width() - 15);
    if (bounds.left() < workArea.left())
        bounds.moveLeft(workArea.left());
    if (bounds.top() + bounds.height() > workBottom)
        bounds.moveTop(workBottom - bounds.height());
    if (bounds.top() < workArea.top())
        bounds.moveTop(workArea.top());
    return bounds;
}

QString LoginFormConfigFile()
{
    return GetAppRoot() + QStringLiteral("Config/LoginForm.xml");
}

std::optional<QRect> ReadLoginFormConfig(const QString &file, const QRect &current)
{
    return Guarded(
        Site("TfrmLogin.LoadConfig"),
        [&]() -> std::optional<QRect> {
            QDomDocument doc;
            if (!OptionsXml::LoadDocument(file, doc))
                return std::nullopt;
            const std::array<int, 4> defaults = {current.left(), current.top(), current.width(),
                                                 current.height()};
            std::array<int, 4> values{};
            for (size_t i = 0; i < ConfigNames.size(); ++i) {
                const QDomElement element =
                    OptionsXml::ChildElement(doc.documentElement(), ConfigNames[i]);
                if (element.isNull())
                    throw Exception(QStringLiteral("LoginForm.xml lacks ") + ConfigNames[i]);
                values[i] = OptionsXml::ParseInt(element.text().trimmed()).value_or(defaults[i]);
            }
            return QRect(values[0], values[1], values[2], values[3]);
        },
        std::optional<QRect>());
}

void WriteLoginFormConfig(const QString &file, const QRect &bounds)
{
    QDomDocument doc = OptionsXml::NewDocument(ConfigRoot);
    QDomElement root = doc.documentElement();
    const std::array<int, 4> values = {bounds.left(), bounds.top(), bounds.width(),
                                       bounds.height()};
    for (size_t i = 0; i < ConfigNames.size(); ++i)
        OptionsXml::AddTextElement(root, ConfigNames[i], OptionsXml::IntText(values[i]));
    OptionsXml::SaveDocument(doc, file);
}

// ---- The window.

TfrmLogin::TfrmLogin(TClientSession &session, TLoginFormSeams seams, QWidget *parent)
    : TVTLoginForm(parent), FSession(session), FSeams(std::move(seams)),
      imglstLoginStatus(std::make_unique<TVTImageList>())
{
    setObjectName(QStringLiteral("frmLogin"));
    InitFormParams();
    CreateControls();
    FormCreate();
    new TLoginBoxKeys(*this);
}

TfrmLogin::~TfrmLogin()
{
    Guarded(Site("TfrmLogin.FormDestroy"), [&] {
        if (gLoginForm == this)
            gLoginForm = nullptr;
        SaveConfig();
        // The drop-down goes while this window is still whole.
        if (QWidget *popup = FLocalUsersForm.data()) {
            disconnect(popup, nullptr, this, nullptr);
            delete popup;
        }
    });
}

void TfrmLogin::InitFormParams()
{
    TVTLoginForm::InitFormParams();
}

QSize TfrmLogin::ClientSize() const
{
    return {width() - Frame().ExtraWidth(), height() - Frame().ExtraHeight()};
}

void TfrmLogin::CreateControls()
{
    // The form's font comes first: the controls then lay out their text in
    // it once, not again when it changes.
    QFont formFont = font();
    formFont.setPixelSize(12);
    setFont(formFont);

    btnLogin = new TVTButton(this);
    btnLogin->resize(90, 32);
    btnLogin->SetStyleName(QStringLiteral("0"));
    // One caption, before and after a login attempt alike.
    btnLogin->SetCaption(LoginCaption);
    btnLogin->OnClick = [this](QObject *) { btnLoginClick(); };

    cbLoginName = new TVTComboBox(this);
    cbLoginName->resize(200, 26);
    cbLoginName->SetStyleName(QStringLiteral("0"));
    cbLoginName->SetInputHint(QStringLiteral(u"用户名"));
    cbLoginName->OnDropDown = [this](QObject *) { cbLoginNameDropDown(); };
    cbLoginName->OnChange = [this](QObject *) { cbLoginNameChange(); };

    chkRememberPWD = new TVTCheckBox(this);
    chkRememberPWD->SetCaption(QStringLiteral(u"记住密码"));
    chkAutoLogin = new TVTCheckBox(this);
    chkAutoLogin->SetCaption(QStringLiteral(u"自动登录"));
    chkAutoLogin->OnClick = [this](QObject *) { chkAutoLoginClick(); };

    btnLoginStatus = new TVTDropDownButton(this);
    btnLoginStatus->SetStyleName(QStringLiteral("0"));
    btnLoginStatus->setToolTip(QStringLiteral(u"登录状态"));
    btnLoginStatus->OnClick = [this](QObject *) { btnLoginStatusClick(); };

    lblLoginName = new TVTLabel(this);
    lblLoginName->SetAutoSize(false);
    lblLoginName->resize(41, 19);
    lblLoginName->SetCaption(QStringLiteral(u"帐号："));
    lblPassword = new TVTLabel(this);
    lblPassword->SetAutoSize(false);
    lblPassword->resize(41, 19);
    lblPassword->SetCaption(QStringLiteral(u"密码："));

    const auto makeLink = [this](const QString &caption, std::function<void()> click) {
        auto *link = new TVTLinkLabel(this);
        link->SetAutoSize(false);
        link->resize(71, 20);
        link->SetCaption(caption);
        link->SetAutoOpen(false);
        link->OnClick = [click = std::move(click)](QObject *) { click(); };
        return link;
    };
    lblRegister = makeLink(QStringLiteral(u"注册帐号"), [this] { lblRegisterClick(); });
    lblRegister->hide();
    lblForgetPWD = makeLink(QStringLiteral(u"密码忘了"), [this] { lblForgetPWDClick(); });
    lblForgetPWD->hide();
    lblNetwork = makeLink(QStringLiteral(u"网络设置"), [this] { lblNetworkClick(); });

    ppmLoginStatus = new TVTPopupMenu(this);
    ppmLoginStatus->AdjustX = false;
    ppmLoginStatus->AdjustY = false;
    ppmLoginStatus->MinWidth = 100;
    ppmLoginStatus->UseCustomColor = true;
    for (int i = 0; i < int(StatusCaptions.size()); ++i) {
        QAction *item = ppmLoginStatus->addAction(StatusCaptions[size_t(i)]);
        connect(item, &QAction::triggered, this, [this, i] { ChangeLoginStatus(i); });
        MenuItems.push_back(item);
    }

    edtPassword = new TVTPasswordEdit(this);
    edtPassword->resize(200, 26);
    edtPassword->setMaxLength(50);
    edtPassword->SetPasswordChar(u'●');
    edtPassword->OnChange = [this](QObject *) { edtPasswordChange(); };

    // Named as the form names them, for whoever reads the window from
    // outside (a test driver, accessibility).
    for (const auto &[control, name] : std::initializer_list<std::pair<QObject *, const char *>>{
             {btnLogin, "btnLogin"},
             {cbLoginName, "cbLoginName"},
             {chkRememberPWD, "chkRememberPWD"},
             {chkAutoLogin, "chkAutoLogin"},
             {btnLoginStatus, "btnLoginStatus"},
             {lblLoginName, "lblLoginName"},
             {lblPassword, "lblPassword"},
             {lblRegister, "lblRegister"},
             {lblForgetPWD, "lblForgetPWD"},
             {ppmLoginStatus, "ppmLoginStatus"},
             {lblNetwork, "lblNetwork"},
             {edtPassword, "edtPassword"}})
        control->setObjectName(QLatin1String(name));

    // Return in either box logs in and goes no further.
    cbLoginName->Edit()->installEventFilter(this);
    edtPassword->installEventFilter(this);
    NameObjects({VT_NAMED(btnLogin), VT_NAMED(cbLoginName), VT_NAMED(chkRememberPWD),
                 VT_NAMED(chkAutoLogin), VT_NAMED(btnLoginStatus), VT_NAMED(lblLoginName),
                 VT_NAMED(lblPassword), VT_NAMED(lblRegister), VT_NAMED(lblForgetPWD),
                 VT_NAMED(lblNetwork), VT_NAMED(ppmLoginStatus), VT_NAMED(edtPassword)});
}

void TfrmLogin::FormCreate()
{
    Guarded(Site("TfrmLogin.FormCreate"), [&] {
        setWindowTitle(QGuiApplication::applicationDisplayName());
        setMinimumSize(300, 500);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(DefaultLoginFormBounds(screen->geometry(), screen->availableGeometry()));
        else
            setGeometry(DefaultLoginFormBounds(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)));
        QFont editFont = cbLoginName->Edit()->font();
        editFont.setPointSize(10);
        cbLoginName->Edit()->setFont(editFont);
        cbLoginName->Edit()->setMaxLength(20);
        edtPassword->setFont(editFont);
        edtPassword->setMaxLength(50);

        Guarded(Site("TfrmLogin.FormCreate"), [&] {
            for (size_t i = 0; i < StatusIcons.size(); ++i) {
                const TBitmapPtr picture = ResourceManager().GetImageByName(StatusIcons[i]);
                if (picture && !picture->isNull()) {
                    imglstLoginStatus->AddImage(*picture);
                    MenuItems[i]->setIcon(QIcon(QPixmap::fromImage(*picture)));
                } else {
                    // An empty entry keeps the indexes of the others.
                    QImage none(16, 16, QImage::Format_ARGB32_Premultiplied);
                    none.fill(Qt::transparent);
                    imglstLoginStatus->AddImage(none);
                }
            }
            ChangeLoginStatus(0);
            const std::array<std::pair<TVTLinkLabel *, QString>, 3> links = {
                std::pair{lblRegister, QStringLiteral("LoginForm\\Icons\\Register.ico")},
                std::pair{lblForgetPWD, QStringLiteral("LoginForm\\Icons\\ForgetPWD.ico")},
                std::pair{lblNetwork, QStringLiteral("LoginForm\\Icons\\Network.ico")}};
            for (const auto &[link, icon] : links) {
                link->SetIcon(ResourceIcon(icon));
                FontSpec linkFont = link->Font();
                linkFont.Color = clWindowText;
                link->SetFont(linkFont);
                link->SetLinkColor(LinkColor);
                link->SetShowUnderLine(false);
            }
            LoadConfig();
            LoadLocalUsers();
            FTopBackground = ResourceManager().GetImageByName(TopBackgroundPicture);
            qint32 color = 0;
            ResourceManager().GetInt32ByName(QStringLiteral("LoginForm\\BkgColor"), color,
                                             qint32(DefaultBkgColor));
            SetColor(TColor(color));
            FTopImage = ResourceManager().GetImageByName(TopPicture);
            ResourceManager().GetInt32ByName(QStringLiteral("LoginForm\\TopImg_Y"), FTopImageY, 0);
        });
        FStageText = StageTexts[0];
        PublishState();
        ConnectSession();
    });
}

void TfrmLogin::LoadResources()
{
    TVTLoginForm::LoadResources();
    Guarded(TErrorSite{LoginFrmPackage, LoginFrmUnit, "TfrmLogin.LoadResources"}, [&] {
        TResourceManager &resources = ResourceManager();
        FTitleBlackImage = resources.GetImageByName(TitleBlackPicture);
        FTitleWhiteImage = resources.GetImageByName(TitleWhitePicture);
        resources.GetInt32ByName(QStringLiteral("MainForm\\Title\\OffsetX"), FTitleOffsetX, 0);
        resources.GetInt32ByName(QStringLiteral("MainForm\\Title\\OffsetY"), FTitleOffsetY, 0);
    });
}

void TfrmLogin::LoadConfig()
{
    Guarded(Site("TfrmLogin.LoadConfig"), [&] {
        const std::optional<QRect> saved = ReadLoginFormConfig(LoginFormConfigFile(), geometry());
        if (!saved)
            return;
        QRect bounds = *saved;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            bounds = ClampLoginFormBounds(bounds, screen->availableGeometry());
        if (bounds != geometry())
            setGeometry(bounds);
    });
}

void TfrmLogin::SaveConfig()
{
    Guarded(Site("TfrmLogin.SaveConfig"),
            [&] { WriteLoginFormConfig(LoginFormConfigFile(), geometry()); });
}

void TfrmLogin::LoadLocalUsers()
{
    Guarded(Site("TfrmLogin.LoadLocalUsers"), [&] {
        TLocalUserManager *users = FSession.LocalUsers();
        if (!users)
            return;
        users->LoadLocalUsers();
        cbLoginName->SetItems(LocalLoginNames());
    });
}

QStringList TfrmLogin::LocalLoginNames() const
{
    QStringList names;
    if (const TLocalUserManager *users = FSession.LocalUsers())
        for (const TLocalUserPtr &user : users->LocalUsers())
            names.append(user->LoginName);
    return names;
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    TVTLoginForm::showEvent(event);
    FirstAlignControls();
}

void TfrmLogin::changeEvent(QEvent *event)
{
    TVTLoginForm::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        TrimWorkingSet();
}

void TfrmLogin::FirstAlignControls()
{
    Guarded(Site("TfrmLogin.FirstAlignControls"), [&] {
        if (FControlsAligned)
            return;
        FControlsAligned = true;
        RealignControls();
        PrepareFirstShow();
    });
}

void TfrmLogin::RealignControls()
{
    Guarded(Site("TfrmLogin.RealignControls"), [&] {
        const QPoint origin = Frame().ContentOrigin();
        const QSize client = ClientSize();
        const int cw = client.width();
        const int ch = client.height();
        const auto place = [&](QWidget *control, int left, int top) {
            control->move(origin + QPoint(left, top));
        };
        const auto centred = [&](QWidget *control) { return (cw - control->width()) / 2; };
        const int nameLeft = centred(cbLoginName);
        const int passwordLeft = centred(edtPassword);
        place(lblLoginName, nameLeft, 235);
        place(cbLoginName, nameLeft, 255);
        place(lblPassword, passwordLeft, 290);
        place(edtPassword, passwordLeft, 310);
        place(chkRememberPWD, passwordLeft, 345);
        place(chkAutoLogin, passwordLeft, 370);
        place(btnLoginStatus, passwordLeft + edtPassword->width() - btnLoginStatus->width(), 340);
        place(btnLogin, centred(btnLogin), 420);
        const bool showLinks = ch >= LinksMinClientHeight && !FLogining;
        const std::array<std::pair<TVTLinkLabel *, int>, 3> links = {
            std::pair{lblRegister, ch - 84}, std::pair{lblForgetPWD, ch - 62},
            std::pair{lblNetwork, ch - 40}};
        for (const auto &[link, top] : links) {
            const bool shown = showLinks && (link == lblNetwork || ::ShowRegisterLinks);
            if (shown) {
                link->setGeometry(QRect(origin + QPoint(20, top), QSize(72, 20)));
                link->show();
            } else {
                link->hide();
            }
        }
    });
}

// "-chat" queues a conversation for after the login (not with the user
// himself); "-user" with a password logs in at once: true then.
bool TfrmLogin::ReadCommandLine()
{
    const QStringList params =
        FSeams.Arguments ? FSeams.Arguments() : QCoreApplication::arguments();
    QString chat;
    GetCmdLineSwitch(params, QStringLiteral("chat"), chat);
    if (const TCurrentUser *own = FSession.CurrentUser();
        !chat.isEmpty() && own && chat != QString::number(own->UserId) && chat != own->UserName)
        FSession.AddDelayedChat(chat);
    QString user;
    GetCmdLineSwitch(params, QStringLiteral("user"), user);
    const QString password = CommandLinePassword();
    if (user.isEmpty() || password.isEmpty())
        return false;
    cbLoginName->SetText(user);
    WriteFalsePassword();
    FStoredPassword = password;
    chkRememberPWD->SetChecked(false);
    chkAutoLogin->SetChecked(false);
    // As launchers have always had it: the command line logs in as "away".
    ChangeLoginStatus(1);
    btnLoginClick();
    return true;
}

void TfrmLogin::PrepareFirstShow()
{
    Guarded(Site("TfrmLogin.PrepareFirstShow"), [&] {
        if (!std::exchange(gCommandLineRead, true) && ReadCommandLine())
            return;
        const TLocalUserManager *local = FSession.LocalUsers();
        if (!local)
            return;
        const QList<TLocalUserPtr> users = local->LocalUsers();
        if (users.isEmpty())
            return;
        const TLocalUserPtr first = users.first();
        cbLoginName->SetText(first->LoginName);
        if (first->RememberPWD) {
            WriteFalsePassword();
            FStoredPassword = first->Password;
            chkRememberPWD->SetChecked(first->RememberPWD);
            chkAutoLogin->SetChecked(first->AutoLogin);
            ChangeLoginStatus(LoginStatusIndex(first->LoginStatus));
        }
        if (edtPassword->Text().isEmpty())
            edtPassword->setFocus();
        else
            btnLogin->setFocus();
        if (FAllowAutoLogin && first->AutoLogin && !first->LoginName.isEmpty() &&
            !first->Password.isEmpty())
            btnLoginClick();
    });
}

void TfrmLogin::btnLoginClick()
{
    Guarded(Site("TfrmLogin.btnLoginClick"), [&] {
        if (FSeams.LaunchUpdater)
            FSeams.LaunchUpdater();
        if (FLogining) {
            ChangeFormStatus(false);
            FSession.Logout();
            return;
        }
        const QString name = cbLoginName->Text().trimmed();
        QString password = edtPassword->Text().trimmed();
        if (name.isEmpty()) {
            Prompts().VTMessageBox(QStringLiteral(u"请输入帐号！"), PromptColor, mbOk, miWarning);
            return;
        }
        if (password.isEmpty()) {
            Prompts().VTMessageBox(QStringLiteral(u"请输入密码！"), PromptColor, mbOk, miWarning);
            return;
        }
        // Only the untouched placeholder stands for the remembered password;
        // whatever the user typed is sent as typed.
        if (FPlaceholderShown)
            password = FStoredPassword;
        if (IDialogWizard *wizard = DialogWizard()) {
            wizard->CloseAboutForm();
            wizard->CloseNetworkForm();
            wizard->CloseLoginErrorForm();
        }
        if (!FSession.HasEngine())
            return;
        TLoginParams params;
        params.LoginName = name;
        params.Password = password;
        params.LoginStatus = LoginStatusCode(FStatusIndex);
        params.RememberPWD = chkRememberPWD->Checked();
        params.AutoLogin = chkAutoLogin->Checked();
        ChangeFormStatus(true);
        FSession.Login(params);
    });
}

void TfrmLogin::SetInputsVisible(bool visible)
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{lblLoginName, lblPassword, cbLoginName, edtPassword,
                                          chkRememberPWD, chkAutoLogin, btnLoginStatus, lblNetwork})
        control->setVisible(visible);
    if (::ShowRegisterLinks) {
        lblRegister->setVisible(visible);
        lblForgetPWD->setVisible(visible);
    }
}

void TfrmLogin::ChangeFormStatus(bool logining)
{
    Guarded(Site("TfrmLogin.ChangeFormStatus"), [&] {
        FLogining = logining;
        if (!logining)
            FStageText = StageTexts[0];
        PublishState();
        RealignControls();
        Repaint();
        SetInputsVisible(!logining);
        btnLogin->SetCaption(logining ? QStringLiteral(u"取消") : LoginCaption);
        UpdateAnimationTimer();
        Repaint();
    });
}

void TfrmLogin::PublishState()
{
    // The stage line is painted, not a widget: readable as properties.
    setProperty(LoginingProperty, FLogining);
    setProperty(StageTextProperty, FStageText);
}

void TfrmLogin::UpdateAnimationTimer()
{
    FAnimationTimer.stop();
    if (!FLogining)
        return;
    // Read as a login first starts: the start extracts the file only once
    // this window shows, and the window need not wait for it.
    if (FLoadingImage.IsEmpty())
        FLoadingImage.LoadFromFile(GetAppRoot() + QStringLiteral("Images/Loading/loading.gif"));
    if (FLoadingImage.IsEmpty() || FLoadingImage.Format() != "gif")
        return;
    FFrameIndex = 0;
    FAnimationCounter = 0;
    FAnimationTimer.start(AnimationTimerMs, this);
}

void TfrmLogin::OnLoadingDrawTimer()
{
    Guarded(Site("TfrmLogin.OnLoadingDrawTimer"), [&] {
        const int count = FLoadingImage.FrameCount();
        if (count <= 0) {
            FAnimationTimer.stop();
            return;
        }
        FAnimationCounter += AnimationTimerMs;
        // Each frame stays three times its delay in hundredths, counted in
        // milliseconds of this timer (delays under ten count as ten).
        const int hundredths = std::max(FLoadingImage.Delay(FFrameIndex) / 10, 10);
        if (FAnimationCounter < 3 * hundredths)
            return;
        FAnimationCounter = 0;
        FFrameIndex = (FFrameIndex + 1) % count;
        Repaint();
    });
}

void TfrmLogin::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == FAnimationTimer.timerId()) {
        OnLoadingDrawTimer();
        return;
    }
    TVTLoginForm::timerEvent(event);
}

void TfrmLogin::DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole)
{
    TVTLoginForm::DrawCustomClient(graphics, client, whole);
    Guarded(Site("TfrmLogin.DrawCustomClient"), [&] {
        if (FTopBackground && !FTopBackground->isNull())
            for (int x = client.left(); x < client.right() + 1; x += FTopBackground->width())
                graphics.drawImage(QPoint(x, client.top()), *FTopBackground);
        if (FTopImage && !FTopImage->isNull())
            graphics.drawImage(QPoint(client.left() + (client.width() - FTopImage->width()) / 2,
                                      client.top() + FTopImageY),
                               *FTopImage);
        if (!FLogining)
            return;
        const QPoint origin = Frame().ContentOrigin();
        const int cw = ClientSize().width();
        if (!FLoadingImage.IsEmpty()) {
            const QImage &frame =
                FLoadingImage.Frame(std::min(FFrameIndex, FLoadingImage.FrameCount() - 1));
            graphics.drawImage(origin + QPoint((cw - frame.width()) / 2 + 4, 269), frame);
        }
        const QFont textFont = font();
        const int textWidth = TSkinHelper::GetTextWidth(graphics, FStageText, textFont);
        graphics.setFont(textFont);
        graphics.setPen(Qt::black);
        graphics.drawText(QRect(origin + QPoint((cw - textWidth) / 2, 300),
                                QSize(textWidth + 2, QFontMetrics(textFont).height())),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FStageText);
    });
}

void TfrmLogin::DrawCustomTitle(QPainter &graphics, const QRect &caption)
{
    Guarded(TErrorSite{LoginFrmTitlePackage, LoginFrmUnit, "TfrmLogin.DrawCustomTitle"}, [&] {
        if (FTitleWhiteImage && !FTitleWhiteImage->isNull())
            graphics.drawImage(
                QPoint(caption.left() + FTitleOffsetX, caption.top() + FTitleOffsetY),
                *FTitleWhiteImage);
        else
            TVTLoginForm::DrawCustomTitle(graphics, caption);
    });
}

void TfrmLogin::ChangeLoginStatus(int index)
{
    Guarded(Site("TfrmLogin.ChangeLoginStatus"), [&] {
        const int count = int(StatusHints.size());
        const int status = (index & 0x7F) < count ? (index & 0x7F) : 0;
        FStatusIndex = status;
        const QImage picture = imglstLoginStatus->GetImage(status);
        btnLoginStatus->SetIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
        btnLoginStatus->setToolTip(LoginStatusHint(status));
    });
}

void TfrmLogin::btnLoginStatusClick()
{
    Guarded(Site("TfrmLogin.btnLoginStatusClick"), [&] {
        if (btnLoginStatus->MouseInLeft()) {
            const int count = std::max(imglstLoginStatus->Count(), 1);
            ChangeLoginStatus((FStatusIndex + 1) % count);
            return;
        }
        ppmLoginStatus->Popup(btnLoginStatus->mapToGlobal(QPoint(0, btnLoginStatus->height())));
    });
}

void TfrmLogin::chkAutoLoginClick()
{
    Guarded(Site("TfrmLogin.chkAutoLoginClick"), [&] {
        if (chkAutoLogin->Checked())
            chkRememberPWD->SetChecked(true);
    });
}

void TfrmLogin::edtPasswordChange()
{
    Guarded(Site("TfrmLogin.edtPasswordChange"), [&] {
        if (FWritingPlaceholder)
            return;
        FPlaceholderShown = false;
        FStoredPassword.clear();
        chkRememberPWD->SetChecked(false);
    });
}

void TfrmLogin::WriteFalsePassword()
{
    FWritingPlaceholder = true;
    edtPassword->SetText(Placeholder);
    FWritingPlaceholder = false;
    FPlaceholderShown = true;
}

void TfrmLogin::cbLoginNameChange()
{
    Guarded(Site("TfrmLogin.cbLoginNameChange"), [&] {
        edtPassword->SetText(QString());
        edtPasswordChange();
        HitTestLocalUser();
    });
}

void TfrmLogin::HitTestLocalUser()
{
    Guarded(Site("TfrmLogin.HitTestLocalUser"), [&] {
        const TLocalUserManager *local = FSession.LocalUsers();
        if (!local)
            return;
        const QString text = cbLoginName->Text().trimmed();
        for (const TLocalUserPtr &user : local->LocalUsers()) {
            if (QString::number(user->UserId) != text && user->UserName != text)
                continue;
            if (user->RememberPWD) {
                WriteFalsePassword();
                FStoredPassword = user->Password;
                chkRememberPWD->SetChecked(user->RememberPWD);
                chkAutoLogin->SetChecked(user->AutoLogin);
                ChangeLoginStatus(LoginStatusIndex(user->LoginStatus));
            }
            return;
        }
    });
}

void TfrmLogin::cbLoginNameDropDown()
{
    Guarded(Site("TfrmLogin.cbLoginNameDropDown"), [&] {
        if (TfrmPopupForm_LocalUsers *old = LocalUsersForm()) {
            FLocalUsersForm = nullptr;
            old->ClosePopup();
        }
        auto *form = new TfrmPopupForm_LocalUsers(FSession, this);
        FLocalUsersForm = form;
        cbLoginName->SetOuterPopupList(form);
        form->OnSelectLocalUser = [this](QObject *) { OnLocalUsersPopupFormChange(); };
        // A forgotten account leaves the box's list too.
        form->OnDeleteLocalUser = [this](QObject *) {
            if (FSession.LocalUsers())
                cbLoginName->SetItems(LocalLoginNames());
        };
        connect(form, &QObject::destroyed, this,
                [this](QObject *gone) { OnLocalUsersPopupFormDestroy(gone); });
        form->resize(cbLoginName->width(), form->height());
        form->move(cbLoginName->mapToGlobal(QPoint(0, cbLoginName->height())));
        form->LoadData();
        form->show();
    });
}

void TfrmLogin::OnLocalUsersPopupFormChange()
{
    Guarded(Site("TfrmLogin.OnLocalUsersPopupFormChange"), [&] {
        const TLocalUserManager *local = FSession.LocalUsers();
        if (!local || !LocalUsersForm())
            return;
        if (const TLocalUserPtr user = local->FindLocalUser(LocalUsersForm()->SelectedUserId()))
            cbLoginName->SetText(user->UserName);
    });
}

void TfrmLogin::OnLocalUsersPopupFormDestroy(QObject *gone)
{
    // Only the popup in use lets go of the box; an older one going later
    // changes nothing.
    if (FLocalUsersForm != gone)
        return;
    FLocalUsersForm = nullptr;
    cbLoginName->SetOuterPopupList(nullptr);
}

void TfrmLogin::lblRegisterClick()
{
    Guarded(Site("TfrmLogin.lblRegisterClick"), [&] {
        if (::OpenRegisterURLs)
            OpenWebLink(::RegisterURL);
        else if (IDialogWizard *wizard = DialogWizard())
            wizard->OpenRegisterForm();
    });
}

void TfrmLogin::lblForgetPWDClick()
{
    Guarded(Site("TfrmLogin.lblForgetPWDClick"), [&] {
        if (::OpenRegisterURLs)
            OpenWebLink(::ForgetPasswordURL);
        else if (IDialogWizard *wizard = DialogWizard())
            wizard->OpenForgetPWDForm();
    });
}

void TfrmLogin::lblNetworkClick()
{
    Guarded(Site("TfrmLogin.lblNetworkClick"), [&] {
        if (IDialogWizard *wizard = DialogWizard())
            wizard->OpenNetworkForm();
    });
}

void TfrmLogin::ClickHelpBtn()
{
    Guarded(Site("TfrmLogin.ClickHelpBtn"), [&] {
        if (!FSeams.PopupSystemMenu)
            return;
        const TRect buttons = GetSysBtnsRect();
        FSeams.PopupSystemMenu(mapToGlobal(QPoint(buttons.Left, buttons.Bottom)));
    });
}

void TfrmLogin::resizeEvent(QResizeEvent *event)
{
    TVTLoginForm::resizeEvent(event);
    if (FControlsAligned)
        RealignControls();
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnLoginClick();
            return true;
        }
    }
    return TVTLoginForm::eventFilter(watched, event);
}

void TfrmLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnLoginClick();
        return;
    }
    TVTLoginForm::keyPressEvent(event);
}

void TfrmLogin::closeEvent(QCloseEvent *event)
{
    Guarded(Site("TfrmLogin.FormClose"), [&] {
        if (FSession.Logined()) {
            event->accept();
            deleteLater();
            return;
        }
        event->ignore();
        if (IDialogWizard *wizard = DialogWizard())
            wizard->CloseNetworkForm();
        if (FSeams.Terminate)
            FSeams.Terminate();
        else
            QCoreApplication::quit();
    });
}

void TfrmLogin::ConnectSession()
{
    const auto on = [this](auto signal, const char *method, auto handler) {
        connect(&FSession, signal, this, [method, handler](auto... args) {
            Guarded(Site(method), [&] { handler(args...); });
        });
    };
    on(&TClientSession::LoginStage, "TfrmLogin.OnClient_LogingExecute", [this](int stage) {
        if (stage >= 0 && stage < int(StageTexts.size()))
            FStageText = StageTexts[size_t(stage)];
        PublishState();
        Repaint();
    });
    const auto backToInput = [this](auto...) { ChangeFormStatus(false); };
    on(&TClientSession::ConnectFailed, "TfrmLogin.OnClient_ConnectErrorExecute", backToInput);
    on(&TClientSession::LoginTimedOut, "TfrmLogin.OnClient_LoginTimeOutExecute", backToInput);
    on(&TClientSession::LoginFailed, "TfrmLogin.OnClient_LoginErrorExecute", backToInput);
    on(&TClientSession::RegisterResult, "TfrmLogin.OnClient_RegisterResultExecute",
       [this](int code, qint64 userId) {
           if (code != 0)
               return;
           cbLoginName->SetText(QString::number(userId));
           edtPassword->SetText(QString());
       });
    // A new account from the registration page.
    on(&TClientSession::LoginParamsOffered, "TfrmLogin.OnClient_LoginParamsOffered",
       [this](const TLoginParams &params) {
           cbLoginName->SetText(params.LoginName);
           edtPassword->SetText(params.Password);
       });
}

// ---- The one login window.

void OpenLoginForm(TClientSession &session, const TLoginFormSeams &seams, const QRect &bounds,
                   bool allowAutoLogin)
{
    Guarded(Site("OpenLoginForm"), [&] {
        QMutexLocker locker(&FormListLock());
        if (!gLoginForm)
            gLoginForm = new TfrmLogin(session, seams);
        gLoginForm->SetAllowAutoLogin(allowAutoLogin);
        if (bounds.left() > 0 && bounds.top() > 0 && bounds.width() > 0 && bounds.height() > 0)
            gLoginForm->setGeometry(bounds);
        // Restored when minimised if asked for; one nobody asked for only
        // asks for attention. A burst typed on from the window that just
        // closed sends no password from it.
        BringWindowForward(gLoginForm);
        ComesAcrossTyping(*gLoginForm);
    });
}

void CloseLoginForm()
{
    Guarded(Site("CloseLoginForm"), [&] {
        QMutexLocker locker(&FormListLock());
        if (TfrmLogin *form = std::exchange(gLoginForm, nullptr)) {
            FreeWindow(form);
        }
    });
}

TfrmLogin *LoginForm()
{
    return gLoginForm;
}
