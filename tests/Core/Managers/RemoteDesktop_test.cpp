// Remote-desktop sessions between two users' managers in one process: A
// shares a fake screen, B views it; the session requests are relayed as the
// messaging server does and the peer-to-peer server runs on the loopback
// network.

#include "BTDOC20.h"
#include "FakeDesktop.h"
#include "P2PTestKit.h"
#include "PeerPush.h"
#include "PeerRemoteDesktop.h"
#include "PushRelay.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_P2PRDClient.h"
#include "VTCore_RemoteDesktop.h"
#include "VTCore_TopicsMedia.h"

#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace P2PTest;
using namespace std::chrono_literals;
using TestWait::WaitUntil;

namespace
{

class THost : public IRemoteDesktopHost
{
public:
    QString P2PServerHost() const override { return QStringLiteral("127.0.0.1"); }
    int P2PServerPort() const override { return Port; }
    bool KnownCaller(qint32 userId, const QString &, const QString &) override
    {
        return userId != 404;
    }
    int Port = 0;
};

// The viewer window: counts the repaint messages it is sent.
class TViewer : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (uint32_t(e->type()) != WM_REMOTEDESKTOPREPAINT)
            return QObject::event(e);
        ++Repaints;
        return true;
    }
    int Repaints = 0;
};

// The topics of both managers, "topic user value"; a cancel also notes
// whether its session could still be found.
class TTopics
{
public:
    explicit TTopics(std::function<bool(qint32)> sessionExists = {})
    {
        for (const char *topic : {Topics::RemoteDesktopRequest, Topics::RemoteDesktopAccept,
                                  Topics::RemoteDesktopConnect, Topics::RemoteDesktopCancel,
                                  Topics::RemoteDesktopStart})
            FEvents.push_back(std::make_unique<TBindingEvent>(
                QString::fromLatin1(topic),
                [this, topic, sessionExists](TBindingEvent *sender) {
                    const auto user = qint32(quintptr(sender->Data));
                    QString line = QStringLiteral("%1 %2 %3")
                                       .arg(QLatin1String(topic))
                                       .arg(user)
                                       .arg(sender->Value);
                    if (topic == Topics::RemoteDesktopCancel && sessionExists &&
                        sessionExists(user))
                        line += QStringLiteral(" found");
                    Seen << line;
                },
                true));
    }
    bool Has(const QString &line) const { return Seen.contains(line); }
    QStringList Seen;

private:
    std::vector<std::unique_ptr<TBindingEvent>> FEvents;
};

// Flat coloured tiles: JPEG keeps them close to the source.
QImage Tiles(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int tile = (x / 16) + (y / 16) * 5;
            image.setPixel(x, y, qRgb((tile * 53) & 0xff, (tile * 97) & 0xff, (tile * 31) & 0xff));
        }
    return image;
}

double MeanDiff(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1e9;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

struct TEnd {
    TRelaySession Session;
    THost Host;
    TestPeer::TPeerChatUser User;
    QString Serial;
    std::unique_ptr<TRemoteDesktopManager> Manager;
    TRemoteDesktopSessionPtr Find(qint32 peer) const { return Manager->FindSession(peer, true); }
};

class TPair
{
public:
    TPair(const QString &serialA, const QString &serialB, bool relay = false)
    {
        A.Serial = serialA;
        B.Serial = serialB;
        FOk = StartPair(Server, relay, A, B, [&](TEnd &end, const char *ip, const char *subnet) {
            end.Manager = std::make_unique<TRemoteDesktopManager>(end.Session, end.Host);
            TRemoteDesktopTuning &t = end.Manager->Tuning;
            t.LanTimeoutMs = 1500;
            t.InternetTimeoutMs = 1500;
            t.Desktop = Desktop;
            t.DiskSerial = [serial = end.Serial] { return serial; };
            const TIPAddrTableProvider table = Table({{subnet, "255.255.255.0"}});
            t.PrepareClient = [this, ip, table](TP2PClient &client) {
                Prepare(client, ip, Server, table);
            };
            t.PrepareRequester = [](TP2PRDRequester &requester) { requester.ScanInterval = 20ms; };
        });
    }
    ~TPair()
    {
        FRelay.Close();
        A.Manager.reset();
        B.Manager.reset();
    }
    bool Ok() const { return FOk; }

    // A asks B for help, B accepts; true once both sides started.
    bool Connect()
    {
        A.Manager->Request(B.User.UserId);
        if (!WaitUntil([&] { return B.Find(A.User.UserId) != nullptr; }))
            return false;
        B.Manager->Accept(A.User.UserId, true, &Viewer, WM_REMOTEDESKTOPREPAINT, 1430, 1431);
        return WaitUntil([&] {
            return Topics.Has(QStringLiteral("Client:OnRemoteDesktopStart 10002 0")) &&
                   Topics.Has(QStringLiteral("Client:OnRemoteDesktopStart 10001 0"));
        });
    }

    std::shared_ptr<FakeDesktop> Desktop = std::make_shared<FakeDesktop>(Tiles(96, 64));
    TestP2PServer Server;
    TViewer Viewer;
    TEnd A, B;
    TTopics Topics{[this](qint32 user) {
        return (user == A.User.UserId ? B : A).Manager->FindSession(user, true) != nullptr;
    }};

private:
    TPushRelay<TEnd> FRelay{TestPeer::RemoteDesktopPush, A, B};
    bool FOk = false;
};

std::unique_ptr<TBTDOC20> Push(const QString &name, qint32 from)
{
    return PeerPush(name, from);
}

void Deliver(TRemoteDesktopManager &manager, const QString &name, qint32 from)
{
    const auto push = Push(name, from);
    const auto *route = FindServerRoute(TRemoteDesktopManager::Routes(), QStringView(push->Name()));
    ASSERT_TRUE(route) << name.toStdString();
    (manager.*route->Handler)(*push);
}

} // namespace

