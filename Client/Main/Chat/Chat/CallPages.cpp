#include "CallPages.h"

#include "CallPageLayout.h"
#include "ChatFormBase.h"
#include "ChatRules.h"
#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTCore_AVChat.h"
#include "VTCore_AVChatFrames.h"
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
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPainter>

namespace
{

int PageOf(bool voice)
{
    return voice ? cpVoice : cpVideo;
}

// Hands a frame record back to the session's call manager however its
// handling ends.
class TRecordReturn
{
public:
    TRecordReturn(const TClientSession &session, bool video, const void *record)
        : FSession(session), FVideo(video), FRecord(record)
    {
    }
    ~TRecordReturn()
    {
        TAVChatManager *calls = FSession.AVChat();
        if (!calls)
            return;
        if (FVideo)
            calls->DeleteVideoReplayData(FRecord);
        else
            calls->DeleteAudioReplayData(FRecord);
    }
    TRecordReturn(const TRecordReturn &) = delete;
    TRecordReturn &operator=(const TRecordReturn &) = delete;

private:
    const TClientSession &FSession;
    const bool FVideo;
    const void *FRecord;
};

// Local picture: 144 x 113, 8 px from the remote panel's right edge and 6
// from its bottom.
constexpr int LocalWidth = 144, LocalHeight = 113, LocalRight = 8, LocalBottom = 6;
constexpr int VideoBarHeight = 28;

} // namespace

TChatCallPages::TChatCallPages(TClientSession &session, TCallLinks links, THost host)
    : QObject(host.Form), FSession(session), FLinks(std::move(links)), FHost(std::move(host))
{
    setObjectName(QStringLiteral("ChatCallPages"));
    FRingTimer.setInterval(RingIntervalMs);
    connect(&FRingTimer, &QTimer::timeout, this, [this] { RingTick(); });
    if (!FLinks.NowMs)
        FLinks.NowMs = [] { return QDeadlineTimer::current().deadline(); };
    BuildVoicePage();
    BuildVideoPage();
    BuildMenus();
}

TChatCallPages::~TChatCallPages() = default;

void TChatCallPages::Run(const char *method, const std::function<void()> &body) const
{
    Guarded(TErrorSite{MainPackage, CallPagesUnit, method}, body);
}

// ---- Building.

TChatCallPages::TControls TChatCallPages::BuildButtons(QWidget *parent, bool voice)
{
    TControls controls;
    controls.Label = new TVTLabel(parent);
    controls.Label->setObjectName(QStringLiteral("lblCallState"));
    controls.Label->SetTransparent(true);
    controls.Label->SetCaption(voice ? QStringLiteral(u"语音通话") : QStringLiteral(u"视频通话"));
    const auto button = [&](const char *name, const char16_t *caption, auto click) {
        auto *made = new TVTButton(parent);
        made->setObjectName(QLatin1String(name));
        made->SetCaption(QString::fromUtf16(caption));
        made->OnClick = [this, click](QObject *) { (this->*click)(); };
        return made;
    };
    controls.Accept = button("btnAcceptCall", u"接受", &TChatCallPages::AcceptOnPage);
    controls.Refuse = button("btnRefuseCall", u"拒绝", &TChatCallPages::Refuse);
    controls.HangUp = button("btnHangUp", u"挂断", &TChatCallPages::HangUp);
    controls.HangUp->hide();
    return controls;
}

void TChatCallPages::BuildVoicePage()
{
    QWidget *sheet = FHost.Form->Page(cpVoice);
    FAudioDraw = new TVTPanel(sheet);
    FAudioDraw->setObjectName(QStringLiteral("pnlAudioDraw"));
    FAudioDraw->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    FAudioDraw->OnCustomPaint = [this](QObject *, QPainter &graphics, const QRect &rect) {
        Run("pnlAudioDrawCustomPaint",
            [&] { PaintWaveforms(graphics, rect, FLocalAudio, FRemoteAudio, FAudioStarted); });
    };
    static_cast<QBoxLayout *>(sheet->layout())->insertWidget(0, FAudioDraw, 1);
    auto *picture = new TVTImageBox(FAudioDraw);
    picture->setObjectName(QStringLiteral("imgboxVoice"));
    picture->LoadFromGPImage(CallPagePicture(QStringLiteral("ChatForm\\RightPanel\\Voice.png"),
                                             FAudioDraw->devicePixelRatioF()),
                             false);
    FVoicePage = BuildButtons(FAudioDraw, true);
    KeepCallPageLaidOut(FAudioDraw, picture, FVoicePage.Label,
                        {FVoicePage.Accept, FVoicePage.HangUp, FVoicePage.Refuse});
}

