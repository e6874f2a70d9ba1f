#include "gallery_chat1.h"

#include "ChatFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"

#include <QApplication>

namespace
{

constexpr qint32 PeerId = 10002;
const QString Hostile = QStringLiteral("<b>粗体</b>\n第二行\t") + QString(10000, u'长');

TOtherUserPtr Peer(bool hostile, quint8 status, quint8 mobile)
{
    auto user = std::make_shared<TOtherUser>();
    user->UserId = PeerId;
    user->NickName = hostile ? Hostile : QStringLiteral(u"陈芳");
    user->ActualName = QStringLiteral(u"陈芳");
    user->Sex = 2;
    user->LoginStatus = status;
    user->MobileLoginStatus = mobile;
    user->Signature = hostile ? Hostile : QStringLiteral(u"今天也要加油！");
    user->JobTitle = hostile ? Hostile : QStringLiteral(u"产品经理");
    user->DepartName = hostile ? QStringLiteral("a\nb\nc\nd\ne\nf\ng\n") + Hostile
                               : QStringLiteral(u"研发中心\n产品部");
    user->Telephone = QStringLiteral("010-88886666");
    user->Mobile = QStringLiteral("13800001234");
    return user;
}

// The windows of the scene's peer.
TChatLinks Links(TClientSession &session, TOtherUserPtr &scenePeer, const TOtherUserPtr &peer)
{
    scenePeer = peer;
    return DefaultChatLinks(session);
}

// A sent line and an answer, so the transcript is not empty.
void Converse(TfrmChat &window)
{
    window.ChatBox()->AddSendMessage(
        QStringLiteral(u"张明"), 0, QString(), QStringLiteral("10:02:11"), QStringLiteral("m1"),
        QStringLiteral(u"下午的评审几点开始？"), QString(), false, QString(), false, false);
    window.ChatBox()->AddRecvMessage(
        QStringLiteral(u"陈芳"), 0, QString(), QStringLiteral("10:02:40"), QStringLiteral("m2"),
        QStringLiteral(u"三点，在三楼会议室。"), QString(), false, QString(), false, true);
    window.InputBox()->setPlainText(QStringLiteral(u"好的，我准时到。"));
}

int MenuScene(TGalleryCamera &camera, TVTPopupMenu *menu, const QString &name)
{
    TVTPopupMenuForm *root = menu ? menu->RootForm() : nullptr;
    if (!root)
        return 1;
    const bool saved = camera.Save(*root, name);
    root->hide();
    return saved ? 0 : 1;
}

} // namespace

int RenderChatWindowScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    client.CurrentUser().UserId = 10001;
    client.CurrentUser().NickName = QStringLiteral(u"张明");
    TOtherUserPtr peer;
    TClientSession session(SceneParts(
        EngineSessionParts(client), [&peer](qint32 id) { return id == PeerId ? peer : nullptr; }));
    client.SystemConfig().ChatOptions.QuickReplyList = {QStringLiteral(u"好的，收到！"),
                                                        QStringLiteral(u"稍等，我马上看一下。"),
                                                        QStringLiteral(u"我在开会，稍后回复。")};
    const char *const pages[] = {"profile", "voice", "video", "remotedesktop", "history", "files"};
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        TChatWindows windows(session, Links(session, peer, Peer(false, 1, 0)));
        TfrmChat *window = windows.Open(PeerId);
        if (!window)
            return failures + 1;
        Converse(*window);
        const QString prefix = QStringLiteral("chat-") + theme + u'-';
        for (int page = 0; page < int(std::size(pages)); ++page) {
            window->ChangeRightActivePage(page);
            failures += !camera.Save(*window, prefix + QLatin1String(pages[page]), true);
            window->CloseRightPage(page);
        }
        window->ShowQuickReplies();
        failures +=
            MenuScene(camera, window->QuickReplyMenu(), prefix + QStringLiteral("quickreply"));
        window->SendKeyMenu()->Popup(
            window->SendButton()->mapToGlobal(QPoint(0, window->SendButton()->height())));
        failures += MenuScene(camera, window->SendKeyMenu(), prefix + QStringLiteral("sendkeys"));
        window->hide();
    }
    SkinManager().ChangeSkinTheme(GalleryThemeNames().value(0));
    {
        // A peer on the phone only: coloured face with the phone mark.
        TChatWindows windows(session, Links(session, peer, Peer(false, 0, 1)));
        if (TfrmChat *window = windows.Open(PeerId))
            failures += !camera.Save(*window, QStringLiteral("chat-mobile-only"));
        else
            ++failures;
    }
    {
        TChatWindows windows(session, Links(session, peer, Peer(true, 0, 0)));
        if (TfrmChat *window = windows.Open(PeerId)) {
            window->ChangeRightActivePage(0);
            failures += !camera.Save(*window, QStringLiteral("chat-hostile"));
        } else {
            ++failures;
        }
    }
    return failures;
}
