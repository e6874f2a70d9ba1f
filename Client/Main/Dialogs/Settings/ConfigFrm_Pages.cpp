// The settings window's pages: every control in its group, named as the
// form names it, with the change handlers that only mark the window
// modified.

#include "ConfigFrm.h"

#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_EditFrame.h"
#include "VTUI_Edits.h"
#include "VTUI_ListModel.h"
#include "VTUI_ListView.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace
{

constexpr int PageWidth = 427;
constexpr int PageHeight = 369;
constexpr int RowHeight = 22;

// The skin's memo frame around a list that has none of its own.
class TListFrame : public QWidget
{
public:
    explicit TListFrame(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        DrawEditFrame(painter, this, TFrameLook::Idle, MemoBands, true);
    }
};

// The device dialog on its microphone (0) or camera (1) page.
void OpenDevicePage(int page)
{
    if (TDialogWizard *wizard = DialogWizard())
        wizard->OpenDeviceForm(page);
}

// The caption of a group and a thin line in the theme colour after it,
// ending 40 pixels before the right edge.
void PaintGroupCaption(QPainter &graphics, const QWidget &group, const QString &caption)
{
    graphics.setFont(group.font());
    graphics.setPen(Qt::black);
    const QFontMetrics metrics(group.font());
    graphics.drawText(2, 4, metrics.horizontalAdvance(caption) + 2, metrics.height(),
                      Qt::AlignLeft | Qt::AlignTop, caption);
    const int textWidth = metrics.horizontalAdvance(caption);
    const int lineY = 4 + metrics.height() / 2;
    const int length = group.width() - textWidth - 50;
    if (length > 0)
        TSkinHelper::DrawGradientFrame(graphics, QRect(textWidth + 10, lineY, length, 1),
                                       ColorToArgb(SkinManager().CurrentTheme.Color), 80, false);
}

} // namespace

TVTPanel *TfrmConfig::Group(QWidget *page, const QString &caption, int top, int height)
{
    auto *group = new TVTPanel(page);
    group->setGeometry(0, top, PageWidth, height);
    group->OnCustomPaint = [group, caption](QObject *, QPainter &graphics, const QRect &) {
        PaintGroupCaption(graphics, *group, caption);
    };
    return group;
}

TVTLabel *TfrmConfig::Label(QWidget *parent, const QString &caption, int x, int y)
{
    auto *label = new TVTLabel(parent);
    label->SetCaption(caption);
    label->move(x, y);
    return label;
}

TVTCheckBox *TfrmConfig::Check(QWidget *parent, const char *name, const QString &caption, int x,
                               int y, int width)
{
    auto *box = new TVTCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetCaption(caption);
    box->setGeometry(x, y, width, 18);
    box->OnClick = [this](QObject *) { SetModified(true); };
    return box;
}

TVTRadioButton *TfrmConfig::Radio(QWidget *parent, const char *name, const QString &caption, int x,
                                  int y, int width)
{
    auto *radio = new TVTRadioButton(parent);
    radio->setObjectName(QLatin1String(name));
    radio->SetCaption(caption);
    radio->setGeometry(x, y, width, 18);
    radio->OnClick = [this](QObject *) { SetModified(true); };
    return radio;
}

TVTButton *TfrmConfig::Button(QWidget *parent, const char *name, const QString &caption, int x,
                              int y, int width, std::function<void()> click)
{
    auto *button = new TVTBitBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    button->setGeometry(x, y, width, 24);
    button->OnClick = [click = std::move(click)](QObject *) { click(); };
    return button;
}

TVTButton *TfrmConfig::IconButton(QWidget *parent, const char *name, const char *icon,
                                  const QString &hint, int x, int y, std::function<void()> click)
{
    auto *button = static_cast<TVTBitBtn *>(Button(parent, name, QString(), x, y, 24, click));
    button->resize(24, RowHeight);
    button->setToolTip(hint);
    QIcon picture;
    if (ResourceManager().GetImageByName(QLatin1String(icon), picture))
        button->SetIcon(picture);
    return button;
}

