// The engine object against the loopback test peer: the main connection's
// receive and send paths, the deferred teardowns of the hidden window, the
// requests' login guard, the folders and the session hooks.
#include "BTDOC20.h"
#include "DebugOutput.h"
#include "TestPeerServer.h"
#include "TestWait.h"
#include "VTCore_AddressList.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"
#include "VTCore_HiddenWindow.h"
#include "VTCore_NetworkOptions.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_TCP.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebApps.h"
#include "VTCore_WebVisitors.h"
#include "VTException.h"
#include "VTMainThread.h"
#include "ZlibStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

using namespace std::chrono_literals;
using TestPeer::TArrivedFrame;

namespace
{

using TestWait::Patience;
using TestWait::PumpFor;
using TestWait::WaitUntil;

TBTDOC20 &Doc(TBindingEvent *sender)
{
    return *static_cast<TBTDOC20 *>(sender->Data);
}

QByteArray DocBytes(const QString &name, const std::function<void(TBTNode20 *)> &fill = {})
{
    TBTDOC20 doc;
    doc.SetName(name);
    if (fill)
        fill(doc.TopNode());
    return doc.SaveToBytes();
}

QList<TArrivedFrame> DataFrames(const QList<TArrivedFrame> &frames)
{
    QList<TArrivedFrame> data;
    for (const TArrivedFrame &frame : frames)
        if (frame.Header.Kind == TTCPDataHeader::KindData)
            data.append(frame);
    return data;
}

class VelotalkClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        qputenv(RootVariable, Root.path().toUtf8());
        Client = std::make_unique<TVelotalkClient>();
        ASSERT_TRUE(Server.Start());
    }
    void TearDown() override
    {
        Client.reset();
        qunsetenv(RootVariable);
    }

    // Connects the main connection to the test peer, as a login does.
    void Connect(uint32_t maxDataLen = TTCPClient::DefaultMaxDataLen)
    {
        TTCPClient &connection = Client->MainCmdClient();
        connection.SetServerAddress(QByteArrayLiteral("127.0.0.1"));
        connection.SetServerPort(Server.Port());
        connection.SetMaxDataLen(maxDataLen);
        const int before = Server.ConnectionCount();
        ASSERT_TRUE(connection.Connect(int(Patience.count())));
        ASSERT_TRUE(Server.WaitForConnections(before + 1, Patience));
    }

    // The data frames the peer has received, once pred holds for them.
    QList<TArrivedFrame> WaitForData(const std::function<bool(const QList<TArrivedFrame> &)> &pred)
    {
        EXPECT_TRUE(Server.WaitForFrames(
            [&](const QList<TArrivedFrame> &frames) { return pred(DataFrames(frames)); },
            Patience));
        return DataFrames(Server.Frames());
    }

    int Reports(const char *method) const
    {
        int count = 0;
        for (const QString &line : Capture.Lines())
            count += line.contains(QLatin1String(method));
        return count;
    }

    static constexpr const char *RootVariable = "VT_APP_ROOT";
    DebugOutput::Capture Capture;
    QTemporaryDir Root;
    TestPeer::TTestPeerServer Server;
    std::unique_ptr<TVelotalkClient> Client;
};

