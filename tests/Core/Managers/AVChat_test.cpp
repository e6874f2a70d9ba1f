// Calls between two users' managers in one process: each has its own fake
// devices, the call requests are relayed as the messaging server does, and
// the peer-to-peer server runs on the loopback network.

#include "AVChatTestHost.h"
#include "BTDOC20.h"
#include "FakeDevice.h"
#include "P2PTestKit.h"
#include "PeerAVChat.h"
#include "PeerPush.h"
#include "PushRelay.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "VTCore_AVChat.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_P2PAVSClient.h"
#include "VTCore_TopicsMedia.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>

using namespace P2PTest;
using TestWait::WaitUntil;

namespace
{

using THost = TAVChatTestHost;

// A chat window: counts the frames posted to it and hands them back.
class TWindow : public QObject
{
public:
    explicit TWindow(TAVChatManager *&manager) : FManager(manager) {}
    bool event(QEvent *e) override
    {
        const auto type = uint32_t(e->type());
        if (type < WM_LOCALAUDIODATA || type > WM_REMOTEVIDEODATA)
            return QObject::event(e);
        const auto *frame = static_cast<TAVChatFrameEvent *>(e);
        ++Count[type];
        if (type == WM_LOCALAUDIODATA || type == WM_REMOTEAUDIODATA)
            FManager->DeleteAudioReplayData(frame->Record);
        else
            FManager->DeleteVideoReplayData(frame->Record);
        return true;
    }
    std::map<uint32_t, int> Count;

private:
    TAVChatManager *&FManager;
};

// The topics of both managers: "topic user value".
class TTopics
{
public:
    TTopics()
    {
        for (const char *topic :
             {Topics::AVChatRequest, Topics::AVChatAccept, Topics::AVChatConnect,
              Topics::AVChatCancel, Topics::AVChatOpenDevice, Topics::AVChatStart})
            FEvents.push_back(std::make_unique<TBindingEvent>(
                QString::fromLatin1(topic),
                [this, topic](TBindingEvent *sender) {
                    Seen << QStringLiteral("%1 %2 %3")
                                .arg(QLatin1String(topic))
                                .arg(quintptr(sender->Data))
                                .arg(sender->Value);
                },
                true));
    }
    bool Has(const QString &line) const { return Seen.contains(line); }
    QStringList Seen;

private:
    std::vector<std::unique_ptr<TBindingEvent>> FEvents;
};

struct TEnd {
    TRelaySession Session;
    THost Host;
    TFakeDeviceLibrary Devices;
    TestPeer::TPeerChatUser User;
    TAVChatManager *Raw = nullptr;
    TWindow Window{Raw};
    std::unique_ptr<TAVChatManager> Manager;
    TAVChatSessionPtr Call(qint32 peer) const { return Manager->FindSession(peer, true); }
};

enum class TPath { Internet, Relay };

class TPair
{
public:
    explicit TPair(TPath path = TPath::Internet)
    {
        FOk = StartPair(
            Server, path == TPath::Relay, A, B, [&](TEnd &end, const char *ip, const char *subnet) {
                end.Manager = std::make_unique<TAVChatManager>(end.Session, end.Host, end.Devices);
                end.Raw = end.Manager.get();
                TAVChatTuning &t = end.Manager->Tuning;
                t.LanTimeoutMs = 1500;
                t.InternetTimeoutMs = 1500;
                const TIPAddrTableProvider table = Table({{subnet, "255.255.255.0"}});
                t.PrepareClient = [this, ip, table](TP2PClient &client) {
                    Prepare(client, ip, Server, table);
                };
            });
    }
    ~TPair()
    {
        FRelay.Close();
        A.Manager.reset();
        B.Manager.reset();
    }
    bool Ok() const { return FOk; }

    // A calls B, B accepts; true once both sides started.
    bool Call(bool video)
    {
        A.Manager->Request(B.User.UserId, true, video, &A.Window, WM_LOCALAUDIODATA,
                           video ? WM_LOCALVIDEODATA : 0, WM_REMOTEAUDIODATA,
                           video ? WM_REMOTEVIDEODATA : 0);
        if (!WaitUntil([&] { return B.Call(A.User.UserId) != nullptr; }))
            return false;
        B.Manager->Accept(A.User.UserId, true, &B.Window, WM_LOCALAUDIODATA,
                          video ? WM_LOCALVIDEODATA : 0, WM_REMOTEAUDIODATA,
                          video ? WM_REMOTEVIDEODATA : 0);
        return WaitUntil([&] {
            return Topics.Has(QStringLiteral("Client:OnAVChatStart 10002 0")) &&
                   Topics.Has(QStringLiteral("Client:OnAVChatStart 10001 0"));
        });
    }

