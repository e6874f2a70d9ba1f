// Call and remote-assistance requests answered from their toasts, end to end.
// Remote assistance between two users' chat windows in one process, each over
// its own remote-desktop manager, the session requests relayed as the
// messaging server relays them and the peer-to-peer channel on loopback: the
// helper's toast accepts, the viewer shows the sharer's screen once the
// session runs, and the sharer's hang-up frees it.
// Then the real program against the demo peer through its self-test script,
// no chat window open: a demo user's call and remote-assistance requests show
// their toasts, whose accept opens the chat window in "正在建立连接...".
#include "../../Core/Managers/PushRelay.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "DemoRun.h"
#include "FakeDesktop.h"
#include "P2PTestKit.h"
#include "PeerAVChat.h"
#include "PeerFrames.h"
#include "PeerLogin.h"
#include "PeerRemoteDesktop.h"
#include "RemoteAssistPage.h"
#include "RemoteDesktopRequestFrm.h"
#include "RemoteDesktopViewer.h"
#include "TestWait.h"
#include "VTCore_Contacts.h"
#include "VTCore_RemoteDesktop.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace
{

using namespace std::chrono_literals;
using TestWait::WaitUntil;

class THost : public IRemoteDesktopHost
{
public:
    QString P2PServerHost() const override { return QStringLiteral("127.0.0.1"); }
    int P2PServerPort() const override { return Port; }
    bool KnownCaller(qint32, const QString &, const QString &) override { return true; }
    int Port = 0;
};

// One user: his manager, his client session over it and his chat windows.
struct TEnd {
    TRelaySession Session;
    THost Host;
    TestPeer::TPeerChatUser User;
    std::unique_ptr<TRemoteDesktopManager> Manager;
    std::unique_ptr<TClientSession> Client;
    std::unique_ptr<TChatWindows> Windows;
};

QWidget *TopLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

QString Transcript(TfrmChat &window)
{
    return window.ChatBox()->WebBrowser()->toPlainText().trimmed();
}

void Press(TVTBaseButton *button)
{
    ASSERT_TRUE(button);
    button->OnClick(button);
}

TEST(RequestsEndToEnd, RemoteAssistanceAcceptedFromTheToastShowsTheViewerUntilTheSharerHangsUp)
{
    ASSERT_TRUE(UseBuiltPictures());
    TestP2PServer server;
    TEnd a, b; // a asks for help, b gives it
    // Each window's other user, online.
    QHash<qint32, TOtherUserPtr> users;
    TPushRelay<TEnd> relay{TestPeer::RemoteDesktopPush, a, b};
    QImage screen(120, 80, QImage::Format_RGB32);
    screen.fill(QColor(0xE0, 0x30, 0x30));
    auto desktop = std::make_shared<FakeDesktop>(screen);
    int serial = 0;
    ASSERT_TRUE(StartPair(server, false, a, b, [&](TEnd &end, const char *ip, const char *subnet) {
        end.Manager = std::make_unique<TRemoteDesktopManager>(end.Session, end.Host);
        TRemoteDesktopTuning &t = end.Manager->Tuning;
        t.Desktop = desktop;
        t.DiskSerial = [s = ++serial] { return QString::number(s); };
        const TIPAddrTableProvider table = P2PTest::Table({{subnet, "255.255.255.0"}});
        t.PrepareClient = [&server, ip, table](TP2PClient &client) {
            P2PTest::Prepare(client, ip, server, table);
        };
        t.PrepareRequester = [](TP2PRDRequester &requester) { requester.ScanInterval = 20ms; };
        TChatLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
        TSessionParts parts = SessionTest::UsersParts(users);
        parts.RemoteDesktop = end.Manager.get();
        end.Client = std::make_unique<TClientSession>(std::move(parts));
        end.Windows = std::make_unique<TChatWindows>(*end.Client, links);
    }));
    // Contacts, so b's toast finds a.
    for (const qint32 id : {a.User.UserId, b.User.UserId}) {
        auto user = std::make_shared<TContact>();
        user->UserId = id;
        user->NickName = QStringLiteral("User%1").arg(id);
        user->LoginStatus = 1;
        users[id] = user;
    }

    // b's data module: a toast while no window with the requester is open.
    TDialogWizard facade;
    facade.Slots.OpenChatForm = [&](qint32 id, bool shake) { b.Windows->Open(id, shake); };
    facade.Slots.FindChatForm = [&](qint32 id) -> QWidget * { return b.Windows->Find(id); };
    TRequestToastLinks toastLinks;
    toastLinks.WorkArea = [] { return QRect(0, 0, 1600, 900); };
    toastLinks.Wizard = &facade;
    QObject::connect(b.Client.get(), &TClientSession::RemoteDesktopRequested, [&](qint32 id) {
        if (id == a.User.UserId && !b.Windows->Find(id))
            OpenRemoteDesktopRequestForm(*b.Client, id, toastLinks);
    });

    TfrmChat *sharer = a.Windows->Open(b.User.UserId);
    TChatRemoteAssistPage &asking = sharer->RemoteAssist();
    asking.RequestAction()->trigger();
    EXPECT_EQ(a.Session.Sent(), QStringList{"RemoteDesktop.Request"});
    EXPECT_EQ(asking.StateLabel()->Caption(), QStringLiteral(u"请求对方远程协助"));

    const QString toastName = QStringLiteral("frmRemoteDesktopRequest_%1").arg(a.User.UserId);
    ASSERT_TRUE(WaitUntil([&] { return TopLevel(toastName) != nullptr; }));
    EXPECT_EQ(b.Windows->Find(a.User.UserId), nullptr);
    QPointer<QWidget> toast = TopLevel(toastName);
    Press(toast->findChild<TVTBaseButton *>(QStringLiteral("btnAccept")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(toast.isNull());

    TfrmChat *helper = b.Windows->Find(a.User.UserId);
    ASSERT_TRUE(helper);
    TChatRemoteAssistPage &helping = helper->RemoteAssist();
    EXPECT_EQ(helping.StateLabel()->Caption(), QStringLiteral(u"正在建立连接..."));
    QPointer<TfrmRemoteDesktopViewer> viewer = helping.Viewer();
    ASSERT_TRUE(viewer);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_TRUE(b.Session.Sent().contains(QStringLiteral("RemoteDesktop.Accept")));

    // "Server:RemoteDesktopStart" shows the viewer with the sharer's screen.
    ASSERT_TRUE(WaitUntil([&] {
        return helping.State() == TAssistState::Assisting &&
               asking.State() == TAssistState::Assisting;
    })) << int(helping.State())
        << ' ' << int(asking.State());
    EXPECT_TRUE(a.Session.Sent().contains(QStringLiteral("RemoteDesktop.Start")));
    EXPECT_EQ(asking.StateLabel()->Caption(), QStringLiteral(u"开始远程协助"));
    ASSERT_TRUE(viewer && viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral(u"远程协助 - User10001"));
    ASSERT_TRUE(WaitUntil([&] {
        const QImage picture = viewer->ImageWidget()->grab().toImage();
        if (picture.size() != QSize(120, 80))
            return false;
        const QRgb pixel = picture.pixel(60, 40);
        return qRed(pixel) > 0xB0 && qGreen(pixel) < 0x60 && qBlue(pixel) < 0x60;
    }));

    // The sharer hangs up: "RemoteDesktop.Cancel" frees the helper's viewer.
    Press(asking.HangUpButton());
    EXPECT_TRUE(a.Session.Sent().contains(QStringLiteral("RemoteDesktop.Cancel")));
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return helping.State() == TAssistState::Idle && viewer.isNull();
    }));
    EXPECT_TRUE(Transcript(*helper).endsWith(QStringLiteral(u"对方已取消了远程协助会话。")));
    EXPECT_TRUE(Transcript(*sharer).endsWith(QStringLiteral(u"你已取消了远程协助会话。")));
    // The helper sent nothing back.
    EXPECT_FALSE(b.Session.Sent().contains(QStringLiteral("RemoteDesktop.Cancel")));
    EXPECT_FALSE(b.Manager->FindSession(a.User.UserId, true));

    relay.Close();
    for (TEnd *end : {&a, &b}) {
        end->Windows.reset();
        end->Client.reset();
        end->Manager.reset();
    }
}

