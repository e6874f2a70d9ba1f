#include "ChatFrm.h"

#include "AVChatRequestFrm.h"
#include "CallPages.h"
#include "ChatMenus.h"
#include "ChatSlots.h"
#include "ChatWarningLine.h"
#include "ClientSession.h"
#include "DateTime.h"
#include "GroupChatFrm.h"
#include "InputPickers.h"
#include "VTBugReport.h"
#include "VTCore_AVChat.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_FileTrans.h"
#include "VTCore_MsgBox.h"
#include "VTCore_RemoteDesktop.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

namespace
{

// The longest name or caption a label takes from the server.
constexpr int LongestCaption = 256;
// The profile memos: name, job title, department, telephone, mobile.
constexpr int MemoRows = 5;
// The height of one department line.
constexpr int DepartLineHeight = 18;
constexpr int HeaderButtonTop = 46;

} // namespace

TChatLinks DefaultChatLinks(TClientSession &session)
{
    TChatLinks links;
    links.Form = DefaultChatFormSeams();
    links.Ticks = [] {
        return quint32(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    };
    links.Calls = DefaultCallLinks(session);
    links.History = DefaultChatHistoryLinks(session);
    return links;
}

// ---- The window.

TfrmChat::TfrmChat(TClientSession &session, TChatLinks links, QWidget *parent)
    : TChatFormBase(session, ChatPageMinWidths(), links.Form, parent), FLinks(std::move(links))
{
    Run("Create", [&] {
        if (const TServerInfo *info = Session().ServerInfo())
            FSensitiveWords = SplitBannedWords(info->ChatFilter_KeyWords);
        if (const TSystemConfig *config = Session().SystemConfig())
            FHideWhenSnapScreen = config->HotkeyOptions.ScreenCapture_HideChatForm;
        BuildHeader();
        BuildToolBar();
        BuildPages();
        BuildCalls();
        BuildComposer();
        BuildMenus();
        FMenus = new TChatMenus(
            *this, [this] { return Wizard(); },
            [this](const char *method, const std::function<void()> &body) { Run(method, body); });
        FAddRoom->OnClick = [this](QObject *) {
            Run("acAddRoomExecute", [&] { FMenus->AddRoom(); });
        };
        FFiles = new TChatFiles(*this, {FLinks.SendChecks, FLinks.Wizard});
        ChatBox()->OnInitWebBrowser = [this](QObject *) {
            Run("ChatBoxInitWebBrowser", [&] { TranscriptReady(); });
        };
        ChangeBaseTextColor();
        LoadResources();
    });
}

TfrmChat::~TfrmChat()
{
    Run("Destroy", [&] {
        WithdrawWritingStatus();
        // A call and remote assistance with the peer end with his window;
        // one offered after it closed is a toast's.
        if (!FUserId)
            return;
        if (TAVChatManager *calls = Session().AVChat();
            calls && FCalls && FCalls->State() != TCallState::Idle)
            calls->Cancel(FUserId);
        if (TRemoteDesktopManager *desktops = Session().RemoteDesktop();
            desktops && FRemoteAssist && FRemoteAssist->State() != TAssistState::Idle)
            desktops->Cancel(FUserId);
    });
}

void TfrmChat::Run(const char *method, const std::function<void()> &body) const
{
    Guarded(TErrorSite{MainPackage, ChatFrmUnit, method}, body);
}

IDialogWizard *TfrmChat::Wizard() const
{
    return FLinks.Wizard ? FLinks.Wizard : DialogWizard();
}

void TfrmChat::BuildHeader()
{
    FFace = new TVTImageBox(this);
    FFace->setObjectName(QStringLiteral("imgboxFace"));
    FFace->setCursor(Qt::PointingHandCursor);
    FFace->SetOnCustomPaint(
        [this](QObject *, QPainter &graphics, const QRect &rect) { PaintFace(graphics, rect); });
    FFace->installEventFilter(this);
    placeDesignChild(FFace, 4, 4, 80, 80);

    FNameLabel = new TVTLabel(this);
    FNameLabel->setObjectName(QStringLiteral("lblShowName"));
    FNameLabel->setCursor(Qt::PointingHandCursor);
    FontSpec bold = FNameLabel->Font();
    bold.Bold = true;
    FNameLabel->SetFont(bold);
    FNameLabel->OnClick = [this](QObject *) { OpenContactView(QString()); };
    FNameLabel->installEventFilter(this);
    FWriting = new TVTLabel(this);
    FWriting->setObjectName(QStringLiteral("lblWriting"));
    FWriting->SetCaption(QStringLiteral(u"正在输入..."));
    FWriting->hide();

    const auto dropDown = [this](const char *name, const QString &hint, int page) {
        auto *button = new TVTDropDownButton(this);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        button->SetIconWidth(32);
        button->SetIconHeight(32);
        if (page > 0) {
            button->SetHoldDown(true);
            button->OnClick = [this, button, page](QObject *) { TogglePage(page, button->Down()); };
        }
        return button;
    };
    FFileTrans = dropDown("btnSendFile", QStringLiteral(u"发送文件"), cpTransmitFiles);
    // The call buttons start calls; their pages open with the call.
    FVoice = dropDown("btnVoiceCall", QStringLiteral(u"语音会话"), 0);
    FVideo = dropDown("btnVideoCall", QStringLiteral(u"视频会话"), 0);
    FAddRoom = new TVTSpeedButton(this);
    FAddRoom->setObjectName(QStringLiteral("btnAddRoom"));
    FAddRoom->setToolTip(QStringLiteral(u"创建讨论组"));
    FAddRoom->SetIconWidth(32);
    FAddRoom->SetIconHeight(32);
    // Remote assistance starts from its own page only; nothing shows it here.
    FRemoteDesktop = new TVTSpeedButton(this);
    FRemoteDesktop->setObjectName(QStringLiteral("btnRemoteDesktop"));
    FRemoteDesktop->setToolTip(QStringLiteral(u"远程协助"));
    FRemoteDesktop->hide();
}

void TfrmChat::BuildToolBar()
{
    const auto toolButton = [this](const char *name, const QString &hint) {
        auto *button = new TVTSpeedButton(ToolBar());
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        FToolButtons.push_back(button);
        return button;
    };
    FFont = toolButton("btnFont", QStringLiteral(u"聊天字体"));
    FEmotion = toolButton("btnEmotion", QStringLiteral(u"聊天表情"));
    FInsertImages = toolButton("btnInsertImages", QStringLiteral(u"插入图片"));
    FSnapScreen = new TVTDropDownButton(ToolBar());
    FSnapScreen->setObjectName(QStringLiteral("btnSnapScreen"));
    FSnapScreen->setToolTip(QStringLiteral(u"屏幕截图"));
    FShakeWindow = toolButton("btnShake", QStringLiteral(u"发送一个窗口抖动"));
    FShakeWindow->OnClick = [this](QObject *) { SendShake(); };
    FImportant = toolButton("btnImportant", QStringLiteral(u"加注为重要信息"));
    FImportant->SetHoldDown(true);
    FQuickReply = toolButton("btnQuickReply", QStringLiteral(u"快捷回复"));
    FInsertFiles = toolButton("btnInsertFiles", QStringLiteral(u"插入文件"));
    FInsertFiles->hide();
    FInsertFiles->OnClick = [this](QObject *) { InsertFilesFromDialog(); };
    int x = 3;
    for (QWidget *button : std::initializer_list<QWidget *>{
             FFont, FEmotion, FInsertImages, FSnapScreen, FShakeWindow, FImportant, FQuickReply}) {
        const int width = button == FSnapScreen ? 35 : 22;
        button->setGeometry(x, 2, width, 22);
        x += width + 4;
    }
    FChatLogsButton = AddChatLogsButton(ChatFrmUnit, cpChatLogs, [this] { FHistory->OpenPage(); });
}

void TfrmChat::BuildProfilePage()
{
    TVTTabSheet *sheet = Page(cpUserInfo);
    auto *holder = new QWidget(sheet);
    holder->setObjectName(QStringLiteral("pnlUserInfo"));
    sheet->layout()->addWidget(holder);
    FPhoto = new TVTImageBox(holder);
    FPhoto->setObjectName(QStringLiteral("imgboxYourPhoto"));
    FPhoto->setCursor(Qt::PointingHandCursor);
    FPhoto->setGeometry(0, 2, 160, 180);
    FPhoto->installEventFilter(this);
    const std::pair<const char16_t *, const char *> rows[MemoRows] = {
        {u"姓名:", "mmActualName"}, {u"职务:", "mmJobTitle"}, {u"部门:", "mmDepartName"},
        {u"电话:", "mmPhone"},      {u"手机:", "mmMobile"},
    };
    for (const auto &[caption, name] : rows) {
        auto *label = new TVTLabel(holder);
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(name + 2));
        label->SetCaption(QString::fromUtf16(caption));
        label->SetTransparent(true);
        auto *memo = new TVTMemo(holder);
        memo->setObjectName(QLatin1String(name));
        memo->setReadOnly(true);
        memo->setFrameShape(QFrame::NoFrame);
        memo->SetBorderEanbled(false);
        memo->document()->setDocumentMargin(1);
        memo->viewport()->setAutoFillBackground(false);
        memo->SetWordWrap(true);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->SetText(QStringLiteral("_"));
        memo->setProperty("label", QVariant::fromValue<QObject *>(label));
        FMemos.push_back(memo);
    }
}

