// The chat window's transfers between two clients through the loopback test
// peer: its relays carry each transfer request to the other user as the
// server's push, its peer-to-peer server joins both ends. Alice works in her
// chat window with Bob; Bob is an engine in a process of his own (the engine
// is one per process) that answers her offers by their names and offers
// what the test tells him. Alice's file and folder reach Bob byte for byte,
// a refused offer and a cancelled one end on both sides; Bob's file saved
// where Alice chose and his folder accepted into her received-files folder
// arrive byte for byte, and the offer she refuses ends on his side. Each
// completed transfer sends Bob the record message.
#include "../../Core/Engine/ChatRoadClient.h"
#include "../../Core/Engine/FileTransRoadKit.h"
#include "../../Core/Engine/LoginFixture.h"
#include "../Lists/BuiltPictures.h"
#include "ChatFiles.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "FileTransPage.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "ShareFilesView.h"
#include "TestFiles.h"
#include "VTCore_FileTrans.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_TopicsMedia.h"
#include "VTUI_ChatBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ChatRoad;

namespace
{

using LoginFixture::LoginPatience;
using TestFiles::Pattern;
using TestFiles::ReadFile;
using TestWait::Patience;

const auto *const Registered =
    ::testing::AddGlobalTestEnvironment(new LoginFixture::TFirebirdShutdown);

const TRoadUser Alice{10001, "alice", "Alice", QStringLiteral(u"爱丽丝")};
const TRoadUser Bob{20002, "bob", "Bob", QStringLiteral(u"鲍勃")};

bool WriteFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Plays Bob: accepts Alice's offers named "accept…" into VT_CHATFILES_TARGET,
// refuses those named "refuse…" and leaves the others open; offers each path
// of an "offer <path>" line on his input; says what happens, one line each,
// until "quit".
void RunBob()
{
    const int port = qEnvironmentVariableIntValue("VT_CHATFILES_PORT");
    const QString target = qEnvironmentVariable("VT_CHATFILES_TARGET");
    auto say = [](const QString &line) {
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    auto engine = std::make_unique<TVelotalkClient>();
    ASSERT_TRUE(LoginEngine(*engine, port, Bob.UserName, LoginPatience));
    TFileTransManager &manager = *engine->FileTransManager();
    TuneFileTransEnd(manager, "127.0.0.3", "10.0.2.3");

    const auto on = [&](const char *topic, std::function<void(const TFileTransSession &)> act) {
        return std::make_unique<TBindingEvent>(
            QString::fromLatin1(topic),
            [act](TBindingEvent *e) { act(*static_cast<TFileTransSession *>(e->Data)); }, true);
    };
    const auto offered = on(Topics::NewFileTransSession, [&](const TFileTransSession &s) {
        if (s.SenderIsMe)
            return;
        const QString sid = s.SID;
        const QString name = s.FileNameOrDir;
        say("offer " + sid);
        const QString into = s.IsDir ? target : target + u'/' + name;
        // Answered once the offer's handler is done.
        if (name.startsWith(QLatin1String("accept")))
            QTimer::singleShot(0, [&manager, sid, into] { manager.AcceptFile(sid, true, into); });
        else if (name.startsWith(QLatin1String("refuse")))
            QTimer::singleShot(0, [&manager, sid] { manager.AcceptFile(sid, false, QString()); });
    });
    const auto completed = on(Topics::CompleteFileTransSession,
                              [&](const TFileTransSession &s) { say("complete " + s.SID); });
    const auto refused = on(Topics::RefuseFileTransSession,
                            [&](const TFileTransSession &s) { say("refused " + s.SID); });
    const auto cancelled = on(Topics::CancelFileTransSession,
                              [&](const TFileTransSession &s) { say("cancelled " + s.SID); });

    bool quit = false;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            quit = true;
            return;
        }
        pending.append(buffer, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            QString sid;
            if (line.startsWith(QLatin1String("offer ")) &&
                manager.SendFile(Alice.UserId, line.mid(6), sid))
                say("sent " + sid);
            quit = quit || line == QLatin1String("quit");
        }
    });
    say(QStringLiteral("logged-in"));
    EXPECT_TRUE(WaitUntil([&] { return quit; }, 20 * Patience));
    engine->Logout();
}

