#pragma once
// The call panel of the one-to-one chat window as a pure table: the panel's
// state, what each button and call topic moves it to, what the window then
// tells the call manager, whether the ring starts or stops and which
// transcript notice follows; and what each state shows on the voice or the
// video page. No widget, no manager: the window applies the steps.

#include "CallReads.h"

#include <QString>
#include <optional>

enum class TCallState { Idle, CallingOut, Called, Accepted, Connecting, OpeningDevices, Talking };

enum class TCallEvent {
    Start,          // the user starts a call
    Offered,        // the peer's call offer arrived
    Accept,         // the user accepts the offer (page button or toast)
    Refuse,         // the user refuses the offer
    PeerAccepted,   // the peer accepted our offer
    PeerRefused,    // the peer refused our offer
    Connected,      // the peer-to-peer set-up began
    OpeningDevices, // the devices are being opened
    Started,        // the call runs
    HangUp,         // the user ends the call or withdraws the offer
    PeerCancelled,  // the peer ended the call or withdrew the offer
};

enum class TCallRinging { Keep, Start, Stop };
// What the window asks of the call manager.
enum class TCallOrder { None, Request, Accept, Refuse, Cancel };
enum class TCallNotice { None, Accept, Cancel };

struct TCallStep {
    bool Taken = false; // false: the event does not apply; nothing changes
    TCallState To = TCallState::Idle;
    TCallOrder Order = TCallOrder::None;
    TCallRinging Ringing = TCallRinging::Keep;
    TCallNotice Notice = TCallNotice::None;
    // Accept notices: the peer accepted; cancel notices: this user hung up.
    bool NoticeFlag = false;
};

// sessionExists: the call manager still holds a call with the peer (the
// set-up topics and the peer's cancel change nothing without one).
TCallStep CallStep(TCallState from, TCallEvent event, bool sessionExists);

// What the tab's close button means in a state: refuse an offer, hang up
// anything else, nothing while idle.
std::optional<TCallEvent> CloseEventOf(TCallState state);

// What the page of the call's kind shows.
struct TCallView {
    bool PageShown = false;
    QString Label;
    bool AcceptShown = false; // with the refuse button
    bool HangUpShown = false;
    bool CallButtonsEnabled = true;
};
TCallView CallViewOf(TCallState state, bool voice);

// Where a window opened during a call begins: an offer from the peer not
// yet answered is "called", our own unanswered offer "calling out", a call
// further on its set-up or running state.
TCallState StateOfCall(const TCallFacts &facts);
