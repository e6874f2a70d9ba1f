#include "SMSFormBase.h"

#include "ChatSendKeys.h"
#include "ClientSession.h"
#include "SMSNumbers.h"
#include "SessionReads.h"
#include "VTBugReport.h"
#include "VTCore_AddressList.h"
#include "VTCore_Common.h"
#include "VTCore_MsgBoxItems.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Utils.h"
#include "uDialogWizard.h"

#include <QCursor>
#include <QTextCursor>

namespace
{

// Every SMS input writes in this font; received SMS carry their own.
const QString SMSInputFont = QStringLiteral(u"\"微软雅黑\", 9, [], [000000]");

} // namespace

TSMSLinks DefaultSMSLinks(TClientSession &)
{
    TSMSLinks links;
    links.Form = DefaultChatFormSeams();
    links.EnableAddressList = ::EnableAddressList;
    return links;
}

TSMSFormBase::TSMSFormBase(TClientSession &session, TSMSLinks links, std::vector<int> pageMinWidths,
                           QSize clientSize, bool fixedSize, const char *unit, QWidget *parent)
    : TChatFormBase(session, std::move(pageMinWidths), links.Form, parent),
      FLinks(std::move(links)), FUnit(unit), FClientSize(clientSize), FFixedSize(fixedSize)
{
    Run("Create", [&] {
        if (fixedSize) {
            // One size: nothing to maximise.
            SetBorderStyle(TFormBorderStyle::bsSingle);
            SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMinimize});
        }
        FSMSButton = new TVTSpeedButton(this);
        FSMSButton->setObjectName(QStringLiteral("btnSMS"));
        FSMSButton->setEnabled(false);
        // A picture only: it shows the same whether enabled or not.
        const QIcon smsIcon = PackageIcon(QStringLiteral("MainForm\\Buttons\\LightColor\\SMS.ico"));
        FSMSButton->SetIcon(smsIcon);
        FSMSButton->SetDisabledIcon(smsIcon);
        FTitle = new TVTLabel(this);
        FTitle->setObjectName(QStringLiteral("lblTitle"));
        FontSpec title = FTitle->Font();
        title.Bold = true;
        title.Size = 13;
        FTitle->SetFont(title);

        FCounter = new TVTLabel(ToolBar());
        FCounter->setObjectName(QStringLiteral("lblCounter"));
        FCounter->SetCaption(SMSCounterText(0));
        FCounter->move(7, 5);

        TVTRichEdit *input = InputBox();
        FontSpec font;
        if (StringToFont(SMSInputFont, font, true)) {
            input->setFont(font.ToPointFont());
            input->document()->setDefaultFont(font.ToPointFont());
        }
        input->setAcceptRichText(false);
        connect(input, &QTextEdit::textChanged, this, [this] {
            Run("edtInputBoxChange", [&] {
                LimitInput();
                FCounter->SetCaption(SMSCounterText(SMSByteCount(InputBox()->toPlainText())));
            });
        });

        // No send keys to choose here: the whole button sends, without an arrow.
        SendButton()->SetShowArrow(false);
        SendButton()->OnClick = [this](QObject *) { SendInput(); };
        // Dropped files are no SMS: the input takes no drops, the window ignores them.
        input->setAcceptDrops(false);
        BuildInputMenu();

        FTranscriptMenu = new TVTPopupMenu(this);
        FTranscriptMenu->setObjectName(QStringLiteral("pmChatBox"));
        TVTChatBox *box = ChatBox();
        const auto item = [this](const char *name, const QString &caption, auto execute) {
            QAction *action = FTranscriptMenu->addAction(caption);
            action->setObjectName(QLatin1String(name));
            connect(action, &QAction::triggered, this,
                    [this, name, execute] { Run(name, [&] { execute(); }); });
        };
        item("acChatBox_Copy", QStringLiteral(u"复制"), [box] { box->WebBrowser()->copy(); });
        item("acChatBox_SelectAll", QStringLiteral(u"全选"),
             [box] { box->WebBrowser()->selectAll(); });
        item("acChatBox_Clear", QStringLiteral(u"清屏"), [this] { ClearTranscript(); });
        box->OnPopupMenu = [this](QObject *) { FTranscriptMenu->Popup(QCursor::pos()); };
        box->OnNoHintAutoWriteBack = [this](QObject *) { FNoAutoReplyHint = true; };
        box->OnInitWebBrowser = [this](QObject *) {
            Run("ChatBoxInitWebBrowser", [&] { TranscriptReady(); });
        };
    });
}