void TfrmConfig::InitControls()
{
    zvItems = new TVTListView(this);
    zvItems->setObjectName(QStringLiteral("zvItems"));
    placeDesignChild(zvItems, 8, 8, 140, 369);
    TRowLayout layout;
    layout.FaceAt = {11, 5};
    layout.SmallFaceOffset = {0, 0};
    layout.FaceSize = 16;
    layout.TextLeft = 30;
    zvItems->SetRowLayout(layout);
    FPageRows = std::make_unique<TVTListModel>();
    std::vector<TListRow> rows;
    for (int i = 0; i < ConfigPageCount; ++i) {
        TListRow row;
        row.Key = {i, i};
        row.Text = ConfigPageCaption(TConfigPage(i));
        if (TBitmapPtr icon = ResourceManager().GetImageByName(ConfigPageIcon(TConfigPage(i))))
            row.Face = *icon;
        row.SmallFace = true;
        row.Height = 26;
        rows.push_back(std::move(row));
    }
    FPageRows->Reset(std::move(rows));
    zvItems->SetModel(FPageRows.get());
    zvItems->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        if (zone)
            SelectPage(TConfigPage(TVTListView::KeyOf(*zone).Kind));
    };

    pgctrlClient = new TVTPageControl(this);
    pgctrlClient->setObjectName(QStringLiteral("pgctrlClient"));
    placeDesignChild(pgctrlClient, 150, 8, PageWidth, PageHeight);
    pgctrlClient->SetShowCard(false);
    using TBuild = void (TfrmConfig::*)(QWidget *);
    static constexpr std::array<TBuild, ConfigPageCount> Builders{
        &TfrmConfig::BuildGeneralPage,   &TfrmConfig::BuildHotKeyPage,
        &TfrmConfig::BuildSoundPage,     &TfrmConfig::BuildLoginStatusPage,
        &TfrmConfig::BuildChatFormPage,  &TfrmConfig::BuildMsgRelayPage,
        &TfrmConfig::BuildFileTransPage, &TfrmConfig::BuildMultimediaPage,
        &TfrmConfig::BuildNetworkPage,   &TfrmConfig::BuildSoftUpdatePage};
    for (int i = 0; i < ConfigPageCount; ++i) {
        auto *sheet = new TVTTabSheet();
        sheet->setObjectName(QLatin1String(ConfigPageName(TConfigPage(i))));
        sheet->SetCaption(ConfigPageCaption(TConfigPage(i)));
        sheet->SetPageControl(pgctrlClient);
        Pages[size_t(i)] = sheet;
        (this->*Builders[size_t(i)])(sheet);
    }

    btnOK = Button(this, "btnOK", QStringLiteral(u"确定"), 0, 0, 70, [this] { btnOKClick(); });
    placeDesignChild(btnOK, 355, 387, 70, 24);
    SetDefaultButton(btnOK);
    btnCancel =
        Button(this, "btnCancel", QStringLiteral(u"取消"), 0, 0, 70, [this] { btnCancelClick(); });
    placeDesignChild(btnCancel, 431, 387, 70, 24);
    btnApply =
        Button(this, "btnApply", QStringLiteral(u"应用"), 0, 0, 70, [this] { btnApplyClick(); });
    placeDesignChild(btnApply, 507, 387, 70, 24);
    btnApply->setEnabled(false);
    SelectPage(TConfigPage::General);
}

