// The engine notifications the data module answers for the whole run, logged
// in or not, whether the main window is shown or not: toasts, notices and
// windows that pop up without the user asking.
#include "MainDM.h"

#include "HintFrm.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"
#include "VTCore_FileTrans.h"
#include "VTCore_MsgBox.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebVisitors.h"
#include "uDialogWizard.h"

#include <QUrl>

namespace
{

const QString TitleStyle = QStringLiteral(
    "clear:both;margin:0;padding:0;height:24px;overflow:hidden;text-align:center;font-size:10pt;"
    "font-weight:bold;");
const QString ContentStyle = QStringLiteral(
    "clear:both;margin:0;padding:0;line-height:22px;overflow:hidden;text-align:left;font-size:9pt;"
    "white-space:normal;word-break:break-all;");

qint32 UserIdOf(const TBindingEvent *sender)
{
    return qint32(reinterpret_cast<quintptr>(sender->Data));
}

// The session named by a file-transfer topic, as its manager shares it; the
// pointer is only valid during the fire.
std::shared_ptr<TFileTransSession> SessionOf(const TBindingEvent *sender)
{
    const auto *session = static_cast<const TFileTransSession *>(sender->Data);
    TVelotalkClient *engine = VelotalkClient();
    if (!session || !engine || !engine->FileTransManager())
        return nullptr;
    return engine->FileTransManager()->FindSessionBySID(session->SID, true);
}

} // namespace

QString SysMsgHintHtml(const QString &title, const QString &content, const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    const bool linked = !link.isEmpty() && url.isValid() &&
                        (url.scheme() == u"http" || url.scheme() == u"https") &&
                        !url.host().isEmpty();
    const auto wrap = [&](const QString &text) {
        const QString escaped = HintHtmlText(text);
        if (!linked)
            return escaped;
        return QStringLiteral(
                   "<a style=\"text-decoration:none;\" href=\"%1\" target=\"_self\">%2</a>")
            .arg(link.toHtmlEscaped(), escaped);
    };
    return QStringLiteral("<div style=\"margin:0;padding:15px;\"><div style=\"%1\">%2</div>"
                          "<div style=\"%3\">%4</div></div>")
        .arg(TitleStyle, wrap(title), ContentStyle, wrap(content));
}

