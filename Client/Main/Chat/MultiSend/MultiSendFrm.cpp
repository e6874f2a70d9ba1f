#include "MultiSendFrm.h"

#include "BuiltInEmotionsInput.h"
#include "ChatWarningLine.h"
#include "ClientSession.h"
#include "ContactPicking.h"
#include "MultiSendRows.h"
#include "OnlineRule.h"
#include "PersonRows.h"
#include "SMSNumbers.h"
#include "SessionReads.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_AddressList.h"
#include "VTCore_Chat.h"
#include "VTCore_Common.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_FileTrans.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SystemIcons.h"
#include "VTUI_WindowShow.h"
#include "VTUI_Zone.h"
#include "VTUI_ZonePage.h"
#include "uDialogWizard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLayout>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace
{

constexpr const char16_t *NoReceiversText = u"请添加接收人员！";
constexpr const char16_t *EmptyMessageText = u"不能发送空消息！";
constexpr const char16_t *NoFilesText = u"请添加需要发送的文件！";
constexpr const char16_t *NoSMSReceiversText = u"请添加接收人员或直接输入手机号码！";
constexpr const char16_t *NoValidMobileText = u"没有有效的手机号码！";
constexpr const char16_t *IgnoredText = u"%1 个用户没有手机号码，已被忽略！";
constexpr int UserRowHeight = 28;
constexpr int FileRowHeight = 56;
constexpr int HeaderTop = 8;

// The open windows, first opened first.
std::vector<QPointer<TfrmMultiSend>> &OpenForms()
{
    static std::vector<QPointer<TfrmMultiSend>> forms;
    forms.erase(std::remove_if(forms.begin(), forms.end(),
                               [](const QPointer<TfrmMultiSend> &form) { return form.isNull(); }),
                forms.end());
    return forms;
}

} // namespace

TMultiSendLinks DefaultMultiSendLinks(TClientSession &)
{
    TMultiSendLinks links;
    links.Form = DefaultChatFormSeams();
    links.FileSize = [](const QString &path) { return GetFileSize64(path); };
    links.FolderSize = [](const QString &path) { return GetDirectorySize(path); };
    return links;
}

TMultiSendLayout LayOutMultiSend(bool sms)
{
    const QRect pages(8, 34, 409, 343);
    constexpr int Bar = 26, Input = 94;
    TMultiSendLayout layout;
    layout.Numbers = QRect(pages.left(), pages.top(), pages.width(), sms ? Bar : 0);
    layout.Input = QRect(pages.left(), pages.bottom() + 1 - Input, pages.width(), Input);
    layout.ToolBar = QRect(pages.left(), layout.Input.top() - Bar, pages.width(), Bar);
    // The transcript starts below the header's fade, as in the other
    // conversation windows, so its top line is never drawn through it.
    const int top = std::max(pages.top() + layout.Numbers.height(), ChatMetrics::TranscriptTop);
    layout.Transcript = QRect(pages.left(), top, pages.width(), layout.ToolBar.top() - top);
    layout.Files = pages;
    // The receivers' page keeps its caption row above the list at 423,34.
    layout.Receivers = QRect(423, 34 - 28, 180, 371 + 28);
    layout.AddFiles = QRect(pages.right() + 1 - 100, 6, 100, 24);
    layout.CloseButton = QRect(271, 383, 70, 22);
    layout.SendButton = QRect(347, 383, 70, 22);
    return layout;
}

// ---- The window.

TfrmMultiSend::TfrmMultiSend(TClientSession &session, TMultiSendLinks links, QWidget *parent)
    : TChatFormBase(session, {200}, links.Form, parent), FLinks(std::move(links))
{
    Run("Create", [&] {
        setObjectName(QStringLiteral("frmMultiSend"));
        BuildHeader();
        BuildToolBar();
        BuildReceiverPage();
        FInput = std::make_unique<TBuiltInEmotionsInput>(FSession, *this, *InputBox());
        ChatBox()->OnInitWebBrowser = [this](QObject *) {
            Run("ChatBoxInitWebBrowser", [&] { TranscriptReady(); });
        };
        SetSendMode(QString());
        LoadResources();
    });
}

TfrmMultiSend::~TfrmMultiSend() = default;

QString TfrmMultiSend::FontText() const
{
    return FontToString(FInput->Font(), true);
}

