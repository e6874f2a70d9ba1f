// What the one-to-one window hears, over a recording host with a real chat
// manager and message box: deliveries to a background window with one read
// report on activation (cancelled by a read elsewhere), the type filter
// after "不再提醒", the messages that waited in the message box, the time
// text by the server's day, a lost message resent under its id in its own
// window only, the peer's writing label, the transfer links, the offline
// hint, hostile contents and names; and the shake: its gate (offline peer,
// five seconds on a wrapping tick), its 24 positions and the return, a
// press stopping it.
#include "../../Core/Managers/ChatTestHost.h"
#include "../../Core/Managers/FileTransTestHost.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "ChatFrm.h"
#include "ChatHistoryPages.h"
#include "ChatShake.h"
#include "ChatTestUsers.h"
#include "ClientSession.h"
#include "LocalFiles.h"
#include "RecordingWizard.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_FileTrans.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_OptionsXml.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_ChatBox.h"
#include "VTUI_Edits.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <optional>

using ChatTest::TChatTestHost;
using WizardFakes::TRecordingWizard;

namespace
{

constexpr qint32 Ann = 21;
constexpr qint32 Bob = 22;
const QString ResendText = QStringLiteral(u"[消息可能未送达，请点击重发]");

class RecordingFiles : public ILocalFiles
{
public:
    bool Open(const QString &path) override
    {
        Calls << QStringLiteral("open ") + path;
        return true;
    }
    bool Reveal(const QString &path) override
    {
        Calls << QStringLiteral("reveal ") + path;
        return true;
    }
    QStringList Calls;
};

class ChatReceive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        Host.MakeManagers();
        Own.UserId = 1;
        Own.UserRoot = TCurrentUser::DefaultUserRoot(1);
        Own.NickName = QStringLiteral("Me");
        Config = std::make_unique<TSystemConfig>(Own, LocalUsers);
        // Noon of the recording host's day.
        Info.SetServerTime(0, Host.ServerTime);
        TSessionParts parts;
        parts.Engine = Calls;
        parts.Chat = Host.Chat.get();
        parts.MsgBox = Host.MsgBox.get();
        parts.FileTrans = &Transfers;
        parts.SystemConfig = Config.get();
        parts.ServerInfo = &Info;
        parts.CurrentUser = &Own;
        parts.LocalUsers = &LocalUsers;
        Session.emplace(parts);
        Put(Ann, QStringLiteral("Ann"), 1);
        Put(Bob, QStringLiteral("Bob"), 1);
    }
    void TearDown() override
    {
        Windows.reset();
        QApplication::processEvents();
    }
    TOtherUserPtr Put(qint32 id, const QString &name, quint8 status, quint8 mobile = 0)
    {
        return PutChatPeer(Users, id, name, status, mobile);
    }
    TChatLinks Links()
    {
        TChatLinks links;
        links.Form.IsForeground = [this](const QWidget &) { return Foreground; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
        links.Wizard = &Wizard;
        links.Files = &Files;
        links.Ticks = [this] { return Ticks; };
        return links;
    }
    TfrmChat *Window(qint32 id)
    {
        if (!Windows)
            Windows = std::make_unique<TChatWindows>(*Session, Links());
        return Windows->Open(id);
    }
    std::shared_ptr<TMsgBoxItem_ChatMsg> Item(const QString &msgId, quint8 type = 0,
                                              qint32 sender = Ann)
    {
        auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
        item->MsgId = msgId;
        item->MsgType = type;
        item->Content = QStringLiteral("text of ") + msgId;
        item->SenderId = sender;
        item->SenderNickName = QStringLiteral("Ann");
        item->SendTime = Host.ServerTime;
        return item;
    }
    bool Deliver(const std::shared_ptr<TMsgBoxConversationItem> &item, qint32 id = Ann)
    {
        return Session->Conversations().Deliver(TConversationKind::Chat, id, item);
    }
    // The finished transfers the session's transfer manager knows, as the
    // history file of an earlier login lists them.
    struct TFinished {
        QString Sid;
        bool SenderIsMe, IsDir;
        QString TargetPath, FileNameOrDir;
    };
    void LoadTransfers(std::initializer_list<TFinished> finished)
    {
        QDomDocument doc = OptionsXml::NewDocument(QStringLiteral("FileTransSessions"));
        QDomElement root = doc.documentElement();
        for (const TFinished &f : finished) {
            QDomElement item = OptionsXml::AddElement(root, QStringLiteral("Item"));
            const std::pair<const char *, QString> fields[] = {
                {"Sender_UserId", QString::number(f.SenderIsMe ? 1 : Ann)},
                {"Sender_ActualName", QStringLiteral("Ann")},
                {"Sender_NickName", QStringLiteral("ann")},
                {"SenderIsMe", OptionsXml::BoolText(f.SenderIsMe)},
                {"Receiver_UserId", QString::number(f.SenderIsMe ? Ann : 1)},
                {"Receiver_ActualName", QStringLiteral("Me")},
                {"Receiver_NickName", QStringLiteral("me")},
                {"SID", f.Sid},
                {"FileNameOrDir", f.FileNameOrDir},
                {"FileTime", QStringLiteral("2026-12-13 01:02:03")},
                {"IsDir", OptionsXml::BoolText(f.IsDir)},
                {"AllFileSize", QStringLiteral("3")},
                {"AllFileCount", QStringLiteral("1")},
                {"IsOfflineFiles", OptionsXml::BoolText(false)},
                {"TargetPath", f.TargetPath},
            };
            for (const auto &[name, text] : fields)
                OptionsXml::AddTextElement(item, QLatin1String(name), text);
        }
        OptionsXml::SaveDocument(doc, Host.UserRootPath + TFileTransManager::HistoryFileName);
        Transfers.LoadHistorySessions();
    }
    // The read reports sent: "msgid:ack".
    QStringList Reports() const
    {
        QStringList reports;
        for (const auto &doc : Host.SentNamed(QStringLiteral("Chat.ReportMessage")))
            reports << doc->ReadString(QStringLiteral("msgid")) + u':' +
                           QString::number(doc->ReadInt32(QStringLiteral("msgack")));
        return reports;
    }
    static void Activate(TfrmChat &window)
    {
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(&window, &activation);
    }
    // The transcript's text, its blanks (no-break spaces there) plain.
    static QString Transcript(const TfrmChat &window)
    {
        return window.ChatBox()->WebBrowser()->toPlainText().replace(QChar(0xA0), u' ');
    }

    TChatTestHost Host;
    THost TransferHost;
    TFileTransManager Transfers{Host, TransferHost};
    TLoginParams Params;
    TCurrentUser Own;
    TLocalUserManager LocalUsers{Params, Own};
    std::unique_ptr<TSystemConfig> Config;
    TServerInfo Info{[] { return qint64(0); }};
    std::shared_ptr<SessionTest::TRecordingEngine> Calls = SessionTest::UsersEngine(Users);
    std::optional<TClientSession> Session;
    TRecordingWizard Wizard;
    RecordingFiles Files;
    QHash<qint32, TOtherUserPtr> Users;
    bool Foreground = true;
    quint32 Ticks = 100000;
    std::unique_ptr<TChatWindows> Windows;
};

