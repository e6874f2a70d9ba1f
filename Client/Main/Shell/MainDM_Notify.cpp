// The engine notifications the data module answers for the whole run, logged
// in or not, whether the main window is shown or not: toasts, notices and
// windows that pop up without the user asking.
#include "MainDM.h"

#include "ClientSession.h"
#include "HintFrm.h"
#include "ShellPrompts.h"
#include "UnaskedWindows.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_FileTrans.h"
#include "VTCore_MsgBox.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_USERDB.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_ChatBoxHtml.h"
#include "WebAppOpener.h"
#include "uDialogWizard.h"

namespace
{

const QString TitleStyle = QStringLiteral(
    "clear:both;margin:0;padding:0;height:24px;overflow:hidden;text-align:center;font-size:10pt;"
    "font-weight:bold;");
const QString ContentStyle = QStringLiteral(
    "clear:both;margin:0;padding:0;line-height:22px;overflow:hidden;text-align:left;font-size:9pt;"
    "white-space:normal;word-break:break-all;");

} // namespace

QString SysMsgHintHtml(const QString &title, const QString &content, const QString &link)
{
    // The title links to the notice's address when it is a web address; the
    // content is the server's HTML through the one sanitiser, as the
    // system-messages window shows it.
    const bool linked = WebAppUrl(SplitMarkedLink(link).Address).isValid();
    const QString heading =
        linked ? QStringLiteral("<a style=\"text-decoration:none;\" href=\"%1\">%2</a>")
                     .arg(EscapeHtml(link.trimmed()), HintHtmlText(title))
               : HintHtmlText(title);
    return QStringLiteral("<div style=\"margin:0;padding:15px;\"><div style=\"%1\">%2</div>"
                          "<div style=\"%3\">%4</div></div>")
        .arg(TitleStyle, heading, ContentStyle, SanitiseHtml(content));
}

template <class... A>
void TdmMain::Listen(void (TClientSession::*signal)(A...), const char *method,
                     void (TdmMain::*handler)(A...))
{
    FNotices.push_back(connect(&FSession, signal, this, [this, method, handler](A... args) {
        // What arrived opens its windows without taking the user's keyboard.
        const TUnaskedOpening unasked;
        Guarded(TErrorSite{MainPackage, MainDMUnit, method}, [&] { (this->*handler)(args...); });
    }));
}

