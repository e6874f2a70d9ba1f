#include "RemoteAssistState.h"

namespace
{

// Past the request: the session is being set up or runs.
bool Active(TAssistState s)
{
    return s != TAssistState::Idle && s != TAssistState::Requested;
}

TAssistStep To(TAssistState to, TAssistOrder order = TAssistOrder::None,
               TAssistViewer viewer = TAssistViewer::Keep,
               TAssistNotice notice = TAssistNotice::None, bool flag = false)
{
    return {true, to, order, viewer, notice, flag};
}

} // namespace

TAssistStep AssistStep(TAssistState from, TAssistEvent event)
{
    using S = TAssistState;
    using O = TAssistOrder;
    using V = TAssistViewer;
    using N = TAssistNotice;
    switch (event) {
    case TAssistEvent::Request:
        if (from == S::Idle)
            return To(S::Requesting, O::Request);
        break;
    case TAssistEvent::Offered:
        // The manager raises a request only when it holds no other session
        // with the peer: whatever the page still showed is over.
        return To(S::Requested, O::None, from == S::Idle ? V::Keep : V::Free);
    case TAssistEvent::Accept:
        if (from == S::Requested)
            return To(S::Connecting, O::Accept, V::Create);
        break;
    case TAssistEvent::AcceptFromToast:
        if (from == S::Idle || from == S::Requested)
            return To(S::Connecting, O::Accept, V::Create);
        break;
    case TAssistEvent::Refuse:
        if (from == S::Requested)
            return To(S::Idle, O::Refuse);
        break;
    case TAssistEvent::PeerAccepted:
        if (from == S::Requesting)
            return To(S::Accepted, O::None, V::Keep, N::Accept, true);
        break;
    case TAssistEvent::PeerRefused:
        if (from == S::Requesting)
            return To(S::Idle, O::None, V::Keep, N::Accept, false);
        break;
    case TAssistEvent::Connected:
        if (Active(from) && from != S::Assisting)
            return To(S::Connecting);
        break;
    case TAssistEvent::Started:
        if (Active(from))
            return To(S::Assisting, O::None, V::Show);
        break;
    case TAssistEvent::HangUp:
        if (Active(from))
            return To(S::Idle, O::Cancel, V::Free, N::Cancel, true);
        break;
    case TAssistEvent::ViewerClosed:
        if (from != S::Idle)
            return To(S::Idle, O::Cancel);
        break;
    case TAssistEvent::PeerCancelled:
        if (from != S::Idle)
            return To(S::Idle, O::None, V::Free, N::Cancel, false);
        break;
    }
    return {};
}

std::optional<TAssistEvent> AssistCloseEventOf(TAssistState state)
{
    if (state == TAssistState::Idle)
        return std::nullopt;
    return state == TAssistState::Requested ? TAssistEvent::Refuse : TAssistEvent::HangUp;
}

TAssistView AssistViewOf(TAssistState state)
{
    TAssistView view;
    view.PageShown = state != TAssistState::Idle;
    view.RequestEnabled = state == TAssistState::Idle;
    view.AcceptShown = state == TAssistState::Requested;
    view.HangUpShown = view.PageShown && !view.AcceptShown;
    switch (state) {
    case TAssistState::Idle:
        break;
    case TAssistState::Requesting:
        view.Label = QStringLiteral(u"请求对方远程协助");
        break;
    case TAssistState::Requested:
        view.Label = QStringLiteral(u"对方请求与你远程协助");
        break;
    case TAssistState::Accepted:
        view.Label = QStringLiteral(u"对方已接受");
        break;
    case TAssistState::Connecting:
        view.Label = QStringLiteral(u"正在建立连接...");
        break;
    case TAssistState::Assisting:
        view.Label = QStringLiteral(u"开始远程协助");
        break;
    }
    return view;
}