TEST_F(ChatReceive, BackgroundDeliveriesShowOldestFirstAndReportTheNewerOnceOnActivation)
{
    Foreground = false;
    TfrmChat *ann = Window(Ann);
    ASSERT_NE(ann, nullptr);
    EXPECT_TRUE(Deliver(Item(QStringLiteral("m1"))));
    EXPECT_TRUE(Deliver(Item(QStringLiteral("m2"))));
    const QString shown = Transcript(*ann);
    EXPECT_LT(shown.indexOf(QStringLiteral("text of m1")),
              shown.indexOf(QStringLiteral("text of m2")));
    EXPECT_GE(shown.indexOf(QStringLiteral("text of m1")), 0);
    EXPECT_TRUE(Reports().isEmpty());
    EXPECT_EQ(ann->PendingReadMsgId(), QStringLiteral("m2"));

    Foreground = true;
    Activate(*ann);
    Activate(*ann);
    EXPECT_EQ(Reports(), QStringList{QStringLiteral("m2:2")});

    // Read on another client meanwhile: nothing to report any more.
    Foreground = false;
    Deliver(Item(QStringLiteral("m3")));
    emit Session->ChatReadElsewhere(Bob);
    EXPECT_EQ(ann->PendingReadMsgId(), QStringLiteral("m3"));
    emit Session->ChatReadElsewhere(Ann);
    Foreground = true;
    Activate(*ann);
    EXPECT_EQ(Reports(), QStringList{QStringLiteral("m2:2")});

    // In the foreground the report goes at once.
    Deliver(Item(QStringLiteral("m4")));
    EXPECT_EQ(Reports(), (QStringList{QStringLiteral("m2:2"), QStringLiteral("m4:2")}));
    // Another peer's message is not this window's.
    EXPECT_FALSE(Deliver(Item(QStringLiteral("x"), 0, Bob), Ann));
}