// Bob's process and what he said.
class TBobRun
{
public:
    TBobRun(const QString &root, int port, const QString &target)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VT_APP_ROOT", root);
        env.insert("VT_CHATFILES_ROLE", "bob");
        env.insert("VT_CHATFILES_PORT", QString::number(port));
        env.insert("VT_CHATFILES_TARGET", target);
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=ChatFilesRoadPeer.Bob")});
    }
    ~TBobRun()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    bool Says(const QString &line, std::chrono::milliseconds limit = 2 * Patience)
    {
        return WaitUntil([&] { return Said().contains(u'\n' + line + u'\n'); }, limit);
    }
    // Offers path to Alice; the sid of his offer.
    QString Offer(const QString &path)
    {
        const qsizetype before = Sent().size();
        FProcess.write((QStringLiteral("offer ") + path + u'\n').toUtf8());
        if (!WaitUntil([&] { return Sent().size() > before; }, Patience))
            return {};
        return Sent().constLast();
    }
    int Quit()
    {
        FProcess.write("quit\n");
        // His logout waits for his history, which opens after the login.
        if (!WaitUntil([&] { return FProcess.state() == QProcess::NotRunning; }, LoginPatience))
            return -1;
        return FProcess.exitCode();
    }
    QString Said()
    {
        FSaid += QString::fromUtf8(FProcess.readAllStandardOutput());
        return u'\n' + FSaid;
    }

private:
    QStringList Sent()
    {
        static const QRegularExpression sent(QStringLiteral("^sent (\\S+)$"),
                                             QRegularExpression::MultilineOption);
        QStringList sids;
        for (const QRegularExpressionMatch &m : sent.globalMatch(Said()))
            sids << m.captured(1);
        return sids;
    }

    QProcess FProcess;
    QString FSaid;
};

} // namespace

TEST(ChatFilesRoadPeer, Bob)
{
    if (qgetenv("VT_CHATFILES_ROLE") != "bob")
        GTEST_SKIP() << "the other client of the ChatFilesRoad test";
    RunBob();
}