    TestP2PServer Server;
    TTopics Topics;
    TEnd A, B;

private:
    TPushRelay<TEnd> FRelay{TestPeer::AVChatPush, A, B};
    bool FOk = false;
};

qsizetype PlayedBy(const TEnd &end, qint32 peer)
{
    const TAVChatSessionPtr call = end.Call(peer);
    return call ? end.Devices.Played(call->AudioPlayer()).size() : 0;
}

} // namespace

TEST(AVChat, VoiceCallFlowsBothWaysAndEitherSideHangsUp)
{
    for (const bool callerHangsUp : {true, false}) {
        SCOPED_TRACE(callerHangsUp ? "caller hangs up" : "callee hangs up");
        TPair pair;
        ASSERT_TRUE(pair.Ok());
        ASSERT_TRUE(pair.Call(false));
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnAVChatRequest 10001 1")));
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnAVChatAccept 10002 1")));
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnAVChatConnect 10002 0")));
        // Voice both ways, played through each side's speaker and shown to
        // each window.
        ASSERT_TRUE(WaitUntil([&] {
            return PlayedBy(pair.A, 10002) >= 20 * 640 && PlayedBy(pair.B, 10001) >= 20 * 640;
        }));
        ASSERT_TRUE(WaitUntil([&] {
            return pair.A.Window.Count[WM_REMOTEAUDIODATA] > 0 &&
                   pair.B.Window.Count[WM_REMOTEAUDIODATA] > 0 &&
                   pair.B.Window.Count[WM_LOCALAUDIODATA] > 0;
        }));
        // No camera in a voice call.
        for (TEnd *end : {&pair.A, &pair.B}) {
            EXPECT_FALSE(end->Devices.IsActiveVideoCapture());
            EXPECT_EQ(end->Window.Count[WM_REMOTEVIDEODATA], 0);
        }
        {
            const TAVChatSessionPtr call = pair.A.Call(10002);
            ASSERT_TRUE(call);
            EXPECT_FALSE(call->VideoChat);
            EXPECT_FALSE(call->VideoSender()->Active());
        }

        TEnd &hanging = callerHangsUp ? pair.A : pair.B;
        TEnd &other = callerHangsUp ? pair.B : pair.A;
        hanging.Manager->Cancel(other.User.UserId);
        EXPECT_FALSE(hanging.Call(other.User.UserId));
        ASSERT_TRUE(WaitUntil([&] { return !other.Call(hanging.User.UserId); }));
        EXPECT_TRUE(
            pair.Topics.Has(QStringLiteral("Client:OnAVChatCancel %1 0").arg(hanging.User.UserId)));
        for (TEnd *end : {&pair.A, &pair.B})
            EXPECT_FALSE(end->Devices.IsActiveAudioCapture());
    }
}

TEST(AVChat, VideoCallShowsPicturesDirectOrThroughTheRelay)
{
    for (const TPath path : {TPath::Internet, TPath::Relay}) {
        SCOPED_TRACE(path == TPath::Relay ? "relay" : "internet");
        TPair pair(path);
        ASSERT_TRUE(pair.Ok());
        ASSERT_TRUE(pair.Call(true));
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnAVChatRequest 10001 0")));
        ASSERT_TRUE(WaitUntil([&] {
            return pair.A.Window.Count[WM_REMOTEVIDEODATA] >= 3 &&
                   pair.B.Window.Count[WM_REMOTEVIDEODATA] >= 3 &&
                   pair.A.Window.Count[WM_LOCALVIDEODATA] > 0 && PlayedBy(pair.A, 10002) > 0 &&
                   PlayedBy(pair.B, 10001) > 0;
        }));
        const TAVChatSessionPtr call = pair.B.Call(10001);
        ASSERT_TRUE(call);
        EXPECT_EQ(call->P2PClient()->Direct(), path != TPath::Relay);
        if (path == TPath::Relay) {
            EXPECT_FALSE(OfType(pair.Server, P2PAV::VideoChunk).isEmpty());
        }
        pair.A.Manager->Cancel(10002);
        ASSERT_TRUE(WaitUntil([&] { return !pair.B.Call(10001); }));
    }
}