TEST_F(ChatReceive, TypesShownAndDroppedAndAutoRepliesStopAfterNoMoreHints)
{
    TfrmChat *ann = Window(Ann);
    struct Case {
        const char *MsgId;
        quint8 Type;
        bool NoMoreHints;
        bool Shown;
    };
    const Case cases[] = {
        {"normal", 0, false, true},      {"reply", 1, false, true},
        {"files", 3, false, true},       {"two", 2, false, false},
        {"nine", 9, false, false},       {"reply-after", 1, true, false},
        {"normal-after", 0, true, true}, {"files-after", 3, true, true},
    };
    for (const Case &c : cases) {
        if (c.NoMoreHints)
            ann->NoHintAutoWriteBack();
        const QString id = QLatin1String(c.MsgId);
        const QString reports = Reports().join(u',');
        // Taken either way: a dropped message never goes to the box.
        EXPECT_TRUE(Deliver(Item(id, c.Type))) << c.MsgId;
        EXPECT_EQ(ann->ChatBox()->FindHtmlObj(QStringLiteral("msg_") + id), c.Shown) << c.MsgId;
        // Nothing shown, nothing reported.
        EXPECT_EQ(Reports().join(u',') != reports, c.Shown) << c.MsgId;
    }
    EXPECT_TRUE(Host.MsgBox->UnReadList().empty());
}

TEST_F(ChatReceive, WaitingMessagesShowEveryTypeAndLeaveTheBoxWithoutReports)
{
    TMsgBoxManager &box = *Host.MsgBox;
    // The box holds the newest first.
    box.AddMsgBoxItem(Item(QStringLiteral("w1"), 0), true);
    box.AddMsgBoxItem(Item(QStringLiteral("w2"), 1), true);
    box.AddMsgBoxItem(Item(QStringLiteral("w3"), 2), true);
    box.AddMsgBoxItem(Item(QStringLiteral("b1"), 0, Bob), true);
    TfrmChat *ann = Window(Ann);
    const QString shown = Transcript(*ann);
    const int w1 = int(shown.indexOf(QStringLiteral("text of w1")));
    const int w2 = int(shown.indexOf(QStringLiteral("text of w2")));
    const int w3 = int(shown.indexOf(QStringLiteral("text of w3")));
    EXPECT_TRUE(w1 >= 0 && w1 < w2 && w2 < w3) << w1 << " " << w2 << " " << w3;
    EXPECT_FALSE(shown.contains(QStringLiteral("text of b1")));
    ASSERT_EQ(box.UnReadList().size(), 1u);
    EXPECT_EQ(box.UnReadList().front()->Identity(), QString::number(Bob));
    EXPECT_TRUE(Reports().isEmpty());
}

TEST_F(ChatReceive, TheTimeTextIsTheTimeOnTheServersDayElseTheFullDate)
{
    TfrmChat *ann = Window(Ann);
    const QDateTime noon = DateTime::ToQDateTime(Host.ServerTime);
    auto today = Item(QStringLiteral("today"));
    today->SendTime = DateTime::FromQDateTime(noon.addSecs(-3 * 3600 - 62));
    auto before = Item(QStringLiteral("before"));
    before->SendTime = DateTime::FromQDateTime(noon.addDays(-1));
    Deliver(today);
    Deliver(before);
    const QString shown = Transcript(*ann);
    EXPECT_TRUE(shown.contains(QStringLiteral("08:58:58"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(noon.addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))))
        << shown.toStdString();
}