TEST_F(VelotalkClientTest, EachReceivedFrameIsFiredOnceOrDroppedOnceAndTheNextStillArrives)
{
    constexpr uint32_t Cap = 64 * 1024;
    Connect(Cap);

    // What the handlers saw; a document is readable only inside them.
    struct TSeen {
        int Row;
        int64_t SeqNo;
        bool OnMainThread;
    };
    QList<TSeen> rows, markers;
    TBindingEvent onRow(QStringLiteral("Test.Row"), [&](TBindingEvent *e) {
        rows.append({Doc(e).ReadInt32(QStringLiteral("row"), -1), e->Value, IsMainThread()});
    });
    TBindingEvent onMarker(QStringLiteral("Test.Marker"), [&](TBindingEvent *e) {
        markers.append({0, e->Value, IsMainThread()});
    });

    auto row = [](int i, int padding = 0) {
        return DocBytes(QStringLiteral("Test.Row"), [&](TBTNode20 *top) {
            top->AddInt32(QStringLiteral("row"), i);
            if (padding)
                top->AddBinary(QStringLiteral("pad"), QByteArray(padding, '\0'));
        });
    };
    auto wrapper = [](const QString &node, const QByteArray &payload) {
        return DocBytes(QStringLiteral("Test.Row"),
                        [&](TBTNode20 *top) { top->AddBinary(node, payload); });
    };
    const QString encryptData = QStringLiteral("encryptdata");

    enum TOutcome { Fired, Dropped, Unheard }; // Dropped: with one report
    struct TCase {
        const char *What;
        QByteArray Body;
        uint32_t Compressed;
        TOutcome Outcome;
    };
    const QList<TCase> cases{
        {"plain document", row(0), 0, Fired},
        {"wrapped document", wrapper(encryptData, ZlibStream::Deflate(row(1))), 1, Fired},
        {"wrapper without encryptdata",
         wrapper(QStringLiteral("data"), ZlibStream::Deflate(row(2))), 1, Dropped},
        {"corrupt zlib stream", wrapper(encryptData, QByteArray("not a zlib stream")), 1, Dropped},
        {"inflates beyond the cap", wrapper(encryptData, ZlibStream::Deflate(row(4, 4 * Cap))), 1,
         Dropped},
        {"compressed flag 2", row(5), 2, Dropped},
        {"not a document", QByteArray("\x14garbage"), 0, Dropped},
        {"document nobody handles", DocBytes(QStringLiteral("Test.Nobody")), 0, Unheard},
    };
    const QByteArray marker = DocBytes(QStringLiteral("Test.Marker"));
    for (int i = 0; i < cases.size(); ++i) {
        const TCase &c = cases[i];
        SCOPED_TRACE(c.What);
        rows.clear();
        Capture.Clear();
        ASSERT_TRUE(Server.SendFrame(TTCPDataHeader::KindData, c.Body, c.Compressed));
        ASSERT_TRUE(Server.SendFrame(TTCPDataHeader::KindData, marker, 0));
        ASSERT_TRUE(WaitUntil([&] { return markers.size() == i + 1; }));

        EXPECT_EQ(Reports("TVelotalkClient.OnMainCmdRecvData"), c.Outcome == Dropped ? 1 : 0);
        ASSERT_EQ(rows.size(), c.Outcome == Fired ? 1 : 0);
        if (c.Outcome == Fired) {
            EXPECT_EQ(rows[0].Row, i);
            EXPECT_TRUE(rows[0].OnMainThread);
            // Value is the frame's sequence number: the marker followed it.
            EXPECT_EQ(rows[0].SeqNo + 1, markers.last().SeqNo);
        }
    }
    EXPECT_TRUE(Client->MainCmdClient().Connected());
}

TEST_F(VelotalkClientTest, TheFrameCarriesTheSavedDocumentPlainOrWrapped)
{
    Connect();
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Chat.SendMessage"));
    doc.TopNode()->AddInt32(QStringLiteral("userid"), 1001);
    doc.TopNode()->AddWideString(QStringLiteral("content"), QStringLiteral(u"你好, world"));
    doc.TopNode()->AddBinary(QStringLiteral("blob"), QByteArray(3000, 'x'));
    const QByteArray saved = doc.SaveToBytes();

    Client->SendMainCmdData(doc);
    Client->SendMainCmdData(doc, true);
    const QList<TArrivedFrame> frames =
        WaitForData([](const QList<TArrivedFrame> &data) { return data.size() >= 2; });
    ASSERT_EQ(frames.size(), 2);

    EXPECT_EQ(frames[0].Body, saved);
    EXPECT_EQ(frames[0].Header.Compressed, 0u);
    EXPECT_EQ(frames[0].Header.Reserved, 0u);

    // The wrapper: the same name and nothing but the zlib stream of the document.
    EXPECT_EQ(frames[1].Header.Compressed, 1u);
    EXPECT_EQ(frames[1].Header.Reserved, 0u);
    TBTDOC20 wrapper;
    wrapper.LoadFromBytes(frames[1].Body);
    EXPECT_EQ(wrapper.Name(), doc.Name());
    ASSERT_EQ(wrapper.Nodes().Count(), 1);
    const TBTNode20 *node = wrapper.Nodes()[0];
    EXPECT_EQ(node->NodeName(), u"encryptdata");
    ASSERT_EQ(node->NodeType(), nt20_Binary);
    EXPECT_EQ(ZlibStream::Inflate(wrapper.ReadBytes(QStringLiteral("encryptdata")), 1 << 20),
              saved);
}

