#pragma once
// Unit RemoteAssistPage: the remote-assistance page of the one-to-one chat
// window ("远程桌面", right page 3) and the session it carries, for both
// roles. The page follows the pure table of RemoteAssistState.h: the user's
// buttons and the session's remote-desktop signals for the window's peer
// move it. On the assisting side it owns the viewer: made hidden when the
// user accepts (its repaint receiver goes with the accept), shown when the
// session runs, freed when it ends; a viewer the user closed ends the
// session. The window's own close cancels the session through the session's
// manager; the viewer then goes with the page without calling back.
//
// Object names: pnlRemoteDesktop, imgboxRemoteDesktop, lblRemoteDesktopText,
// btnRemoteDesktopAccept, btnRemoteDesktopCancel, btnRemoteDesktopRefuse,
// pmRemoteDesktop, acRequestRemoteDesktop. Main thread only.

#include "RemoteAssistState.h"

#include <QObject>
#include <QPointer>

#include <functional>

class TChatFormBase;
class TClientSession;
class TfrmRemoteDesktopViewer;
class TVTButton;
class TVTLabel;
class TVTPopupMenu;
class TVTSpeedButton;
class QAction;

inline constexpr const char *RemoteAssistPageUnit = "RemoteAssistPage";

class TChatRemoteAssistPage : public QObject
{
public:
    // What the page needs of its window.
    struct THost {
        TChatFormBase *Form = nullptr;
        // Enabled only while no session is on; may be null.
        TVTSpeedButton *RequestButton = nullptr;
        // A transcript notice: accept (flag: the peer accepted) or cancel
        // (flag: this user hung up).
        std::function<void(TAssistNotice notice, bool flag)> Notice;
    };

    TChatRemoteAssistPage(TClientSession &session, THost host);
    // The viewer goes too, without calling back.
    ~TChatRemoteAssistPage() override;

    // Follows the sessions with userId from now on.
    void Bind(qint32 userId);

    // ---- The user's side.
    // acRequestRemoteDesktop.
    void Request();
    void AcceptOnPage();
    // The toast's accept, once it opened the window.
    void AcceptRemoteDesktopRequest();
    void Refuse();
    void HangUp();
    // The right page's close button closed page.
    void PageClosed(int page);

    TAssistState State() const { return FState; }
    // The viewer while there is one.
    TfrmRemoteDesktopViewer *Viewer() const;
    TVTLabel *StateLabel() const { return FLabel; }
    TVTButton *AcceptButton() const { return FAccept; }
    TVTButton *RefuseButton() const { return FRefuse; }
    TVTButton *HangUpButton() const { return FHangUp; }
    TVTPopupMenu *Menu() const { return FMenu; }
    QAction *RequestAction() const { return FRequestAction; }

private:
    void Build();
    void Connect();
    void Apply(TAssistEvent event);
    void CreateViewer();
    void FreeViewer();
    // The viewer's destroy notification: the user closed it.
    void ViewerGone();
    void Order(TAssistOrder order);
    void Show(const TAssistStep &step, TAssistState from);
    void Run(const char *method, const std::function<void()> &body) const;

    TClientSession &FSession;
    THost FHost;
    qint32 FUserId = 0;
    TAssistState FState = TAssistState::Idle;
    QPointer<QWidget> FViewer; // a TfrmRemoteDesktopViewer

    TVTLabel *FLabel = nullptr;
    TVTButton *FAccept = nullptr;
    TVTButton *FRefuse = nullptr;
    TVTButton *FHangUp = nullptr;
    TVTPopupMenu *FMenu = nullptr;
    QAction *FRequestAction = nullptr;
};