void TfrmConfig::BuildGeneralPage(QWidget *page)
{
    TVTPanel *start = Group(page, QStringLiteral(u"启动和登录"), 0, 150);
    // Says what the option does here: an autostart entry of the desktop login.
    chkAutoRun = Check(start, "chkAutoRun", QStringLiteral(u"开机登录桌面时自动运行"), 20, 28, 380);
    chkAutoLogin = Check(start, "chkAutoLogin", QStringLiteral(u"下一次自动登录"), 20, 52, 380);
    chkShowLoginInfo = Check(start, "chkShowLoginInfo",
                             QStringLiteral(u"登录后在桌面右下角显示本次登录信息"), 20, 76, 380);
    chkTopMost =
        Check(start, "chkTopMost", QStringLiteral(u"主面板始终保持在最前端"), 20, 100, 380);
    chkAutoHideMainWnd =
        Check(start, "chkAutoHideMainWnd", QStringLiteral(u"鼠标拖动主面板靠近桌面边缘时自动隐藏"),
              20, 124, 380);
    TVTPanel *close = Group(page, QStringLiteral(u"关闭主面板"), 155, 100);
    Label(close, QStringLiteral(u"关闭主面板时:"), 20, 28);
    rbtnMinAppWhenCloseMainWnd =
        Radio(close, "rbtnMinAppWhenCloseMainWnd",
              QStringLiteral(u"最小化到系统通知区域，不退出程序"), 36, 50, 360);
    rbtnExitAppWhenCloseMainWnd =
        Radio(close, "rbtnExitAppWhenCloseMainWnd", QStringLiteral(u"退出程序"), 36, 74, 360);
}

TConfigHotKeyRow TfrmConfig::HotKeyRow(QWidget *page, const char *name, const QString &caption,
                                       int top)
{
    TVTPanel *group = Group(page, caption, top, 82);
    const QByteArray base(name);
    TConfigHotKeyRow row;
    row.On = Radio(group, ("rbtn" + base).constData(), caption, 20, 30, 110);
    row.Off =
        Radio(group, ("rbtn" + base + "_Close").constData(), QStringLiteral(u"关闭"), 20, 56, 110);
    row.Key = new TVTHotKey(group);
    row.Key->setObjectName(QLatin1String("hk" + base));
    row.Key->setGeometry(140, 28, 180, RowHeight);
    row.Key->OnChange = [this](QObject *) { SetModified(true); };
    // The key is edited only while the hot key is on.
    row.On->OnClick = [this, key = row.Key](QObject *) {
        key->setEnabled(true);
        SetModified(true);
    };
    row.Off->OnClick = [this, key = row.Key](QObject *) {
        key->setEnabled(false);
        SetModified(true);
    };
    return row;
}

void TfrmConfig::BuildHotKeyPage(QWidget *page)
{
    ReadMsg = HotKeyRow(page, "ReadMsg", QStringLiteral(u"提取消息"), 0);
    OpenMsgBox = HotKeyRow(page, "OpenMsgBox", QStringLiteral(u"打开消息盒子"), 87);
    ScreenCapture = HotKeyRow(page, "ScreenCapture", QStringLiteral(u"屏幕截图"), 174);
}

void TfrmConfig::SoundRow(QWidget *group, int index, const char *kind, const QString &label,
                          int top)
{
    const QByteArray base(kind);
    TConfigSoundRow &row = Sounds[size_t(index)];
    Label(group, label, 20, top + 3);
    row.Edit = new TVTEdit(group);
    row.Edit->setObjectName(QLatin1String("edtSound_" + base));
    row.Edit->setReadOnly(true);
    row.Edit->setGeometry(100, top, 240, RowHeight);
    row.Choose = IconButton(group, ("btnSound_" + base).constData(), "Others\\FileOpen.ico",
                            QStringLiteral(u"选择声音文件"), 346, top,
                            [this, index] { ChooseSound(index); });
    row.Play = IconButton(group, ("btnPlaySound_" + base).constData(), "Others\\PlaySound.ico",
                          QStringLiteral(u"播放"), 374, top, [this, index] { PlaySound(index); });
}