TEST_F(ChatReceive, ALostMessageShowsInItsWindowOnlyAndEachClickResendsTheSameId)
{
    TfrmChat *ann = Window(Ann);
    TfrmChat *bob = Window(Bob);
    ann->showMinimized();
    bob->showMinimized();
    TStoredMessage lost;
    lost.UserId = Ann;
    lost.MsgId = QStringLiteral("lost-1");
    lost.Content = QStringLiteral("are you there");
    lost.Age = 15500;
    emit Session->MessageLost(lost);
    EXPECT_TRUE(Transcript(*ann).contains(ResendText));
    EXPECT_FALSE(Transcript(*bob).contains(ResendText));
    EXPECT_FALSE(ann->isMinimized());
    EXPECT_TRUE(bob->isMinimized());
    EXPECT_EQ(ann->LostMessageCount(), 1);

    ann->ResendMessage(QStringLiteral("lost-1"));
    ann->ResendMessage(QStringLiteral("lost-1"));
    ann->ResendMessage(QStringLiteral("LOST-1"));
    const auto sent = Host.SentNamed(QStringLiteral("Chat.SendMessage"));
    ASSERT_EQ(sent.size(), 2u);
    for (const auto &doc : sent) {
        EXPECT_EQ(doc->ReadString(QStringLiteral("msgid")), QStringLiteral("lost-1"));
        EXPECT_EQ(doc->ReadInt32(QStringLiteral("userid")), Ann);
    }
    EXPECT_EQ(Transcript(*ann).count(QStringLiteral("are you there")), 3);
}

TEST_F(ChatReceive, TheWritingLabelFollowsThePeerWhileHeIsOnTheDesktop)
{
    struct Case {
        quint8 Status;
        quint8 Mobile;
        bool Writing;
        bool Shown;
    };
    const Case cases[] = {
        {1, 0, true, true},  {2, 0, true, true},  {1, 0, false, false},
        {0, 1, true, false}, {5, 1, true, false}, {5, 0, false, false},
    };
    for (const Case &c : cases) {
        Put(Ann, QStringLiteral("Ann"), c.Status, c.Mobile);
        TfrmChat *ann = Window(Ann);
        ann->UpdateData();
        emit Session->PeerWritingChanged(Ann, false);
        emit Session->PeerWritingChanged(Ann, c.Writing);
        EXPECT_EQ(ann->PeerWritingShown(), c.Shown) << int(c.Status) << c.Writing;
        // Another user's status is not the peer's.
        emit Session->PeerWritingChanged(Bob, !c.Shown);
        EXPECT_EQ(ann->PeerWritingShown(), c.Shown);
    }
    EXPECT_EQ(Window(Ann)->findChild<QWidget *>(QStringLiteral("lblWriting"))->isHidden(), true);
}

TEST_F(ChatReceive, TransferLinksOpenOrRevealOnlyWhatTheyName)
{
    const QString sidDir = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString sidFile = QStringLiteral("11111111111111111111111111111111");
    const QString sidExe = QStringLiteral("22222222222222222222222222222222");
    const QString sidOdd = QStringLiteral("33333333333333333333333333333333");
    const QString sidSent = QStringLiteral("55555555555555555555555555555555");
    LoadTransfers({
        {sidDir, false, true, QStringLiteral("/recv/"), QStringLiteral("docs(1)")},
        {sidFile, false, false, QStringLiteral("/recv/a(1).pdf"), QStringLiteral("a.pdf")},
        {sidExe, false, false, QStringLiteral("/recv/setup.exe"), QStringLiteral("setup.exe")},
        {sidOdd, false, true, QStringLiteral("/recv/"), QStringLiteral("../etc")},
        {sidSent, true, false, QStringLiteral("/home/me/b.pdf"), QStringLiteral("/home/me/b.pdf")},
    });
    const QString file = QLatin1String(OpenTransFilePrefix);
    const QString dir = QLatin1String(OpenTransDirPrefix);
    TfrmChat *ann = Window(Ann);
    struct Case {
        QString Url;
        bool Rename;
        const char16_t *Call; // empty: nothing
    };
    const Case cases[] = {
        {file + sidDir, true, u"open /recv/docs(1)"},
        {dir + sidDir, true, u"reveal /recv/docs(1)"},
        {file + sidFile, true, u"open /recv/a(1).pdf"},
        {dir + sidFile, true, u"reveal /recv/a(1).pdf"},
        {file + sidExe, true, u"reveal /recv/setup.exe.重命名"},
        {dir + sidExe, true, u"reveal /recv/setup.exe.重命名"},
        {file + sidExe, false, u"reveal /recv/setup.exe"},
        {file + QStringLiteral("44444444444444444444444444444444"), true, u""},
        {file + sidDir.left(31), true, u""},
        {file + sidDir + u'0', true, u""},
        {file + sidDir.left(31) + u'g', true, u""},
        {file + sidOdd, true, u""},
        {file + sidSent, true, u""},
    };
    for (const Case &c : cases) {
        Config->FileTransOptions.RenameExecuteFile = c.Rename;
        Files.Calls.clear();
        EXPECT_TRUE(ann->OpenTransferLink(c.Url)) << c.Url.toStdString();
        const QString call = QString::fromUtf16(c.Call);
        EXPECT_EQ(Files.Calls, call.isEmpty() ? QStringList() : QStringList{call})
            << c.Url.toStdString();
    }
    // Other addresses are the transcript's; the prefix counts only at the start.
    Files.Calls.clear();
    EXPECT_FALSE(ann->OpenTransferLink(QStringLiteral("http://x/") + file + sidDir));
    EXPECT_FALSE(ann->OpenTransferLink(QStringLiteral("about:OpenShareFile_File_") + sidDir));
    EXPECT_TRUE(Files.Calls.isEmpty());
}

