#include "gallery_chat2.h"

#include "ChatFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "VTCore_MsgBox.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ChatBox.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"

namespace
{

constexpr qint32 PeerId = 10002;

TOtherUserPtr Peer(quint8 status, const QString &name)
{
    auto user = std::make_shared<TOtherUser>();
    user->UserId = PeerId;
    user->NickName = name;
    user->ActualName = QStringLiteral(u"陈芳");
    user->Sex = 2;
    user->LoginStatus = status;
    user->Signature = QStringLiteral(u"今天也要加油！");
    return user;
}

TChatLinks Links(TClientSession &session)
{
    TChatLinks links = DefaultChatLinks(session);
    // The shake limit holds: the second click shows the busy hint.
    links.Ticks = [] { return quint32(100000); };
    return links;
}

std::shared_ptr<TMsgBoxItem_ChatMsg> Message(const QString &msgId, const QString &content,
                                             quint8 type = 0, quint8 level = 0)
{
    auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
    item->MsgId = msgId;
    item->MsgType = type;
    item->MsgLevel = level;
    item->Content = content;
    item->SenderId = PeerId;
    item->SendTime = DateTime::Now();
    return item;
}

// Received messages (a plain one, an important one, an automatic reply), a
// lost one with its resend line, and the peer writing.
void Talk(TClientSession &session, TfrmChat &window)
{
    TConversationRouter &router = session.Conversations();
    router.Deliver(TConversationKind::Chat, PeerId,
                   Message(QStringLiteral("r1"), QStringLiteral(u"下午的评审改到四点。")));
    router.Deliver(TConversationKind::Chat, PeerId,
                   Message(QStringLiteral("r2"), QStringLiteral(u"记得带上方案。"), 0, 1));
    router.Deliver(TConversationKind::Chat, PeerId,
                   Message(QStringLiteral("r3"), QStringLiteral(u"我现在不在，稍后回复。"), 1));
    TStoredMessage lost;
    lost.UserId = PeerId;
    lost.MsgId = QStringLiteral("s1");
    lost.Content = QStringLiteral(u"好的，收到。");
    emit session.MessageLost(lost);
    emit session.PeerWritingChanged(PeerId, true);
}

// Every notice kind, with a hostile offered name among them.
void Notices(TfrmChat &window)
{
    for (const auto kind :
         {TChatSessionKind::Voice, TChatSessionKind::Video, TChatSessionKind::RemoteDesktop}) {
        window.AddChatBoxHtml_AcceptSession(kind, true);
        window.AddChatBoxHtml_AcceptSession(kind, false);
        window.AddChatBoxHtml_CancelSession(kind, true);
        window.AddChatBoxHtml_CancelSession(kind, false);
    }
    window.AddChatBoxHtml_ShakeWindowSended();
    window.AddChatBoxHtml_ReceivedShakeWindow();
    // The transfer notices straight from their builders: a session is
    // the file-transfer manager's to make.
    const TChatNoticePictures pictures = DefaultChatNoticePictures();
    TVTChatBox &box = *window.ChatBox();
    TFileNoticeItem file;
    file.Sid = QStringLiteral("0123456789abcdef0123456789abcdef");
    file.FileNameOrDir = QStringLiteral("<b>x</b>\".txt");
    file.TargetPath = QStringLiteral("/home/u/Recv/<b>x</b>\"(1).txt");
    file.Size = 123456;
    box.AddHtmlLine(CompleteFileNotice(file, pictures));
    box.AddHtmlLine(CancelFileNotice(file, pictures));
    file.Offline = true;
    box.AddHtmlLine(CancelFileNotice(file, pictures));
    file.Size = 0;
    box.AddHtmlLine(CompleteFileNotice(file, pictures));
    TFileNoticeItem sent;
    sent.SenderIsMe = true;
    sent.Offline = true;
    sent.RetentionDays = 7;
    sent.FileNameOrDir = QStringLiteral(u"/home/u/文档/季度报告.pdf");
    sent.Size = 5 << 20;
    box.AddHtmlLine(CompleteFileNotice(sent, pictures));
    box.AddHtmlLine(RefuseFileNotice(sent, pictures));
    box.AddHtmlLine(CancelFileNotice(sent, pictures));
    for (const auto refusal : {TFileRefusal::InUse, TFileRefusal::Empty, TFileRefusal::TooLarge})
        window.AddChatBoxHtml_FileRefusal(refusal, QStringLiteral(u"/home/u/大文件.iso"));
}

} // namespace

int RenderChatEventScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    client.CurrentUser().UserId = 10001;
    client.CurrentUser().NickName = QStringLiteral(u"张明");
    // The scene's peer; no chat manager, no message box.
    TOtherUserPtr peer;
    TSessionParts parts = EngineSessionParts(client);
    parts.Chat = nullptr;
    parts.MsgBox = nullptr;
    TClientSession session(
        SceneParts(parts, [&peer](qint32 id) { return id == PeerId ? peer : nullptr; }));
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        peer = Peer(1, QStringLiteral(u"陈芳"));
        TChatWindows windows(session, Links(session));
        TfrmChat *window = windows.Open(PeerId);
        if (!window)
            return failures + 1;
        const QString prefix = QStringLiteral("chatevents-") + theme + u'-';
        Talk(session, *window);
        failures += !camera.Save(*window, prefix + QStringLiteral("received"), true);
        Notices(*window);
        failures += !camera.Save(*window, prefix + QStringLiteral("notices"), true);
        // Two shakes at once: the second is refused as too frequent.
        window->SendShake();
        window->StopShake();
        window->SendShake();
        failures += !camera.Save(*window, prefix + QStringLiteral("shakebusy"), true);
        window->hide();
    }
    SkinManager().ChangeSkinTheme(GalleryThemeNames().value(0));
    {
        // A peer offline on the desktop: the offline hint, a shake refused.
        peer = Peer(0, QStringLiteral("<b>x</b>\".txt"));
        TChatWindows windows(session, Links(session));
        if (TfrmChat *window = windows.Open(PeerId)) {
            window->SendShake();
            failures += !camera.Save(*window, QStringLiteral("chatevents-offline"), true);
        } else {
            ++failures;
        }
    }
    return failures;
}
