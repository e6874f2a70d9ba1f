#include "RemoteAssistPage.h"

#include "CallPageLayout.h"
#include "ChatFormBase.h"
#include "ChatRules.h"
#include "ClientSession.h"
#include "RemoteDesktopViewer.h"
#include "VTBugReport.h"
#include "VTCore_RemoteDesktop.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Images.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Resource.h"
#include "VTUI_WindowShow.h"

#include <QBoxLayout>

TChatRemoteAssistPage::TChatRemoteAssistPage(TClientSession &session, THost host)
    : QObject(host.Form), FSession(session), FHost(std::move(host))
{
    setObjectName(QStringLiteral("ChatRemoteAssistPage"));
    Build();
}

TChatRemoteAssistPage::~TChatRemoteAssistPage()
{
    if (TfrmRemoteDesktopViewer *viewer = Viewer()) {
        viewer->OnViewerDestroy = nullptr;
        delete viewer;
    }
}

TfrmRemoteDesktopViewer *TChatRemoteAssistPage::Viewer() const
{
    return static_cast<TfrmRemoteDesktopViewer *>(FViewer.data());
}

void TChatRemoteAssistPage::Run(const char *method, const std::function<void()> &body) const
{
    Guarded(TErrorSite{MainPackage, RemoteAssistPageUnit, method}, body);
}

// ---- Building.

void TChatRemoteAssistPage::Build()
{
    QWidget *sheet = FHost.Form->Page(cpRemoteDesktop);
    auto *panel = new TVTPanel(sheet);
    panel->setObjectName(QStringLiteral("pnlRemoteDesktop"));
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    static_cast<QBoxLayout *>(sheet->layout())->insertWidget(0, panel, 1);
    auto *picture = new TVTImageBox(panel);
    picture->setObjectName(QStringLiteral("imgboxRemoteDesktop"));
    picture->LoadFromGPImage(
        CallPagePicture(QStringLiteral("ChatForm\\RightPanel\\RemoteDesktop.png"),
                        panel->devicePixelRatioF()),
        false);
    FLabel = new TVTLabel(panel);
    FLabel->setObjectName(QStringLiteral("lblRemoteDesktopText"));
    FLabel->SetTransparent(true);
    FLabel->SetCaption(QStringLiteral(u"远程协助"));
    const auto button = [&](const char *name, const char16_t *caption, auto click) {
        auto *made = new TVTButton(panel);
        made->setObjectName(QLatin1String(name));
        made->SetCaption(QString::fromUtf16(caption));
        made->OnClick = [this, click](QObject *) { (this->*click)(); };
        return made;
    };
    FAccept = button("btnRemoteDesktopAccept", u"接受", &TChatRemoteAssistPage::AcceptOnPage);
    FHangUp = button("btnRemoteDesktopCancel", u"挂断", &TChatRemoteAssistPage::HangUp);
    FRefuse = button("btnRemoteDesktopRefuse", u"拒绝", &TChatRemoteAssistPage::Refuse);
    FHangUp->hide();
    KeepCallPageLaidOut(panel, picture, FLabel, {FAccept, FHangUp, FRefuse});

    // The menu is attached to no control: the request is the action's.
    FMenu = new TVTPopupMenu(FHost.Form);
    FMenu->setObjectName(QStringLiteral("pmRemoteDesktop"));
    FMenu->addAction(QStringLiteral(u"桌面演示"));
    FRequestAction = FMenu->addAction(QStringLiteral(u"请求远程控制"));
    FRequestAction->setObjectName(QStringLiteral("acRequestRemoteDesktop"));
    connect(FRequestAction, &QAction::triggered, this, [this] { Request(); });
    if (FHost.RequestButton)
        FHost.RequestButton->OnClick = [this](QObject *) { FRequestAction->trigger(); };
}

// ---- Binding.

void TChatRemoteAssistPage::Bind(qint32 userId)
{
    Run("Bind", [&] {
        if (FUserId)
            return;
        FUserId = userId;
        Connect();
    });
}

void TChatRemoteAssistPage::Connect()
{
    const auto on = [this](auto signal, const char *method, auto make) {
        connect(&FSession, signal, this, [this, method, make](qint32 userId, auto... rest) {
            // A chat closed for good takes no new news: a toast does.
            if (userId == FUserId && !ClosedForGood(*FHost.Form))
                Run(method, [&] { Apply(make(rest...)); });
        });
    };
    using S = TClientSession;
    using E = TAssistEvent;
    on(&S::RemoteDesktopRequested, "OnClient_RemoteDesktopRequestExecute",
       [] { return E::Offered; });
    on(&S::RemoteDesktopAccepted, "OnClient_RemoteDesktopAcceptExecute",
       [](bool accepted) { return accepted ? E::PeerAccepted : E::PeerRefused; });
    on(&S::RemoteDesktopConnected, "OnClient_RemoteDesktopConnectExecute",
       [] { return E::Connected; });
    on(&S::RemoteDesktopStarted, "OnClient_RemoteDesktopStartExecute", [] { return E::Started; });
    on(&S::RemoteDesktopCancelled, "OnClient_RemoteDesktopCancelExecute",
       [] { return E::PeerCancelled; });
}

// ---- The user's side.