void TfrmChat::BuildPages()
{
    static const std::pair<const char *, const char16_t *> pages[] = {
        {"tsUserInfo", u"个人资料"}, {"tsVoice", u"语音通话"},
        {"tsVideo", u"视频通话"},    {"tsRemoteDesktop", u"远程桌面"},
        {"tsChatLogs", u"消息记录"}, {"tsTransmitFiles", u"文件传输"},
    };
    for (int page = 0; page < int(std::size(pages)); ++page) {
        TVTTabSheet *sheet = Page(page);
        sheet->setObjectName(QLatin1String(pages[page].first));
        sheet->SetCaption(QString::fromUtf16(pages[page].second));
    }
    BuildProfilePage();
    TVTTabSheet *logs = Page(cpChatLogs);
    FHistoryTitle = new TVTLabel(logs);
    FHistoryTitle->setObjectName(QStringLiteral("lblTitle"));
    FHistoryTitle->setFixedHeight(24);
    TChatHistoryLinks history = FLinks.History;
    history.Page.Id = FUserId;
    history.Page.Run = [this](const char *method, const std::function<void()> &body) {
        Run(method, body);
    };
    history.Page.OpenMessageManager = [this] {
        if (IDialogWizard *wizard = Wizard(); wizard && FUserId)
            wizard->OpenMsgMngForm(FUserId, 0, 0, 0, QString());
    };
    FHistory = new TChatHistoryPage(FSession, std::move(history), FHistoryTitle, logs);
    logs->layout()->addWidget(FHistory);
    // The history page fills its sheet; the others keep their rows at the top.
    for (int page = cpVoice; page < Pages().Count(); ++page)
        if (page != cpChatLogs)
            Page(page)->layout()->addItem(
                new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void TfrmChat::BuildCalls()
{
    TChatCallPages::THost host;
    host.Form = this;
    host.VoiceButton = FVoice;
    host.VideoButton = FVideo;
    host.Notice = [this](TCallNotice notice, bool voice, bool flag) {
        const TChatSessionKind kind = voice ? TChatSessionKind::Voice : TChatSessionKind::Video;
        if (notice == TCallNotice::Accept)
            AddChatBoxHtml_AcceptSession(kind, flag);
        else
            AddChatBoxHtml_CancelSession(kind, flag);
    };
    host.OpenDevices = [this](int page) {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenDeviceForm(page);
    };
    FCalls = new TChatCallPages(FSession, FLinks.Calls, std::move(host));
    FVoice->OnClick = [this](QObject *) { FCalls->HeaderClicked(true); };
    FVideo->OnClick = [this](QObject *) { FCalls->HeaderClicked(false); };

    TChatRemoteAssistPage::THost assist;
    assist.Form = this;
    assist.RequestButton = FRemoteDesktop;
    assist.Notice = [this](TAssistNotice notice, bool flag) {
        if (notice == TAssistNotice::Accept)
            AddChatBoxHtml_AcceptSession(TChatSessionKind::RemoteDesktop, flag);
        else
            AddChatBoxHtml_CancelSession(TChatSessionKind::RemoteDesktop, flag);
    };
    FRemoteAssist = new TChatRemoteAssistPage(FSession, std::move(assist));
}

void TfrmChat::AcceptAVChatRequest()
{
    FCalls->AcceptAVChatRequest();
}

void TfrmChat::AcceptRemoteDesktopRequest()
{
    FRemoteAssist->AcceptRemoteDesktopRequest();
}

TVTDropDownButton *TfrmChat::HeaderButton(int page) const
{
    switch (page) {
    case cpVoice:
        return FVoice;
    case cpVideo:
        return FVideo;
    case cpTransmitFiles:
        return FFileTrans;
    default:
        return nullptr;
    }
}

TVTMemo *TfrmChat::ProfileMemo(int row) const
{
    return row >= 0 && row < int(FMemos.size()) ? FMemos[size_t(row)] : nullptr;
}

void TfrmChat::LoadResources()
{
    TChatFormBase::LoadResources();
    if (!FFace)
        return; // the base form's first loading, before the controls
    const auto icons = [](auto *button, const QString &folder, const QString &name) {
        button->SetIcon(PackageIcon(folder + name + QStringLiteral(".ico")));
        button->SetDisabledIcon(
            PackageIcon(folder + QStringLiteral("Disabled") + name + QStringLiteral(".ico")));
    };
    const QString form = QStringLiteral("ChatForm\\");
    icons(FVoice, form, QStringLiteral("Voice"));
    icons(FVideo, form, QStringLiteral("Video"));
    icons(FFileTrans, form, QStringLiteral("FileTrans"));
    icons(FRemoteDesktop, form, QStringLiteral("RemoteDesktop"));
    icons(FAddRoom, QStringLiteral("RoomChatForm\\"), QStringLiteral("AddRoomMember"));
    const QString bar = QStringLiteral("BaseChatForm\\InputToolBar\\");
    const std::pair<TVTSpeedButton *, const char *> tools[] = {
        {FFont, "Font"},
        {FEmotion, "Emotion"},
        {FInsertImages, "InsertImages"},
        {FShakeWindow, "ShakeWindow"},
        {FImportant, "Important"},
        {FQuickReply, "QuickReply"},
        {FInsertFiles, "InsertFiles"},
    };
    for (const auto &[button, name] : tools)
        icons(button, bar, QLatin1String(name));
    icons(FSnapScreen, bar, QStringLiteral("SnapScreen"));
    FChatLogsButton->SetIcon(PackageIcon(bar + QStringLiteral("ChatLogs.ico")));
}

// ---- Data.

TOtherUserPtr TfrmChat::FindPeer(qint32 userId) const
{
    return Session().FindOtherUser(QString::number(userId));
}

QString TfrmChat::OwnName() const
{
    const TCurrentUser *user = Session().CurrentUser();
    return user ? user->GetShowName(false) : QString();
}

bool TfrmChat::LoadData(qint32 userId)
{
    bool loaded = false;
    Run("LoadData", [&] {
        const TOtherUserPtr user = FindPeer(userId);
        if (!user)
            return;
        FUserId = userId;
        setObjectName(QStringLiteral("frmChat_%1").arg(userId));
        FillFromUser(*user);
        user->TryDownloadFaceFile(false);
        user->TryDownloadPhotoFile(false);
        BindSession();
        FCalls->Bind(userId);
        FRemoteAssist->Bind(userId);
        FHistory->SetId(userId);
        FMenus->SetPeer(userId);
        loaded = true;
    });
    return loaded;
}

void TfrmChat::UpdateData()
{
    Run("UpdateData", [&] {
        const TOtherUserPtr user = FindPeer(FUserId);
        if (!user)
            return;
        FillFromUser(*user);
        UpdateOfflineHint();
    });
}

void TfrmChat::FillFromUser(const TOtherUser &user)
{
    FShowName = OneLine(user.GetShowName(false)).left(LongestCaption);
    FSignature = OneLine(user.Signature).left(LongestCaption);
    FLoginStatus = user.LoginStatus;
    FLoginStatusMobile = user.MobileLoginStatus;
    FThirdLoginStatus = user.ExtLoginStatus;
    setWindowTitle(FShowName);
    FNameLabel->SetCaption(FShowName);
    FHistoryTitle->SetCaption(QStringLiteral(u"您与 \"") + FShowName +
                              QStringLiteral(u"\" 的聊天记录"));
    // Profile texts keep their lines but not without end.
    const QString texts[MemoRows] = {
        FShowName, user.JobTitle.left(LongestCaption), user.DepartName.left(4 * LongestCaption),
        user.Telephone.left(LongestCaption), user.Mobile.left(LongestCaption)};
    for (int row = 0; row < MemoRows; ++row)
        FMemos[size_t(row)]->SetText(texts[row]);
    // The department takes as many lines as it has; the rows below follow.
    int top = 188;
    for (int row = 0; row < MemoRows; ++row) {
        TVTMemo *memo = FMemos[size_t(row)];
        int height = 20;
        if (row == 2 && !texts[row].isEmpty())
            height = std::clamp(int(texts[row].count(u'\n')) + 1, 1, 6) * DepartLineHeight;
        if (row == 3)
            top += 25; // the hidden room-name row keeps its place
        memo->setGeometry(40, top, 120, height);
        if (auto *label = qobject_cast<QWidget *>(memo->property("label").value<QObject *>()))
            label->setGeometry(0, top - 1, 38, 20);
        top += height;
    }
    RefreshFace(user);
    RefreshPhoto(user);
    PlaceHeader();
    update();
}

void TfrmChat::RefreshFace(const TOtherUser &user)
{
    const bool online = PeerOnline();
    const QString local = user.GetLocalFaceFile();
    if (!user.FaceFile.isEmpty() && !local.isEmpty() && QFileInfo::exists(local) &&
        FFace->LoadFromFile(local)) {
        FFace->SetGrayed(!online);
        return;
    }
    FFace->SetGrayed(false);
    const bool woman = user.Sex == 2;
    const QString name = QStringLiteral("DefaultFaces\\") +
                         (woman ? QStringLiteral("women_super") : QStringLiteral("man_super")) +
                         (online ? QString() : QStringLiteral("_gray")) + QStringLiteral(".png");
    if (TBitmapPtr face = ResourceManager().GetImageByName(name))
        FFace->LoadFromGPImage(face->scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                               false);
}

void TfrmChat::RefreshPhoto(const TOtherUser &user)
{
    const QString local = user.GetLocalPhotoFile();
    if (!user.PhotoFile.isEmpty() && !local.isEmpty() && QFileInfo::exists(local) &&
        FPhoto->LoadFromFile(local))
        return;
    const QString name = user.Sex == 2 ? QStringLiteral("DefaultPhotos\\women.png")
                                       : QStringLiteral("DefaultPhotos\\man.png");
    if (TBitmapPtr photo = ResourceManager().GetImageByName(name))
        FPhoto->LoadFromGPImage(*photo, false);
}

bool TfrmChat::PeerOnline() const
{
    return IsChatPeerOnline(FLoginStatus, FLoginStatusMobile, FThirdLoginStatus);
}

bool TfrmChat::MobileMarkShown() const
{
    return ShowsMobileMark(FLoginStatus, FLoginStatusMobile);
}

void TfrmChat::PaintFace(QPainter &graphics, const QRect &)
{
    if (!MobileMarkShown())
        return;
    const QIcon mark = PackageIcon(QStringLiteral("LoginStatus\\ico\\MobileOnline_Super.ico"));
    const int side = FFace->width();
    mark.paint(&graphics, QRect(side - 35, side - 38, 32, 32));
}

void TfrmChat::BindSession()
{
    const auto mine = [this](const TChangedIds &ids) {
        return ids.isEmpty() || ids.contains(qint64(FUserId));
    };
    const auto refresh = [this, mine](const TChangedIds &ids) {
        if (mine(ids))
            UpdateData();
    };
    connect(&FSession, &TClientSession::PresenceChanged, this, refresh);
    connect(&FSession, &TClientSession::OtherUsersChanged, this, refresh);
    connect(&FSession, &TClientSession::ContactsChanged, this, refresh);
    connect(&FSession, &TClientSession::FaceChanged, this,
            [refresh](qint32 userId) { refresh({userId}); });
    connect(&FSession, &TClientSession::ChatFontChanged, this,
            [this](QObject *window) { ChatFontChanged(window); });
    BindReceiving();
}

// ---- The transcript.

void TfrmChat::TranscriptReady()
{
    FTranscriptReady = true;
    AddChatBoxHtml_Warning(*ChatBox());
    LoadChatMsgList();
    UpdateOfflineHint();
    if (FFiles)
        FFiles->LoadTransmitFiles();
    if (FShakeOnShow) {
        FShakeOnShow = false;
        AddShakeNotice();
    }
}

void TfrmChat::Shake()
{
    Run("Shake", [&] {
        if (!FTranscriptReady) {
            FShakeOnShow = true;
            return;
        }
        AddShakeNotice();
    });
}

void TfrmChat::AddShakeNotice()
{
    ++FShakeCount;
    AddChatBoxHtml_ReceivedShakeWindow();
    ShakeMyWindow();
}

void TfrmChat::UpdateOfflineHint()
{
    if (!FTranscriptReady)
        return;
    if (PeerOnline())
        DelChatBoxHtml_OfflineHint();
    else
        AddChatBoxHtml_OfflineHint();
}

// ---- Layout and painting.

void TfrmChat::showEvent(QShowEvent *event)
{
    TChatFormBase::showEvent(event);
    Run("FormShow", [&] {
        if (FFirstShown || !FirstAligned())
            return;
        FFirstShown = true;
        // The one-to-one window starts narrower than the shared design.
        setMinimumSize(0, 0);
        SetDesignClientSize(ChatFirstClientWidth, ChatFirstClientHeight);
        setMinimumSize(size());
        RealignControlsByRightWidth(Pages().WidthFor(0));
        ChatBox()->InitWebBrowser();
        FCalls->FormShown();
    });
}

void TfrmChat::closeEvent(QCloseEvent *event)
{
    Run("FormClose", [&] {
        WithdrawWritingStatus();
        if (FFiles)
            FFiles->TryOpenKeepFileTransHint();
    });
    TChatFormBase::closeEvent(event);
}

bool TfrmChat::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == FFace || watched == FPhoto) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        OpenContactView(watched == FPhoto ? QStringLiteral("photo") : QString());
        return false;
    }
    if (watched == FNameLabel &&
        (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        // The name is a link: underlined while the pointer is on it.
        FontSpec font = FNameLabel->Font();
        font.Underline = event->type() == QEvent::Enter;
        FNameLabel->SetFont(font);
        return false;
    }
    return TChatFormBase::eventFilter(watched, event);
}