void TfrmConfig::BuildSoundPage(QWidget *page)
{
    TVTPanel *group = Group(page, QStringLiteral(u"系统声音"), 0, PageHeight);
    chkSoundEnable = Check(group, "chkSoundEnable", QStringLiteral(u"开启声音"), 20, 28, 200);
    const std::array<std::pair<const char *, const char16_t *>, 6> rows{{
        {"Message", u"联系人消息:"},
        {"GroupMessage", u"群组消息:"},
        {"WebVisitorMessage", u"访客消息:"},
        {"OtherUserLogin", u"联系人上线:"},
        {"Multimedia", u"语音视频:"},
        {"ShakeWindow", u"抖动窗口:"},
    }};
    for (int i = 0; i < int(rows.size()); ++i)
        SoundRow(group, i, rows[size_t(i)].first, QString::fromUtf16(rows[size_t(i)].second),
                 60 + i * 34);
}

void TfrmConfig::BuildLoginStatusPage(QWidget *page)
{
    TVTPanel *group = Group(page, QStringLiteral(u"在线状态"), 0, 120);
    chkAutoLoginStatus =
        Check(group, "chkAutoLoginStatus", QStringLiteral(u"开启在线态自动切换"), 20, 28, 380);
    chkAutoLoginStatus->OnClick = [this](QObject *) {
        EnableAutoLoginStatusControls(chkAutoLoginStatus->Checked());
        SetModified(true);
    };
    Label(group, QStringLiteral(u"当鼠标无动作"), 36, 57);
    edtNoneMouseTime = new TVTEdit(group);
    edtNoneMouseTime->setObjectName(QStringLiteral("edtNoneMouseTime"));
    edtNoneMouseTime->setGeometry(118, 54, 40, RowHeight);
    edtNoneMouseTime->OnChange = [this](QObject *) { SetModified(true); };
    edtNoneMouseTime->installEventFilter(this);
    Label(group, QStringLiteral(u"分钟，自动切换到"), 164, 57);
    cbNoneMouseLoginStatus = new TVTComboBox(group);
    cbNoneMouseLoginStatus->setObjectName(QStringLiteral("cbNoneMouseLoginStatus"));
    cbNoneMouseLoginStatus->setGeometry(268, 54, 70, RowHeight);
    cbNoneMouseLoginStatus->SetEditMode(false);
    cbNoneMouseLoginStatus->SetItems({QStringLiteral(u"离开"), QStringLiteral(u"忙碌")});
    cbNoneMouseLoginStatus->OnChange = [this](QObject *) { SetModified(true); };
    Label(group, QStringLiteral(u"状态"), 344, 57);
    chkTurnToBusyWhenFullScreen =
        Check(group, "chkTurnToBusyWhenFullScreen",
              QStringLiteral(u"当运行全屏程序时自动切换到\"忙碌\"状态"), 36, 86, 380);
}

void TfrmConfig::BuildChatFormPage(QWidget *page)
{
    TVTPanel *writing = Group(page, QStringLiteral(u"输入状态"), 0, 56);
    chkShowWritingStatus =
        Check(writing, "chkShowWritingStatus", QStringLiteral(u"显示我的输入状态"), 20, 28, 380);
    TVTPanel *shake = Group(page, QStringLiteral(u"窗口抖动"), 61, 56);
    chkEnableShakeWindow =
        Check(shake, "chkEnableShakeWindow", QStringLiteral(u"允许抖动窗口"), 20, 28, 380);
    TVTPanel *send = Group(page, QStringLiteral(u"发送消息按键"), 122, 82);
    rbtnEnter = Radio(send, "rbtnEnter", QStringLiteral(u"按Enter键"), 20, 30, 300);
    rbtnCtrlEnter = Radio(send, "rbtnCtrlEnter", QStringLiteral(u"按Ctrl + Enter键"), 20, 56, 300);
    rbtnCtrlEnter->SetChecked(true);
}

TConfigReplyRow TfrmConfig::ReplyRow(QWidget *group, const char *name, const QString &caption,
                                     const QStringList &items, int top)
{
    TConfigReplyRow row;
    row.Check = Check(group, (QByteArray("chk") + name).constData(), caption, 20, top + 2, 120);
    row.Text = new TVTComboBox(group);
    row.Text->setObjectName(QLatin1String(QByteArray("cb") + name));
    row.Text->setGeometry(140, top, 270, RowHeight);
    row.Text->SetEditMode(true);
    row.Text->SetItems(items);
    row.Text->OnChange = [this](QObject *) { SetModified(true); };
    row.Check->OnClick = [this, row](QObject *) {
        row.Text->setEnabled(row.Check->Checked());
        SetModified(true);
    };
    return row;
}