void TChatRemoteAssistPage::Request()
{
    Run("acRequestRemoteDesktopExecute", [&] {
        if (FUserId)
            Apply(TAssistEvent::Request);
    });
}

void TChatRemoteAssistPage::AcceptOnPage()
{
    Run("btnRemoteDesktopAcceptClick", [&] { Apply(TAssistEvent::Accept); });
}

void TChatRemoteAssistPage::AcceptRemoteDesktopRequest()
{
    Run("AcceptRemoteDesktopRequest", [&] { Apply(TAssistEvent::AcceptFromToast); });
}

void TChatRemoteAssistPage::Refuse()
{
    Run("btnRemoteDesktopRefuseClick", [&] { Apply(TAssistEvent::Refuse); });
}

void TChatRemoteAssistPage::HangUp()
{
    Run("btnRemoteDesktopCancelClick", [&] { Apply(TAssistEvent::HangUp); });
}

void TChatRemoteAssistPage::PageClosed(int page)
{
    Run("pgctrlRightCloseBtnClick", [&] {
        if (page != cpRemoteDesktop)
            return;
        if (const std::optional<TAssistEvent> event = AssistCloseEventOf(FState))
            Apply(*event);
    });
}

// ---- The viewer.

void TChatRemoteAssistPage::CreateViewer()
{
    if (FViewer)
        return;
    // The screen of the session with the peer, found under the manager's lock.
    const TRemoteDesktopManager *desktops = FSession.RemoteDesktop();
    TRemoteDesktopSessionPtr found = desktops ? desktops->FindSession(FUserId, true) : nullptr;
    auto *viewer = new TfrmRemoteDesktopViewer(
        FSession, found ? RemoteScreenOfSession(std::move(found)) : nullptr);
    // The window's title is the peer's show name.
    viewer->SetRemoteUserName(FHost.Form ? FHost.Form->windowTitle() : QString());
    viewer->OnViewerDestroy = [this](TfrmRemoteDesktopViewer &) {
        Run("OnRemoteDesktopFromDestroy", [&] { ViewerGone(); });
    };
    FViewer = viewer;
}

void TChatRemoteAssistPage::FreeViewer()
{
    TfrmRemoteDesktopViewer *viewer = Viewer();
    if (!viewer)
        return;
    FViewer = nullptr;
    viewer->OnViewerDestroy = nullptr;
    viewer->hide();
    // Later: the session's cancel may arrive while the viewer itself is in
    // a handler (its close question).
    viewer->deleteLater();
}

void TChatRemoteAssistPage::ViewerGone()
{
    FViewer = nullptr;
    Apply(TAssistEvent::ViewerClosed);
}

// ---- The table applied.

void TChatRemoteAssistPage::Apply(TAssistEvent event)
{
    const TAssistStep step = AssistStep(FState, event);
    if (!step.Taken)
        return;
    const TAssistState from = FState;
    FState = step.To;
    if (step.Viewer == TAssistViewer::Create)
        CreateViewer();
    else if (step.Viewer == TAssistViewer::Free)
        FreeViewer();
    Order(step.Order);
    Show(step, from);
    // The session starts when the peer's side is ready, not at the user's
    // click: the viewer comes by itself.
    if (step.Viewer == TAssistViewer::Show && FViewer)
        ShowUnasked(*FViewer);
}

void TChatRemoteAssistPage::Order(TAssistOrder order)
{
    TRemoteDesktopManager *desktops = FSession.RemoteDesktop();
    if (!desktops)
        return;
    switch (order) {
    case TAssistOrder::None:
        break;
    case TAssistOrder::Request:
        desktops->Request(FUserId);
        break;
    case TAssistOrder::Accept:
        // The viewer is the receiver of the repaints.
        desktops->Accept(FUserId, true, FViewer.data(), WM_REMOTEDESKTOPREPAINT,
                         WM_REMOTEDESKTOPMSG2, WM_REMOTEDESKTOPMSG3);
        break;
    case TAssistOrder::Refuse:
        desktops->Accept(FUserId, false, nullptr, 0, 0, 0);
        break;
    case TAssistOrder::Cancel:
        desktops->Cancel(FUserId);
        break;
    }
}

void TChatRemoteAssistPage::Show(const TAssistStep &step, TAssistState from)
{
    const TAssistView view = AssistViewOf(step.To);
    if (view.PageShown) {
        FLabel->SetCaption(view.Label);
        FAccept->setVisible(view.AcceptShown);
        FRefuse->setVisible(view.AcceptShown);
        FHangUp->setVisible(view.HangUpShown);
        if (from == TAssistState::Idle || step.To == TAssistState::Requested) {
            // No ring for remote assistance: the window comes back instead,
            // leaving the keyboard where the user types, and asks for
            // attention however it stands.
            if (step.To == TAssistState::Requested)
                ShowUnasked(*FHost.Form, TUnaskedKind::Restore);
            FHost.Form->ChangeRightActivePage(cpRemoteDesktop);
        }
    } else if (from != TAssistState::Idle) {
        FHost.Form->CloseRightPage(cpRemoteDesktop);
    }
    if (FHost.RequestButton)
        FHost.RequestButton->setEnabled(view.RequestEnabled);
    if (step.Notice != TAssistNotice::None && FHost.Notice)
        FHost.Notice(step.Notice, step.NoticeFlag);
}
