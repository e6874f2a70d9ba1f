#include "RemoteDesktopRequestFrm.h"

#include "ChatFrm.h"
#include "ClientSession.h"
#include "VTCore_RemoteDesktop.h"

namespace
{

TRequestToasts<TfrmRemoteDesktopRequest> &Toasts()
{
    // Never destroyed: the toasts may outlive the program's other statics.
    static auto *toasts = new TRequestToasts<TfrmRemoteDesktopRequest>(RemoteDesktopRequestFrmUnit);
    return *toasts;
}

} // namespace

TfrmRemoteDesktopRequest::TfrmRemoteDesktopRequest(const TClientSession &session,
                                                   TRequestToastLinks links)
    : TfrmRequestToast(RemoteDesktopRequestFrmUnit, session, std::move(links))
{
}

void TfrmRemoteDesktopRequest::LoadData(const TOtherUser &user)
{
    TfrmRequestToast::LoadData(user, QStringLiteral(u"远程协助邀请"),
                               QStringLiteral(u"对方邀请你进行远程协助"));
    setObjectName(QStringLiteral("frmRemoteDesktopRequest_%1").arg(UserId));
}

void TfrmRemoteDesktopRequest::AcceptInWindow(TfrmChat &window)
{
    window.AcceptRemoteDesktopRequest();
}

void TfrmRemoteDesktopRequest::RefuseRequest()
{
    if (TRemoteDesktopManager *desktops = FSession.RemoteDesktop())
        desktops->Accept(UserId, false, nullptr, 0, 0, 0);
}

TfrmRemoteDesktopRequest *FindRemoteDesktopRequestForm(qint32 UserId)
{
    return Toasts().Find(UserId);
}

void OpenRemoteDesktopRequestForm(const TClientSession &session, qint32 UserId,
                                  const TRequestToastLinks &links)
{
    Toasts().Open(session, UserId, links, [&](const TOtherUser &user) {
        auto *toast = new TfrmRemoteDesktopRequest(session, links);
        toast->LoadData(user);
        return toast;
    });
}

void DelayCloseRemoteDesktopRequestForm(qint32 UserId)
{
    Toasts().DelayClose(UserId);
}

void CloseAllRemoteDesktopRequestForms()
{
    Toasts().CloseAll();
}