TEST(AVChat, RefusalAndCancelBeforeAcceptEndBothSessions)
{
    {
        TPair pair;
        ASSERT_TRUE(pair.Ok());
        pair.A.Manager->Request(10002, true, false, &pair.A.Window, WM_LOCALAUDIODATA, 0,
                                WM_REMOTEAUDIODATA, 0);
        ASSERT_TRUE(WaitUntil([&] { return pair.B.Call(10001) != nullptr; }));
        pair.B.Manager->Accept(10001, false, nullptr, 0, 0, 0, 0);
        EXPECT_FALSE(pair.B.Call(10001));
        ASSERT_TRUE(WaitUntil([&] { return !pair.A.Call(10002); }));
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnAVChatAccept 10002 0")));
        EXPECT_FALSE(pair.Topics.Has(QStringLiteral("Client:OnAVChatConnect 10002 0")));
    }
    {
        TPair pair;
        ASSERT_TRUE(pair.Ok());
        pair.A.Manager->Request(10002, true, true, &pair.A.Window, WM_LOCALAUDIODATA,
                                WM_LOCALVIDEODATA, WM_REMOTEAUDIODATA, WM_REMOTEVIDEODATA);
        ASSERT_TRUE(WaitUntil([&] { return pair.B.Call(10001) != nullptr; }));
        pair.A.Manager->Cancel(10002);
        ASSERT_TRUE(WaitUntil([&] { return !pair.B.Call(10001); }));
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnAVChatCancel 10001 0")));
        // Accepting what is gone sends nothing.
        pair.B.Manager->Accept(10001, true, nullptr, 0, 0, 0, 0);
        pair.B.Manager->Cancel(10001);
        EXPECT_EQ(pair.B.Session.Sent(), QStringList());
    }
}

namespace
{

std::unique_ptr<TBTDOC20> Push(const QString &name, qint32 from = 10001)
{
    return PeerPush(name, from, {}, QStringLiteral("Alice"), QStringLiteral("A. Lee"));
}

} // namespace

TEST(AVChat, CalleeOpensNothingBeforeTheUserAccepts)
{
    TEnd b;
    b.Session.UserId = 10002;
    b.Manager = std::make_unique<TAVChatManager>(b.Session, b.Host, b.Devices);
    b.Raw = b.Manager.get();
    TTopics topics;

    auto request = Push(QStringLiteral("Server:AVChatRequest"));
    request->TopNode()->AddBool32(QStringLiteral("audiochat"), true);
    request->TopNode()->AddBool32(QStringLiteral("videochat"), true);
    b.Manager->HandleRequest(*request);
    b.Manager->HandleRequest(*request); // a second request changes nothing
    b.Manager->HandleRequest(*Push(QStringLiteral("Server:AVChatRequest"), 404)); // unknown user
    EXPECT_EQ(topics.Seen, QStringList{QStringLiteral("Client:OnAVChatRequest 10001 0")});
    const TAVChatSessionPtr call = b.Call(10001);
    ASSERT_TRUE(call);
    EXPECT_FALSE(b.Call(404));

    // A caller pushing on before the answer: no channel, no start, no
    // device, nothing sent.
    for (const char *name : {"Server:AVChatP2PRequest", "Server:AVChatStart",
                             "Server:AVChatOpenDevice", "Server:AVChatOpenDeviceAck"}) {
        const auto push = Push(QString::fromLatin1(name));
        const auto *route = FindServerRoute(TAVChatManager::Routes(), QStringView(push->Name()));
        ASSERT_TRUE(route);
        (b.Manager.get()->*route->Handler)(*push);
    }
    EXPECT_FALSE(call->P2PClient());
    EXPECT_EQ(call->Stage, TAVChatSession::TStage::Offered);
    EXPECT_FALSE(b.Devices.IsActiveAudioCapture());
    EXPECT_FALSE(b.Devices.IsActiveVideoCapture());
    EXPECT_EQ(b.Session.Sent(), QStringList());
    EXPECT_EQ(topics.Seen.size(), 1);
}