void TSMSFormBase::BuildInputMenu()
{
    FInputMenu = new TVTPopupMenu(this);
    FInputMenu->setObjectName(QStringLiteral("pmInputBox"));
    TVTRichEdit *input = InputBox();
    const auto item = [&](const char *name, const char16_t *caption, auto execute) {
        QAction *action = FInputMenu->addAction(QString::fromUtf16(caption));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, execute);
    };
    item("acInputBox_Cut", u"剪切", [input] { input->cut(); });
    item("acInputBox_Copy", u"复制", [input] { input->copy(); });
    item("acInputBox_Paste", u"粘贴", [input] { input->paste(); });
    item("acInputBox_SelectAll", u"全选", [input] { input->selectAll(); });
    item("acInputBox_Clear", u"清空", [input] { input->clear(); });
    input->OnPopupContextMenu = [this](QObject *) {
        Run("edtInputBoxPopupContextMenu", [&] { PopUpInputBoxMenu(*FInputMenu); });
    };
}

void TSMSFormBase::Run(const char *method, const std::function<void()> &body) const
{
    Guarded(TErrorSite{MainPackage, FUnit, method}, body);
}

IDialogWizard *TSMSFormBase::Wizard() const
{
    return FLinks.Wizard ? FLinks.Wizard : DialogWizard();
}

quint8 TSMSFormBase::SendKeyMode() const
{
    return SendByEnter;
}

void TSMSFormBase::ClearTranscript()
{
    ChatBox()->ClearChatItems();
}

void TSMSFormBase::LimitInput()
{
    if (FLimiting)
        return;
    TVTRichEdit *input = InputBox();
    const int extra = input->document()->characterCount() - 1 - SMSInputMaxLength;
    if (extra <= 0)
        return;
    // The newest characters give way: those before the caret.
    FLimiting = true;
    QTextCursor cursor = input->textCursor();
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                        std::min(extra, cursor.position()));
    cursor.removeSelectedText();
    if (input->document()->characterCount() - 1 > SMSInputMaxLength) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                            input->document()->characterCount() - 1 - SMSInputMaxLength);
        cursor.removeSelectedText();
    }
    FLimiting = false;
}

void TSMSFormBase::Warn(const QString &text, QWidget *focus)
{
    Prompts().VTMessageBox(text, mbOk, miWarning);
    QWidget *target = focus ? focus : InputBox();
    if (IsForegroundWindow() && target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
}

TDateTime TSMSFormBase::ServerNow() const
{
    return SessionServerTime(Session());
}

TOtherUserPtr TSMSFormBase::FindUser(qint32 userId) const
{
    return userId > 0 ? Session().FindOtherUser(QString::number(userId)) : nullptr;
}

TOtherUserPtr TSMSFormBase::FindUserByMobile(const QString &mobile) const
{
    return Session().FindOtherUserByMobile(mobile);
}

namespace
{

QString TimeOnly(TDateTime time)
{
    return DateTime::ToQDateTime(time).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

void TSMSFormBase::Echo(const QString &text, const QString &msgId, TDateTime sendTime)
{
    ChatBox()->AddSendMessage(OwnShowName(Session()), 0, QString(), TimeOnly(sendTime), msgId, text,
                              SMSInputFont, false, QString(), false, false);
}

void TSMSFormBase::ShowReceived(const TMsgBoxConversationItem &item, const QString &sender)
{
    const auto *sms = dynamic_cast<const TMsgBoxItem_SMSChatMsg *>(&item);
    const quint8 type = sms ? sms->MsgType : 2;
    if (type != 2 && !(type == 1 && !FNoAutoReplyHint))
        return;
    ChatBox()->AddRecvMessage(sender, 0, QString(), TimeOnly(item.SendTime), item.MsgId,
                              item.Content, item.FontString, false, QString(), type == 1, false);
}

bool TSMSFormBase::TakeDelivered(
    const char *method, const std::shared_ptr<TMsgBoxConversationItem> &item,
    const std::function<bool(const TMsgBoxConversationItem &)> &matches, const QString &sender)
{
    bool taken = false;
    Run(method, [&] {
        if (!item || !matches(*item))
            return;
        taken = true;
        ShowReceived(*item, sender);
        if (!IsForegroundWindow()) {
            FlashWindow();
            FlashShadow();
        }
    });
    return taken;
}

void TSMSFormBase::InputSent()
{
    InputBox()->clear();
    if (IsForegroundWindow() && InputBox()->isVisible())
        InputBox()->setFocus(Qt::OtherFocusReason);
}

void TSMSFormBase::PlaceNew(const QWidget *last)
{
    Run("PlaceNew", [&] {
        SetDesignClientSize(FClientSize.width(), FClientSize.height());
        PlaceNewWindow(*this, FLinks.Form, last);
    });
}

void TSMSFormBase::showEvent(QShowEvent *event)
{
    const bool first = !FirstAligned();
    TChatFormBase::showEvent(event);
    if (first)
        Run("FirstAlignControls", [&] {
            setMinimumSize(0, 0);
            SetDesignClientSize(FClientSize.width(), FClientSize.height());
            if (FFixedSize)
                setFixedSize(size());
            else
                setMinimumSize(size());
            ChatBox()->InitWebBrowser();
        });
}
