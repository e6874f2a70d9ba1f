// The voice and video pages of the one-to-one chat window over the
// session's call manager (the peer's side fed to it as the server hands it
// on, the stages of the peer-to-peer road set on the call): the calls of both kinds in both roles
// through the buttons and the session's call signals, another peer's signals, the set-up signals
// without a call, the tab's close button, the ring, a call pending when the window opens, the voice
// frames and their hand-back, the pictures (hostile headers included) and the dragged local
// picture.
#include "../Lists/BuiltPictures.h"
#include "../support/TestP2PManagers.h"
#include "../support/TestSession.h"
#include "CallPages.h"
#include "ChatFrm.h"
#include "ChatTestUsers.h"
#include "ClientSession.h"
#include "VTCore_AVChatBitmap.h"
#include "VTCore_AVChatFrames.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

constexpr qint32 Peer = 21, Other = 22;

// The outside world of the pages: the rings and the clock.
struct TFakeWorld {
    int Rings = 0;
    qint64 Now = 1000;

    TCallLinks Links()
    {
        TCallLinks links;
        links.Ring = [this] { ++Rings; };
        links.NowMs = [this] { return Now; };
        return links;
    }
};

class ChatCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        for (qint32 id : {Peer, Other})
            PutChatPeer(Users, id, QStringLiteral("User%1").arg(id), 1);
    }
    void TearDown() override
    {
        Windows.reset();
        QApplication::processEvents();
    }
    TfrmChat *Window()
    {
        if (!Windows) {
            TChatLinks links;
            links.Form.IsForeground = [](const QWidget &) { return true; };
            links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
            links.Calls = Fake.Links();
            Windows = std::make_unique<TChatWindows>(Session, links);
        }
        return Windows->Open(Peer);
    }
    // Takes what the window asked of the manager since the last look; an
    // accept's frames are read off the call at once, which may go soon after.
    void Log()
    {
        const auto &sent = Managers.Connection.Sent;
        for (; Logged < sent.size(); ++Logged) {
            const TBTDOC20 &doc = *sent[Logged];
            if (doc.Name() == QStringLiteral("AVChat.Request")) {
                Logs << (doc.ReadBool(QStringLiteral("videochat"))
                             ? QStringLiteral("request video")
                             : QStringLiteral("request voice"));
            } else if (doc.Name() == QStringLiteral("AVChat.Accept")) {
                const TAVChatSessionPtr call = Managers.Calls.FindSession(Peer, true);
                Logs << (!doc.ReadBool(QStringLiteral("accept")) ? QStringLiteral("refuse")
                         : call && call->LocalVideoMsg           ? QStringLiteral("accept all")
                                                                 : QStringLiteral("accept voice"));
            } else if (doc.Name() == QStringLiteral("AVChat.Cancel")) {
                Logs << QStringLiteral("cancel");
            }
        }
    }
    // What the window asked of the manager, in order.
    QStringList Orders()
    {
        Log();
        return Logs;
    }
    TChatCallPages &Calls() { return Window()->Calls(); }

    // The peer's side, fed to the manager, whose topics the window hears
    // through the session; the stages the peer-to-peer road would reach are
    // set on the call.
    void Offer(bool voice, qint32 from = Peer) { Managers.OfferCall(from, voice); }
    // An offer the window does not hear of: a toast's.
    void OfferUnheard(bool voice)
    {
        const QSignalBlocker quiet(Session);
        Offer(voice);
    }
    void SetStage(TP2PSession::TStage stage)
    {
        if (const TAVChatSessionPtr call = Managers.Calls.FindSession(Peer, true))
            call->Stage = stage;
    }
    void PeerAnswers(bool accept)
    {
        if (!accept) {
            Managers.Calls.HandleAccept(*SessionTest::TP2PManagers::Push(
                QStringLiteral("Server:AVChatAccept"), Peer,
                [](TBTNode20 &top) { top.AddBool32(QStringLiteral("accept"), false); }));
            return;
        }
        SetStage(TP2PSession::TStage::Accepted);
        emit Session.AVChatAccepted(Peer, true);
    }
    void Started()
    {
        SetStage(TP2PSession::TStage::Started);
        emit Session.AVChatStarted(Peer);
    }
    void PeerCancels()
    {
        Managers.Calls.HandleCancel(
            *SessionTest::TP2PManagers::Push(QStringLiteral("Server:AVChatCancel"), Peer));
    }
    static void Press(TVTBaseButton *button) { button->OnClick(button); }
    void CloseTab() { Window()->RightPage()->OnCloseBtnClick(Window()->RightPage()); }

    TFakeWorld Fake;
    size_t Logged = 0;
    QStringList Logs;
    QHash<qint32, TOtherUserPtr> Users;
    SessionTest::TP2PManagers Managers;
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users);
        Managers.AddTo(parts);
        return parts;
    }()};
    std::unique_ptr<TChatWindows> Windows;
};

