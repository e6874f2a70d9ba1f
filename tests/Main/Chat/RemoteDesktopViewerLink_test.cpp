// The viewer on a real remote-desktop session: two users' managers in one
// process, their requests relayed as the server does, the channel on the
// loopback network. The viewer shows the sharer's screen and a click in it
// reaches the sharer's desktop.
#include "../../Core/Managers/PushRelay.h"
#include "ClientSession.h"
#include "FakeDesktop.h"
#include "P2PTestKit.h"
#include "PeerRemoteDesktop.h"
#include "RemoteDesktopViewer.h"
#include "ScreenToolsTestInput.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "VTCore_RemoteDesktop.h"

#include <QPainter>
#include <QPointer>
#include <gtest/gtest.h>

using namespace ScreenToolsTestInput;
using namespace std::chrono_literals;
using TestWait::WaitUntil;

namespace
{

class THost : public IRemoteDesktopHost
{
public:
    QString P2PServerHost() const override { return QStringLiteral("127.0.0.1"); }
    int P2PServerPort() const override { return Port; }
    bool KnownCaller(qint32, const QString &, const QString &) override { return true; }
    int Port = 0;
};

struct TEnd {
    TRelaySession Session;
    THost Host;
    TestPeer::TPeerChatUser User;
    std::unique_ptr<TRemoteDesktopManager> Manager;
};

// Two flat halves: JPEG keeps them close to the source.
QImage Drawing()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0x30, 0x30));
    QPainter(&image).fillRect(QRect(60, 0, 60, 80), QColor(0x30, 0x60, 0xE0));
    return image;
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

class RemoteDesktopViewerLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int serial = 0;
        ASSERT_TRUE(
            StartPair(Server, false, A, B, [&](TEnd &end, const char *ip, const char *subnet) {
                end.Manager = std::make_unique<TRemoteDesktopManager>(end.Session, end.Host);
                TRemoteDesktopTuning &t = end.Manager->Tuning;
                t.Desktop = Desktop;
                t.DiskSerial = [s = ++serial] { return QString::number(s); };
                const TIPAddrTableProvider table = P2PTest::Table({{subnet, "255.255.255.0"}});
                t.PrepareClient = [this, ip, table](TP2PClient &client) {
                    P2PTest::Prepare(client, ip, Server, table);
                };
                t.PrepareRequester = [](TP2PRDRequester &requester) {
                    requester.ScanInterval = 20ms;
                };
            }));
    }
    void TearDown() override
    {
        delete Viewer;
        Relay.Close();
        A.Manager.reset();
        B.Manager.reset();
    }

    std::shared_ptr<FakeDesktop> Desktop = std::make_shared<FakeDesktop>(Drawing());
    TestP2PServer Server;
    TEnd A, B;
    TPushRelay<TEnd> Relay{TestPeer::RemoteDesktopPush, A, B};
    // The viewer is handed the manager of its end; the empty client session only hosts the
    // window.
    TClientSession Session;
    QPointer<TfrmRemoteDesktopViewer> Viewer;
};

TEST_F(RemoteDesktopViewerLinkTest, TheViewerShowsTheSharersScreenAndMovesItsPointer)
{
    // A asks for help; B's user accepts in a new viewer.
    A.Manager->Request(B.User.UserId);
    ASSERT_TRUE(WaitUntil([&] { return B.Manager->FindSession(A.User.UserId, true) != nullptr; }));
    Viewer = AcceptRemoteDesktop(Session, *B.Manager, A.User.UserId, A.User.ActualName);
    ASSERT_TRUE(Viewer);
    Viewer->show();

    ASSERT_TRUE(WaitUntil([&] {
        const QImage picture = Viewer->ImageWidget()->grab().toImage();
        return picture.size() == QSize(120, 80) &&
               Near(picture.pixel(20, 40), qRgb(0xE0, 0x30, 0x30)) &&
               Near(picture.pixel(100, 40), qRgb(0x30, 0x60, 0xE0));
    }));

    Mouse(*Viewer->ImageWidget(), QEvent::MouseMove, {90, 30});
    Click(*Viewer->ImageWidget(), {90, 30});
    Mouse(*Viewer->ImageWidget(), QEvent::MouseMove, {5, 6}, Qt::NoButton);
    EXPECT_TRUE(WaitUntil([&] {
        return Desktop->Events() ==
               QStringList{QStringLiteral("move 90,30"), QStringLiteral("button 0 down"),
                           QStringLiteral("button 0 up"), QStringLiteral("move 5,6")};
    })) << Desktop->Events().join(u'|').toStdString();

    // The session ends while the viewer still has it: the picture stays.
    A.Manager.reset();
    QEvent repaint{QEvent::Type(WM_REMOTEDESKTOPREPAINT)};
    QApplication::sendEvent(Viewer, &repaint);
    EXPECT_EQ(Viewer->ImageWidget()->size(), QSize(120, 80));
}

} // namespace