void TChatCallPages::BuildVideoPage()
{
    QWidget *sheet = FHost.Form->Page(cpVideo);
    auto *holder = new QWidget(sheet);
    holder->setObjectName(QStringLiteral("pnlVideo"));
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    static_cast<QBoxLayout *>(sheet->layout())->insertWidget(0, holder, 1);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FRemoteVideo = PicturePanel(holder, "pnlRemoteVideo", PaintRemotePicture, FRemotePicture,
                                QStringLiteral("ChatForm\\RightPanel\\RemoteVideo.png"));
    column->addWidget(FRemoteVideo, 1);
    FLocalVideo = PicturePanel(FRemoteVideo, "pnlLocalVideo", PaintLocalPicture, FLocalPicture,
                               QStringLiteral("ChatForm\\RightPanel\\LocalVideo.png"));
    FLocalVideo->setCursor(Qt::SizeAllCursor);
    FLocalVideo->resize(LocalWidth, LocalHeight);
    FVideoBottom = new TVTPanel(holder);
    FVideoBottom->setObjectName(QStringLiteral("pnlVideoBottom"));
    FVideoBottom->setFixedHeight(VideoBarHeight);
    FVideoBottom->installEventFilter(this);
    column->addWidget(FVideoBottom);
    FVideoPage = BuildButtons(FVideoBottom, false);
    FVideoPage.Label->setGeometry(6, 4, 150, 20);
    FVideoPage.Accept->setGeometry(162, 3, 70, 22);
    FVideoPage.Refuse->setGeometry(238, 3, 70, 22);
    PlaceVideo();
}

TVTPanel *TChatCallPages::PicturePanel(QWidget *parent, const char *name, TPicturePaint paint,
                                       const QImage &picture, const QString &placeholder)
{
    auto *panel = new TVTPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->OnCustomPaint = [this, paint, &picture, placeholder](QObject *, QPainter &graphics,
                                                                const QRect &rect) {
        Run("pnlVideoCustomPaint", [&] {
            paint(graphics, rect, PicturesDrawn() ? picture : QImage(),
                  CallPagePicture(placeholder, graphics.device()->devicePixelRatioF()));
        });
    };
    panel->installEventFilter(this);
    return panel;
}

void TChatCallPages::BuildMenus()
{
    const auto menu = [this](bool voice) {
        auto *made = new TVTPopupMenu(FHost.Form);
        made->setObjectName(voice ? QStringLiteral("pmVoice") : QStringLiteral("pmVideo"));
        QAction *start = made->addAction(voice ? QStringLiteral(u"发起语音会话")
                                               : QStringLiteral(u"发起视频会话"));
        start->setObjectName(voice ? QStringLiteral("acStartVoiceSession")
                                   : QStringLiteral("acStartVideoSession"));
        connect(start, &QAction::triggered, this, [this, voice] { Start(voice); });
        QAction *config = made->addAction(voice ? QStringLiteral(u"打开语音设置")
                                                : QStringLiteral(u"打开视频设置"));
        config->setObjectName(voice ? QStringLiteral("acOpenVoiceConfig")
                                    : QStringLiteral("acOpenVideoConfig"));
        connect(config, &QAction::triggered, this, [this, voice] {
            Run(voice ? "acOpenVoiceConfigExecute" : "acOpenVideoConfigExecute", [&] {
                if (FHost.OpenDevices)
                    FHost.OpenDevices(voice ? 0 : 1);
            });
        });
        return made;
    };
    FVoiceMenu = menu(true);
    FVideoMenu = menu(false);
}