void TdmMain::InstallBindingEvents()
{
    UnInstallBindingEvents();
#define VT_DM_NOTICE(signal, name)                                                                 \
    Listen(&TClientSession::signal, "TdmMain.OnClient_" #name "Execute",                           \
           &TdmMain::OnClient_##name##Execute)
    VT_DM_NOTICE(RemindWhenOnline, RemindMeWhenLogin);
    VT_DM_NOTICE(SystemMessagesReceived, ReceivedSysMsg);
    VT_DM_NOTICE(SystemMessageRemoved, RemoveSysMsg);
    VT_DM_NOTICE(ShakeReceived, ReceivedShakeWindow);
    VT_DM_NOTICE(WritingStatusReceived, ReceivedWritingStatus);
    VT_DM_NOTICE(AVChatRequested, AVChatRequest);
    VT_DM_NOTICE(AVChatCancelled, AVChatCancel);
    VT_DM_NOTICE(RemoteDesktopRequested, RemoteDesktopRequest);
    VT_DM_NOTICE(RemoteDesktopCancelled, RemoteDesktopCancel);
    VT_DM_NOTICE(OpenGroupChatAsked, OpenGroupChatForm);
    VT_DM_NOTICE(OpenRoomChatAsked, OpenRoomChatForm);
    VT_DM_NOTICE(FileTransStarted, NewFileTransSession);
    VT_DM_NOTICE(FileTransCompleted, CompleteFileTransSession);
    VT_DM_NOTICE(FileTransRefused, RefuseFileTransSession);
    VT_DM_NOTICE(FileTransCancelled, CancelFileTransSession);
    VT_DM_NOTICE(WebVisitorRemarkChanged, ChangeWebVisitorRemarkText);
    VT_DM_NOTICE(OpenChatAsked, OpenChatForm);
#undef VT_DM_NOTICE
    // A history that cannot keep messages now: the user is told, and the
    // program goes on without it; told again once it keeps them.
    if (TUSERDBManager *history = FSession.History()) {
        history->SetOnUnavailable([] {
            Guarded(TErrorSite{MainPackage, MainDMUnit, "TdmMain.OnHistoryUnavailable"},
                    [] { ShellPrompts().Warning(HistoryUnavailableText()); });
        });
        history->SetOnAvailable([] {
            Guarded(TErrorSite{MainPackage, MainDMUnit, "TdmMain.OnHistoryAvailable"},
                    [] { ShellPrompts().Warning(HistoryAvailableText()); });
        });
    }
}

void TdmMain::UnInstallBindingEvents()
{
    for (const QMetaObject::Connection &notice : FNotices)
        disconnect(notice);
    FNotices.clear();
    if (TUSERDBManager *history = FSession.History()) {
        history->SetOnUnavailable({});
        history->SetOnAvailable({});
    }
}

QString HistoryUnavailableText()
{
    return QStringLiteral(
        u"聊天记录暂时无法打开，程序照常运行，但收到的消息不会保存到本机的聊天记录中"
        u"（服务器会再次发送这些消息）。");
}

QString HistoryAvailableText()
{
    return QStringLiteral(u"聊天记录已恢复，收到的消息会照常保存到本机的聊天记录中。");
}

void TdmMain::OnClient_RemindMeWhenLoginExecute(qint32 userId)
{
    if (userId != CurrentUserId() && Notices.OpenRemindMeWhenLoginForm)
        Notices.OpenRemindMeWhenLoginForm(userId);
}

void TdmMain::OnClient_ReceivedSysMsgExecute(quintptr owner)
{
    // Every system message is taken out of the hand-over list first, the
    // oldest first, and then shown on its own: a notice that fails neither
    // stops the others nor leaves its item behind to show again.
    const auto taken = FSession.TakeSystemItems();
    const TSystemConfig *config = FSession.SystemConfig();
    if (!config || !config->SysMsgReminderOptions.AutoPopup)
        return;
    const TSysMsgReminderOptions options = config->SysMsgReminderOptions;
    for (const auto &item : taken)
        Guarded(TErrorSite{MainPackage, MainDMUnit, "TdmMain.OnClient_ReceivedSysMsgExecute"}, [&] {
            const QString caption =
                item->MsgCaption.isEmpty() ? QStringLiteral(u"消息提醒") : item->MsgCaption;
            Wizard().OpenHintForm(caption, SysMsgHintHtml(item->Title, item->Content, item->Link),
                                  options.DelayClose, options.DelayTime, owner, item->MsgId);
        });
}

void TdmMain::OnClient_RemoveSysMsgExecute(quintptr owner)
{
    Wizard().CloseHintForm(owner);
}

void TdmMain::OnClient_ReceivedShakeWindowExecute(qint32 userId)
{
    Wizard().OpenChatForm(userId, true);
}

void TdmMain::OnClient_ReceivedWritingStatusExecute(qint32) {}

void TdmMain::OnClient_AVChatRequestExecute(qint32 userId, bool voice)
{
    // An open conversation answers the call itself.
    if (!Wizard().FindChatForm(userId))
        Wizard().OpenAVChatRequestForm(userId, voice);
}

void TdmMain::OnClient_AVChatCancelExecute(qint32 userId)
{
    Wizard().DelayCloseAVChatRequestForm(userId);
}

void TdmMain::OnClient_RemoteDesktopRequestExecute(qint32 userId)
{
    if (!Wizard().FindChatForm(userId))
        Wizard().OpenRemoteDesktopRequestForm(userId);
}

void TdmMain::OnClient_RemoteDesktopCancelExecute(qint32 userId)
{
    Wizard().DelayCloseRemoteDesktopRequestForm(userId);
}

void TdmMain::OnClient_OpenGroupChatFormExecute(qint32 groupId)
{
    Wizard().OpenGroupChatForm(groupId);
}

void TdmMain::OnClient_OpenRoomChatFormExecute(qint32 roomId)
{
    Wizard().OpenRoomChatForm(roomId);
}

void TdmMain::OnClient_NewFileTransSessionExecute(const TFileTransSession *session)
{
    if (session && !session->SenderIsMe)
        Wizard().OpenChatForm(session->Sender_UserId, false);
}

qint32 TdmMain::PeerWithoutChatForm(const TFileTransSession *session) const
{
    if (!session)
        return 0;
    const qint32 peer = session->SenderIsMe ? session->Receiver_UserId : session->Sender_UserId;
    return Wizard().FindChatForm(peer) ? 0 : peer;
}

// The notices below name a session only valid while the signal runs: the
// windows are given the manager's shared record.
void TdmMain::OnClient_CompleteFileTransSessionExecute(const TFileTransSession *named)
{
    if (PeerWithoutChatForm(named) != 0)
        if (const auto session = FSession.FindFileTransSession(named))
            Wizard().OpenFileTransCompletedForm(session);
}

void TdmMain::OnClient_RefuseFileTransSessionExecute(const TFileTransSession *named)
{
    if (PeerWithoutChatForm(named) != 0)
        if (const auto session = FSession.FindFileTransSession(named))
            Wizard().OpenFileTransCancelOrRefuseForm(session, true);
}

void TdmMain::OnClient_CancelFileTransSessionExecute(const TFileTransSession *named)
{
    if (PeerWithoutChatForm(named) != 0)
        if (const auto session = FSession.FindFileTransSession(named))
            Wizard().OpenFileTransCancelOrRefuseForm(session, false);
}

void TdmMain::OnClient_ChangeWebVisitorRemarkTextExecute(qint32 visitorId)
{
    TWebVisitorManager *visitors = FSession.WebVisitors();
    const auto visitor = visitors ? visitors->FindWebVisitor(visitorId) : nullptr;
    if (!visitor)
        return;
    QString html;
    Wizard().MakeHintHTML(QStringLiteral(u"访客资料保存"),
                          QStringLiteral(u"\"%1\"的资料已保存成功。")
                              .arg(HintHtmlText(GetWebVisitorShowName(*visitor))),
                          html);
    Wizard().OpenHintForm(QStringLiteral(u"提示"), html, true, 3, 0, QString());
}

void TdmMain::OnClient_OpenChatFormExecute(qint32 userId)
{
    Wizard().OpenChatForm(userId, false);
}
