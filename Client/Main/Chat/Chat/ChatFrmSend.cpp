// The chat window's lower half: the input with its pictures and font, the
// checks before sending, the echo and the message, the writing status, the
// pickers, quick replies and screen capture.
#include "ChatFrm.h"

#include "ClientSession.h"
#include "DateTime.h"
#include "InputPickers.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_Chat.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_RichEdit.h"
#include "VTUI_WindowShow.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QMimeData>

namespace
{

const char16_t *const NoQuickReplies = u"您未添加快捷回复术语，现在要添加吗？";

} // namespace

void TfrmChat::BuildComposer()
{
    TVTRichEdit *input = InputBox();
    input->setAcceptRichText(false);
    input->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FPictures = std::make_unique<TInputPictures>(&Session());
    FPictures->Attach(*input);
    input->OnPopupContextMenu = [this](QObject *) { PopUpInputMenu(); };
    connect(input, &QTextEdit::textChanged, this,
            [this] { Run("edtInputBoxChange", [&] { InputChanged(); }); });
    FontSpec font;
    const TSystemConfig *config = Session().SystemConfig();
    if (!StringToFont(config ? config->ChatOptions.FontString : DefaultChatFontString(), font,
                      true))
        StringToFont(DefaultChatFontString(), font, true);
    ApplyInputFont(font);
    FPickers = std::make_unique<TInputPickers>(FSession, this, input);

    FFont->OnClick = [this](QObject *) { ShowFontPicker(); };
    FEmotion->OnClick = [this](QObject *) { ShowEmotionPicker(); };
    FInsertImages->OnClick = [this](QObject *) { InsertImagesFromDialog(); };
    FQuickReply->OnClick = [this](QObject *) { ShowQuickReplies(); };
    FSnapScreen->OnClick = [this](QObject *) {
        if (!FSnapScreen->MouseInArrow())
            return SnapScreen();
        Run("btnSnapScreenClick", [&] {
            if (const TSystemConfig *options = Session().SystemConfig())
                FHideWhenSnapScreen = options->HotkeyOptions.ScreenCapture_HideChatForm;
            FHideWhenSnapAction->setChecked(FHideWhenSnapScreen);
            FSnapMenu->Popup(FSnapScreen->mapToGlobal(QPoint(0, FSnapScreen->height())));
        });
    };
}

void TfrmChat::BuildMenus()
{
    auto *quick = new TVTPopupMenu(this);
    quick->setObjectName(QStringLiteral("pmQuickReply"));
    FQuickReplyMenu = quick;

    auto *snap = new TVTPopupMenu(this);
    snap->setObjectName(QStringLiteral("pmSnapScreen"));
    QAction *capture = snap->addAction(QStringLiteral(u"屏幕截图"));
    capture->setObjectName(QStringLiteral("acSnapScreen"));
    connect(capture, &QAction::triggered, this, [this] { SnapScreen(); });
    FHideWhenSnapAction = snap->addAction(QStringLiteral(u"截图时隐藏当前窗口"));
    FHideWhenSnapAction->setObjectName(QStringLiteral("acHideWhenSnapScreen"));
    FHideWhenSnapAction->setCheckable(true);
    connect(FHideWhenSnapAction, &QAction::triggered, this, [this] { ToggleHideWhenSnapScreen(); });
    FSnapMenu = snap;

    auto *menu = new TVTPopupMenu(this);
    menu->setObjectName(QStringLiteral("pmInputBox"));
    TVTRichEdit *input = InputBox();
    const auto item = [&](const char *name, const char16_t *caption, auto action) {
        QAction *added = menu->addAction(QString::fromUtf16(caption));
        added->setObjectName(QLatin1String(name));
        connect(added, &QAction::triggered, this, action);
        return added;
    };
    item("acInputBox_Cut", u"剪切", [input] { input->cut(); });
    item("acInputBox_Copy", u"复制", [input] { input->copy(); });
    item("acInputBox_Paste", u"粘贴", [input] { input->paste(); });
    item("acInputBox_SelectAll", u"全选", [input] { input->selectAll(); });
    item("acInputBox_Clear", u"清空", [input] { input->clear(); });
    menu->addSeparator();
    item("acInputBox_InsertImages", u"插入图片", [this] { InsertImagesFromDialog(); });
    // Hidden: files usually go through the transfer page.
    item("acInputBox_InsertFiles", u"插入文件", [this] {
        InsertFilesFromDialog();
    })->setVisible(false);
    FInputMenu = menu;
}