void TfrmMultiSend::Run(const char *method, const std::function<void()> &body) const
{
    RunReported(MultiSendFrmUnit, method, body);
}

IDialogWizard *TfrmMultiSend::Wizard() const
{
    return FLinks.Wizard ? FLinks.Wizard : DialogWizard();
}

TOtherUserPtr TfrmMultiSend::FindUser(qint32 userId) const
{
    return userId ? FSession.FindOtherUser(QString::number(userId)) : nullptr;
}

TAddrLstItemPtr TfrmMultiSend::FindItem(qint32 itemId) const
{
    return FindAddrLstEntry(FSession, itemId);
}

void TfrmMultiSend::BuildHeader()
{
    FPrompt = new TVTLabel(this);
    FPrompt->setObjectName(QStringLiteral("lblPrompt"));
    FPrompt->SetTransparent(true);
    placeDesignChild(FPrompt, 8, HeaderTop, 300, 20);
    FNumbersLabel = new TVTLabel(this);
    FNumbersLabel->setObjectName(QStringLiteral("lblNumbers"));
    FNumbersLabel->SetCaption(QStringLiteral(u"对方手机号码:"));
    FNumbersLabel->SetTransparent(true);
    FNumbers = new TVTEdit(this);
    FNumbers->setObjectName(QStringLiteral("edtNumbers"));
    FNumbers->SetInputHint(QStringLiteral(u"直接输入接收短信的手机号码,多个号码之前以逗号隔开"));
    FAddFiles = new TVTButton(this);
    FAddFiles->setObjectName(QStringLiteral("btnAddFiles"));
    FAddFiles->OnClick = [this](QObject *) { AddFilesFromDialog(); };
    FFilesView = new TMultiSendRowsView(8, this);
    FFilesView->setObjectName(QStringLiteral("zvFiles"));
    TRowLayout layout = FFilesView->RowLayout();
    layout.FaceSize = 48;
    layout.FaceAt = {4, 4};
    layout.TextLeft = 54;
    layout.TextTop = 8;
    layout.SubTextTop = 26;
    layout.RightMargin = 40;
    layout.Elide = true;
    FFilesView->SetRowLayout(layout);
    FFilesView->OnRemove = [this](const TListKey &key) {
        Run("zvFilesClickZone", [&] {
            if (key.Id >= 0 && key.Id < qint64(FFiles.size()))
                RemoveFileItem(FFiles[size_t(key.Id)].FileName);
        });
    };
}

void TfrmMultiSend::BuildToolBar()
{
    const auto toolButton = [this](const char *name, const QString &hint, int x) {
        auto *button = new TVTSpeedButton(ToolBar());
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        button->setGeometry(x, 2, 22, 22);
        return button;
    };
    FFont = toolButton("btnFont", QStringLiteral(u"选择字体"), 3);
    FFont->OnClick = [this](QObject *) { ShowFontPicker(); };
    FEmotion = toolButton("btnEmotion", QStringLiteral(u"插入表情图片"), 29);
    FEmotion->OnClick = [this](QObject *) { ShowEmotionPicker(); };
    FNoMobileHint = new TVTLabel(ToolBar());
    FNoMobileHint->setObjectName(QStringLiteral("lblNoMobileHint"));
    FNoMobileHint->SetCaption(QStringLiteral(u"请输入短信内容:"));
    FNoMobileHint->SetTransparent(true);
    FNoMobileHint->move(3, 5);
}

