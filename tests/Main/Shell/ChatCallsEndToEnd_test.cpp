// Calls through the chat windows end to end.
// Two users' chat windows in one process, each over its own call manager and
// fake devices, the call requests relayed as the messaging server relays
// them and the peer-to-peer server on loopback: a voice call and a video
// call placed with the call buttons, accepted on the callee's page (the
// video call's window opened only once the offer is pending), reach the
// talking state on both sides with voice and pictures drawn, and the
// caller's hang-up ends both.
// Then the real program against the demo peer through its self-test script:
// a voice call to a demo user shows the calling state until he refuses.
#include "../../Core/Managers/AVChatTestHost.h"
#include "../../Core/Managers/PushRelay.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "CallPages.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "DemoRun.h"
#include "FakeDevice.h"
#include "P2PTestKit.h"
#include "PeerAVChat.h"
#include "PeerLogin.h"
#include "TestWait.h"
#include "VTCore_AVChat.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"

#include <gtest/gtest.h>

namespace
{

using TestWait::WaitUntil;

using THost = TAVChatTestHost;

// One user: his manager, his client session over it and his chat window
// with the other.
struct TEnd {
    TRelaySession Session;
    THost Host;
    TFakeDeviceLibrary Devices;
    TestPeer::TPeerChatUser User;
    std::unique_ptr<TAVChatManager> Manager;
    std::unique_ptr<TClientSession> Client;
    std::unique_ptr<TChatWindows> Windows;
};

class TCallPair
{
public:
    TCallPair()
    {
        FOk = StartPair(FServer, false, A, B, [&](TEnd &end, const char *ip, const char *subnet) {
            end.Manager = std::make_unique<TAVChatManager>(end.Session, end.Host, end.Devices);
            const TIPAddrTableProvider table = P2PTest::Table({{subnet, "255.255.255.0"}});
            end.Manager->Tuning.PrepareClient = [this, ip, table](TP2PClient &client) {
                P2PTest::Prepare(client, ip, FServer, table);
            };
            TChatLinks links;
            links.Form.IsForeground = [](const QWidget &) { return true; };
            links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
            TSessionParts parts = SessionTest::UsersParts(FUsers);
            parts.AVChat = end.Manager.get();
            end.Client = std::make_unique<TClientSession>(std::move(parts));
            // No sound options: the calls do not ring.
            links.Calls = DefaultCallLinks(*end.Client);
            end.Windows = std::make_unique<TChatWindows>(*end.Client, links);
        });
    }
    ~TCallPair()
    {
        FRelay.Close();
        for (TEnd *end : {&A, &B}) {
            end->Windows.reset();
            end->Client.reset();
            end->Manager.reset();
        }
    }
    bool Ok() const { return FOk; }
    // The window of end with the other user.
    TfrmChat *Window(TEnd &end)
    {
        const qint32 peer = (&end == &A ? B : A).User.UserId;
        if (!FUsers.contains(peer)) {
            auto user = std::make_shared<TOtherUser>();
            user->UserId = peer;
            user->NickName = QStringLiteral("User%1").arg(peer);
            user->LoginStatus = 1;
            FUsers[peer] = user;
        }
        return end.Windows->Open(peer);
    }

    TEnd A, B;

private:
    TestP2PServer FServer;
    // The other user of each window, online.
    QHash<qint32, TOtherUserPtr> FUsers;
    TPushRelay<TEnd> FRelay{TestPeer::AVChatPush, A, B};
    bool FOk = false;
};

void Press(TVTBaseButton *button)
{
    button->OnClick(button);
}

TEST(ChatCallsEndToEnd, VoiceAndVideoCallsReachTalkingWithFramesDrawnAndTheHangUpEndsBoth)
{
    ASSERT_TRUE(UseBuiltPictures());
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "voice");
        TCallPair pair;
        ASSERT_TRUE(pair.Ok());
        TfrmChat *alice = pair.Window(pair.A);
        // The voice callee's window is open before the offer comes.
        TfrmChat *bob = video ? nullptr : pair.Window(pair.B);
        Press(alice->findChild<TVTBaseButton *>(video ? QStringLiteral("btnVideoCall")
                                                      : QStringLiteral("btnVoiceCall")));
        TChatCallPages &calling = alice->Calls();
        EXPECT_EQ(calling.State(), TCallState::CallingOut);
        EXPECT_EQ(pair.A.Session.Sent(), QStringList{"AVChat.Request"});
        ASSERT_TRUE(WaitUntil([&] { return pair.B.Manager->FindSession(10001, true) != nullptr; }));
        if (!bob)
            bob = pair.Window(pair.B);
        TChatCallPages &called = bob->Calls();
        ASSERT_TRUE(WaitUntil([&] { return called.State() == TCallState::Called; }));
        EXPECT_EQ(called.Voice(), !video);
        Press(called.AcceptButton(!video));