TEST_F(ChatReceive, TheHistoryPagesFollowTransferLinksAsTheTranscriptDoes)
{
    const QString sid = QStringLiteral("11111111111111111111111111111111");
    LoadTransfers({{sid, false, false, QStringLiteral("/recv/a(1).pdf"), QStringLiteral("a.pdf")}});
    TfrmChat *ann = Window(Ann);
    const QString file = QLatin1String(OpenTransFilePrefix) + sid;
    const QString dir = QLatin1String(OpenTransDirPrefix) + sid;
    ASSERT_NE(ann->History()->LocalBox(), nullptr);
    // The roaming box is there only with the server's history switched on.
    for (TVTChatBox *box :
         {ann->ChatBox(), ann->History()->LocalBox(), ann->History()->RoamingBox()}) {
        if (!box)
            continue;
        ASSERT_TRUE(box->OnCustomBeforeNavigate2);
        Files.Calls.clear();
        box->OnCustomBeforeNavigate2(box, file);
        box->OnCustomBeforeNavigate2(box, dir);
        EXPECT_EQ(Files.Calls, (QStringList{QStringLiteral("open /recv/a(1).pdf"),
                                            QStringLiteral("reveal /recv/a(1).pdf")}))
            << box->objectName().toStdString();
    }
}

TEST_F(ChatReceive, TheOfflineHintShowsOnceGoesWithAMessageAndComesBack)
{
    const QString hint = QStringLiteral(u"提示：对方离线或者隐身，您可以给TA留言。");
    Put(Ann, QStringLiteral("Ann"), 0);
    TfrmChat *ann = Window(Ann);
    EXPECT_EQ(Transcript(*ann).count(hint), 1);
    ann->UpdateData();
    ann->AddChatBoxHtml_OfflineHint();
    EXPECT_EQ(Transcript(*ann).count(hint), 1);
    Deliver(Item(QStringLiteral("m1")));
    EXPECT_EQ(Transcript(*ann).count(hint), 0);
    EXPECT_FALSE(ann->OfflineHintShown());
    ann->UpdateData();
    EXPECT_EQ(Transcript(*ann).count(hint), 1);
    Put(Ann, QStringLiteral("Ann"), 1);
    ann->UpdateData();
    EXPECT_EQ(Transcript(*ann).count(hint), 0);
    Put(Ann, QStringLiteral("Ann"), 5);
    ann->UpdateData();
    EXPECT_EQ(Transcript(*ann).count(hint), 1);
}

TEST_F(ChatReceive, HostileContentsAndNamesShowAsText)
{
    Put(Ann, QStringLiteral("<b>x</b>\".txt"), 1);
    TfrmChat *ann = Window(Ann);
    const QString forged =
        QStringLiteral("<a href=\"about:OpenTransFile_File_0123456789abcdef0123456789abcdef\">"
                       "open</a><script>alert(1)</script><img src=\"file:///etc/passwd\">");
    auto hostile = Item(QStringLiteral("h1"));
    hostile->Content = forged;
    auto huge = Item(QStringLiteral("h2"));
    huge->Content = QString(1 << 20, u'x');
    EXPECT_TRUE(Deliver(hostile));
    EXPECT_TRUE(Deliver(huge));
    const QString shown = Transcript(*ann);
    EXPECT_TRUE(shown.contains(forged));
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>x</b>\".txt")));
    const QString html = ann->ChatBox()->WebBrowser()->toHtml();
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"about:OpenTransFile")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
}

