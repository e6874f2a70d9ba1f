// The voice and video pages of the one-to-one chat window over a fake call
// manager: the calls of both kinds in both roles through the buttons and the
// session's call signals, another peer's signals, the set-up signals without
// a call, the tab's close button, the ring, a call pending when the window
// opens, the voice frames and their hand-back, the pictures (hostile headers
// included) and the dragged local picture.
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
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

constexpr qint32 Peer = 21, Other = 22;

// The manager's side: the calls it holds, what the window asked of it, the
// rings and the records handed back. A call the window ends reaches the
// session's real manager (TestP2PManagers.h), which holds one with the peer.
struct TFakeCalls {
    QHash<qint32, TCallFacts> Calls;
    QStringList Orders;
    int Rings = 0;
    qint64 Now = 1000;
    QList<const void *> AudioBack, VideoBack;

    TCallLinks Links()
    {
        TCallLinks links;
        links.Find = [this](qint32 id) { return Calls.value(id); };
        links.Request = [this](qint32 id, bool voice, QObject *receiver) {
            Orders << (voice ? QStringLiteral("request voice") : QStringLiteral("request video"));
            if (receiver && !Calls.contains(id))
                Calls[id] = {.Exists = true, .Voice = voice, .IsCaller = true};
        };
        links.Accept = [this](qint32 id, bool accept, bool voice, QObject *) {
            Orders << (!accept ? QStringLiteral("refuse")
                       : voice ? QStringLiteral("accept voice")
                               : QStringLiteral("accept all"));
            if (accept)
                Calls[id].Answered = true;
            else
                Calls.remove(id);
        };
        links.GetBitmap = [](QImage &picture, const TVideoReplayData &frame) {
            return frame.MediaType &&
                   GetBitmap(picture, frame.Data.constData(), frame.Size, *frame.MediaType);
        };
        links.DeleteAudio = [this](const void *record) { AudioBack << record; };
        links.DeleteVideo = [this](const void *record) { VideoBack << record; };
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
            // A call the window ended is gone from the manager.
            links.Calls.Find = [this](qint32 id) {
                return Managers.Calls.FindSession(id, true) ? Fake.Calls.value(id) : TCallFacts{};
            };
            Windows = std::make_unique<TChatWindows>(Session, links);
            Managers.Hold({Peer, Other});
        }
        return Windows->Open(Peer);
    }
    // What the window asked of the manager, its cancels last.
    QStringList Orders() const
    {
        QStringList orders = Fake.Orders;
        for (qsizetype i = Managers.Cancelled("AVChat").size(); i > 0; --i)
            orders << QStringLiteral("cancel");
        return orders;
    }
    TChatCallPages &Calls() { return Window()->Calls(); }

    // The peer's side and the manager's topics, each as the manager holds
    // the call when the window hears of it.
    void Offer(bool voice)
    {
        Fake.Calls[Peer] = {.Exists = true, .Voice = voice};
        emit Session.AVChatRequested(Peer, voice);
    }
    void PeerAnswers(bool accept)
    {
        Fake.Calls[Peer].Answered = accept;
        emit Session.AVChatAccepted(Peer, accept);
        if (!accept)
            Fake.Calls.remove(Peer);
    }
    void Started()
    {
        Fake.Calls[Peer].Started = true;
        emit Session.AVChatStarted(Peer);
    }
    void PeerCancels()
    {
        emit Session.AVChatCancelled(Peer);
        Fake.Calls.remove(Peer);
    }
    static void Press(TVTBaseButton *button) { button->OnClick(button); }
    void CloseTab() { Window()->RightPage()->OnCloseBtnClick(Window()->RightPage()); }

    TFakeCalls Fake;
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
        Fake = {};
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
    Fake.Calls[Other] = {.Exists = true, .Voice = true};
    emit Session.AVChatRequested(Other, true);
    EXPECT_EQ(calls.State(), TCallState::Idle);
    EXPECT_EQ(Fake.Rings, 0);

    Press(Window()->findChild<TVTDropDownButton *>(QStringLiteral("btnVoiceCall")));
    emit Session.AVChatAccepted(Other, true);
    emit Session.AVChatCancelled(Other);
    EXPECT_EQ(calls.State(), TCallState::CallingOut);

    // The manager dropped the call: its late set-up signals are ignored.
    PeerAnswers(true);
    Fake.Calls.remove(Peer);
    emit Session.AVChatConnected(Peer);
    emit Session.AVChatOpeningDevices(Peer);
    emit Session.AVChatStarted(Peer);
    EXPECT_EQ(calls.State(), TCallState::Accepted);
    EXPECT_EQ(calls.StateLabel(true)->Caption(), QStringLiteral(u"对方已接受"));
    emit Session.AVChatCancelled(Peer);
    EXPECT_EQ(calls.State(), TCallState::Accepted);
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
    Fake.Calls[Peer] = {.Exists = true, .Voice = false};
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
    Fake.Calls[Peer] = {.Exists = true, .Voice = true}; // the toast's offer
    Press(Window()->findChild<TVTDropDownButton *>(QStringLiteral("btnVideoCall")));
    EXPECT_EQ(calls.State(), TCallState::Called);
    EXPECT_TRUE(calls.Voice());
    EXPECT_TRUE(Fake.Orders.isEmpty());
}

