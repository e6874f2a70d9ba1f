#include "GroupChatTalk.h"

#include "ChatFormBase.h"
#include "ChatWarningLine.h"
#include "ClientSession.h"
#include "GroupChatUnread.h"
#include "SessionReads.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_Chat.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Rooms.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Color.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_RichEdit.h"
#include "VTUI_WindowShow.h"
#include "uDialogWizard.h"

#include <QEvent>
#include <QFileInfo>
#include <utility>

namespace
{

constexpr quint8 ImportantLevel = 1;
constexpr qint16 ReadAck = 2;

} // namespace

TGroupChatTalk::TGroupChatTalk(TClientSession &session, TChatFormBase &window,
                               TGroupTalkRecord record, TGroupTalkLinks links)
    : QObject(&window), FSession(session), FWindow(window), FRecord(std::move(record)),
      FLinks(std::move(links)), FPictures(&session), FPickers(session, &window, window.InputBox())
{
    Run("InitControls", [&] {
        FPictures.Attach(*FWindow.InputBox());
        const TSystemConfig *config = FSession.SystemConfig();
        ApplyFont(config ? config->ChatOptions.FontString : DefaultChatFontString());
        FWindow.ChatBox()->OnInitWebBrowser = [this](QObject *) {
            Run("ChatBoxInitWebBrowser", [&] { TranscriptReady(); });
        };
        BindButtons();
        Bind();
        FWindow.installEventFilter(this);
    });
}

TGroupChatTalk::~TGroupChatTalk() = default;

void TGroupChatTalk::Run(const char *method, const std::function<void()> &body) const
{
    RunReported(FRecord.Unit, method, body);
}

TChatManager *TGroupChatTalk::Chat() const
{
    return FSession.Chat();
}

void TGroupChatTalk::Bind()
{
    const auto mine = [this](bool room, qint32 id) { return room == FRecord.Room && id == Id(); };
    connect(&FSession, &TClientSession::GroupReadElsewhere, this,
            [this, mine](bool room, qint32 id) {
                if (mine(room, id))
                    Run("OnClient_MobileReceivedGroupMsgReportExecute", [&] { ReadElsewhere(); });
            });
    connect(&FSession, &TClientSession::GroupObjectDownloaded, this,
            [this, mine](bool room, qint32 id, const QString &msgId, const QString &code,
                         const QString &file) {
                if (mine(room, id))
                    Run("OnClient_GroupSuperObjectDownloadExecute",
                        [&] { ObjectDownloaded(msgId, code, file); });
            });
    connect(&FSession, &TClientSession::ChatFontChanged, this, [this](QObject *window) {
        if (window == &FWindow)
            return;
        Run("OnChatForm_ChatFontChangedExecute", [&] {
            const TSystemConfig *config = FSession.SystemConfig();
            if (config)
                ApplyFont(config->ChatOptions.FontString);
        });
    });
}

void TGroupChatTalk::BindButtons()
{
    const auto button = [this](const char *name) {
        return FWindow.findChild<TVTBaseButton *>(QLatin1String(name));
    };
    FImportant = button("btnImportant");
    if (TVTBaseButton *emotion = button("btnEmotion"))
        emotion->OnClick = [this, emotion](QObject *) {
            Run("btnEmotionClick", [&] { ShowEmotionPicker(*emotion); });
        };
    if (TVTBaseButton *font = button("btnFont"))
        font->OnClick = [this, font](QObject *) {
            Run("btnFontClick", [&] { ShowFontPicker(*font); });
        };
    // The tool bar's "上传文件" (btnInsertFiles) belongs to the shared files.
    if (TVTBaseButton *images = button("btnInsertImages"))
        images->OnClick = [this](QObject *) { InsertChosenImages(); };
    if (auto *snap = FWindow.findChild<TVTDropDownButton *>(QStringLiteral("btnSnapScreen")))
        snap->OnClick = [this, snap](QObject *) {
            Run("btnSnapScreenClick", [&] {
                if (snap->MouseInArrow())
                    PopUpSnapMenu(*snap);
                else
                    SnapScreen();
            });
        };
}

// ---- Sending.

void TGroupChatTalk::Send()
{
    Run("SendGroupMessage", [&] {
        TVTRichEdit &input = *FWindow.InputBox();
        const QString content = input.GetCodeText();
        if (content.isEmpty()) {
            Prompts().VTMessageBox(QString::fromUtf16(EmptyMessageText), mbOk, miWarning);
            FocusInputWhenActive();
            return;
        }
        if (!ConfirmMessagePictures(content))
            return FocusInputWhenActive();
        TChatManager *chat = Chat();
        if (FWindow.RefusedWithNoLogin() || !chat)
            return;
        const QString msgId = chat->GetNewMsgId();
        const QString lines = FPictures.Lines(content);
        const bool important = FImportant && FImportant->Down();
        const TDateTime sendTime = SessionServerTime(FSession);
        const QString timeText = ConversationTimeText(sendTime, sendTime);
        const QString fontText = FontToString(FInputFont, true);
        const QString self = OwnShowName(FSession);
        TVTChatBox &box = *FWindow.ChatBox();
        const quint8 level = important ? ImportantLevel : 0;
        if (FRecord.Room) {
            box.AddSendRoomMessage(self, 0, QString(), timeText, msgId, content, fontText, false,
                                   lines, important);
            chat->SendRoomMessage(Id(), msgId, level, content, fontText, lines, sendTime);
        } else {
            box.AddSendGroupMessage(self, 0, QString(), timeText, msgId, content, fontText, false,
                                    lines, important);
            chat->SendGroupMessage(Id(), msgId, level, content, fontText, lines, sendTime);
        }
        FPictures.Clear();
        input.clear();
        FocusInputWhenActive();
        if (FImportant)
            FImportant->SetDown(false);
    });
}