void TfrmMultiSend::BuildReceiverPage()
{
    TVTTabSheet *sheet = Page(0);
    sheet->setObjectName(QStringLiteral("tsReceivers"));
    sheet->SetCaption(QStringLiteral(u"接收人员"));
    auto *head = new TVTPanel(sheet);
    head->setFixedHeight(28);
    auto *caption = new TVTLabel(head);
    caption->SetCaption(QStringLiteral(u"接收人员:"));
    caption->move(6, 6);
    FUserCount = new TVTLabel(head);
    FUserCount->setObjectName(QStringLiteral("lblUserCount"));
    FUserCount->SetCaption(QStringLiteral("0"));
    FUserCount->move(70, 6);
    FAddUsers = new TVTSpeedButton(head);
    FAddUsers->setObjectName(QStringLiteral("btnAddUsers"));
    FAddUsers->setToolTip(QStringLiteral(u"添加接收人员"));
    FAddUsers->setFixedSize(22, 22);
    // Kept at the row's right end whatever width the page gets, so the
    // window's border never covers it.
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 3, 4, 3);
    row->addStretch(1);
    row->addWidget(FAddUsers);
    FAddUsers->OnClick = [this](QObject *) { AddUsersFromPicker(); };
    FUsersView = new TMultiSendRowsView(4, sheet);
    FUsersView->setObjectName(QStringLiteral("zvUsers"));
    TRowLayout layout = FUsersView->RowLayout();
    layout.RightMargin = 36;
    layout.Elide = true;
    FUsersView->SetRowLayout(layout);
    FUsersView->OnRemove = [this](const TListKey &key) {
        Run("zvUsersClickZone", [&] { RemoveReceiver({key.Kind, qint32(key.Id)}); });
    };
    FUsersView->OnActivate = [this](const TListKey &key) {
        Run("zvUsersDblClickZone", [&] { ViewReceiver(key); });
    };
    FUsersView->Events.OnZonePopup = [this](TZoneSender, TZone *zone, const TRect &, int x, int y) {
        if (zone)
            Run("zvUsersZonePopup", [&] {
                zvUsersZonePopup(TVTListView::KeyOf(*zone), FUsersView->mapToGlobal(QPoint(x, y)));
            });
    };
    // The selected user's animated face moves on.
    FUsersView->OnStepFace = [this](const TListKey &key, bool selected) {
        TListRow *row = FUsersView->Rows().Row(key);
        return row && key.Kind == UserKind && StepRowFace(*row, FindUser(qint32(key.Id)), selected);
    };
    pmUsers = new TVTPopupMenu(this);
    pmUsers->setObjectName(QStringLiteral("pmUsers"));
    connect(pmUsers->addAction(QStringLiteral(u"查看资料")), &QAction::triggered, this,
            [this] { Run("N1Click", [&] { ViewReceiver(FPopupUser); }); });
    FChatAction = pmUsers->addAction(QStringLiteral(u"打开聊天窗口"));
    connect(FChatAction, &QAction::triggered, this, [this] {
        Run("N2Click", [&] {
            if (IDialogWizard *wizard = Wizard(); wizard && FPopupUser.Kind == UserKind)
                wizard->OpenChatForm(qint32(FPopupUser.Id), false);
        });
    });
    auto *layoutBox = static_cast<QVBoxLayout *>(sheet->layout());
    layoutBox->addWidget(head);
    layoutBox->addWidget(FUsersView, 1);
}

void TfrmMultiSend::zvUsersZonePopup(const TListKey &key, const QPoint &at)
{
    FPopupUser = key;
    if (TZone *zone = FUsersView->ZoneOf(key)) {
        FUsersView->ActivePage()->ResetSelectedZones();
        zone->SetSelected(true);
        FUsersView->Redraw();
    }
    FChatAction->setVisible(key.Kind == UserKind);
    pmUsers->Popup(at);
}

void TfrmMultiSend::ViewReceiver(const TListKey &key)
{
    IDialogWizard *wizard = Wizard();
    if (!wizard)
        return;
    if (key.Kind == UserKind)
        wizard->OpenViewContactForm(qint32(key.Id), QString());
    else if (key.Kind == ItemKind)
        wizard->OpenViewAddrLstItemForm(qint32(key.Id));
}

void TfrmMultiSend::SetPrompt(const QString &prompt)
{
    FPrompt->SetCaption(prompt);
}

void TfrmMultiSend::SetSendMode(const QString &mode)
{
    Run("SetSendMode", [&] {
        FMode = ParseMultiSendMode(mode);
        const bool files = FMode == TMultiSendMode::Files || FMode == TMultiSendMode::Dirs;
        const bool sms = FMode == TMultiSendMode::SMS;
        FFont->setVisible(FMode == TMultiSendMode::Message);
        FEmotion->setVisible(FMode == TMultiSendMode::Message);
        FNoMobileHint->setVisible(sms);
        FNumbersLabel->setVisible(sms);
        FNumbers->setVisible(sms);
        FAddFiles->setVisible(files);
        FAddFiles->SetCaption(FMode == TMultiSendMode::Dirs ? QStringLiteral(u"添加文件夹")
                                                            : QStringLiteral(u"添加文件"));
        FFilesView->setVisible(files);
        for (QWidget *shared : std::initializer_list<QWidget *>{ChatBox(), ToolBar(), InputBox()})
            shared->setVisible(!files);
        if (FirstAligned())
            ControlsAligned(CurrentLayout());
    });
}