enum class Act {
    StartVoice,
    StartVideo,
    OfferVoice,
    OfferVideo,
    Accept,
    Refuse,
    HangUp,
    PeerAccepts,
    PeerRefuses,
    Connect,
    OpenDevices,
    Start,
    PeerCancels,
    CloseTab
};

TEST_F(ChatCalls, VoiceAndVideoCallsInBothRolesMoveThePageButtonsRingAndManager)
{
    struct Case {
        const char *Name;
        std::vector<Act> Acts;
        bool Voice;
        const char16_t *Label; // null: the page is closed
        bool AcceptShown;
        bool Ringing;
        QStringList Orders;
        const char16_t *Notice = nullptr; // the transcript's last notice
    };
    using A = Act;
    // clang-format off
    const Case cases[] = {
        {"voice call out", {A::StartVoice}, true, u"请求对方语音通话", false, true, {"request voice"}},
        {"video call accepted by the peer", {A::StartVideo, A::PeerAccepts}, false, u"对方已接受",
         false, false, {"request video"}, u"对方接受了您的视频会话请求。"},
        {"video call out to talking",
         {A::StartVideo, A::PeerAccepts, A::Connect, A::OpenDevices, A::Start}, false,
         u"开始视频通话", false, false, {"request video"}, u"对方接受了您的视频会话请求。"},
        {"voice call refused by the peer", {A::StartVoice, A::PeerRefuses}, true, nullptr, false,
         false, {"request voice"}, u"对方拒绝了您的语音会话请求。"},
        {"voice call withdrawn", {A::StartVoice, A::HangUp}, true, nullptr, false, false,
         {"request voice", "cancel"}, u"你已取消了语音会话。"},
        {"voice offer", {A::OfferVoice}, true, u"对方请求与你语音通话", true, true, {}},
        {"video offer", {A::OfferVideo}, false, u"对方请求与你视频通话", true, true, {}},
        {"voice offer accepted on the page", {A::OfferVoice, A::Accept}, true, u"正在建立连接...",
         false, false, {"accept voice"}},
        {"video offer accepted to talking", {A::OfferVideo, A::Accept, A::OpenDevices, A::Start},
         false, u"开始视频通话", false, false, {"accept all"}},
        {"voice offer opening devices", {A::OfferVoice, A::Accept, A::OpenDevices}, true,
         u"正在启动设备...", false, false, {"accept voice"}},
        {"video offer refused", {A::OfferVideo, A::Refuse}, false, nullptr, false, false,
         {"refuse"}},
        {"voice offer withdrawn by the peer", {A::OfferVoice, A::PeerCancels}, true, nullptr,
         false, false, {}, u"对方已取消了语音会话。"},
        {"voice call hung up by the peer", {A::OfferVoice, A::Accept, A::Start, A::PeerCancels},
         true, nullptr, false, false, {"accept voice"}, u"对方已取消了语音会话。"},
        {"the tab's close refuses an offer", {A::OfferVoice, A::CloseTab}, true, nullptr, false,
         false, {"refuse"}},
        {"the tab's close hangs up a call", {A::StartVideo, A::PeerAccepts, A::Start, A::CloseTab},
         false, nullptr, false, false, {"request video", "cancel"}, u"你已取消了视频会话。"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Windows.reset();
        Managers.Drop({Peer, Other});
        Fake = {};
        Logged = 0;
        Logs.clear();
        TfrmChat *window = Window();
        TChatCallPages &calls = window->Calls();
        for (Act act : c.Acts) {
            switch (act) {
            case Act::StartVoice:
                Press(window->findChild<TVTDropDownButton *>(QStringLiteral("btnVoiceCall")));
                break;
            case Act::StartVideo:
                Press(window->findChild<TVTDropDownButton *>(QStringLiteral("btnVideoCall")));
                break;
            case Act::OfferVoice:
            case Act::OfferVideo:
                Offer(act == Act::OfferVoice);
                break;
            case Act::Accept:
                Press(calls.AcceptButton(c.Voice));
                break;
            case Act::Refuse:
                Press(calls.RefuseButton(c.Voice));
                break;
            case Act::HangUp:
                Press(calls.HangUpButton(c.Voice));
                break;
            case Act::PeerAccepts:
            case Act::PeerRefuses:
                PeerAnswers(act == Act::PeerAccepts);
                break;
            case Act::Connect:
                emit Session.AVChatConnected(Peer);
                break;
            case Act::OpenDevices:
                emit Session.AVChatOpeningDevices(Peer);
                break;
            case Act::Start:
                Started();
                break;
            case Act::PeerCancels:
                PeerCancels();
                break;
            case Act::CloseTab:
                CloseTab();
                break;
            }
            Log();
        }
        const int page = c.Voice ? cpVoice : cpVideo;
        EXPECT_EQ(calls.Voice(), c.Voice);
        EXPECT_EQ(window->Pages().Visible[size_t(page)], c.Label != nullptr);
        if (c.Label) {
            EXPECT_EQ(window->Pages().Active, page);
            EXPECT_EQ(calls.StateLabel(c.Voice)->Caption(), QString::fromUtf16(c.Label));
            EXPECT_EQ(calls.AcceptButton(c.Voice)->isVisibleTo(window), c.AcceptShown);
            EXPECT_EQ(calls.RefuseButton(c.Voice)->isVisibleTo(window), c.AcceptShown);
            EXPECT_EQ(calls.HangUpButton(c.Voice)->isVisibleTo(window), !c.AcceptShown);
        }
        // The call buttons wait for the page to close.
        for (const char *name : {"btnVoiceCall", "btnVideoCall"})
            EXPECT_EQ(window->findChild<QWidget *>(QLatin1String(name))->isEnabled(),
                      c.Label == nullptr);
        EXPECT_EQ(calls.Ringing(), c.Ringing);
        EXPECT_EQ(Orders(), c.Orders);
        // Refusing an offer writes nothing; every other end and answer does.
        const QString transcript = window->ChatBox()->WebBrowser()->toPlainText();
        if (c.Notice)
            EXPECT_TRUE(transcript.trimmed().endsWith(QString::fromUtf16(c.Notice)))
                << transcript.toStdString();
        else
            EXPECT_FALSE(transcript.contains(QStringLiteral(u"会话"))) << transcript.toStdString();
        EXPECT_EQ(calls.AudioStarted(), c.Voice && calls.State() == TCallState::Talking);
    }
}

TEST_F(ChatCalls, AnotherPeersSignalsAndSetUpSignalsWithoutACallChangeNothing)
{
    TChatCallPages &calls = Calls();
    Offer(true, Other);
    EXPECT_EQ(calls.State(), TCallState::Idle);
    EXPECT_EQ(Fake.Rings, 0);

    Press(Window()->findChild<TVTDropDownButton *>(QStringLiteral("btnVoiceCall")));
    emit Session.AVChatAccepted(Other, true);
    emit Session.AVChatCancelled(Other);
    EXPECT_EQ(calls.State(), TCallState::CallingOut);

    // The manager dropped the call: its late set-up signals are ignored.
    PeerAnswers(true);
    Managers.Calls.Cancel(Peer);
    emit Session.AVChatConnected(Peer);
    emit Session.AVChatOpeningDevices(Peer);
    emit Session.AVChatStarted(Peer);
    EXPECT_EQ(calls.State(), TCallState::Accepted);
    EXPECT_EQ(calls.StateLabel(true)->Caption(), QStringLiteral(u"对方已接受"));
    emit Session.AVChatCancelled(Peer);
    EXPECT_EQ(calls.State(), TCallState::Accepted);
}

// The user closes the chat (Escape) and the peer calls before its freeing
// has run: the offer is a toast's. The closed chat neither comes back nor
// rings, and its freeing leaves the offer pending instead of cancelling it.
TEST_F(ChatCalls, ACallToAChatClosedForGoodIsLeftToTheToast)
{
    TfrmChat *window = Window();
    window->show();
    const QPointer<TfrmChat> alive(window);
    window->close();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(ClosedForGood(*window));
    Offer(true);
    EXPECT_EQ(window->Calls().State(), TCallState::Idle);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Fake.Rings, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive.isNull());
    EXPECT_EQ(Orders(), QStringList{});
    EXPECT_NE(Managers.Calls.FindSession(Peer, true), nullptr);
}

