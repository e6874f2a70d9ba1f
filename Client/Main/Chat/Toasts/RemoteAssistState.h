#pragma once
// The remote-assistance panel of the one-to-one chat window as a pure
// table, for both roles: the requester (who asks for help and shares the
// screen) and the assisting user (who sees it in the viewer). Each step
// says where the panel goes, what the window tells the remote-desktop
// manager, what happens to the viewer and which transcript notice follows.
// No widget, no manager: the page applies the steps.

#include <QString>
#include <optional>

enum class TAssistState {
    Idle,
    Requesting, // our request waits for the peer's answer
    Requested,  // the peer's request waits for ours
    Accepted,   // the peer accepted our request
    Connecting,
    Assisting, // the session runs
};

enum class TAssistEvent {
    Request,         // the user asks the peer for help
    Offered,         // the peer's request arrived
    Accept,          // the user accepts on the page
    AcceptFromToast, // the user accepted on the toast; the window was just opened
    Refuse,          // the user refuses the peer's request
    PeerAccepted,    // the peer accepted our request
    PeerRefused,     // the peer refused our request
    Connected,       // the peer-to-peer set-up began
    Started,         // the session runs
    HangUp,          // the user ends the session or withdraws the request
    ViewerClosed,    // the user closed the viewer (it is gone already)
    PeerCancelled,   // the peer ended the session or withdrew the request
};

// What the window asks of the remote-desktop manager.
enum class TAssistOrder { None, Request, Accept, Refuse, Cancel };
// What becomes of the viewer (the assisting side's window on the peer's
// screen): made hidden before the accept goes, shown when the session
// runs, freed when it ends.
enum class TAssistViewer { Keep, Create, Show, Free };
enum class TAssistNotice { None, Accept, Cancel };

struct TAssistStep {
    bool Taken = false; // false: the event does not apply; nothing changes
    TAssistState To = TAssistState::Idle;
    TAssistOrder Order = TAssistOrder::None;
    TAssistViewer Viewer = TAssistViewer::Keep;
    TAssistNotice Notice = TAssistNotice::None;
    // Accept notices: the peer accepted; cancel notices: this user hung up.
    bool NoticeFlag = false;
};

TAssistStep AssistStep(TAssistState from, TAssistEvent event);

// What the tab's close button means in a state: refuse a request, hang up
// anything else, nothing while idle.
std::optional<TAssistEvent> AssistCloseEventOf(TAssistState state);

struct TAssistView {
    bool PageShown = false;
    QString Label;
    bool AcceptShown = false; // with the refuse button
    bool HangUpShown = false;
    bool RequestEnabled = true; // the window's remote-assistance button
};
TAssistView AssistViewOf(TAssistState state);