TEST(RemoteDesktop, HelperSeesTheScreenAndInputActsUnlessBothEndsAreOneMachine)
{
    struct TCase {
        const char *Name;
        QString SerialA, SerialB;
        bool InputSent;
        bool Relay = false;
    };
    const TCase cases[] = {
        {"two machines", QStringLiteral("AAAA"), QStringLiteral("BBBB"), true},
        {"one machine", QStringLiteral("SAME"), QStringLiteral("SAME"), false},
        {"no serials", QString(), QString(), true},
        {"through the relay", QStringLiteral("AAAA"), QStringLiteral("BBBB"), true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPair pair(c.SerialA, c.SerialB, c.Relay);
        ASSERT_TRUE(pair.Ok());
        ASSERT_TRUE(pair.Connect());
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnRemoteDesktopRequest 10001 0")));
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnRemoteDesktopAccept 10002 1")));
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnRemoteDesktopConnect 10002 0")));

        const TRemoteDesktopSessionPtr viewing = pair.B.Find(10001);
        ASSERT_TRUE(viewing);
        EXPECT_EQ(viewing->PeerDiskSerial, c.SerialA);
        // A's first screen reaches B's controller and the viewer repaints.
        ASSERT_TRUE(WaitUntil([&] { return pair.Viewer.Repaints > 0; }));
        const TP2PRDControler &controler = *viewing->GetControler();
        EXPECT_EQ(controler.RemoteScreenWidth(), 96);
        EXPECT_EQ(controler.RemoteScreenHeight(), 64);
        EXPECT_LT(MeanDiff(controler.ScreenBitmap(), Tiles(96, 64)), 12.0);
        // B shares nothing: only A's screen was read.
        EXPECT_FALSE(viewing->Requester()->Active());
        EXPECT_EQ(viewing->P2PClient()->Direct(), !c.Relay);

        // The viewer's move, then a marker sent past the session's check:
        // once the marker is applied, the move was applied before it or not
        // at all.
        using R = TRemoteDesktopInputRecord;
        viewing->SendControlMessage({R::MouseMove, 0, 40, 30});
        viewing->GetControler()->SendControlMessage({R::MouseMove, 0, 1, 2});
        ASSERT_TRUE(WaitUntil([&] { return pair.Desktop->Events().contains("move 1,2"); }));
        const QStringList expected =
            c.InputSent ? QStringList{"move 40,30", "move 1,2"} : QStringList{"move 1,2"};
        EXPECT_EQ(pair.Desktop->Events(), expected);

        // B stops helping: A hears of it while its session still exists.
        pair.B.Manager->Cancel(10001);
        EXPECT_FALSE(pair.B.Find(10001));
        ASSERT_TRUE(WaitUntil([&] { return !pair.A.Find(10002); }));
        EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnRemoteDesktopCancel 10002 0 found")));
        // The viewer's own copy outlives the removal.
        EXPECT_EQ(controler.RemoteScreenWidth(), 96);
    }
}

TEST(RemoteDesktop, ARefusalEndsBothSessionsWithoutConnecting)
{
    TPair pair{QString(), QString()};
    ASSERT_TRUE(pair.Ok());
    pair.A.Manager->Request(10002);
    pair.A.Manager->Request(10002); // one session per peer
    ASSERT_TRUE(WaitUntil([&] { return pair.B.Find(10001) != nullptr; }));
    pair.B.Manager->Accept(10001, false, nullptr, 0, 0, 0);
    EXPECT_FALSE(pair.B.Find(10001));
    ASSERT_TRUE(WaitUntil([&] { return !pair.A.Find(10002); }));
    EXPECT_TRUE(pair.Topics.Has(QStringLiteral("Client:OnRemoteDesktopAccept 10002 0")));
    EXPECT_FALSE(pair.Topics.Has(QStringLiteral("Client:OnRemoteDesktopConnect 10002 0")));
    EXPECT_EQ(pair.A.Session.Sent(), QStringList{QStringLiteral("RemoteDesktop.Request")});
    EXPECT_EQ(pair.B.Session.Sent(), QStringList{QStringLiteral("RemoteDesktop.Accept")});

    // Accepting or cancelling what is gone sends nothing.
    pair.B.Manager->Accept(10001, true, &pair.Viewer, WM_REMOTEDESKTOPREPAINT, 0, 0);
    pair.B.Manager->Cancel(10001);
    EXPECT_EQ(pair.B.Session.Sent(), QStringList{QStringLiteral("RemoteDesktop.Accept")});
}

TEST(RemoteDesktop, PushesOutOfTurnShareNothingAndStartNothing)
{
    TRelaySession sessionA, sessionB;
    THost host;
    TRemoteDesktopManager a(sessionA, host), b(sessionB, host);
    for (TRemoteDesktopManager *m : {&a, &b}) {
        m->Tuning.Desktop = std::make_shared<FakeDesktop>(Tiles(16, 16));
        m->Tuning.DiskSerial = [] { return QString(); };
    }
    TTopics topics;

    // A asked, B has not answered: an early answer or start shares nothing.
    a.Request(10002);
    for (const char *name : {"Server:RemoteDesktopP2PResponse", "Server:RemoteDesktopStartAck",
                             "Server:RemoteDesktopP2PRequest", "Server:RemoteDesktopStart"})
        Deliver(a, QString::fromLatin1(name), 10002);
    const TRemoteDesktopSessionPtr shared = a.FindSession(10002, true);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->Stage, TRemoteDesktopSession::TStage::Offered);
    EXPECT_FALSE(shared->Requester()->Active());
    EXPECT_EQ(sessionA.Sent(), QStringList{QStringLiteral("RemoteDesktop.Request")});

    // B was asked, its user has not accepted: nothing starts.
    Deliver(b, QStringLiteral("Server:RemoteDesktopRequest"), 10001);
    Deliver(b, QStringLiteral("Server:RemoteDesktopRequest"), 10001); // once
    Deliver(b, QStringLiteral("Server:RemoteDesktopRequest"), 404);   // unknown user
    for (const char *name : {"Server:RemoteDesktopP2PRequest", "Server:RemoteDesktopStart",
                             "Server:RemoteDesktopAccept", "Server:RemoteDesktopStartAck"})
        Deliver(b, QString::fromLatin1(name), 10001);
    const TRemoteDesktopSessionPtr viewing = b.FindSession(10001, true);
    ASSERT_TRUE(viewing);
    EXPECT_FALSE(b.FindSession(404, true));
    EXPECT_EQ(viewing->Stage, TRemoteDesktopSession::TStage::Offered);
    EXPECT_FALSE(viewing->GetControler()->Active());
    EXPECT_EQ(sessionB.Sent(), QStringList());
    EXPECT_EQ(topics.Seen, QStringList{QStringLiteral("Client:OnRemoteDesktopRequest 10001 0")});
}

TEST(RemoteDesktop, AViewerMayKeepItsSessionPastTheManager)
{
    TRelaySession session;
    THost host;
    auto manager = std::make_unique<TRemoteDesktopManager>(session, host);
    manager->Tuning.Desktop = std::make_shared<FakeDesktop>(Tiles(16, 16));
    Deliver(*manager, QStringLiteral("Server:RemoteDesktopRequest"), 10001);
    TRemoteDesktopSessionPtr kept = manager->FindSession(10001, true);
    ASSERT_TRUE(kept);
    manager.reset();
    kept.reset(); // the address sanitizer sees any use of the manager here
}

TEST(RemoteDesktop, MachineSerialIsAHashOfTheMachineIdNotTheId)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("machine-id"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789abcdef0123456789abcdef\n");
    file.close();
    const QString serial = RemoteDesktopMachineSerial(path);
    EXPECT_EQ(serial.size(), 40);
    EXPECT_EQ(serial, serial.toUpper());
    EXPECT_FALSE(serial.contains(QStringLiteral("0123456789")));
    EXPECT_EQ(RemoteDesktopMachineSerial(path), serial); // stable
    EXPECT_EQ(RemoteDesktopMachineSerial(dir.filePath(QStringLiteral("none"))), QString());
}