// Posts a voice frame of size bytes claiming count; the test keeps it.
struct TFrames {
    std::vector<std::unique_ptr<TAudioReplayData>> Audio;
    std::vector<std::unique_ptr<TVideoReplayData>> Video;

    void PostAudio(QObject *to, uint32_t message, const QByteArray &bytes, int count)
    {
        auto record = std::make_unique<TAudioReplayData>();
        record->Data = bytes;
        record->Size = count;
        QCoreApplication::postEvent(to, new TAVChatFrameEvent(message, record.get()));
        Audio.push_back(std::move(record));
    }
    void PostVideo(QObject *to, uint32_t message, int width, int height)
    {
        auto record = std::make_unique<TVideoReplayData>();
        record->MediaType =
            std::make_shared<const TMediaType>(VideoMediaType(width, height, 24, 25));
        record->Data = QByteArray(qsizetype(std::max(width, 0)) * 3 * 4, char(0x40));
        record->Size = int32_t(record->Data.size());
        QCoreApplication::postEvent(to, new TAVChatFrameEvent(message, record.get()));
        Video.push_back(std::move(record));
    }
};

TEST_F(ChatCalls, VoiceFramesFillTheBuffersRepaintAtMostEvery50msAndGoBack)
{
    TChatCallPages &calls = Calls();
    TFrames frames;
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
    QApplication::processEvents();
    EXPECT_EQ(calls.RemoteAudio().Bytes()[639], 9);
    EXPECT_EQ(calls.RemoteAudio().Bytes()[640], 0);
    EXPECT_EQ(Fake.AudioBack.size(), 12);
    EXPECT_EQ(Fake.AudioBack.front(), frames.Audio.front().get());
}

TEST_F(ChatCalls, PicturesShowOnlyOnceTheCallRunsHostileHeadersDrawNothingAndAllGoBack)
{
    TChatCallPages &calls = Calls();
    Press(Window()->findChild<TVTDropDownButton *>(QStringLiteral("btnVideoCall")));
    PeerAnswers(true);
    TFrames frames;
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
    frames.Video.back()->Size = 352 * 288 * 3;
    QApplication::processEvents();
    EXPECT_EQ(calls.RemotePicture().size(), QSize(176, 144));
    EXPECT_EQ(calls.RemoteVideoRepaints(), 1);
    EXPECT_EQ(Fake.VideoBack.size(), 7);

    // The end of the call takes the pictures away.
    Press(calls.HangUpButton(false));
    EXPECT_TRUE(calls.LocalPicture().isNull());
    EXPECT_TRUE(calls.RemotePicture().isNull());
    EXPECT_FALSE(calls.PicturesDrawn());
    // A picture still queued then stays away, and goes back all the same.
    frames.PostVideo(&calls, WM_REMOTEVIDEODATA, 176, 144);
    QApplication::processEvents();
    EXPECT_TRUE(calls.RemotePicture().isNull());
    EXPECT_EQ(Fake.VideoBack.size(), 8);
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