void TfrmConfig::BuildMsgRelayPage(QWidget *page)
{
    TVTPanel *automatic = Group(page, QStringLiteral(u"自动回复"), 0, 130);
    Replies[0] = ReplyRow(automatic, "LeaveText", QStringLiteral(u"离开时回复"),
                          {QStringLiteral(u"您好，我现在不在，有事请留言。"),
                           QStringLiteral(u"我在开会，稍后再联系。"),
                           QStringLiteral(u"我去吃饭了，回来再联系。"),
                           QStringLiteral(u"我去一下洗手间，一会再聊。")},
                          28);
    Replies[1] = ReplyRow(automatic, "BusyText", QStringLiteral(u"忙碌时回复"),
                          {QStringLiteral(u"我正在忙，稍后再与您联系。"),
                           QStringLiteral(u"正在工作中，稍后再与您联系。")},
                          62);
    Replies[2] = ReplyRow(
        automatic, "QuietText", QStringLiteral(u"请勿打扰时回复"),
        {QStringLiteral(u"正在工作中，请勿打扰"), QStringLiteral(u"我现在有事，请勿打扰。")}, 96);
    TVTPanel *quick = Group(page, QStringLiteral(u"快捷回复"), 135, PageHeight - 135);
    auto *quickFrame = new TListFrame(quick);
    quickFrame->setGeometry(20, 28, 350, PageHeight - 135 - 36);
    zvQuickRelayList = new TVTListView(quickFrame);
    zvQuickRelayList->setObjectName(QStringLiteral("zvQuickRelayList"));
    zvQuickRelayList->setGeometry(quickFrame->rect().marginsRemoved(
        QMargins(MemoBands.Side, MemoBands.Top, MemoBands.Side, MemoBands.Top)));
    FQuickReplyRows = std::make_unique<TVTListModel>();
    TRowLayout layout;
    layout.TextLeft = 2;
    layout.TextTop = 4;
    layout.Elide = true;
    zvQuickRelayList->SetRowLayout(layout);
    zvQuickRelayList->SetModel(FQuickReplyRows.get());
    zvQuickRelayList->Events.OnSelectZone = [this](TZoneSender, TZone *, const TRect &,
                                                   bool selected) { QuickReplySelected(selected); };
    // A click on a reply selects it.
    zvQuickRelayList->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        if (!zone)
            return;
        if (TVTZonePage *list = zvQuickRelayList->ActivePage())
            list->ResetSelectedZones();
        zone->SetSelected(true);
        zvQuickRelayList->update();
        QuickReplySelected(true);
    };
    btnAddQuickRelayText =
        IconButton(quick, "btnAddQuickRelayText", "Others\\Add.ico", QStringLiteral(u"添加"), 378,
                   28, [this] { btnAddQuickRelayTextClick(); });
    btnRemoveQuickRelayText =
        IconButton(quick, "btnRemoveQuickRelayText", "Others\\Remove.ico", QStringLiteral(u"删除"),
                   378, 56, [this] { btnRemoveQuickRelayTextClick(); });
    btnRemoveQuickRelayText->setEnabled(false);
}