TEST_F(VelotalkClientTest, RequestsAreSentOnlyWhileLoggedIn)
{
    Connect();
    auto named = [](const QList<TArrivedFrame> &frames, const QString &name) {
        return std::count_if(frames.begin(), frames.end(),
                             [&](const TArrivedFrame &f) { return f.Name == name; });
    };
    TBTDOC20 marker;
    marker.SetName(QStringLiteral("Test.Marker"));

    Client->GetUserInfo(QStringLiteral("alice"));
    Client->GetAgencyItems(42);
    Client->SendMainCmdData(marker);
    QList<TArrivedFrame> frames = WaitForData(
        [&](const QList<TArrivedFrame> &data) { return named(data, marker.Name()) == 1; });
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].Name, marker.Name());

    Server.ClearFrames();
    Client->SetLogined(true);
    Client->GetUserInfo(QStringLiteral(u"张三"));
    Client->GetAgencyItems(42);
    frames = WaitForData([](const QList<TArrivedFrame> &data) { return data.size() >= 2; });
    ASSERT_EQ(frames.size(), 2);

    TestPeer::TPeerFrame userInfo{frames[0].Header, frames[0].Body};
    const auto userInfoDoc = TestPeer::DecodeFrame(userInfo);
    ASSERT_TRUE(userInfoDoc);
    EXPECT_EQ(userInfoDoc->Name(), u"Users.GetUserInfo");
    ASSERT_EQ(userInfoDoc->Nodes().Count(), 1);
    EXPECT_EQ(userInfoDoc->Nodes()[0]->NodeType(), nt20_WideString);
    EXPECT_EQ(userInfoDoc->ReadString(QStringLiteral("useridorname")), QStringLiteral(u"张三"));

    TestPeer::TPeerFrame agency{frames[1].Header, frames[1].Body};
    const auto agencyDoc = TestPeer::DecodeFrame(agency);
    ASSERT_TRUE(agencyDoc);
    EXPECT_EQ(agencyDoc->Name(), u"Agent.GetAgencyItems");
    ASSERT_EQ(agencyDoc->Nodes().Count(), 1);
    EXPECT_EQ(agencyDoc->Nodes()[0]->NodeType(), nt20_Int32);
    EXPECT_EQ(agencyDoc->ReadInt32(QStringLiteral("userid")), 42);
}

TEST(VelotalkClient, OnlyAnswersAndTheForcedLogOffAreTakenBeforeALogin)
{
    const std::pair<const char *, bool> names[] = {
        {"Users.CreateSafeSession[ACK]", true},
        {"Users.Login[ACK]", true},
        {"Server:ForceOffline", true},
        {"server:forceoffline", true},
        {"Server:BeginWebVisitorSession", false},
        {"SERVER:MessageFromWebVisitor", false},
        {"Server:SendFile", false},
        {"Server:", false},
    };
    for (const auto &[name, taken] : names)
        EXPECT_EQ(TakenBeforeLogin(QString::fromLatin1(name)), taken) << name;
}