TEST_F(ChatCalls, TheRingSoundsAtOnceThenEachTickUntilTheCallIsAnswered)
{
    TChatCallPages &calls = Calls();
    Offer(true);
    EXPECT_EQ(Fake.Rings, 1);
    EXPECT_EQ(TChatCallPages::RingIntervalMs, 3000);
    calls.RingTick();
    calls.RingTick();
    EXPECT_EQ(Fake.Rings, 3);
    // A stray second offer does not ring twice.
    emit Session.AVChatRequested(Peer, true);
    EXPECT_EQ(Fake.Rings, 3);
    Press(calls.AcceptButton(true));
    EXPECT_FALSE(calls.Ringing());
}

TEST_F(ChatCalls, AWindowOpenedWhileThePeersOfferIsPendingShowsTheOfferAndRings)
{
    Offer(false); // before the window opens
    TfrmChat *window = Window();
    TChatCallPages &calls = window->Calls();
    EXPECT_EQ(calls.State(), TCallState::Called);
    EXPECT_TRUE(calls.Ringing());
    EXPECT_EQ(window->Pages().Active, cpVideo);
    EXPECT_TRUE(calls.AcceptButton(false)->isVisibleTo(window));
    // The toast's accept asks for every kind of frame.
    window->AcceptAVChatRequest();
    EXPECT_EQ(Orders(), QStringList{"accept all"});
    EXPECT_EQ(calls.StateLabel(false)->Caption(), QStringLiteral(u"正在建立连接..."));
}

