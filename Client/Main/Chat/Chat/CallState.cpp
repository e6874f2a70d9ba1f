#include "CallState.h"

namespace
{

bool Active(TCallState s)
{
    return s != TCallState::Idle && s != TCallState::Called;
}

TCallStep To(TCallState to, TCallOrder order = TCallOrder::None,
             TCallRinging ringing = TCallRinging::Keep, TCallNotice notice = TCallNotice::None,
             bool flag = false)
{
    return {true, to, order, ringing, notice, flag};
}

} // namespace

TCallStep CallStep(TCallState from, TCallEvent event, bool sessionExists)
{
    using S = TCallState;
    using R = TCallRinging;
    using N = TCallNotice;
    switch (event) {
    case TCallEvent::Start:
        if (from == S::Idle)
            return To(S::CallingOut, TCallOrder::Request, R::Start);
        break;
    case TCallEvent::Offered:
        // The engine raises one offer per call; a stray second one while a
        // call is on changes nothing.
        if (from == S::Idle)
            return To(S::Called, TCallOrder::None, R::Start);
        break;
    case TCallEvent::Accept:
        if (from == S::Called)
            return To(S::Connecting, TCallOrder::Accept, R::Stop);
        break;
    case TCallEvent::Refuse:
        if (from == S::Called)
            return To(S::Idle, TCallOrder::Refuse, R::Stop);
        break;
    case TCallEvent::PeerAccepted:
        if (from == S::CallingOut)
            return To(S::Accepted, TCallOrder::None, R::Stop, N::Accept, true);
        break;
    case TCallEvent::PeerRefused:
        if (from == S::CallingOut)
            return To(S::Idle, TCallOrder::None, R::Stop, N::Accept, false);
        break;
    case TCallEvent::Connected:
        if (sessionExists && Active(from))
            return To(S::Connecting);
        break;
    case TCallEvent::OpeningDevices:
        if (sessionExists && Active(from))
            return To(S::OpeningDevices);
        break;
    case TCallEvent::Started:
        if (sessionExists && Active(from))
            return To(S::Talking);
        break;
    case TCallEvent::HangUp:
        if (Active(from))
            return To(S::Idle, TCallOrder::Cancel, R::Stop, N::Cancel, true);
        break;
    case TCallEvent::PeerCancelled:
        if (sessionExists && from != S::Idle)
            return To(S::Idle, TCallOrder::None, R::Stop, N::Cancel, false);
        break;
    }
    return {};
}

std::optional<TCallEvent> CloseEventOf(TCallState state)
{
    if (state == TCallState::Idle)
        return std::nullopt;
    return state == TCallState::Called ? TCallEvent::Refuse : TCallEvent::HangUp;
}

TCallView CallViewOf(TCallState state, bool voice)
{
    const auto kind = [voice](const char16_t *voiceText, const char16_t *videoText) {
        return QString::fromUtf16(voice ? voiceText : videoText);
    };
    TCallView view;
    view.PageShown = state != TCallState::Idle;
    view.CallButtonsEnabled = state == TCallState::Idle;
    view.AcceptShown = state == TCallState::Called;
    view.HangUpShown = view.PageShown && !view.AcceptShown;
    switch (state) {
    case TCallState::Idle:
        break;
    case TCallState::CallingOut:
        view.Label = kind(u"请求对方语音通话", u"请求对方视频通话");
        break;
    case TCallState::Called:
        view.Label = kind(u"对方请求与你语音通话", u"对方请求与你视频通话");
        break;
    case TCallState::Accepted:
        view.Label = QStringLiteral(u"对方已接受");
        break;
    case TCallState::Connecting:
        view.Label = QStringLiteral(u"正在建立连接...");
        break;
    case TCallState::OpeningDevices:
        view.Label = QStringLiteral(u"正在启动设备...");
        break;
    case TCallState::Talking:
        view.Label = kind(u"开始语音通话", u"开始视频通话");
        break;
    }
    return view;
}

TCallState StateOfCall(const TCallFacts &facts)
{
    if (!facts.Exists)
        return TCallState::Idle;
    if (facts.Started)
        return TCallState::Talking;
    if (facts.Answered)
        return TCallState::Connecting;
    return facts.IsCaller ? TCallState::CallingOut : TCallState::Called;
}
