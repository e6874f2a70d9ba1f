#include "PeerColleague.h"

#include "PeerAVChat.h"
#include "PeerFileTrans.h"
#include "PeerRemoteDesktop.h"
#include "VTCore_MsgId.h"

namespace TestPeer
{

TPeerColleague::TPeerColleague(TTestPeerServer &server, TPeerChatUser colleague, qint32 userId)
    : FServer(server), FColleague(std::move(colleague)), FUserId(userId)
{
}

bool TPeerColleague::Relay(const QString &name, const std::function<void(TBTNode20 &)> &fill)
{
    TBTDOC20 request;
    request.SetName(name);
    fill(*request.TopNode());
    qint32 to = 0;
    std::unique_ptr<TBTDOC20> push = AVChatPush(FColleague, request, to);
    if (!push)
        push = RemoteDesktopPush(FColleague, request, to);
    if (!push)
        push = FileTransPush(FColleague, request, to);
    return push && to == FUserId && FServer.SendDocument(*push);
}

bool TPeerColleague::Call(bool voice)
{
    return Relay(QStringLiteral("AVChat.Request"), [&](TBTNode20 &top) {
        top.AddInt32(QStringLiteral("userid"), FUserId);
        top.AddBool32(QStringLiteral("audiochat"), true);
        top.AddBool32(QStringLiteral("videochat"), !voice);
    });
}

bool TPeerColleague::HangUp()
{
    return Relay(QStringLiteral("AVChat.Cancel"),
                 [&](TBTNode20 &top) { top.AddInt32(QStringLiteral("userid"), FUserId); });
}

bool TPeerColleague::AskForAssistance()
{
    return Relay(QStringLiteral("RemoteDesktop.Request"),
                 [&](TBTNode20 &top) { top.AddInt32(QStringLiteral("userid"), FUserId); });
}

bool TPeerColleague::WithdrawAssistance()
{
    return Relay(QStringLiteral("RemoteDesktop.Cancel"),
                 [&](TBTNode20 &top) { top.AddInt32(QStringLiteral("userid"), FUserId); });
}

QString TPeerColleague::OfferFile(const QString &fileName, qint64 size)
{
    const QString sid = NewMsgId();
    const bool sent = Relay(QStringLiteral("FileTrans.SendFile"), [&](TBTNode20 &top) {
        top.AddInt32(QStringLiteral("receiver_userid"), FUserId);
        top.AddAnsiString(QStringLiteral("sid"), sid);
        top.AddWideString(QStringLiteral("filename"), fileName);
        top.AddBool32(QStringLiteral("isdir"), false);
        top.AddInt64(QStringLiteral("allfilesize"), size);
    });
    return sent ? sid : QString();
}

bool TPeerColleague::WithdrawFile(const QString &sid)
{
    return Relay(QStringLiteral("FileTrans.CancelFile"), [&](TBTNode20 &top) {
        top.AddInt32(QStringLiteral("userid"), FUserId);
        top.AddAnsiString(QStringLiteral("sid"), sid);
    });
}

void TPeerColleague::NeverAcknowledge()
{
    // The receipt is the rule's answer: without the rule the line is taken
    // and never answered.
    FServer.Script().Remove(QStringLiteral("Chat.SendMessage"));
}

} // namespace TestPeer