// ---- Receivers.

bool TfrmMultiSend::AddReceiverUser(qint32 userId)
{
    const qint32 own = FSession.CurrentUserId();
    const TReceiver receiver{UserKind, userId};
    if (!userId || userId == own || !FindUser(userId) ||
        std::find(FReceivers.begin(), FReceivers.end(), receiver) != FReceivers.end())
        return false;
    if (FMode == TMultiSendMode::SMS && MobileOf(receiver).isEmpty())
        return false;
    FReceivers.push_back(receiver);
    RefreshReceivers();
    return true;
}

bool TfrmMultiSend::AddReceiverItem(qint32 itemId)
{
    // Address-list entries receive SMS only.
    const TReceiver receiver{ItemKind, itemId};
    if (FMode != TMultiSendMode::SMS || !FindItem(itemId) ||
        std::find(FReceivers.begin(), FReceivers.end(), receiver) != FReceivers.end() ||
        MobileOf(receiver).isEmpty())
        return false;
    FReceivers.push_back(receiver);
    RefreshReceivers();
    return true;
}

QString TfrmMultiSend::MobileOf(const TReceiver &receiver) const
{
    QString mobile;
    if (receiver.Kind == UserKind) {
        if (const TOtherUserPtr user = FindUser(receiver.Id))
            mobile = user->Mobile.trimmed();
    } else if (const TAddrLstItemPtr item = FindItem(receiver.Id)) {
        mobile = item->Mobile.trimmed();
    }
    return IsMobileNumber(mobile) ? mobile : QString();
}

void TfrmMultiSend::RemoveReceiver(const TReceiver &receiver)
{
    const auto it = std::find(FReceivers.begin(), FReceivers.end(), receiver);
    if (it == FReceivers.end())
        return;
    FReceivers.erase(it);
    RefreshReceivers();
}

void TfrmMultiSend::LoadReceiverUsers(const QString &commaText)
{
    Run("LoadReceiverUsers", [&] {
        for (const qint32 id : MultiSendIds(commaText))
            AddReceiverUser(id);
    });
}

void TfrmMultiSend::LoadReceiverItems(const QString &commaText)
{
    Run("LoadReceiverItems", [&] {
        for (const qint32 id : MultiSendIds(commaText))
            AddReceiverItem(id);
    });
}

void TfrmMultiSend::AddUsersFromPicker()
{
    Run("btnAddUsersClick", [&] {
        IDialogWizard *wizard = Wizard();
        if (!wizard)
            return;
        TPickContactsOptions options;
        for (const TReceiver &receiver : FReceivers)
            (receiver.Kind == UserKind ? options.ExcludeUserIds : options.ExcludeAddrLstItemIds)
                .append(receiver.Id);
        options.SMSMode = FMode == TMultiSendMode::SMS;
        const std::optional<TPickedContacts> picked = wizard->PickContacts(options);
        if (!picked)
            return;
        const bool sms = FMode == TMultiSendMode::SMS;
        int ignored = 0;
        for (const qint32 id : picked->UserIds)
            if (FindUser(id) && !AddReceiverUser(id) && sms && MobileOf({UserKind, id}).isEmpty())
                ++ignored;
        for (const qint32 id : picked->AddrLstItemIds)
            if (sms && FindItem(id) && !AddReceiverItem(id) && MobileOf({ItemKind, id}).isEmpty())
                ++ignored;
        if (sms && ignored > 0)
            Prompts().VTMessageBox(QString::fromUtf16(IgnoredText).arg(ignored), mbOk, miWarning);
    });
}

void TfrmMultiSend::RefreshReceivers()
{
    std::vector<TListRow> rows;
    rows.reserve(FReceivers.size());
    for (const TReceiver &receiver : FReceivers) {
        TListRow row;
        row.Key = {receiver.Kind, receiver.Id};
        row.Height = UserRowHeight;
        if (receiver.Kind == ItemKind) {
            const TAddrLstItemPtr item = FindItem(receiver.Id);
            row.Text = item ? item->ActualName : QString::number(receiver.Id);
            row.SmallFace = true;
            if (TBitmapPtr picture =
                    ResourceManager().GetImageByName(QStringLiteral("AddressListView\\User.png")))
                row.Face = *picture;
        } else if (const TOtherUserPtr user = FindUser(receiver.Id)) {
            row.Text = user->GetShowName(false);
            SetRowFace(row, user, DesktopOnline(user->LoginStatus), user->Sex);
        } else {
            row.Text = QString::number(receiver.Id);
        }
        rows.push_back(std::move(row));
    }
    FUsersView->Rows().Reset(std::move(rows));
    FUserCount->SetCaption(QString::number(FReceivers.size()));
}