TEST(ChatShakeData, TwentyFourPositionsOnThreeShrinkingCirclesAndTheLimitOnAWrappingTick)
{
    const QPoint o(100, 200);
    std::vector<QPoint> expected;
    for (const int d : {4, 3, 2}) {
        const int e = d / 2;
        for (const QPoint step : {QPoint(0, -d), QPoint(-e, -e), QPoint(-d, 0), QPoint(-e, e),
                                  QPoint(0, d), QPoint(e, e), QPoint(d, 0), QPoint(e, -e)})
            expected.push_back(o + step);
    }
    EXPECT_EQ(ShakePositions(o), expected);

    const std::tuple<quint32, quint32, bool> limits[] = {
        {0, 1000, false},        {1000, 1000, true},          {1000, 5999, true},
        {1000, 6000, false},     {0xFFFFF000u, 0x100u, true}, {0xFFFFF000u, 0x1000u, false},
        {0xFFFFFFFFu, 0u, true},
    };
    for (const auto &[last, now, tooSoon] : limits)
        EXPECT_EQ(ShakeTooSoon(last, now), tooSoon) << last << " " << now;
}

TEST_F(ChatReceive, TheShakeGateRefusesOfflinePeersAndShakesMoreThanOnceInFiveSeconds)
{
    const QString offline = QStringLiteral(u"提示：对方离线或者隐身，因此您不能发送窗口抖动。");
    const QString busy = QStringLiteral(u"提示：您发送的窗口抖动太频繁，请休息一会儿。");
    const QString sentNotice = QStringLiteral(u"您发送了一个窗口抖动。");
    for (const quint8 status : {quint8(0), quint8(5)}) {
        // The phone does not count: a desktop-offline peer is not shaken.
        Put(Ann, QStringLiteral("Ann"), status, 1);
        TfrmChat *ann = Window(Ann);
        ann->UpdateData();
        ann->SendShake();
        ann->SendShake();
        EXPECT_EQ(Transcript(*ann).count(offline), 1) << int(status);
        EXPECT_FALSE(ann->Shaking());
    }
    EXPECT_TRUE(Host.SentNamed(QStringLiteral("Chat.ShakeWindow")).empty());

    Put(Ann, QStringLiteral("Ann"), 1);
    TfrmChat *ann = Window(Ann);
    ann->UpdateData();
    Ticks = 0xFFFFF000u; // about to wrap
    ann->SendShake();
    EXPECT_TRUE(ann->Shaking());
    EXPECT_EQ(Transcript(*ann).count(sentNotice), 1);
    Ticks = 0x100u;
    ann->SendShake();
    Ticks = 0x200u;
    ann->SendShake();
    EXPECT_EQ(Transcript(*ann).count(busy), 1);
    EXPECT_EQ(Transcript(*ann).count(sentNotice), 1);
    Ticks = 0xFFFFF000u + ShakeLimitMs;
    ann->SendShake();
    EXPECT_EQ(Transcript(*ann).count(sentNotice), 2);
    const auto sent = Host.SentNamed(QStringLiteral("Chat.ShakeWindow"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.front()->ReadInt32(QStringLiteral("userid")), Ann);
}

TEST_F(ChatReceive, TheShakeMovesTheWindowAroundItsPlaceAndAPressStopsIt)
{
    TfrmChat *ann = Window(Ann);
    const QPoint origin = ann->pos();
    ann->ShakeMyWindow();
    ASSERT_TRUE(ann->Shaking());
    std::vector<QPoint> seen;
    for (int tick = 0; tick < 3; ++tick) {
        ann->ShakeTick();
        seen.push_back(ann->pos());
    }
    // A second shake while one runs does not start it again.
    ann->ShakeMyWindow();
    while (ann->Shaking() && seen.size() < 40) {
        ann->ShakeTick();
        seen.push_back(ann->pos());
    }
    std::vector<QPoint> expected = ShakePositions(origin);
    expected.back() = origin; // the last tick puts the window back
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ann->pos(), origin);

    ann->ShakeMyWindow();
    ann->ShakeTick();
    ann->ShakeTick();
    EXPECT_NE(ann->pos(), origin);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ann, &press);
    EXPECT_FALSE(ann->Shaking());
    EXPECT_EQ(ann->pos(), origin);
}

} // namespace