TEST_F(ChatCalls, AStartWhileThePeersOfferIsPendingShowsTheOfferInsteadOfCalling)
{
    TChatCallPages &calls = Calls();
    OfferUnheard(true);
    Press(Window()->findChild<TVTDropDownButton *>(QStringLiteral("btnVideoCall")));
    EXPECT_EQ(calls.State(), TCallState::Called);
    EXPECT_TRUE(calls.Voice());
    EXPECT_TRUE(Orders().isEmpty());
}

// Posts frames as the call manager does: each record stays in its list until
// the window hands it back.
struct TFrames {
    TAVChatFrameLists &Lists;
    TVideoReplayData *LastVideo = nullptr;

    // A voice frame of size bytes claiming count.
    void PostAudio(QObject *to, uint32_t message, const QByteArray &bytes, int count)
    {
        auto record = std::make_unique<TAudioReplayData>();
        record->Data = bytes;
        record->Size = count;
        QCoreApplication::postEvent(to, new TAVChatFrameEvent(message, record.get()));
        Lists.AddAudioReplayData(std::move(record));
    }
    void PostVideo(QObject *to, uint32_t message, int width, int height)
    {
        auto record = std::make_unique<TVideoReplayData>();
        record->MediaType =
            std::make_shared<const TMediaType>(VideoMediaType(width, height, 24, 25));
        record->Data = QByteArray(qsizetype(std::max(width, 0)) * 3 * 4, char(0x40));
        record->Size = int32_t(record->Data.size());
        LastVideo = record.get();
        QCoreApplication::postEvent(to, new TAVChatFrameEvent(message, record.get()));
        Lists.AddVideoReplayData(std::move(record));
    }
};