void TGroupChatTalk::FocusInputWhenActive()
{
    if (FWindow.IsForegroundWindow())
        FWindow.InputBox()->setFocus(Qt::OtherFocusReason);
}

// ---- Receiving.

void TGroupChatTalk::Show(const TMsgBoxConversationItem &item)
{
    const TDateTime now = SessionServerTime(FSession);
    const QString timeText = ConversationTimeText(item.SendTime, now);
    const QString sender =
        item.SenderNickName.isEmpty() ? item.SenderActualName : item.SenderNickName;
    const bool own = item.SenderId != 0 && item.SenderId == FSession.CurrentUserId();
    TVTChatBox &box = *FWindow.ChatBox();
    const auto add =
        own ? (FRecord.Room ? &TVTChatBox::AddSendRoomMessage : &TVTChatBox::AddSendGroupMessage)
            : (FRecord.Room ? &TVTChatBox::AddRecvRoomMessage : &TVTChatBox::AddRecvGroupMessage);
    (box.*add)(sender, 0, QString(), timeText, item.MsgId, item.Content, item.FontString, false,
               item.ObjectsText, item.MsgLevel == ImportantLevel);
}

bool TGroupChatTalk::Deliver(const std::shared_ptr<TMsgBoxConversationItem> &item)
{
    bool taken = false;
    Run("OnClient_DeliverGroupChatMsgExecute", [&] {
        if (!item)
            return;
        Show(*item);
        taken = true;
        if (FWindow.IsForegroundWindow()) {
            Report(item->SenderId, item->MsgId);
            return;
        }
        FPendingMsgId = item->MsgId;
        FPendingUserId = item->SenderId;
        FWindow.FlashWindow();
        FWindow.FlashShadow();
    });
    return taken;
}

void TGroupChatTalk::Report(qint32 userId, const QString &msgId)
{
    TChatManager *chat = Chat();
    if (!chat || msgId.isEmpty())
        return;
    if (FRecord.Room)
        chat->ReportRoomMessage(userId, Id(), msgId, ReadAck);
    else
        chat->ReportGroupMessage(userId, Id(), msgId, ReadAck);
}

void TGroupChatTalk::Activated()
{
    if (FPendingMsgId.isEmpty())
        return;
    const QString msgId = std::exchange(FPendingMsgId, QString());
    Report(std::exchange(FPendingUserId, 0), msgId);
}

void TGroupChatTalk::ReadElsewhere()
{
    FWindow.StopFlashWindow();
    FPendingMsgId.clear();
    FPendingUserId = 0;
}

void TGroupChatTalk::TranscriptReady()
{
    AddChatBoxHtml_Warning(*FWindow.ChatBox());
    TMsgBoxManager *box = FSession.MsgBox();
    if (!box)
        return;
    const quint8 kind = FRecord.Room ? mbkRoomChatMsg : mbkGroupChatMsg;
    const QString identity = QString::number(Id());
    // Each list is newest first: walked from its end, oldest first.
    const auto walk = [&](const TMsgBoxManager::TItemList &list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it && (*it)->Kind == kind && (*it)->Identity() == identity)
                if (const auto *item = dynamic_cast<const TMsgBoxConversationItem *>(it->get()))
                    Show(*item);
    };
    // Copies: showing a message must not see the lists change under it.
    walk(TMsgBoxManager::TItemList(box->HandOverList()));
    walk(TMsgBoxManager::TItemList(box->UnReadList()));
    if (FRecord.Room)
        box->RemoveRoomChatMsg(Id());
    else
        box->RemoveGroupChatMsg(Id());
    ResetUnread();
}

namespace
{

// Runs act on the session's rooms or groups, when there are any.
template <class Act> void WithManager(const TClientSession &session, bool room, Act act)
{
    if (room) {
        if (TRoomManager *rooms = session.Rooms())
            act(*rooms);
    } else if (TGroupManager *groups = session.Groups()) {
        act(*groups);
    }
}

} // namespace

void TGroupChatTalk::ResetUnread()
{
    WithManager(FSession, FRecord.Room,
                [&](auto &manager) { ResetGroupChatUnread(manager, Id()); });
}