// ---- Files.

bool TfrmMultiSend::AddFileItem(const TMultiSendFile &file)
{
    if (file.FileName.isEmpty() || file.FileSize >= MultiSendSizeLimit || file.FileSize < 0)
        return false;
    if (std::any_of(FFiles.begin(), FFiles.end(),
                    [&](const TMultiSendFile &held) { return held.FileName == file.FileName; }))
        return false;
    FFiles.push_back(file);
    RefreshFiles();
    return true;
}

bool TfrmMultiSend::AddPath(const QString &path, bool isDir)
{
    bool added = false;
    Run("AddFileItem", [&] {
        const auto size = isDir ? FLinks.FolderSize : FLinks.FileSize;
        added = size && AddFileItem(MakeMultiSendFile(path, isDir, size(path)));
    });
    return added;
}

void TfrmMultiSend::RemoveFileItem(const QString &fileName)
{
    const auto it = std::find_if(FFiles.begin(), FFiles.end(), [&](const TMultiSendFile &held) {
        return held.FileName == fileName;
    });
    if (it == FFiles.end())
        return;
    FFiles.erase(it);
    RefreshFiles();
}

void TfrmMultiSend::AddFilesFromDialog()
{
    Run("btnAddFilesClick", [&] {
        if (FMode == TMultiSendMode::Dirs) {
            const QString folder =
                ShellPrompts().ChooseFolder(this, QStringLiteral(u"请选择一个文件夹:"));
            if (!folder.isEmpty())
                AddPath(folder, true);
            return;
        }
        for (const QString &file : ShellPrompts().ChooseOpenFiles(
                 this, FAddFiles->Caption(), QStringLiteral(u"所有文件(*.*)|*.*")))
            AddPath(file, false);
    });
}

void TfrmMultiSend::RefreshFiles()
{
    std::vector<TListRow> rows;
    rows.reserve(FFiles.size());
    for (size_t i = 0; i < FFiles.size(); ++i) {
        const TMultiSendFile &file = FFiles[i];
        TListRow row;
        row.Key = {1, qint64(i)};
        row.Height = FileRowHeight;
        row.Text = file.ShowName;
        row.SubText = QStringLiteral(u"文件大小: ") + file.FileSizeText;
        const QIcon icon = file.IsDir ? FolderIcon() : FileTypeIcon(SafeIconSuffix(file.FileName));
        row.Face = icon.pixmap(48, 48).toImage();
        rows.push_back(std::move(row));
    }
    FFilesView->Rows().Reset(std::move(rows));
}

// ---- Sending.

void TfrmMultiSend::Warn(const char16_t *text)
{
    Prompts().VTMessageBox(QString::fromUtf16(text), mbOk, miWarning);
}

void TfrmMultiSend::FocusInputWhenActive()
{
    if (IsForegroundWindow() && InputBox()->isVisible())
        InputBox()->setFocus();
}

void TfrmMultiSend::SendByMode()
{
    Run("btnSendClick", [&] {
        switch (FMode) {
        case TMultiSendMode::Files:
        case TMultiSendMode::Dirs:
            SendFiles();
            break;
        case TMultiSendMode::SMS:
            SendSMS();
            break;
        case TMultiSendMode::Message:
            SendMessages();
            break;
        }
    });
}

void TfrmMultiSend::SendMessages()
{
    if (FReceivers.empty()) {
        Warn(NoReceiversText);
        return;
    }
    const QString content = InputBox()->GetCodeText().trimmed();
    if (content.isEmpty()) {
        Warn(EmptyMessageText);
        FocusInputWhenActive();
        return;
    }
    TChatManager *chat = FSession.Chat();
    if (!chat)
        return;
    const QString fontText = FontText();
    const TDateTime echoTime = SessionServerTime(FSession);
    // Each receiver gets a message of its own: own id, own time, own row.
    for (const TReceiver &receiver : FReceivers)
        if (receiver.Kind == UserKind && FindUser(receiver.Id))
            chat->SendMessage(receiver.Id, chat->GetNewMsgId(), 0, 0, content, fontText, QString(),
                              SessionServerTime(FSession));
    Echo(content, echoTime);
    InputBox()->clear();
    FocusInputWhenActive();
}