void TfrmChat::PopUpInputMenu()
{
    Run("edtInputBoxPopupContextMenu", [&] { PopUpInputBoxMenu(*FInputMenu); });
}

// ---- The font.

void TfrmChat::ApplyInputFont(const FontSpec &font)
{
    FInputFont = font;
    TVTRichEdit *input = InputBox();
    input->setFont(font.ToPointFont());
    input->document()->setDefaultFont(font.ToPointFont());
    QPalette palette = input->palette();
    palette.setColor(QPalette::Text, ColorToQColor(font.Color));
    input->setPalette(palette);
    QTextCharFormat format;
    format.setFont(font.ToPointFont());
    format.setForeground(ColorToQColor(font.Color));
    QTextCursor cursor(input->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    input->mergeCurrentCharFormat(format);
}

QString TfrmChat::InputFontText() const
{
    return FontToString(FInputFont, true);
}

void TfrmChat::ShowFontPicker()
{
    Run("btnFontClick", [&] {
        FPickers->ShowFontPicker(*FFont, FInputFont, [this](TfrmSelFont &picker) {
            Run("OnSelFontFormChange", [&] {
                ApplyInputFont(picker.SelectedFont());
                StoreChatFont(FSession, this, FInputFont);
            });
        });
    });
}

void TfrmChat::ChatFontChanged(QObject *window)
{
    Run("OnChatForm_ChatFontChangedExecute", [&] {
        if (window == this)
            return;
        const TSystemConfig *config = Session().SystemConfig();
        FontSpec font;
        if (config && StringToFont(config->ChatOptions.FontString, font, true))
            ApplyInputFont(font);
    });
}

// ---- Pictures and emotions.

bool TfrmChat::InsertImage(const QString &fileName)
{
    bool inserted = false;
    Run("InsertImage", [&] { inserted = FPictures->Insert(*InputBox(), fileName); });
    return inserted;
}

void TfrmChat::InsertImagesFromDialog()
{
    Run("btnInsertImagesClick", [&] { FPictures->InsertChosen(this, *InputBox(), false); });
}

void TfrmChat::InsertFilesFromDialog()
{
    Run("OpenInsertFilesDialog", [&] { FPictures->InsertChosen(this, *InputBox(), true); });
}

void TfrmChat::ShowEmotionPicker()
{
    Run("btnEmotionClick", [&] {
        FPickers->ShowEmotionPicker(*FEmotion, [this](TfrmSelEmotion &picker) {
            Run("OnSelEmotionFormChange", [&] {
                if (picker.SelectedIndex >= 0 && picker.SelectedIndex < int(FirstPictureId))
                    InputBox()->InsertImage(picker.SelectedFile, quint32(picker.SelectedIndex));
                else
                    InsertImage(picker.SelectedFile);
            });
        });
    });
}

// ---- Quick replies and screen capture.

void TfrmChat::ShowQuickReplies()
{
    Run("btnQuickReplyClick", [&] {
        const TSystemConfig *config = Session().SystemConfig();
        const QStringList replies = config ? config->ChatOptions.QuickReplyList : QStringList();
        if (replies.isEmpty()) {
            if (Prompts().VTMessageBox(QString::fromUtf16(NoQuickReplies), mbYesNo, miWarning) ==
                mrYes)
                if (IDialogWizard *wizard = Wizard())
                    wizard->OpenConfigForm(QStringLiteral("quickreply"));
            return;
        }
        FQuickReplyMenu->clear();
        for (const QString &reply : replies) {
            // The caption shows the text; the menu's own shortcut marks stay off.
            QAction *action = FQuickReplyMenu->addAction(QString(reply).replace(u'&', "&&"));
            connect(action, &QAction::triggered, this, [this, reply] { SendQuickReply(reply); });
        }
        FQuickReplyMenu->Popup(FQuickReply->mapToGlobal(QPoint(0, FQuickReply->height())));
    });
}

void TfrmChat::SendQuickReply(const QString &text)
{
    Run("OnQuickReplyMenuItemClick", [&] {
        InputBox()->setPlainText(text);
        SendMessage();
    });
}

void TfrmChat::SnapScreen()
{
    Run("acSnapScreenExecute", [&] {
        IDialogWizard *wizard = Wizard();
        if (!wizard)
            return;
        const bool hide = FHideWhenSnapScreen;
        if (hide)
            this->hide();
        QString file;
        Guarded(TErrorSite{MainPackage, ChatFrmUnit, "ShowSnapScreen"},
                [&] { file = wizard->ShowSnapScreen(); });
        // The chat hidden for the capture comes back as the window worked in.
        if (hide)
            ShowAsked(*this);
        if (!file.isEmpty() && QFileInfo(file).isFile())
            InsertImage(file);
    });
}

void TfrmChat::ToggleHideWhenSnapScreen()
{
    Run("acHideWhenSnapScreenExecute", [&] {
        FHideWhenSnapScreen = !FHideWhenSnapScreen;
        FHideWhenSnapAction->setChecked(FHideWhenSnapScreen);
        if (TSystemConfig *config = Session().SystemConfig()) {
            config->HotkeyOptions.ScreenCapture_HideChatForm = FHideWhenSnapScreen;
            config->SaveData();
        }
    });
}

// ---- Sending.

quint8 TfrmChat::SendKeyMode() const
{
    const TSystemConfig *config = Session().SystemConfig();
    return config ? config->ChatOptions.SendMsgKey : TChatFormBase::SendKeyMode();
}

void TfrmChat::Warn(const QString &text)
{
    Prompts().VTMessageBox(text, mbOk, miWarning);
    FocusInputWhenActive();
}

void TfrmChat::FocusInputWhenActive()
{
    if (IsForegroundWindow() && InputBox()->isVisible())
        InputBox()->setFocus(Qt::OtherFocusReason);
}

void TfrmChat::SendMessage()
{
    Run("SendMessage", [&] {
        const QString content = InputBox()->GetCodeText();
        if (content.isEmpty())
            return Warn(QString::fromUtf16(EmptyMessageNotice));
        if (const QString word = FindBannedWord(content, FSensitiveWords); !word.isEmpty())
            return Warn(BannedWordNotice(word));
        if (!ConfirmMessagePictures(content))
            return FocusInputWhenActive();
        TChatManager *chat = Session().Chat();
        if (RefusedWithNoLogin() || !chat)
            return;
        const QString msgId = chat->GetNewMsgId();
        const QString pictures = FPictures->Lines(content);
        const bool important = FImportant->Down();
        const TServerInfo *info = Session().ServerInfo();
        const TDateTime sendTime = info ? info->GetCurrentServerTime() : DateTime::Now();
        const QString fontText = InputFontText();
        const QString own = OwnName();
        ChatBox()->AddSendMessage(
            own, 0, QString(), DateTime::ToQDateTime(sendTime).toString(QStringLiteral("HH:mm:ss")),
            msgId, content, fontText, false, pictures, false, important);
        WithdrawWritingStatus();
        chat->SendMessage(FUserId, msgId, 0, important ? 1 : 0, content, fontText, pictures,
                          sendTime);
        FPictures->Clear();
        FMuteChange = true;
        InputBox()->clear();
        FMuteChange = false;
        ApplyInputFont(FInputFont);
        FocusInputWhenActive();
        FImportant->SetDown(false);
    });
    // A failure before the input was cleared keeps it; never mute for good.
    FMuteChange = false;
}

// ---- The writing status.

void TfrmChat::InputChanged()
{
    if (FMuteChange || !FUserId)
        return;
    const TSystemConfig *config = Session().SystemConfig();
    if (!config || !config->ChatOptions.ShowWritingStatus)
        return;
    const bool empty = InputBox()->document()->isEmpty();
    if (!empty && !FWritingSent) {
        if (TChatManager *chat = Session().Chat()) {
            FWritingSent = true;
            chat->SendWritingStatus(FUserId, true);
        }
    } else if (empty && FWritingSent) {
        WithdrawWritingStatus();
    }
}

void TfrmChat::WithdrawWritingStatus()
{
    if (!FWritingSent)
        return;
    FWritingSent = false;
    if (TChatManager *chat = Session().Chat())
        chat->SendWritingStatus(FUserId, false);
}