void TfrmChat::PlaceHeader()
{
    const QFontMetrics metrics(FNameLabel->Font().ToPixelFont());
    const int room = std::max(ClientSize().width() - 89 - 90, 40);
    const QString shown = metrics.elidedText(FShowName, Qt::ElideRight, room);
    FNameLabel->SetCaption(shown);
    const int nameWidth = std::min(metrics.horizontalAdvance(shown) + 4, room);
    placeDesignChild(FNameLabel, 89, 6, nameWidth, metrics.height() + 2);
    placeDesignChild(FWriting, 89 + nameWidth + 5, 6, 80, metrics.height() + 2);
    int left = 89;
    for (const auto &[button, width] :
         {std::pair<QWidget *, int>{FFileTrans, 52}, {FVoice, 52}, {FVideo, 52}, {FAddRoom, 40}}) {
        placeDesignChild(button, left, HeaderButtonTop, width, 36);
        left += width + 2;
    }
}

void TfrmChat::ControlsAligned(const TChatLayout &layout)
{
    if (!FChatLogsButton)
        return;
    FChatLogsButton->setGeometry(layout.ToolBar.width() - 82, 2, 80, 22);
    PlaceHeader();
}

void TfrmChat::TogglePage(int page, bool open)
{
    Run("TogglePage", [&] {
        if (open)
            ChangeRightActivePage(page);
        else
            CloseRightPage(page);
    });
}

