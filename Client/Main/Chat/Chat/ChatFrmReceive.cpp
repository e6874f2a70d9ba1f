// What the one-to-one window hears: the peer's messages the router hands
// it and those that waited in the message box, the read reports that follow
// them, the sent messages that got no receipt (shown again with a resend
// link), the peer's writing status, downloaded pictures and files, and the
// links of received transfers.
//
// The newest shown message of a delivery is reported read at once while
// the window is the one the user works in; otherwise the report waits (the
// newest replacing an older one) for the window's next activation, unless
// the user read the messages on another client meanwhile. A delivery that
// showed nothing reports nothing.
#include "ChatFrm.h"

#include "ClientSession.h"
#include "LocalFiles.h"
#include "VTCore_Chat.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgBoxItems.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_WindowShow.h"

#include <QEvent>
#include <algorithm>
#include <utility>

namespace
{

// Message types: 0 normal, 1 automatic reply, 3 receipt of offline files.
constexpr quint8 NormalMessage = 0;
constexpr quint8 AutoReplyMessage = 1;
constexpr quint8 OfflineFilesMessage = 3;
constexpr quint8 ImportantLevel = 1;
constexpr qint16 ReadAck = 2;

quint8 TypeOf(const TMsgBoxConversationItem &item)
{
    const auto *chat = dynamic_cast<const TMsgBoxItem_ChatMsg *>(&item);
    return chat ? chat->MsgType : NormalMessage;
}

} // namespace

void TfrmChat::BindReceiving()
{
    const auto mine = [this](qint32 userId) { return userId == FUserId; };
    connect(&FSession, &TClientSession::ChatReadElsewhere, this, [this, mine](qint32 userId) {
        if (mine(userId))
            Run("OnClient_MobileReceivedMsgReportExecute", [&] { ReadElsewhere(); });
    });
    connect(&FSession, &TClientSession::ChatObjectDownloaded, this,
            [this, mine](qint32 userId, const QString &msgId, const QString &code,
                         const QString &file) {
                if (mine(userId))
                    Run("OnClient_SuperObjectDownloadExecute",
                        [&] { ChatBox()->UpdateSuperObjectStatus(msgId, code, file); });
            });
    connect(&FSession, &TClientSession::PeerWritingChanged, this,
            [this, mine](qint32 userId, bool writing) {
                if (mine(userId))
                    Run("OnClient_ReceivedWritingStatusExecute", [&] { PeerWriting(writing); });
            });
    connect(&FSession, &TClientSession::MessageLost, this, [this](const TStoredMessage &message) {
        Run("OnClient_LossMessageExecute", [&] { MessageLost(message); });
    });
    TVTChatBox &box = *ChatBox();
    box.OnResendMessage = [this](QObject *, const QString &msgId) { ResendMessage(msgId); };
    box.OnNoHintAutoWriteBack = [this](QObject *) { NoHintAutoWriteBack(); };
    // The history pages' boxes follow the same links on stored records.
    for (TVTChatBox *each : {&box, FHistory->LocalBox(), FHistory->RoamingBox()})
        if (each)
            each->OnCustomBeforeNavigate2 = [this](QObject *, const QString &url) {
                OpenTransferLink(url);
            };
}

TDateTime TfrmChat::ServerNow() const
{
    const TServerInfo *info = Session().ServerInfo();
    return info ? info->GetCurrentServerTime() : DateTime::Now();
}

void TfrmChat::ShowReceived(const TMsgBoxConversationItem &item, bool autoReply)
{
    ChatBox()->AddRecvMessage(FShowName, 0, QString(),
                              ConversationTimeText(item.SendTime, ServerNow()), item.MsgId,
                              item.Content, item.FontString, false, item.ObjectsText, autoReply,
                              item.MsgLevel == ImportantLevel);
}

bool TfrmChat::TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item)
{
    bool taken = false;
    Run("OnClient_DeliverChatMsgExecute", [&] {
        if (!item || item->Kind != mbkChatMsg || item->SenderId != FUserId)
            return;
        // Taken whether shown or not: a dropped reply must not go to the box.
        taken = true;
        const quint8 type = TypeOf(*item);
        const bool shown = type == NormalMessage || type == OfflineFilesMessage ||
                           (type == AutoReplyMessage && !FNoAutoReplyHint);
        if (shown) {
            ShowReceived(*item, type == AutoReplyMessage);
            if (IsForegroundWindow()) {
                if (TChatManager *chat = Session().Chat())
                    chat->ReportMessage(FUserId, item->MsgId, ReadAck, item->SendTime);
            } else {
                FPendingReadMsgId = item->MsgId;
                FPendingReadSendTime = item->SendTime;
                FlashWindow();
                FlashShadow();
            }
        }
        DelChatBoxHtml_OfflineHint();
    });
    return taken;
}

