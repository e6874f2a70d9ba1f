#include "gallery_toasts.h"

#include "AVChatRequestFrm.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "GallerySession.h"
#include "RemoteDesktopRequestFrm.h"
#include "RemoteDesktopViewer.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "gallery_scenes.h"

#include <QApplication>

namespace
{

// The toasts come for contacts (and department users) only.
template <class User> TOtherUserPtr SceneUser(qint32 id)
{
    auto user = std::make_shared<User>();
    user->UserId = id;
    user->NickName =
        id == 10002 ? QStringLiteral(u"陈芳") : QStringLiteral(u"李建国（技术支持部）");
    user->Sex = id == 10002 ? 2 : 1;
    user->LoginStatus = 1;
    return user;
}

} // namespace

int RenderRequestToastScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TClientSession contacts(SceneParts({}, SceneUser<TContact>));
    TRequestToastLinks links;
    OpenAVChatRequestForm(contacts, 10002, true, links);
    if (TfrmAVChatRequest *call = FindAVChatRequestForm(10002))
        failures += !camera.Save(*call, QStringLiteral("requesttoast-call-voice"));
    else
        ++failures;
    CloseAllAVChatRequestForms();
    // Two users' toasts at one place: the newest in front.
    OpenAVChatRequestForm(contacts, 10003, false, links);
    OpenRemoteDesktopRequestForm(contacts, 10002, links);
    TfrmAVChatRequest *video = FindAVChatRequestForm(10003);
    TfrmRemoteDesktopRequest *assist = FindRemoteDesktopRequestForm(10002);
    if (video && assist) {
        failures += !camera.Save(*video, QStringLiteral("requesttoast-call-video"), true);
        failures += !camera.Save(*assist, QStringLiteral("requesttoast-stacked"));
    } else {
        ++failures;
    }
    CloseAllAVChatRequestForms();
    CloseAllRemoteDesktopRequestForms();

    // The remote-assistance page of the assisting user.
    TCurrentUser own;
    own.NickName = QStringLiteral(u"张明");
    TSessionParts parts;
    parts.CurrentUser = &own;
    TClientSession session(SceneParts(parts, SceneUser<TOtherUser>));
    TChatLinks chat;
    chat.Form = DefaultChatFormSeams();
    for (const bool running : {false, true}) {
        TChatWindows windows(session, chat);
        TfrmChat *window = windows.Open(10002);
        if (!window) {
            ++failures;
            continue;
        }
        emit session.RemoteDesktopRequested(10002);
        if (running) {
            window->RemoteAssist().AcceptOnPage();
            emit session.RemoteDesktopStarted(10002);
            if (QWidget *viewer = window->RemoteAssist().Viewer())
                viewer->hide();
        }
        failures += !camera.Save(*window, running ? QStringLiteral("chatassist-running")
                                                  : QStringLiteral("chatassist-requested"));
    }
    return failures;
}