void TfrmConfig::BuildFileTransPage(QWidget *page)
{
    TVTPanel *receive = Group(page, QStringLiteral(u"文件接收设置"), 0, 112);
    chkRenameExecuteFile = Check(receive, "chkRenameExecuteFile",
                                 QStringLiteral(u"强制重命名接收到的可执行文件"), 20, 28, 380);
    Label(receive, QStringLiteral(u"默认把接收到的文件保存到此文件夹中:"), 20, 54);
    edtRecvFileSavePath = new TVTEdit(receive);
    edtRecvFileSavePath->setObjectName(QStringLiteral("edtRecvFileSavePath"));
    edtRecvFileSavePath->setReadOnly(true);
    edtRecvFileSavePath->setGeometry(20, 78, 230, RowHeight);
    btnChangeRecvFileSavePath =
        Button(receive, "btnChangeRecvFileSavePath", QStringLiteral(u"更改目录"), 256, 77, 74,
               [this] { btnChangeRecvFileSavePathClick(); });
    btnOpenRecvFilePath = Button(receive, "btnOpenRecvFilePath", QStringLiteral(u"打开文件夹"), 336,
                                 77, 80, [this] { btnOpenRecvFilePathClick(); });
    TVTPanel *safety = Group(page, QStringLiteral(u"文件安全等级"), 117, 170);
    const auto level = [this, safety](const char *name, const QString &caption, const QString &text,
                                      int top) {
        TVTRadioButton *radio = Radio(safety, name, caption, 20, top, 200);
        Label(safety, text, 40, top + 22);
        return radio;
    };
    rbtnFileSaveLevel_Low = level("rbtnFileSaveLevel_Low", QStringLiteral(u"等级-低"),
                                  QStringLiteral(u"允许接收任何文件。"), 28);
    rbtnFileSaveLevel_Medium = level("rbtnFileSaveLevel_Medium", QStringLiteral(u"等级-中"),
                                     QStringLiteral(u"阻止接收高安全风险文件。"), 74);
    rbtnFileSaveLevel_High = level("rbtnFileSaveLevel_High", QStringLiteral(u"等级-高"),
                                   QStringLiteral(u"阻止接收任何文件。"), 120);
}

void TfrmConfig::BuildMultimediaPage(QWidget *page)
{
    const auto deviceLabel = [this](QWidget *group, const char *name, const QString &caption,
                                    int top) {
        Label(group, caption, 20, top);
        TVTLabel *label = Label(group, QString(), 110, top);
        label->setObjectName(QLatin1String(name));
        label->SetAutoSize(false);
        label->resize(220, 18);
        return label;
    };
    TVTPanel *voice = Group(page, QStringLiteral(u"语音设备"), 0, 106);
    Label(voice, QStringLiteral(u"当前语音设置"), 20, 28);
    lblAudioCapture = deviceLabel(voice, "lblAudioCapture", QStringLiteral(u"音频输入设备:"), 52);
    lblAudioRender = deviceLabel(voice, "lblAudioRender", QStringLiteral(u"音频输出设备:"), 76);
    btnAudioDevice = Button(voice, "btnAudioDevice", QStringLiteral(u"更改"), 340, 50, 60,
                            [] { OpenDevicePage(0); });
    TVTPanel *video = Group(page, QStringLiteral(u"视频设备"), 111, 82);
    Label(video, QStringLiteral(u"当前视频设置"), 20, 28);
    lblVideoCapture = deviceLabel(video, "lblVideoCapture", QStringLiteral(u"视频采集设备:"), 52);
    btnVideoDevice = Button(video, "btnVideoDevice", QStringLiteral(u"更改"), 340, 50, 60,
                            [] { OpenDevicePage(1); });
}

void TfrmConfig::BuildNetworkPage(QWidget *page)
{
    // The list panel carries the page's caption itself.
    if (FSeams.NetworkPanel)
        NetworkPanel = FSeams.NetworkPanel(page, FSession);
    if (NetworkPanel)
        NetworkPanel->setGeometry(0, 0, PageWidth, PageHeight);
    else
        Group(page, QStringLiteral(u"添加或修改网络连接"), 0, PageHeight);
}

void TfrmConfig::BuildSoftUpdatePage(QWidget *page)
{
    TVTPanel *group = Group(page, QStringLiteral(u"自动更新"), 0, 80);
    Label(group, QStringLiteral(u"请从官方网站下载最新版本。"), 20, 32);
}