void TChatCallPages::PlaceVideo()
{
    // The hang-up button and the local picture keep to the right and the
    // bottom; the dragged picture stays inside the remote one.
    FVideoPage.HangUp->setGeometry(FVideoBottom->width() - 113, 3, 70, 22);
    const QSize remote = FRemoteVideo->size();
    const QPoint anchored(remote.width() - LocalWidth - LocalRight,
                          remote.height() - LocalHeight - LocalBottom);
    FLocalVideo->move(ClampLocalPicture(anchored, FLocalVideo->size(), remote));
}

// ---- Binding.

void TChatCallPages::Bind(qint32 userId)
{
    Run("Bind", [&] {
        if (FUserId)
            return;
        FUserId = userId;
        Connect();
        AdoptCall();
    });
}

bool TChatCallPages::AdoptCall()
{
    // A call offered or under way before the window knew of it shows now.
    const TCallFacts facts = ReadCall(FSession.AVChat(), FUserId);
    const TCallState state = StateOfCall(facts);
    if (state == TCallState::Idle)
        return false;
    FVoice = facts.Voice;
    const TCallState from = FState;
    FState = state;
    const bool ringing = state == TCallState::Called || state == TCallState::CallingOut;
    Show({true, state, TCallOrder::None, ringing ? TCallRinging::Start : TCallRinging::Keep,
          TCallNotice::None, false},
         from);
    return true;
}

void TChatCallPages::FormShown()
{
    Run("FormShown", [&] {
        if (FState != TCallState::Idle)
            FHost.Form->ChangeRightActivePage(PageOf(FVoice));
    });
}

void TChatCallPages::Connect()
{
    const auto on = [this](auto signal, const char *method, auto make) {
        connect(&FSession, signal, this, [this, method, make](qint32 userId, auto... rest) {
            // A chat closed for good takes no new news: a toast does.
            if (userId == FUserId && !ClosedForGood(*FHost.Form))
                Run(method, [&] { Apply(make(rest...)); });
        });
    };
    using S = TClientSession;
    on(&S::AVChatRequested, "OnClient_AVChatRequestExecute",
       [](bool) { return TCallEvent::Offered; });
    on(&S::AVChatAccepted, "OnClient_AVChatAcceptExecute",
       [](bool accepted) { return accepted ? TCallEvent::PeerAccepted : TCallEvent::PeerRefused; });
    on(&S::AVChatConnected, "OnClient_AVChatConnectExecute", [] { return TCallEvent::Connected; });
    on(&S::AVChatOpeningDevices, "OnClient_AVChatOpenDeviceExecute",
       [] { return TCallEvent::OpeningDevices; });
    on(&S::AVChatStarted, "OnClient_AVChatStartExecute", [] { return TCallEvent::Started; });
    connect(&FSession, &S::AVChatCancelled, this, [this](qint32 userId) {
        if (userId != FUserId)
            return;
        Run("OnClient_AVChatCancelExecute", [&] {
            // The pictures go even when the call is already gone.
            ClearPictures();
            Apply(TCallEvent::PeerCancelled);
        });
    });
}

// ---- The user's side.

void TChatCallPages::Start(bool voice)
{
    Run(voice ? "acStartVoiceSessionExecute" : "acStartVideoSessionExecute", [&] {
        if (!FUserId || FState != TCallState::Idle)
            return;
        // One call per peer: an offer already pending shows instead.
        if (AdoptCall())
            return;
        FVoice = voice;
        Apply(TCallEvent::Start);
    });
}

void TChatCallPages::AcceptOnPage()
{
    Run(FVoice ? "btnAudioAcceptClick" : "btnVideoAcceptClick", [&] { Apply(TCallEvent::Accept); });
}

void TChatCallPages::AcceptAVChatRequest()
{
    Run("AcceptAVChatRequest", [&] { Apply(TCallEvent::Accept, true); });
}

void TChatCallPages::Refuse()
{
    Run(FVoice ? "btnAudioRefuseClick" : "btnVideoRefuseClick", [&] { Apply(TCallEvent::Refuse); });
}