        ASSERT_TRUE(WaitUntil([&] {
            return calling.State() == TCallState::Talking && called.State() == TCallState::Talking;
        })) << int(calling.State())
            << ' ' << int(called.State());
        EXPECT_EQ(calling.StateLabel(!video)->Caption(),
                  video ? QStringLiteral(u"开始视频通话") : QStringLiteral(u"开始语音通话"));
        if (video) {
            // The first frames are captured, coded and sent both ways: on a
            // machine busy with the suite's heaviest programs (they start
            // first) that took more than the usual wait.
            ASSERT_TRUE(WaitUntil(
                [&] {
                    return !calling.RemotePicture().isNull() && !called.RemotePicture().isNull() &&
                           !calling.LocalPicture().isNull();
                },
                ClientRun::StartPatience));
            EXPECT_TRUE(calling.PicturesDrawn());
            EXPECT_EQ(calling.RemotePicture().size(), QSize(352, 288));
        } else {
            ASSERT_TRUE(WaitUntil(
                [&] { return calling.AudioRepaints() > 0 && called.AudioRepaints() > 0; }));
            EXPECT_TRUE(calling.AudioStarted());
            EXPECT_TRUE(calling.LocalPicture().isNull());
        }

        Press(calling.HangUpButton(!video));
        EXPECT_EQ(calling.State(), TCallState::Idle);
        ASSERT_TRUE(WaitUntil([&] { return called.State() == TCallState::Idle; }));
        EXPECT_TRUE(called.RemotePicture().isNull());
        EXPECT_FALSE(pair.B.Manager->FindSession(10001, true));
        for (const char *name : {"AVChat.Request", "AVChat.Cancel"})
            EXPECT_TRUE(pair.A.Session.Sent().contains(QLatin1String(name))) << name;
        EXPECT_TRUE(pair.B.Session.Sent().contains(QStringLiteral("AVChat.Accept")));
    }
}

TEST(ChatCallsEndToEnd, TheProgramCallsADemoUserWhoRefusesAfterRinging)
{
    using namespace ClientRun;
    using namespace std::chrono_literals;
    constexpr std::chrono::milliseconds never = std::chrono::hours(1);
    const QString ok = QStringLiteral("selftest: ok");
    // Only the refusal of the call plays.
    TestPeer::TDemoPeer peer{30,
                             QStringLiteral("demo123"),
                             {.Greeting = never,
                              .Reply = never,
                              .Presence = never,
                              .GroupPost = never,
                              .Notices = never,
                              .CallAnswer = 1500ms}};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();
    const qint32 actor = peer.Organisation().Actors.at(0);
    ASSERT_TRUE(demo.OpenChatWindow(actor));
    const QString window = QStringLiteral("frmChat_%1").arg(actor);

    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnVoiceCall")), ok);
    EXPECT_EQ(run.Ask(QStringLiteral("text ") + window + QStringLiteral("/lblCallState")),
              ok + QStringLiteral(u" 请求对方语音通话"));
    // The refusal closes the page and gives the call buttons back.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return run.Ask(QStringLiteral("text ") + window + QStringLiteral("/lblCallState"))
                .contains(QStringLiteral("not visible"));
        },
        StartPatience))
        << run.Output().toStdString();
    EXPECT_TRUE(run.Ask(QStringLiteral("text ") + window + QStringLiteral("/ChatBox"))
                    .contains(QStringLiteral(u"对方拒绝了您的语音会话请求。")));
    const auto requests = TestPeer::ReceivedDocuments(peer.Server());
    const auto request = std::find_if(requests.cbegin(), requests.cend(), [](const auto &doc) {
        return doc->Name() == QStringLiteral("AVChat.Request");
    });
    ASSERT_NE(request, requests.cend());
    EXPECT_EQ((*request)->ReadInt32(QStringLiteral("userid")), actor);
    EXPECT_TRUE((*request)->ReadBool(QStringLiteral("audiochat")));
    EXPECT_FALSE((*request)->ReadBool(QStringLiteral("videochat")));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