TEST_F(ChatCalls, VoiceFramesFillTheBuffersRepaintAtMostEvery50msAndGoBack)
{
    TChatCallPages &calls = Calls();
    TFrames frames{Managers.Calls.Frames()};
    for (int i = 1; i <= 10; ++i) {
        Fake.Now += 20;
        frames.PostAudio(&calls, WM_LOCALAUDIODATA, QByteArray(640, char(i)), 640);
        QApplication::processEvents();
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(calls.LocalAudio().Bytes()[size_t(i * 640)], 10 - i);
    // 20 ms apart: the first never, then every third frame (at 60, 120, 180 ms).
    EXPECT_EQ(calls.AudioRepaints(), 3);
    // A hostile count: more than the buffer and more than came.
    frames.PostAudio(&calls, WM_REMOTEAUDIODATA, QByteArray(640, char(9)), 1 << 30);
    frames.PostAudio(&calls, WM_REMOTEAUDIODATA, QByteArray(), -1);
    EXPECT_EQ(frames.Lists.AudioCount(), 2u);
    QApplication::processEvents();
    EXPECT_EQ(calls.RemoteAudio().Bytes()[639], 9);
    EXPECT_EQ(calls.RemoteAudio().Bytes()[640], 0);
    // All twelve went back.
    EXPECT_EQ(frames.Lists.AudioCount(), 0u);
}

TEST_F(ChatCalls, PicturesShowOnlyOnceTheCallRunsHostileHeadersDrawNothingAndAllGoBack)
{
    TChatCallPages &calls = Calls();
    Press(Window()->findChild<TVTDropDownButton *>(QStringLiteral("btnVideoCall")));
    PeerAnswers(true);
    TFrames frames{Managers.Calls.Frames()};
    frames.PostVideo(&calls, WM_LOCALVIDEODATA, 352, 288);
    frames.PostVideo(&calls, WM_REMOTEVIDEODATA, 176, 144);
    QApplication::processEvents();
    EXPECT_EQ(calls.LocalPicture().size(), QSize(352, 288));
    EXPECT_EQ(calls.RemotePicture().size(), QSize(176, 144));
    // Not started yet: the placeholders.
    EXPECT_FALSE(calls.PicturesDrawn());
    Started();
    EXPECT_TRUE(calls.PicturesDrawn());

    // Remote headers of no size or of a size beyond any camera.
    for (const QSize &hostile :
         {QSize(0, 144), QSize(176, 0), QSize(100000, 100000), QSize(-176, 144)})
        frames.PostVideo(&calls, WM_REMOTEVIDEODATA, hostile.width(), hostile.height());
    // A count claiming more bytes than came.
    frames.PostVideo(&calls, WM_REMOTEVIDEODATA, 352, 288);
    frames.LastVideo->Size = 352 * 288 * 3;
    QApplication::processEvents();
    EXPECT_EQ(calls.RemotePicture().size(), QSize(176, 144));
    EXPECT_EQ(calls.RemoteVideoRepaints(), 1);
    EXPECT_EQ(frames.Lists.VideoCount(), 0u); // all seven went back

    // The end of the call takes the pictures away.
    Press(calls.HangUpButton(false));
    EXPECT_TRUE(calls.LocalPicture().isNull());
    EXPECT_TRUE(calls.RemotePicture().isNull());
    EXPECT_FALSE(calls.PicturesDrawn());
    // A picture still queued then stays away, and goes back all the same.
    frames.PostVideo(&calls, WM_REMOTEVIDEODATA, 176, 144);
    EXPECT_EQ(frames.Lists.VideoCount(), 1u);
    QApplication::processEvents();
    EXPECT_TRUE(calls.RemotePicture().isNull());
    EXPECT_EQ(frames.Lists.VideoCount(), 0u);
}

TEST_F(ChatCalls, TheLocalPictureDragsInsideTheRemoteOne)
{
    TfrmChat *window = Window();
    TChatCallPages &calls = window->Calls();
    window->ChangeRightActivePage(cpVideo);
    QApplication::processEvents();
    TVTPanel *local = calls.LocalVideoPanel();
    const QSize remote = calls.RemoteVideoPanel()->size();
    ASSERT_GT(remote.width(), local->width());
    const auto mouse = [&](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), local->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(local, &event);
    };
    mouse(QEvent::MouseButtonPress, {10, 10});
    mouse(QEvent::MouseMove, {-5000, -5000});
    EXPECT_EQ(local->pos(), QPoint(0, 0));
    mouse(QEvent::MouseMove, {5000, 5000});
    EXPECT_EQ(local->pos(),
              QPoint(remote.width() - local->width(), remote.height() - local->height()));
    mouse(QEvent::MouseButtonRelease, {5000, 5000});
    const QPoint kept = local->pos();
    mouse(QEvent::MouseMove, {10, 10});
    EXPECT_EQ(local->pos(), kept);
}

} // namespace