TEST(ChatFilesRoad, OffersAnswersAndRecordsBetweenTheWindowAndAnotherClient)
{
    ASSERT_TRUE(UseBuiltPictures());
    LoginFixture::ShareDatabaseTemplate();
    QTemporaryDir bobRoot, work;
    ASSERT_TRUE(bobRoot.isValid() && work.isValid());
    TFileTransRoadServers road(Alice, Bob);
    ASSERT_TRUE(road.Start());

    const QString bobTarget = work.filePath("bob");
    TBobRun bob(bobRoot.path(), road.ServerB.Port(), bobTarget);
    ASSERT_TRUE(bob.Says(QStringLiteral("logged-in"), LoginPatience)) << bob.Said().toStdString();

    auto alice = std::make_unique<TVelotalkClient>();
    ASSERT_TRUE(LoginEngine(*alice, road.ServerA.Port(), Alice.UserName, LoginPatience));
    TuneFileTransEnd(*alice->FileTransManager(), "127.0.0.2", "10.0.1.2");
    TClientSession session(EngineSessionParts(*alice));
    const QString aliceSaves = work.filePath("alice");
    ASSERT_TRUE(QDir().mkpath(aliceSaves));
    session.SystemConfig()->FileTransOptions.SetSavePath(aliceSaves);
    WizardFakes::TRecordingWizard wizard;
    TRecordingPrompts choices;
    TChatLinks links = DefaultChatLinks(session);
    links.Form.IsForeground = [](const QWidget &) { return true; };
    links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1024, 768); };
    links.Wizard = &wizard;
    ASSERT_TRUE(WaitUntil(
        [&] { return session.FindOtherUser(QString::number(Bob.UserId)) != nullptr; }, Patience));
    auto window = std::make_unique<TfrmChat>(session, links);
    ASSERT_TRUE(window->LoadData(Bob.UserId));
    window->show();
    ASSERT_TRUE(WaitUntil([&] { return window->ChatBox()->Loaded(); }, Patience));
    TChatFiles &files = window->Files();
    TFileTransPage &page = *files.Page();

    // What Alice's (Bob's) client sent its server.
    const auto requests = [&](const char *name, qint32 from) {
        return TestPeer::ReceivedDocuments(from == Alice.UserId ? road.ServerA : road.ServerB,
                                           QLatin1String(name));
    };
    // Offers path from the window; the sid the relay saw.
    const auto offer = [&](const QString &path) {
        const qsizetype before = requests("FileTrans.SendFile", Alice.UserId).size();
        EXPECT_EQ(files.OfferPaths({path}, true), 1) << path.toStdString();
        if (!WaitUntil([&] { return requests("FileTrans.SendFile", Alice.UserId).size() > before; },
                       Patience))
            return QString();
        return requests("FileTrans.SendFile", Alice.UserId).constLast()->ReadString("sid");
    };
    // Clicks the link of sid's row that asks for action.
    const auto click = [&](const QString &sid, TFileTransAction action) {
        const TFileTransCopy *row = page.Row(sid);
        if (!row)
            return false;
        for (const TFileTransLink &link : FileTransLinks(row->SenderIsMe, row->State, row->IsDir))
            if (link.Action == action)
                return page.View()->ClickLink(sid, link.Index);
        return false;
    };
    const auto complete = [&](const QString &sid) {
        return WaitUntil(
            [&] {
                const TFileTransCopy *row = page.Row(sid);
                return row && row->Complete();
            },
            2 * Patience);
    };
    const auto noticed = [&](const QString &notice) { return files.Notices().contains(notice); };

    // Alice's file and folder, accepted by Bob.
    const QString notes = work.filePath(QStringLiteral("out/accept notes.txt"));
    ASSERT_TRUE(WriteFile(notes, Pattern(150000, 1)));
    const QString album = work.filePath(QStringLiteral("out/accept-album"));
    ASSERT_TRUE(WriteFile(album + QStringLiteral("/a.bin"), Pattern(90000, 2)));
    ASSERT_TRUE(WriteFile(album + QStringLiteral("/sub/b.txt"), Pattern(7, 3)));
    const QString notesSid = offer(notes);
    ASSERT_FALSE(notesSid.isEmpty());
    ASSERT_TRUE(bob.Says("complete " + notesSid)) << bob.Said().toStdString();
    ASSERT_TRUE(complete(notesSid));
    EXPECT_EQ(ReadFile(bobTarget + QStringLiteral("/accept notes.txt")), Pattern(150000, 1));
    const QString albumSid = offer(album);
    ASSERT_TRUE(bob.Says("complete " + albumSid)) << bob.Said().toStdString();
    ASSERT_TRUE(complete(albumSid));
    EXPECT_EQ(ReadFile(bobTarget + QStringLiteral("/accept-album/a.bin")), Pattern(90000, 2));
    EXPECT_EQ(ReadFile(bobTarget + QStringLiteral("/accept-album/sub/b.txt")), Pattern(7, 3));
    EXPECT_TRUE(noticed(QStringLiteral("completed accept notes.txt")));
    EXPECT_TRUE(noticed(QStringLiteral("completed accept-album")));

    // Refused by Bob; cancelled by Alice while it waits.
    const QString refuse = work.filePath(QStringLiteral("out/refuse.txt"));
    ASSERT_TRUE(WriteFile(refuse, Pattern(10, 4)));
    const QString refuseSid = offer(refuse);
    ASSERT_TRUE(WaitUntil([&] { return noticed(QStringLiteral("refused refuse.txt")); }, Patience));
    EXPECT_TRUE(bob.Says("offer " + refuseSid));
    const QString hold = work.filePath(QStringLiteral("out/hold.txt"));
    ASSERT_TRUE(WriteFile(hold, Pattern(10, 5)));
    const QString holdSid = offer(hold);
    ASSERT_TRUE(bob.Says("offer " + holdSid));
    ASSERT_TRUE(page.Row(holdSid));
    EXPECT_TRUE(click(holdSid, TFileTransAction::Cancel));
    ASSERT_TRUE(bob.Says("cancelled " + holdSid)) << bob.Said().toStdString();
    // The own cancel takes the row away; the notice is the peer's cancel's.
    EXPECT_EQ(page.Row(holdSid), nullptr);
    ASSERT_EQ(requests("FileTrans.CancelFile", Alice.UserId).size(), 1);
    EXPECT_EQ(requests("FileTrans.CancelFile", Alice.UserId).first()->ReadString("sid"), holdSid);
    EXPECT_EQ(requests("FileTrans.AcceptFile", Bob.UserId).size(), 3);
    // Nothing left unfinished: the page closed.
    EXPECT_FALSE(window->Pages().Visible[cpTransmitFiles]);

    // Bob's file, saved where Alice chooses (the offered extension kept).
    const QString report = work.filePath(QStringLiteral("bob-out/report.doc"));
    ASSERT_TRUE(WriteFile(report, Pattern(120000, 6)));
    const QString reportSid = bob.Offer(report);
    ASSERT_FALSE(reportSid.isEmpty()) << bob.Said().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return page.Row(reportSid) != nullptr; }, Patience));
    choices.FileAnswer = work.filePath(QStringLiteral("chosen/my report"));
    QDir().mkpath(work.filePath(QStringLiteral("chosen")));
    EXPECT_TRUE(click(reportSid, TFileTransAction::SaveAs));
    ASSERT_TRUE(complete(reportSid)) << bob.Said().toStdString();
    ASSERT_TRUE(bob.Says("complete " + reportSid));
    EXPECT_EQ(ReadFile(work.filePath(QStringLiteral("chosen/my report.doc"))), Pattern(120000, 6));
    ASSERT_EQ(requests("FileTrans.PrepareAcceptFile", Alice.UserId).size(), 1);

    // Bob's folder, accepted into the received-files folder.
    const QString photos = work.filePath(QStringLiteral("bob-out/photos"));
    ASSERT_TRUE(WriteFile(photos + QStringLiteral("/p1.jpg"), Pattern(60000, 7)));
    ASSERT_TRUE(WriteFile(photos + QStringLiteral("/more/p2.jpg"), Pattern(3, 8)));
    const QString photosSid = bob.Offer(photos);
    ASSERT_TRUE(WaitUntil([&] { return page.Row(photosSid) != nullptr; }, Patience));
    EXPECT_TRUE(click(photosSid, TFileTransAction::Accept));
    ASSERT_TRUE(complete(photosSid)) << bob.Said().toStdString();
    EXPECT_EQ(ReadFile(aliceSaves + QStringLiteral("/photos/p1.jpg")), Pattern(60000, 7));
    EXPECT_EQ(ReadFile(aliceSaves + QStringLiteral("/photos/more/p2.jpg")), Pattern(3, 8));

    // Bob's offer that Alice refuses.
    const QString unwanted = work.filePath(QStringLiteral("bob-out/unwanted.txt"));
    ASSERT_TRUE(WriteFile(unwanted, Pattern(10, 9)));
    const QString unwantedSid = bob.Offer(unwanted);
    ASSERT_TRUE(WaitUntil([&] { return page.Row(unwantedSid) != nullptr; }, Patience));
    EXPECT_TRUE(click(unwantedSid, TFileTransAction::Refuse));
    ASSERT_TRUE(bob.Says("refused " + unwantedSid)) << bob.Said().toStdString();
    EXPECT_FALSE(QFileInfo::exists(aliceSaves + QStringLiteral("/unwanted.txt")));

    // One record message per completed transfer, told from Alice's side.
    QStringList records;
    ASSERT_TRUE(WaitUntil([&] { return requests("Chat.SendMessage", Alice.UserId).size() >= 4; },
                          Patience));
    for (const auto &doc : requests("Chat.SendMessage", Alice.UserId)) {
        EXPECT_EQ(doc->ReadInt32("msgtype"), 4);
        EXPECT_EQ(doc->ReadInt32("userid"), Bob.UserId);
        static const QRegularExpression tag(
            QStringLiteral("FileTransNotify_(Sender|Receiver)_(\\S+)\\.txt"));
        const QRegularExpressionMatch m = tag.match(doc->ReadString("content"));
        records << m.captured(1) + u' ' + m.captured(2);
    }
    EXPECT_EQ(records, (QStringList{"Sender " + notesSid, "Sender " + albumSid,
                                    "Receiver " + reportSid, "Receiver " + photosSid}));

    window.reset();
    alice->Logout();
    EXPECT_EQ(bob.Quit(), 0) << bob.Said().toStdString();
}