// Until a login is accepted, and after a forced log-off, the server's pushes
// go no further than one debug line; answers always arrive.
TEST_F(VelotalkClientTest, PushesOutsideAnAcceptedLoginAreDropped)
{
    Connect();
    QStringList heard;
    const QString push = QStringLiteral("Server:TestPush");
    const QString marker = QStringLiteral("Test.Marker[ACK]");
    TBindingEvent onPush(
        push, [&](TBindingEvent *) { heard.append(push); }, true);
    TBindingEvent onMarker(
        marker, [&](TBindingEvent *) { heard.append(marker); }, true);
    const auto dropped = [&] {
        int count = 0;
        for (const QString &line : Capture.Lines())
            count += line.contains(QStringLiteral("dropped: ") + push);
        return count;
    };
    struct TCase {
        const char *What;
        std::function<void()> Before;
        bool Heard;
    };
    const TCase cases[] = {
        {"before any login", [] {}, false},
        {"accepted login", [&] { Client->SetLogined(true); }, true},
        {"forced log-off", [&] { Client->RefusePushes(); }, false},
        {"logged off", [&] { Client->SetLogined(false); }, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        c.Before();
        heard.clear();
        Capture.Clear();
        TBTDOC20 doc;
        doc.SetName(push);
        ASSERT_TRUE(Server.SendDocument(doc));
        doc.SetName(marker);
        ASSERT_TRUE(Server.SendDocument(doc));
        ASSERT_TRUE(WaitUntil([&] { return heard.contains(marker); }));
        EXPECT_EQ(heard.contains(push), c.Heard);
        EXPECT_EQ(dropped(), c.Heard ? 0 : 1);
    }
}

// A teardown asked for inside a handler, or by the connection's own thread,
// runs later from the event loop: logout first, then the topic.
TEST_F(VelotalkClientTest, PostedTeardownsRunFromTheEventLoopThenTellTheWindows)
{
    struct TCase {
        const char *Topic;
        bool FromHandler; // else the server drops the connection
    };
    for (const TCase &c :
         {TCase{"Client:OnForceOffline", true}, TCase{"Client:OnMainCmdDisconnect", false}}) {
        SCOPED_TRACE(c.Topic);
        Connect();
        Client->SetLogined(true);
        QStringList log;
        auto state = [&] {
            return QStringLiteral("logined=%1 connected=%2")
                .arg(Client->Logined())
                .arg(Client->MainCmdClient().Connected());
        };

        TBindingEvent onPush(QStringLiteral("Server:ForceOffline"), [&](TBindingEvent *) {
            // The dispatcher's own route has posted the teardown by now;
            // even a handler that waits on the main thread never sees it run.
            MainThreadWaitUntil([] { return false; }, 20ms);
            log.append(QStringLiteral("handler ") + state());
        });
        int64_t value = -1;
        void *data = &value;
        TBindingEvent onTopic(QString::fromLatin1(c.Topic), [&](TBindingEvent *e) {
            data = e->Data;
            value = e->Value;
            log.append(QStringLiteral("topic ") + state());
        });

        if (c.FromHandler) {
            TBTDOC20 push;
            push.SetName(QStringLiteral("Server:ForceOffline"));
            push.TopNode()->AddWideString(QStringLiteral("description"), QStringLiteral("bye"));
            ASSERT_TRUE(Server.SendDocument(push));
        } else
            Server.DropClient();
        ASSERT_TRUE(WaitUntil([&] { return log.size() >= (c.FromHandler ? 2 : 1); }));
        // Nothing more is coming.
        PumpFor(50ms);

        QStringList expected;
        if (c.FromHandler)
            expected << QStringLiteral("handler logined=1 connected=1");
        expected << QStringLiteral("topic logined=0 connected=0");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(value, 0);
    }
}

TEST_F(VelotalkClientTest, TheInstallationRootGetsItsFoldersAndAFailedOneSparesTheRest)
{
    const QStringList folders{
        "Config",
        "Images",
        "Images/Emotions",
        "Images/WebBrowser",
        "Skins",
        "Skins/Style",
        "Skins/Background",
        "Sound",
        "Temp",
        "Temp/Users",
        "Temp/Faces",
        "Temp/Photos",
        "Temp/WebApps",
        "Update",
        "Users",
    };
    for (const QString &folder : folders)
        EXPECT_TRUE(QDir(Root.filePath(folder)).exists()) << folder.toStdString();
    EXPECT_TRUE(TVelotalkClient::CreateAppRootSubDirectories());

    // A file where "Temp" should be: its five folders fail, the others are made.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    QFile blocker(other.filePath(QStringLiteral("Temp")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv(RootVariable, other.path().toUtf8());
    Capture.Clear();
    EXPECT_FALSE(TVelotalkClient::CreateAppRootSubDirectories());
    EXPECT_EQ(Reports("TVelotalkClient.CreateAppRootSubDirectories"), 5);
    for (const QString &folder : folders)
        EXPECT_EQ(QDir(other.filePath(folder)).exists(), !folder.startsWith(u"Temp"))
            << folder.toStdString();
}

TEST_F(VelotalkClientTest, SessionHooksResetTheCountersAndForgetAnotherUsersBlackListing)
{
    constexpr TBackupCounter counters[] = {TBackupCounter::Message, TBackupCounter::GroupMessage,
                                           TBackupCounter::RoomMessage, TBackupCounter::SMS};
    TSessionState &state = Client->SessionState();
    auto setCounters = [&] {
        for (qint32 value = 1; TBackupCounter counter : counters)
            state.SetBackupCount(counter, value++);
    };
    auto countersZero = [&] {
        return std::ranges::all_of(counters,
                                   [&](TBackupCounter c) { return state.BackupCount(c) == 0; });
    };
    setCounters();
    Client->ResetSessionCounters();
    EXPECT_TRUE(countersZero());
    // Logout resets them and stops both timers, logged in or not.
    for (bool logined : {false, true}) {
        setCounters();
        Client->SetLogined(logined);
        THiddenWindow &window = Client->Handle();
        for (TEngineTimer *timer : {&window.LoginStatusAutoChangeTimer, &window.DelayDownTimer})
            timer->Start(TVelotalkClient::TimerInterval, [] {});
        Client->Logout();
        EXPECT_TRUE(countersZero()) << logined;
        EXPECT_FALSE(window.LoginStatusAutoChangeTimer.Active());
        EXPECT_FALSE(window.DelayDownTimer.Active());
        EXPECT_FALSE(Client->Logined());
    }

    struct TStep {
        qint32 UserId;
        bool Kept;
    };
    // The first login, a reconnection of the same user, then another user.
    for (const TStep &step : {TStep{7, false}, TStep{7, true}, TStep{8, false}}) {
        state.ClearBlackListedBy();
        state.AddBlackListedBy(QStringLiteral("99"));
        Client->OnLoginSucceededFor(step.UserId);
        EXPECT_EQ(state.BlackListedByUserIds().isEmpty(), !step.Kept) << step.UserId;
    }
}

// The rows of the managers' own route tables reach the engine's managers
// through the dispatcher, whatever the case of the name.
TEST_F(VelotalkClientTest, AddressListAndWebVisitorCommandsReachTheEnginesManagers)
{
    TBTDOC20 answer;
    answer.SetName(QStringLiteral("AddressList.AddAddrLstCategory[ACK]"));
    answer.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    answer.TopNode()->AddInt32(QStringLiteral("categoryid"), 6);
    answer.TopNode()->AddWideString(QStringLiteral("categoryname"), QStringLiteral("Club"));
    answer.TopNode()->AddInt32(QStringLiteral("parentcategoryid"), 0);
    answer.TopNode()->AddInt32(QStringLiteral("ordervalue"), 1);
    BindingEventManager().Fire(0, QStringLiteral("addresslist.addaddrlstcategory[ack]"), &answer,
                               3);
    const TAddrLstCategoryPtr club = Client->AddressListManager()->FindCategory(6);
    ASSERT_TRUE(club);
    EXPECT_EQ(club->CategoryName, u"Club");

    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:BeginWebVisitorSession"));
    TBTNode20 &top = *push.TopNode();
    top.AddInt32(QStringLiteral("visitorid"), 9);
    for (const char *text : {"srcurl", "clientipaddr", "clientlocation", "clientos", "webbrowser",
                             "remarkname", "remarktext"})
        top.AddWideString(QLatin1String(text), QLatin1String(text));
    top.AddInt16(QStringLiteral("flag"), 0);
    top.AddInt16(QStringLiteral("isactive"), 1);
    top.AddInt32(QStringLiteral("logintimes"), 1);
    top.AddDateTime(QStringLiteral("lastlogintime"), 45000);
    for (const char *count : {"sendmsgs", "recvmsgs", "leavemsgs"})
        top.AddInt32(QLatin1String(count), 0);
    top.AddDateTime(QStringLiteral("createtime"), 45000);
    BindingEventManager().Fire(0, push.Name(), &push, 4);
    const TWebVisitorPtr visitor = Client->WebVisitorManager()->FindWebVisitor(9);
    ASSERT_TRUE(visitor);
    EXPECT_EQ(visitor->SrcUrl, u"srcurl");
}

// The system-message table and the web-application manager are the engine's
// too; addresses get the current server's web host.
TEST_F(VelotalkClientTest, OutsideNumbersAndWebAppListsReachTheEnginesManagers)
{
    TBTDOC20 answer;
    answer.SetName(QStringLiteral("SMS.AddExMobile[ACK]"));
    answer.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    answer.TopNode()->AddInt64(QStringLiteral("sid"), 5);
    answer.TopNode()->AddWideString(QStringLiteral("mobile"), QStringLiteral("01012345678"));
    answer.TopNode()->AddDateTime(QStringLiteral("createtime"), 45000);
    BindingEventManager().Fire(0, answer.Name(), &answer, 0);
    ASSERT_TRUE(Client->SMSExMobileManager()->FindItem(QStringLiteral("01012345678")));

    TNetworkItem network;
    network.SetAddress(QStringLiteral("im.example"));
    Client->SystemConfig().NetworkOptions.SetCurrentNetwork(network);
    Client->ServerInfo().Http_Port = 8080;
    TBTDOC20 list;
    list.SetName(QStringLiteral("WebApps.GetUserWebApps[ACK]"));
    list.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    TBTNode20 &app = *list.TopNode()->AddDirectory(QStringLiteral("webapps"))->AddDirectory("item");
    app.AddInt32("appid", 3);
    app.AddInt32("foruserid", 0);
    for (const char *text : {"appname", "category", "introduction", "appimage"})
        app.AddWideString(QLatin1String(text), QString());
    app.AddWideString("appurl", QStringLiteral("http://[%HTTP_HOST%]/oa"));
    app.AddInt16("method", 0);
    app.AddWideString("postdata", QString());
    for (const char *number : {"popup", "clientwebbrowser", "webbrowserwidth", "webbrowserheight",
                               "shortcut", "ordervalue"})
        app.AddInt32(QLatin1String(number), 0);
    app.AddDateTime("createtime", 45000);
    BindingEventManager().Fire(0, list.Name(), &list, 0);
    const TWebAppItemPtr item = Client->WebAppManager()->FindWebApp(3);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->AppUrl, u"http://im.example:8080/oa");
}