void TfrmChat::LoadChatMsgList()
{
    Run("LoadChatMsgList", [&] {
        TMsgBoxManager *box = Session().MsgBox();
        if (!box)
            return;
        // A copy, newest first: walked from its end, oldest first. A failure
        // part way leaves the items in the box (no removal below).
        const TMsgBoxManager::TItemList list = box->UnReadList();
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (!*it || (*it)->Kind != mbkChatMsg)
                continue;
            const auto *item = dynamic_cast<const TMsgBoxConversationItem *>(it->get());
            if (item && item->SenderId == FUserId)
                ShowReceived(*item, TypeOf(*item) == AutoReplyMessage);
        }
        box->RemoveChatMsg(FUserId);
    });
}

void TfrmChat::Activated()
{
    if (FPendingReadMsgId.isEmpty())
        return;
    const QString msgId = std::exchange(FPendingReadMsgId, QString());
    if (TChatManager *chat = Session().Chat())
        chat->ReportMessage(FUserId, msgId, ReadAck, FPendingReadSendTime);
}

void TfrmChat::ReadElsewhere()
{
    StopFlashWindow();
    FPendingReadMsgId.clear();
}

void TfrmChat::changeEvent(QEvent *event)
{
    TChatFormBase::changeEvent(event);
    // Whether the window is the one the user works in comes from the
    // window's probe, which tests replace.
    if (event->type() == QEvent::ActivationChange && IsForegroundWindow())
        Run("WMActivate", [&] { Activated(); });
}

void TfrmChat::NoHintAutoWriteBack()
{
    FNoAutoReplyHint = true;
}

void TfrmChat::PeerWriting(bool writing)
{
    // Nothing changes while the peer is offline or hidden on the desktop.
    if (writing && (FLoginStatus == 0 || FLoginStatus == 5))
        return;
    FWriting->setVisible(writing);
}

bool TfrmChat::PeerWritingShown() const
{
    return FWriting && !FWriting->isHidden();
}

void TfrmChat::ShowSent(const TStoredMessage &message, bool resendLink, TDateTime time)
{
    ChatBox()->AddSendMessage(OwnName(), 0, QString(),
                              DateTime::ToQDateTime(time).toString(QStringLiteral("HH:mm:ss")),
                              message.MsgId, message.Content, message.FontString, false,
                              message.ObjectLines, resendLink, message.MsgLevel == ImportantLevel);
}

void TfrmChat::MessageLost(const TStoredMessage &message)
{
    // Only the receiver's window: another peer's loss leaves this one be.
    if (message.UserId != FUserId)
        return;
    TStoredMessage copy = message;
    copy.Age = 0;
    FLostMessages.push_back(copy);
    ShowSent(copy, true, ServerNow());
    // Back from the task bar, but the keyboard stays where the user types;
    // asking for attention however the window stands.
    ShowUnasked(*this, TUnaskedKind::Restore);
}

void TfrmChat::ResendMessage(const QString &msgId)
{
    Run("ChatBoxResendMessage", [&] {
        const auto found =
            std::find_if(FLostMessages.rbegin(), FLostMessages.rend(),
                         [&msgId](const TStoredMessage &lost) { return lost.MsgId == msgId; });
        if (found == FLostMessages.rend())
            return;
        // A copy: the list may grow while the message goes.
        const TStoredMessage message = *found;
        const TDateTime now = ServerNow();
        ShowSent(message, false, now);
        if (TChatManager *chat = Session().Chat())
            chat->SendMessage(FUserId, message.MsgId, message.MsgType, message.MsgLevel,
                              message.Content, message.FontString, message.ObjectLines, now);
    });
}

bool TfrmChat::OpenTransferLink(const QString &url)
{
    if (!IsTransferLink(url))
        return false;
    Run("OnCustomBeforeNavigate2", [&] {
        const TSystemConfig *config = Session().SystemConfig();
        const bool rename = !config || config->FileTransOptions.RenameExecuteFile;
        TFileTransManager *transfers = Session().FileTrans();
        FollowTransferLink(
            url, [transfers](const QString &sid) { return FindReceivedTransfer(transfers, sid); },
            rename, FLinks.Files ? *FLinks.Files : LocalFiles());
    });
    return true;
}