void TChatCallPages::HangUp()
{
    Run(FVoice ? "btnAudioCancelClick" : "btnVideoCancelClick", [&] { Apply(TCallEvent::HangUp); });
}

void TChatCallPages::PageClosed(int page)
{
    Run("pgctrlRightCloseBtnClick", [&] {
        if (page != PageOf(FVoice))
            return;
        if (const std::optional<TCallEvent> event = CloseEventOf(FState))
            Apply(*event);
    });
}

void TChatCallPages::HeaderClicked(bool voice)
{
    Run(voice ? "btnVoiceClick" : "btnVideoClick", [&] {
        TVTDropDownButton *button = voice ? FHost.VoiceButton : FHost.VideoButton;
        if (!button || !button->isEnabled())
            return;
        if (!button->MouseInArrow())
            return Start(voice);
        Menu(voice)->Popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

// ---- The table applied.

void TChatCallPages::Apply(TCallEvent event, bool allFrames)
{
    const TCallFacts facts = ReadCall(FSession.AVChat(), FUserId);
    // The kind is the call's own; the user's choice until one exists.
    if (facts.Exists && event != TCallEvent::Start)
        FVoice = facts.Voice;
    const TCallStep step = CallStep(FState, event, facts.Exists);
    if (!step.Taken)
        return;
    const TCallState from = FState;
    if (step.Ringing == TCallRinging::Stop)
        StopRinging();
    FState = step.To;
    Order(step.Order, allFrames);
    Show(step, from);
}

void TChatCallPages::Order(TCallOrder order, bool allFrames)
{
    TAVChatManager *calls = FSession.AVChat();
    if (!calls)
        return;
    // The message numbers the frames arrive as: local voice, local picture,
    // remote voice, remote picture; no pictures (0) for a voice call.
    const auto frames = [&](bool pictures, auto send) {
        send(WM_LOCALAUDIODATA, pictures ? WM_LOCALVIDEODATA : 0, WM_REMOTEAUDIODATA,
             pictures ? WM_REMOTEVIDEODATA : 0);
    };
    switch (order) {
    case TCallOrder::None:
        break;
    case TCallOrder::Request:
        frames(!FVoice, [&](uint32_t la, uint32_t lv, uint32_t ra, uint32_t rv) {
            calls->Request(FUserId, true, !FVoice, this, la, lv, ra, rv);
        });
        break;
    case TCallOrder::Accept:
        frames(!FVoice || allFrames, [&](uint32_t la, uint32_t lv, uint32_t ra, uint32_t rv) {
            calls->Accept(FUserId, true, this, la, lv, ra, rv);
        });
        break;
    case TCallOrder::Refuse:
        calls->Accept(FUserId, false, nullptr, 0, 0, 0, 0);
        break;
    case TCallOrder::Cancel:
        calls->Cancel(FUserId);
        break;
    }
}

void TChatCallPages::Show(const TCallStep &step, TCallState from)
{
    const TCallView view = CallViewOf(step.To, FVoice);
    const TControls &controls = Controls(FVoice);
    if (view.PageShown) {
        controls.Label->SetCaption(view.Label);
        controls.Accept->setVisible(view.AcceptShown);
        controls.Refuse->setVisible(view.AcceptShown);
        controls.HangUp->setVisible(view.HangUpShown);
        if (from == TCallState::Idle || step.To == TCallState::Called) {
            // Back from the task bar, but the keyboard stays where the
            // user types; asking for attention however the window stands
            // (a window manager may have it off the screen while Qt still
            // calls it restored).
            if (step.To == TCallState::Called)
                ShowUnasked(*FHost.Form, TUnaskedKind::Restore);
            FHost.Form->ChangeRightActivePage(PageOf(FVoice));
        }
    } else if (from != TCallState::Idle) {
        FHost.Form->CloseRightPage(PageOf(FVoice));
        ClearPictures();
    }
    const bool audioStarted = step.To == TCallState::Talking && FVoice;
    if (audioStarted != FAudioStarted) {
        FAudioStarted = audioStarted;
        FAudioDraw->update();
    }
    for (TVTDropDownButton *button : {FHost.VoiceButton, FHost.VideoButton})
        if (button)
            button->setEnabled(view.CallButtonsEnabled);
    if (step.Notice != TCallNotice::None && FHost.Notice)
        FHost.Notice(step.Notice, FVoice, step.NoticeFlag);
    if (step.Ringing == TCallRinging::Start)
        StartRinging();
}

// ---- Ringing.

void TChatCallPages::StartRinging()
{
    if (FRingTimer.isActive())
        return;
    RingTick();
    FRingTimer.start();
}

void TChatCallPages::StopRinging()
{
    FRingTimer.stop();
}

void TChatCallPages::RingTick()
{
    Run("OnMultimediaSoundPlayTimer", [&] {
        if (FLinks.Ring)
            FLinks.Ring();
    });
}

// ---- Media.

bool TChatCallPages::PicturesDrawn() const
{
    if (!FUserId)
        return false;
    const TCallFacts facts = ReadCall(FSession.AVChat(), FUserId);
    return facts.Exists && facts.Started;
}

void TChatCallPages::ClearPictures()
{
    FLocalPicture = QImage();
    FRemotePicture = QImage();
    FLocalVideo->update();
    FRemoteVideo->update();
}

bool TChatCallPages::event(QEvent *event)
{
    switch (uint32_t(event->type())) {
    case WM_LOCALAUDIODATA:
        Run("WMLocalAudioData", [&] { TakeAudio(*event, FLocalAudio); });
        return true;
    case WM_REMOTEAUDIODATA:
        Run("WMRemoteAudioData", [&] { TakeAudio(*event, FRemoteAudio); });
        return true;
    case WM_LOCALVIDEODATA:
        Run("WMLocalVideoData",
            [&] { TakeVideo(*event, FLocalPicture, FLocalVideo, FLocalVideoRepaints); });
        return true;
    case WM_REMOTEVIDEODATA:
        Run("WMRemoteVideoData",
            [&] { TakeVideo(*event, FRemotePicture, FRemoteVideo, FRemoteVideoRepaints); });
        return true;
    default:
        return QObject::event(event);
    }
}

void TChatCallPages::TakeAudio(const QEvent &event, TCallAudioLine &line)
{
    const void *record = static_cast<const TAVChatFrameEvent &>(event).Record;
    TRecordReturn giveBack(FSession, false, record);
    const auto *frame = static_cast<const TAudioReplayData *>(record);
    if (!frame)
        return;
    if (!line.Take(frame->Data.constData(), frame->Data.size(), frame->Size, FLinks.NowMs()))
        return;
    ++FAudioRepaints;
    FAudioDraw->update();
}

void TChatCallPages::TakeVideo(const QEvent &event, QImage &picture, TVTPanel *panel, int &repaints)
{
    const void *record = static_cast<const TAVChatFrameEvent &>(event).Record;
    TRecordReturn giveBack(FSession, true, record);
    const auto *frame = static_cast<const TVideoReplayData *>(record);
    // A count beyond the bytes that came would have the picture read past them;
    // a picture still queued when the call ended stays away.
    QImage made;
    if (!frame || FState == TCallState::Idle || frame->Size > frame->Data.size() ||
        !FSession.AVChat() || !FSession.AVChat()->GetBitmap(made, *frame))
        return;
    picture = made;
    ++repaints;
    panel->update();
}

// ---- Dragging the local picture.

bool TChatCallPages::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == FRemoteVideo || watched == FVideoBottom) && event->type() == QEvent::Resize) {
        PlaceVideo();
        return false;
    }
    if (watched != FLocalVideo)
        return QObject::eventFilter(watched, event);
    const auto at = [event] { return static_cast<QMouseEvent *>(event)->position().toPoint(); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        FLocalMoving = true;
        FLocalDown = at();
        return true;
    case QEvent::MouseMove:
        if (FLocalMoving)
            FLocalVideo->move(ClampLocalPicture(at() + FLocalVideo->pos() - FLocalDown,
                                                FLocalVideo->size(), FRemoteVideo->size()));
        return FLocalMoving;
    case QEvent::MouseButtonRelease:
        FLocalMoving = false;
        return true;
    default:
        return false;
    }
}