TEST_F(VelotalkClientTest, OneEnginePerProcess)
{
    EXPECT_EQ(VelotalkClient(), Client.get());
    EXPECT_THROW(TVelotalkClient(), Exception);
    EXPECT_EQ(VelotalkClient(), Client.get());
    Client.reset();
    EXPECT_EQ(VelotalkClient(), nullptr);
}

TEST(HiddenWindow, EventsAndTicksRunFromTheEventLoopAndFailuresStayThere)
{
    using E = TEngineEvent;
    DebugOutput::Capture capture;
    QList<E> events;
    bool onMain = true;
    THiddenWindow window([&](E event) {
        onMain = onMain && IsMainThread();
        events.append(event);
        if (events.size() == 2)
            throw Exception(QStringLiteral("boom"));
    });

    window.Post(E::ForceOffline);
    EXPECT_TRUE(events.isEmpty()); // queued, not run by the poster
    std::thread([&] {
        window.Post(E::MainCmdDisconnect);
        window.Post(E::ForceOffline);
    }).join();
    ASSERT_TRUE(WaitUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events, (QList<E>{E::ForceOffline, E::MainCmdDisconnect, E::ForceOffline}));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(capture.Lines(), QStringList{QStringLiteral("OnApplicationException=boom")});

    // A tick that fails keeps ticking; a tick may stop its own timer.
    int ticks = 0;
    TEngineTimer timer;
    timer.Start(1, [&] {
        if (++ticks == 3)
            timer.Stop();
        throw Exception(QStringLiteral("tick"));
    });
    EXPECT_TRUE(timer.Active());
    ASSERT_TRUE(WaitUntil([&] { return !timer.Active(); }));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(capture.Lines().count(QStringLiteral("OnApplicationException=tick")), 3);
}

} // namespace