void TfrmChat::RightPageClosed(int page)
{
    FCalls->PageClosed(page);
    FRemoteAssist->PageClosed(page);
    if (page == cpChatLogs)
        FChatLogsButton->SetDown(false);
    else if (TVTDropDownButton *button = HeaderButton(page))
        button->SetDown(false);
}

void TfrmChat::ChangeBaseTextColor()
{
    for (TVTLabel *label : {FNameLabel, FWriting}) {
        if (!label)
            continue;
        FontSpec font = label->Font();
        font.Color = SkinManager().SubTextColor;
        label->SetFont(font);
    }
}

void TfrmChat::DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole)
{
    TChatFormBase::DrawCustomClient(graphics, client, whole);
    graphics.save();
    graphics.setFont(font());
    graphics.setPen(ColorToQColor(SkinManager().SubTextColor));
    const QRect box = ToForm(QRect(88, 24, std::max(ClientSize().width() - 100, 0), 20));
    const QString shown =
        QFontMetrics(font()).elidedText(FSignature, Qt::ElideRight, std::max(box.width(), 0));
    graphics.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    graphics.restore();
}

void TfrmChat::OpenContactView(const QString &pageKey)
{
    Run("OpenViewContactForm", [&] {
        if (IDialogWizard *wizard = Wizard(); wizard && FUserId)
            wizard->OpenViewContactForm(FUserId, pageKey);
    });
}

