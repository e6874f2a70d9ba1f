// The real program against the demo peer: a colleague's chat, 发送 with an
// empty input, and the box "不能发送空消息！" waits in its loop inside the
// chat's send. While it is open the server forces the user off, the user
// logs out, or the main connection is lost. Then the user clicks 确定: the
// send resumes on a chat that still exists (a forced log-off and a log-out
// free it afterwards; a lost connection keeps it), and the program goes
// on: a new login, the chat again, the next road, and a clean end. Under the sanitizers a
// freed chat touched after the box stops the program.
#include "DemoRun.h"
#include "PeerLogin.h"
#include "TestWait.h"

#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Ok = QStringLiteral("selftest: ok");

bool Shows(TClientRun &run, const QString &window)
{
    return run.Ask(QStringLiteral("windows")).split(u' ').contains(window);
}

TEST(NestedLoopEndToEnd, TheEmptySendsBoxOutlivesEveryRoadThatFreesTheChat)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), {.Lively = false}};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();
    ASSERT_FALSE(peer.Organisation().Actors.isEmpty());
    const qint32 actor = peer.Organisation().Actors.at(0);
    const QString chat = QStringLiteral("frmChat_%1").arg(actor);
    const QString box = QStringLiteral("frmMessageBox");

    struct TRoad {
        const char *Name;
        std::function<bool()> Take; // true once the program has taken it
        bool FreesTheChat;
    };
    int connections = 0;
    const TRoad roads[] = {
        {"forced log-off",
         [&] {
             return peer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))) &&
                    TestWait::WaitUntil([&] { return Shows(run, QStringLiteral("frmLogin")); },
                                        StartPatience);
         },
         true},
        {"log-out",
         [&] {
             return run.Ask(QStringLiteral("click miLogout")) == Ok &&
                    TestWait::WaitUntil([&] { return Shows(run, QStringLiteral("frmLogin")); },
                                        StartPatience);
         },
         true},
        // The program logs out and back in by itself while the box is open.
        {"lost connection",
         [&] {
             connections = peer.Server().ConnectionCount();
             peer.Server().DropClient();
             return TestWait::WaitUntil(
                 [&] { return peer.Server().ConnectionCount() > connections; }, StartPatience);
         },
         false},
    };
    for (const TRoad &road : roads) {
        SCOPED_TRACE(road.Name);
        if (!Shows(run, QStringLiteral("frmMain"))) {
            // The box that says why the user is out answers first.
            const QString why = QStringLiteral("frmLoginError");
            if (Shows(run, why))
                ASSERT_EQ(run.Ask(QStringLiteral("click ") + why + QStringLiteral("/btnClose")),
                          Ok);
            // In again: the login window keeps the account's name.
            ASSERT_EQ(run.Ask(QStringLiteral("type-in frmLogin/edtPassword ") + peer.Password()),
                      Ok)
                << run.Output().toStdString();
            ASSERT_EQ(run.Ask(QStringLiteral("click frmLogin/btnLogin")), Ok);
            ASSERT_TRUE(TestWait::WaitUntil([&] { return Shows(run, QStringLiteral("frmMain")); },
                                            StartPatience))
                << run.Output().toStdString();
        }
        ASSERT_TRUE(demo.OpenChatWindow(actor)) << run.Output().toStdString();
        ASSERT_EQ(run.Ask(QStringLiteral("click ") + chat + QStringLiteral("/btnSend")), Ok);
        ASSERT_TRUE(TestWait::WaitUntil([&] { return Shows(run, box); }, StartPatience));
        ASSERT_TRUE(
            run.Ask(QStringLiteral("text ") + box).contains(QStringLiteral(u"不能发送空消息！")));

        ASSERT_TRUE(road.Take()) << run.Output().toStdString();
        // The user clicks 确定 on whatever is still shown: a road that frees
        // the chat has ended its box as a Cancel already.
        EXPECT_EQ(Shows(run, box), !road.FreesTheChat);
        if (Shows(run, box))
            EXPECT_EQ(run.Ask(QStringLiteral("click ") + box + QStringLiteral("/btnOK")), Ok);
        EXPECT_TRUE(TestWait::WaitUntil([&] { return !Shows(run, box); }, StartPatience));
        EXPECT_EQ(Shows(run, chat), !road.FreesTheChat);
    }

    // The program goes on to a clean end.
    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")))
        << run.Output().toStdString();
    peer.Stop();
}

} // namespace