void TdmMain::InstallBindingEvents()
{
    using THandler = void (TdmMain::*)(TBindingEvent *);
    static const struct {
        const char *Topic;
        const char *Method;
        THandler Handler;
    } topics[] = {
#define VT_DM_TOPIC(name)                                                                          \
    {"Client:On" #name, "TdmMain.OnClient_" #name "Execute", &TdmMain::OnClient_##name##Execute}
        VT_DM_TOPIC(RemindMeWhenLogin),
        VT_DM_TOPIC(ReceivedSysMsg),
        VT_DM_TOPIC(RemoveSysMsg),
        VT_DM_TOPIC(ReceivedShakeWindow),
        VT_DM_TOPIC(ReceivedWritingStatus),
        VT_DM_TOPIC(AVChatRequest),
        VT_DM_TOPIC(AVChatCancel),
        VT_DM_TOPIC(RemoteDesktopRequest),
        VT_DM_TOPIC(RemoteDesktopCancel),
        VT_DM_TOPIC(OpenGroupChatForm),
        VT_DM_TOPIC(OpenRoomChatForm),
        VT_DM_TOPIC(NewFileTransSession),
        VT_DM_TOPIC(CompleteFileTransSession),
        VT_DM_TOPIC(RefuseFileTransSession),
        VT_DM_TOPIC(CancelFileTransSession),
        VT_DM_TOPIC(ChangeWebVisitorRemarkText),
        VT_DM_TOPIC(OpenChatForm),
#undef VT_DM_TOPIC
    };
    UnInstallBindingEvents();
    for (const auto &topic : topics) {
        const THandler handler = topic.Handler;
        const char *method = topic.Method;
        FBindingEvents.push_back(std::make_unique<
                                 TBindingEvent>(QLatin1String(topic.Topic), [this, handler,
                                                                             method](TBindingEvent
                                                                                         *sender) {
            Guarded(TErrorSite{MainPackage, MainDMUnit, method}, [&] { (this->*handler)(sender); });
        }));
    }
}

void TdmMain::UnInstallBindingEvents()
{
    for (auto &event : FBindingEvents)
        event.reset();
    FBindingEvents.clear();
}

void TdmMain::OnClient_RemindMeWhenLoginExecute(TBindingEvent *sender)
{
    const qint32 userId = UserIdOf(sender);
    if (userId != CurrentUserId() && Notices.OpenRemindMeWhenLoginForm)
        Notices.OpenRemindMeWhenLoginForm(userId);
}

void TdmMain::OnClient_ReceivedSysMsgExecute(TBindingEvent *sender)
{
    TVelotalkClient *engine = Engine();
    if (!engine || !engine->MsgBoxManager())
        return;
    // Every system message is taken out of the hand-over list first, from
    // the last to the first, and then shown on its own: a notice that fails
    // neither stops the others nor leaves its item behind to show again.
    TMsgBoxManager::TItemList &queue = engine->MsgBoxManager()->HandOverList();
    std::vector<std::shared_ptr<TMsgBoxItem_System>> taken;
    for (auto it = queue.rbegin(); it != queue.rend(); ++it)
        if (*it && (*it)->Kind == mbkSystem)
            taken.push_back(std::static_pointer_cast<TMsgBoxItem_System>(*it));
    std::erase_if(queue,
                  [](const TMsgBoxItemPtr &item) { return item && item->Kind == mbkSystem; });

    const TSysMsgReminderOptions options = engine->SystemConfig().SysMsgReminderOptions;
    if (!options.AutoPopup)
        return;
    const quintptr owner = reinterpret_cast<quintptr>(sender->Data);
    for (const auto &item : taken)
        Guarded(TErrorSite{MainPackage, MainDMUnit, "TdmMain.OnClient_ReceivedSysMsgExecute"}, [&] {
            const QString caption =
                item->MsgCaption.isEmpty() ? QStringLiteral(u"消息提醒") : item->MsgCaption;
            Wizard().OpenHintForm(caption, SysMsgHintHtml(item->Title, item->Content, item->Link),
                                  options.DelayClose, options.DelayTime, owner, item->MsgId);
        });
}

void TdmMain::OnClient_RemoveSysMsgExecute(TBindingEvent *sender)
{
    Wizard().CloseHintForm(reinterpret_cast<quintptr>(sender->Data));
}

void TdmMain::OnClient_ReceivedShakeWindowExecute(TBindingEvent *sender)
{
    Wizard().OpenChatForm(UserIdOf(sender), true);
}

void TdmMain::OnClient_ReceivedWritingStatusExecute(TBindingEvent *) {}

void TdmMain::OnClient_AVChatRequestExecute(TBindingEvent *sender)
{
    const qint32 userId = UserIdOf(sender);
    // An open conversation answers the call itself.
    if (!Wizard().FindChatForm(userId) && Notices.OpenAVChatRequestForm)
        Notices.OpenAVChatRequestForm(userId, sender->Value == 1);
}

void TdmMain::OnClient_AVChatCancelExecute(TBindingEvent *sender)
{
    if (Notices.DelayCloseAVChatRequestForm)
        Notices.DelayCloseAVChatRequestForm(UserIdOf(sender));
}

void TdmMain::OnClient_RemoteDesktopRequestExecute(TBindingEvent *sender)
{
    const qint32 userId = UserIdOf(sender);
    if (!Wizard().FindChatForm(userId) && Notices.OpenRemoteDesktopRequestForm)
        Notices.OpenRemoteDesktopRequestForm(userId);
}

void TdmMain::OnClient_RemoteDesktopCancelExecute(TBindingEvent *sender)
{
    if (Notices.DelayCloseRemoteDesktopRequestForm)
        Notices.DelayCloseRemoteDesktopRequestForm(UserIdOf(sender));
}

void TdmMain::OnClient_OpenGroupChatFormExecute(TBindingEvent *sender)
{
    Wizard().OpenGroupChatForm(UserIdOf(sender));
}

void TdmMain::OnClient_OpenRoomChatFormExecute(TBindingEvent *sender)
{
    Wizard().OpenRoomChatForm(UserIdOf(sender));
}

void TdmMain::OnClient_NewFileTransSessionExecute(TBindingEvent *sender)
{
    const auto *session = static_cast<const TFileTransSession *>(sender->Data);
    if (session && !session->SenderIsMe)
        Wizard().OpenChatForm(session->Sender_UserId, false);
}

qint32 TdmMain::PeerWithoutChatForm(TBindingEvent *sender) const
{
    const auto *session = static_cast<const TFileTransSession *>(sender->Data);
    if (!session)
        return 0;
    const qint32 peer = session->SenderIsMe ? session->Receiver_UserId : session->Sender_UserId;
    return Wizard().FindChatForm(peer) ? 0 : peer;
}

void TdmMain::OnClient_CompleteFileTransSessionExecute(TBindingEvent *sender)
{
    if (PeerWithoutChatForm(sender) != 0)
        if (const auto session = SessionOf(sender))
            Wizard().OpenFileTransCompletedForm(session);
}

void TdmMain::OnClient_RefuseFileTransSessionExecute(TBindingEvent *sender)
{
    if (PeerWithoutChatForm(sender) != 0)
        if (const auto session = SessionOf(sender))
            Wizard().OpenFileTransCancelOrRefuseForm(session, true);
}

void TdmMain::OnClient_CancelFileTransSessionExecute(TBindingEvent *sender)
{
    if (PeerWithoutChatForm(sender) != 0)
        if (const auto session = SessionOf(sender))
            Wizard().OpenFileTransCancelOrRefuseForm(session, false);
}

void TdmMain::OnClient_ChangeWebVisitorRemarkTextExecute(TBindingEvent *sender)
{
    TVelotalkClient *engine = Engine();
    if (!engine || !engine->WebVisitorManager())
        return;
    const auto visitor = engine->WebVisitorManager()->FindWebVisitor(UserIdOf(sender));
    if (!visitor)
        return;
    QString html;
    Wizard().MakeHintHTML(QStringLiteral(u"访客资料保存"),
                          QStringLiteral(u"\"%1\"的资料已保存成功。")
                              .arg(HintHtmlText(GetWebVisitorShowName(*visitor))),
                          html);
    Wizard().OpenHintForm(QStringLiteral(u"提示"), html, true, 3, 0, QString());
}

void TdmMain::OnClient_OpenChatFormExecute(TBindingEvent *sender)
{
    Wizard().OpenChatForm(UserIdOf(sender), false);
}