void TfrmMultiSend::SendSMS()
{
    const TCurrentUser *own = FSession.CurrentUser();
    if (!own || !own->CanSendSMSToMobile())
        return;
    if (FReceivers.empty() && FNumbers->Text().trimmed().isEmpty()) {
        Warn(NoSMSReceiversText);
        return;
    }
    const QString content = OneLineSMS(InputBox()->toPlainText().trimmed());
    if (content.isEmpty()) {
        Warn(EmptyMessageText);
        FocusInputWhenActive();
        return;
    }
    // The typed numbers are checked as a whole first: one bad piece sends
    // nothing at all.
    const TTypedNumbers typed = ParseTypedNumbers(FNumbers->Text());
    if (typed.Fault != TTypedNumbersFault::None) {
        Prompts().VTMessageBox(TypedNumbersFaultText(typed), mbOk, miWarning);
        return;
    }
    TChatManager *chat = FSession.Chat();
    const TDateTime now = SessionServerTime(FSession);
    // One SMS per receiver with a number and per typed number, each sent
    // and stored by the chat manager; a user's own id, 0 for the others.
    int sent = 0;
    for (const TReceiver &receiver : FReceivers) {
        const QString mobile = MobileOf(receiver);
        if (!mobile.isEmpty() &&
            SendOneSMS(chat, receiver.Kind == UserKind ? receiver.Id : 0, mobile, content, now))
            ++sent;
    }
    for (const QString &number : typed.Numbers)
        if (SendOneSMS(chat, 0, number, content, now))
            ++sent;
    if (sent == 0) {
        Warn(NoValidMobileText);
        return;
    }
    Echo(content, now);
    InputBox()->clear();
    FocusInputWhenActive();
}

void TfrmMultiSend::Echo(const QString &content, TDateTime time)
{
    TChatManager *chat = FSession.Chat();
    const QString msgId =
        chat ? chat->GetNewMsgId() : QUuid::createUuid().toString(QUuid::WithoutBraces);
    ChatBox()->AddSendMessage(OwnShowName(FSession), 0, QString(),
                              DateTime::ToQDateTime(time).toString(QStringLiteral("HH:mm:ss")),
                              msgId, content, FontText(), false, QString(), false, false);
}

void TfrmMultiSend::SendFiles()
{
    if (FReceivers.empty()) {
        Warn(NoReceiversText);
        return;
    }
    if (FFiles.empty()) {
        Warn(NoFilesText);
        return;
    }
    TFileTransManager *transfers = FSession.FileTrans();
    if (!transfers)
        return;
    for (const TMultiSendFile &file : FFiles)
        for (const TReceiver &receiver : FReceivers) {
            QString sid;
            if (receiver.Kind == UserKind)
                transfers->SendFile(receiver.Id, file.FileName, sid, false);
        }
    // Closed first (which hides it), so the transfer manager comes up in
    // front.
    close();
    if (IDialogWizard *wizard = Wizard())
        wizard->OpenFileTransMngForm();
}

// ---- The transcript and the input.

void TfrmMultiSend::TranscriptReady()
{
    const QString text =
        FMode == TMultiSendMode::SMS
            ? QStringLiteral(u"已发送过的短信可在每个接收人员的聊天记录里查看。")
            : QStringLiteral(u"已发送过的即时消息可在每个接收人员的聊天记录里查看。");
    ChatBox()->AddHtmlLine(
        ChatWarningLineHtml(ResourceManager().WebBrowserImageFiles.Warning, text));
}

void TfrmMultiSend::ShowEmotionPicker()
{
    Run("btnEmotionClick", [&] {
        FInput->ShowEmotionPicker(*FEmotion, [this](const std::function<void()> &body) {
            Run("OnSelEmotionFormChange", body);
        });
    });
}

void TfrmMultiSend::ShowFontPicker()
{
    Run("btnFontClick", [&] {
        FInput->Pickers().ShowFontPicker(*FFont, FInput->Font(), [this](TfrmSelFont &picker) {
            Run("OnSelFontFormChange", [&] {
                FInput->SetFont(picker.SelectedFont());
                StoreChatFont(FSession, this, FInput->Font());
            });
        });
    });
}