// ---- The open windows.

TChatWindows::TChatWindows(TClientSession &session, TChatLinks links)
    : FSession(session), FLinks(std::move(links)),
      FWindows(ChatFrmUnit, session.Conversations(), TConversationKind::Chat,
               [](TfrmChat &form, const std::shared_ptr<TMsgBoxConversationItem> &item) {
                   return form.TakeMessage(item);
               })
{
}

TfrmChat *TChatWindows::Open(qint32 userId, bool shake)
{
    if (TfrmChat *open = FWindows.Find(userId)) {
        FWindows.Open(userId, {});
        if (shake)
            open->Shake();
        return open;
    }
    return FWindows.Open(userId, [&]() -> TfrmChat * {
        TfrmChat *last = FWindows.Last();
        auto form = std::make_unique<TfrmChat>(FSession, FLinks);
        if (!form->LoadData(userId))
            return nullptr;
        if (shake)
            form->Shake();
        form->SetDesignClientSize(ChatFirstClientWidth, ChatFirstClientHeight);
        PlaceNewWindow(*form, FLinks.Form, last);
        return form.release();
    });
}

void FillChatSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    auto windows = std::make_shared<TChatWindows>(session, DefaultChatLinks(session));
    wizardSlots.OpenChatForm = [windows](qint32 userId, bool shake) {
        const bool opened = windows->Find(userId);
        // A new window answers the peer's call itself: its toast gives way.
        if (windows->Open(userId, shake) && !opened)
            DelayCloseAVChatRequestForm(userId);
    };
    wizardSlots.FindChatForm = [windows](qint32 userId) -> QWidget * {
        return windows->Find(userId);
    };
    wizardSlots.CloseAllChatForms = [windows] { windows->CloseAll(); };
}