void TGroupChatTalk::ListShareFiles()
{
    WithManager(FSession, FRecord.Room, [&](auto &manager) { manager.GetShareFiles(Id()); });
}

void TGroupChatTalk::ObjectDownloaded(const QString &msgId, const QString &code,
                                      const QString &file)
{
    if (code.contains(QString::fromUtf16(ShareFileCode)))
        ListShareFiles();
    FWindow.ChatBox()->UpdateSuperObjectStatus(msgId, code, file);
}

bool TGroupChatTalk::eventFilter(QObject *watched, QEvent *event)
{
    // Whether the window is the one the user works in comes from the
    // window's probe, which tests replace.
    if (watched == &FWindow && event->type() == QEvent::ActivationChange &&
        FWindow.IsForegroundWindow())
        Run("WMActivate", [&] { Activated(); });
    return false;
}

// ---- The input's tools.

bool TGroupChatTalk::InsertImage(const QString &file)
{
    bool inserted = false;
    Run("InsertImage", [&] { inserted = FPictures.Insert(*FWindow.InputBox(), file); });
    return inserted;
}

void TGroupChatTalk::ShowEmotionPicker(const QWidget &button)
{
    FPickers.ShowEmotionPicker(button, [this](TfrmSelEmotion &picker) {
        Run("OnSelEmotionFormChange", [&] {
            if (picker.SelectedIndex < 0)
                return;
            if (quint32(picker.SelectedIndex) >= FirstPictureId)
                InsertImage(picker.SelectedFile);
            else
                FWindow.InputBox()->InsertImage(picker.SelectedFile, quint32(picker.SelectedIndex));
        });
    });
}

void TGroupChatTalk::ShowFontPicker(const QWidget &button)
{
    FPickers.ShowFontPicker(button, FInputFont, [this](TfrmSelFont &picker) {
        Run("OnSelFontFormChange", [&] {
            ApplyFont(FontToString(picker.SelectedFont(), true));
            StoreChatFont(FSession, &FWindow, FInputFont);
        });
    });
}

void TGroupChatTalk::ApplyFont(const QString &fontText)
{
    FontSpec font = FInputFont;
    if (!StringToFont(fontText, font, true))
        return;
    FInputFont = font;
    TVTRichEdit &input = *FWindow.InputBox();
    input.setFont(font.ToPointFont());
    input.setTextColor(ColorToQColor(font.Color));
    input.setCurrentFont(font.ToPointFont());
}

void TGroupChatTalk::SnapScreen()
{
    IDialogWizard *wizard = FLinks.Wizard ? FLinks.Wizard : DialogWizard();
    if (!wizard)
        return;
    const TSystemConfig *config = FSession.SystemConfig();
    const bool hide = config && config->HotkeyOptions.ScreenCapture_HideChatForm;
    if (hide)
        FWindow.hide();
    QString file;
    // The window comes back even when the capture fails.
    struct TShowAgain {
        QWidget &Window;
        bool Hidden;
        ~TShowAgain()
        {
            if (Hidden)
                ShowAsked(Window);
        }
    } again{FWindow, hide};
    file = wizard->ShowSnapScreen();
    if (!file.isEmpty() && QFileInfo(file).isFile())
        InsertImage(file);
}

void TGroupChatTalk::PopUpSnapMenu(QWidget &button)
{
    TSystemConfig *config = FSession.SystemConfig();
    auto *menu = new TVTPopupMenu(&FWindow);
    menu->setObjectName(QStringLiteral("pmSnapScreen"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *capture = menu->addAction(QStringLiteral(u"屏幕截图"));
    capture->setObjectName(QStringLiteral("acSnapScreen"));
    connect(capture, &QAction::triggered, this, [this] { CaptureScreen(); });
    QAction *hide = menu->addAction(QStringLiteral(u"截图时隐藏当前窗口"));
    hide->setObjectName(QStringLiteral("miHideWhenSnapScreen"));
    hide->setCheckable(true);
    hide->setChecked(config && config->HotkeyOptions.ScreenCapture_HideChatForm);
    hide->setEnabled(config != nullptr);
    connect(hide, &QAction::triggered, this, [this](bool checked) {
        Run("miHideWhenSnapScreenClick", [&] {
            if (TSystemConfig *options = FSession.SystemConfig()) {
                options->HotkeyOptions.ScreenCapture_HideChatForm = checked;
                options->SaveData();
            }
        });
    });
    menu->Popup(button.mapToGlobal(QPoint(0, button.height())));
}

void TGroupChatTalk::CaptureScreen()
{
    Run("acSnapScreenExecute", [&] { SnapScreen(); });
}

void TGroupChatTalk::InsertChosenImages()
{
    Run("acInputBox_InsertImagesExecute",
        [&] { FPictures.InsertChosen(&FWindow, *FWindow.InputBox(), false); });
}

void TGroupChatTalk::InsertChosenFiles()
{
    Run("acInputBox_InsertFilesExecute",
        [&] { FPictures.InsertChosen(&FWindow, *FWindow.InputBox(), true); });
}