// The push of the demo user's request named action ("AVChat.Request", ...)
// to the logged-in account, as the server's relay makes it.
TestPeer::TPeerMessage RequestPush(const QString &action, qint32 from, qint32 to,
                                   const std::function<void(TBTNode20 &)> &fill = {})
{
    TBTDOC20 request;
    request.SetName(action);
    request.TopNode()->AddInt32(QStringLiteral("userid"), to);
    if (fill)
        fill(*request.TopNode());
    const TestPeer::TPeerChatUser sender{from, QStringLiteral("Demo"), QString()};
    qint32 target = 0;
    const auto push = action.startsWith(QStringLiteral("AVChat"))
                          ? TestPeer::AVChatPush(sender, request, target)
                          : TestPeer::RemoteDesktopPush(sender, request, target);
    return TestPeer::MakeMessage(*push);
}

TEST(RequestsEndToEnd, TheProgramAnswersADemoUsersRequestsFromTheirToasts)
{
    using namespace ClientRun;
    constexpr std::chrono::milliseconds never = std::chrono::hours(1);
    const QString ok = QStringLiteral("selftest: ok");
    TestPeer::TDemoPeer peer{30,
                             QStringLiteral("demo123"),
                             {.Greeting = never,
                              .Reply = never,
                              .Presence = never,
                              .GroupPost = never,
                              .Notices = never,
                              .CallAnswer = never}};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();
    const qint32 me = peer.Organisation().Accounts.at(0).UserId;
    const qint32 caller = peer.Organisation().Actors.at(0);
    const qint32 asker = peer.Organisation().Actors.at(1);
    // The contacts are known before a request comes.
    ASSERT_EQ(run.Ask(QStringLiteral("page pgctrlClient 1")), ok);
    ASSERT_TRUE(demo.WaitForRow(QStringLiteral("zvContacts"), QStringLiteral("1:%1").arg(asker)));
    const auto listed = [&](const QString &window) {
        return WaitUntil(
            [&] { return run.Ask(QStringLiteral("windows")).split(u' ').contains(window); },
            StartPatience);
    };

    ASSERT_TRUE(peer.Server().Send(
        RequestPush(QStringLiteral("AVChat.Request"), caller, me, [](TBTNode20 &top) {
            top.AddBool32(QStringLiteral("audiochat"), true);
            top.AddBool32(QStringLiteral("videochat"), false);
        })));
    const QString callToast = QStringLiteral("frmAVChatRequest_%1").arg(caller);
    const QString callWindow = QStringLiteral("frmChat_%1").arg(caller);
    ASSERT_TRUE(listed(callToast)) << run.Output().toStdString();
    EXPECT_FALSE(run.Ask(QStringLiteral("windows")).contains(callWindow));
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + callToast + QStringLiteral("/btnAccept")), ok);
    ASSERT_TRUE(listed(callWindow)) << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("text ") + callWindow + QStringLiteral("/lblCallState")),
              ok + QStringLiteral(u" 正在建立连接..."));
    ASSERT_TRUE(WaitUntil([&] { return !run.Ask(QStringLiteral("windows")).contains(callToast); },
                          StartPatience));

    ASSERT_TRUE(
        peer.Server().Send(RequestPush(QStringLiteral("RemoteDesktop.Request"), asker, me)));
    const QString assistToast = QStringLiteral("frmRemoteDesktopRequest_%1").arg(asker);
    const QString assistWindow = QStringLiteral("frmChat_%1").arg(asker);
    ASSERT_TRUE(listed(assistToast)) << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + assistToast + QStringLiteral("/btnAccept")), ok);
    ASSERT_TRUE(listed(assistWindow)) << run.Output().toStdString();
    EXPECT_EQ(
        run.Ask(QStringLiteral("text ") + assistWindow + QStringLiteral("/lblRemoteDesktopText")),
        ok + QStringLiteral(u" 正在建立连接..."));
    // The asker withdraws: the page closes.
    ASSERT_TRUE(peer.Server().Send(RequestPush(QStringLiteral("RemoteDesktop.Cancel"), asker, me)));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return run
                .Ask(QStringLiteral("text ") + assistWindow +
                     QStringLiteral("/lblRemoteDesktopText"))
                .contains(QStringLiteral("not visible"));
        },
        StartPatience))
        << run.Output().toStdString();

    const auto requests = TestPeer::ReceivedDocuments(peer.Server());
    QStringList answers;
    for (const auto &doc : requests)
        if (doc->Name().endsWith(QStringLiteral(".Accept")))
            answers << QStringLiteral("%1 %2 %3")
                           .arg(doc->Name())
                           .arg(doc->ReadInt32(QStringLiteral("userid")))
                           .arg(doc->ReadBool(QStringLiteral("accept")));
    EXPECT_EQ(answers, QStringList({QStringLiteral("AVChat.Accept %1 1").arg(caller),
                                    QStringLiteral("RemoteDesktop.Accept %1 1").arg(asker)}));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