// ---- Layout.

void TfrmMultiSend::ControlsAligned(const TChatLayout &)
{
    if (!FNumbers)
        return;
    // The form is fixed: the shared controls leave the chat layout.
    const TMultiSendLayout layout = LayOutMultiSend(FMode == TMultiSendMode::SMS);
    ChatBox()->setGeometry(ToForm(layout.Transcript));
    ToolBar()->setGeometry(ToForm(layout.ToolBar));
    InputBox()->setGeometry(ToForm(layout.Input));
    CloseButton()->setGeometry(ToForm(layout.CloseButton));
    SendButton()->setGeometry(ToForm(layout.SendButton));
    MiddleStrip()->hide();
    RightPage()->setGeometry(ToForm(layout.Receivers));
    RightPage()->show();
    const QRect numbers = layout.Numbers;
    FNumbersLabel->setGeometry(ToForm(QRect(numbers.left() + 3, numbers.top() + 3, 88, 20)));
    FNumbers->setGeometry(ToForm(QRect(numbers.left() + 95, numbers.top() + 1, 310, 24)));
    FAddFiles->setGeometry(ToForm(layout.AddFiles));
    FFilesView->setGeometry(ToForm(layout.Files));
}

void TfrmMultiSend::showEvent(QShowEvent *event)
{
    const bool first = !FirstAligned();
    TChatFormBase::showEvent(event);
    if (first)
        Run("FormShow", [&] {
            setMinimumSize(0, 0);
            SetDesignClientSize(MultiSendClient.width(), MultiSendClient.height());
            setFixedSize(size());
            ControlsAligned(CurrentLayout());
        });
}

void TfrmMultiSend::LoadResources()
{
    TChatFormBase::LoadResources();
    if (!FFont)
        return; // the base form's first loading, before the controls
    const QString bar = QStringLiteral("BaseChatForm\\InputToolBar\\");
    FFont->SetIcon(PackageIcon(bar + QStringLiteral("Font.ico")));
    FEmotion->SetIcon(PackageIcon(bar + QStringLiteral("Emotion.ico")));
    const QIcon add = PackageIcon(QStringLiteral("Others\\Add.ico"));
    FAddUsers->SetIcon(add);
    FAddUsers->SetDisabledIcon(add);
}

// ---- The open windows.

TfrmMultiSend *OpenMultiSendForm(TClientSession &session, const TMultiSendLinks &links,
                                 const QString &caption, const QString &prompt,
                                 const QString &userIds, const QString &itemIds,
                                 const QString &mode)
{
    TfrmMultiSend *opened = nullptr;
    Guarded(TErrorSite{MainPackage, MultiSendFrmUnit, "OpenMultiSendForm"}, [&] {
        const QWidget *last = OpenForms().empty() ? nullptr : OpenForms().back().data();
        auto *form = new TfrmMultiSend(session, links);
        OpenForms().push_back(form);
        form->setWindowTitle(caption);
        form->SetPrompt(prompt);
        form->SetSendMode(mode);
        form->LoadReceiverUsers(userIds);
        form->LoadReceiverItems(itemIds);
        form->SetDesignClientSize(MultiSendClient.width(), MultiSendClient.height());
        PlaceNewWindow(*form, links.Form, last);
        ShowAsked(*form);
        form->ChatBox()->InitWebBrowser();
        opened = form;
    });
    return opened;
}

void CloseAllMultiSendForms()
{
    Guarded(TErrorSite{MainPackage, MultiSendFrmUnit, "CloseAllMultiSendForms"}, [&] {
        for (QPointer<TfrmMultiSend> form : std::vector(OpenForms()))
            FreeWindow(form.data());
        OpenForms().clear();
    });
}

int MultiSendFormCount()
{
    return int(OpenForms().size());
}

void FillMultiSendSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenMultiSendForm = [&session](const QString &caption, const QString &prompt,
                                               const QString &userIds, const QString &itemIds,
                                               const QString &mode) {
        OpenMultiSendForm(session, DefaultMultiSendLinks(session), caption, prompt, userIds,
                          itemIds, mode);
    };
    wizardSlots.CloseAllMultiSendForms = [] { CloseAllMultiSendForms(); };
}
