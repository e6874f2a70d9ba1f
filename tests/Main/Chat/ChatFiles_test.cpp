// The chat window's file transfers over a real transfer manager and a
// recording engine: offered paths checked one by one (a refused one gets
// its notice and the rest go), drops, the road by the peer's presence and
// the offline question, the page's rows and links (accept into the
// received-files folder whatever the sender named, save as, refuse,
// cancel), the page closing with its last unfinished row, hostile offers,
// and the record message of a completed transfer.
#include "../../Core/Managers/FileTransTestHost.h"
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "BTDOC20.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "FileTransPage.h"
#include "RecordingLocalFiles.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "ShareFilesView.h"
#include "TestWait.h"
#include "VTCore_Chat.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_SkinManager.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using WizardFakes::TRecordingWizard;

namespace
{

constexpr qint32 Peer = 21;

class ChatFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        ASSERT_TRUE(Dir.isValid());
        Own.UserId = Engine.UserId;
        Own.UserRoot = TCurrentUser::DefaultUserRoot(Engine.UserId);
        Config = std::make_unique<TSystemConfig>(Own, LocalUsers);
        Config->FileTransOptions.SetSavePath(Dir.filePath(QStringLiteral("recv")));
        Own.NickName = QStringLiteral("Me");
        TSessionParts parts;
        parts.Engine = Calls;
        parts.Chat = &Chat;
        parts.FileTrans = &Files;
        parts.SystemConfig = Config.get();
        parts.ServerInfo = &Info;
        parts.CurrentUser = &Own;
        parts.LocalUsers = &LocalUsers;
        Session.emplace(parts);
        Info.ExpDay_OfflineFiles = 7;
        Files.Tuning.Blocks.ConnectTries = 1;
        Files.Tuning.Blocks.ConnectTimeoutMs = 50;
        PutPeer(1, 0, 0);
    }
    void TearDown() override
    {
        Windows.reset();
        QApplication::processEvents();
    }
    void PutPeer(quint8 status, quint8 mobile, quint8 third)
    {
        auto user = std::make_shared<TOtherUser>();
        user->UserId = Peer;
        user->NickName = QStringLiteral("Ann");
        user->LoginStatus = status;
        user->MobileLoginStatus = mobile;
        user->ExtLoginStatus = third;
        User = user;
        Users[Peer] = user;
    }
    TfrmChat *Window()
    {
        if (!Windows) {
            TChatLinks links;
            links.Form.IsForeground = [](const QWidget &) { return true; };
            links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
            links.Wizard = &Wizard;
            Windows = std::make_unique<TChatWindows>(*Session, links);
        }
        return Windows->Open(Peer);
    }
    TFileTransPage &Page() { return *Window()->Files().Page(); }
    bool PageShown() { return Window()->Pages().Visible[cpTransmitFiles]; }
    QString MakeFile(const QString &name, qint64 size)
    {
        const QString path = Dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.resize(size);
        return path;
    }
    size_t SentCount(const char *name) const
    {
        return Engine.SentNamed(QLatin1String(name)).size();
    }
    // The peer's offer as the server pushes it.
    QString Offer(const QString &name, bool isDir = false, QString sid = {})
    {
        if (sid.isEmpty())
            sid = Chat.GetNewMsgId();
        TBTDOC20 doc;
        doc.SetName(QStringLiteral("Server:SendFile"));
        doc.TopNode()->AddInt32(QStringLiteral("sender_userid"), Peer);
        doc.TopNode()->AddWideString(QStringLiteral("sender_nickname"), QStringLiteral("Ann"));
        doc.TopNode()->AddAnsiString(QStringLiteral("sid"), sid);
        doc.TopNode()->AddWideString(QStringLiteral("filename"), name);
        doc.TopNode()->AddBool32(QStringLiteral("isdir"), isDir);
        doc.TopNode()->AddInt64(QStringLiteral("allfilesize"), 12);
        Files.HandleSendFile(doc);
        return sid;
    }
    void Click(const QString &sid, int link) { ASSERT_TRUE(Page().View()->ClickLink(sid, link)); }

    QTemporaryDir Dir;
    TRecordingSession Engine;
    THost Host;
    TFileTransManager Files{Engine, Host};
    TChatNeighbours Neighbours;
    TChatManager Chat{Engine, Neighbours, {.Transfers = {.TimeoutMs = 500}}};
    TLoginParams Params;
    TCurrentUser Own;
    TLocalUserManager LocalUsers{Params, Own};
    std::unique_ptr<TSystemConfig> Config;
    TServerInfo Info;
    // The peer, as the session finds him.
    QHash<qint32, TOtherUserPtr> Users;
    std::shared_ptr<SessionTest::TRecordingEngine> Calls = SessionTest::UsersEngine(Users);
    std::optional<TClientSession> Session;
    TRecordingWizard Wizard;
    TRecordingBoxes Boxes;
    TRecordingPrompts ShellAnswers;
    TRecordingLocalFiles Local;
    TOtherUserPtr User;
    std::unique_ptr<TChatWindows> Windows;
};

TEST_F(ChatFiles, ARefusedPathGetsOneNoticeAndTheOthersAreOffered)
{
    const QString empty = MakeFile(QStringLiteral("empty.txt"), 0);
    const QString good = MakeFile(QStringLiteral("good.txt"), 10);
    const QString held = MakeFile(QStringLiteral("busy/held.txt"), 3);
    const QString big = MakeFile(QStringLiteral("big.iso"), MaxSendSize + 1);
    const QString folder = MakeFile(QStringLiteral("docs/a.txt"), 4);
    QFile open(held);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));

    TChatFiles &files = Window()->Files();
    ShellAnswers.FileAnswer = good;
    files.SendChosenFiles(); // one chosen file
    EXPECT_EQ(SentCount("FileTrans.SendFile"), 1u);
    EXPECT_TRUE(PageShown());

    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(empty), QUrl::fromLocalFile(Dir.filePath("busy")),
                     QUrl::fromLocalFile(big), QUrl::fromLocalFile(QFileInfo(folder).path()),
                     QUrl::fromLocalFile(Dir.filePath("gone.txt"))});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QObject *filter = &files;
    const int lines = Window()->ChatBox()->ItemCount();
    EXPECT_TRUE(filter->eventFilter(Window()->InputBox()->viewport(), &drop));
    EXPECT_EQ(SentCount("FileTrans.SendFile"), 2u);
    EXPECT_EQ(files.Notices(),
              (QStringList{QStringLiteral("empty empty.txt"), QStringLiteral("in-use busy"),
                           QStringLiteral("too-large big.iso")}));
    // One transcript line each.
    EXPECT_EQ(Window()->ChatBox()->ItemCount(), lines + 3);
    // Newest first; the status line counts both offers.
    ASSERT_EQ(Page().Rows().size(), 2u);
    EXPECT_TRUE(Page().Rows()[0].IsDir);
    EXPECT_EQ(Page().StatusText(), QStringLiteral(u"已接收(0)  已发送(0)  未完成(2)"));

    // The folder picker skips the in-use check: the folder goes online.
    ShellAnswers.FileAnswer = Dir.filePath(QStringLiteral("busy"));
    files.SendChosenFolder();
    EXPECT_EQ(SentCount("FileTrans.SendFile"), 3u);
    EXPECT_EQ(files.Notices().size(), 3);
    ShellAnswers.FileAnswer = Dir.filePath(QStringLiteral("nothing"));
    QDir().mkpath(ShellAnswers.FileAnswer);
    files.SendChosenFolder();
    ASSERT_EQ(files.Notices().size(), 4);
    EXPECT_EQ(files.Notices()[3], QStringLiteral("empty nothing"));
}

TEST_F(ChatFiles, ThePeersPresenceChoosesTheRoadAndTheOfflineQuestion)
{
    const QString file = MakeFile(QStringLiteral("a.txt"), 10);
    const QString folder = QFileInfo(MakeFile(QStringLiteral("d/b.txt"), 4)).path();
    // Away from the desktop, on the phone: a file goes offline at once, a
    // folder is offered.
    PutPeer(0, 1, 0);
    TChatFiles &files = Window()->Files();
    EXPECT_EQ(files.OfferPaths({file, folder}, false), 2);
    EXPECT_EQ(SentCount("FileTrans.SendFile"), 1u);
    ASSERT_EQ(Page().Rows().size(), 2u);
    EXPECT_TRUE(Page().Rows()[0].IsDir);
    EXPECT_TRUE(Page().Rows()[1].IsOfflineFiles);
    EXPECT_TRUE(Boxes.Texts.isEmpty());

    struct Case {
        const char *Name;
        int Answer;
        bool Offline, Kept;
    };
    const Case cases[] = {
        {"yes", mrYes, true, true},
        {"no", mrNo, false, true},
        {"closed", mrNone, false, false},
    };
    PutPeer(0, 0, 0);
    Window()->UpdateData();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        Boxes.Answer = c.Answer;
        ASSERT_EQ(files.OfferPaths({file}, false), 1);
        const QString sid = Page().Rows()[0].Sid;
        // Asked once the engine's call has returned.
        EXPECT_TRUE(Boxes.Texts.isEmpty());
        QApplication::processEvents();
        EXPECT_EQ(Boxes.Texts, QStringList(QString::fromUtf16(OfflineQuestionText)));
        const TFileTransCopy *row = Page().Row(sid);
        EXPECT_EQ(row != nullptr, c.Kept);
        if (row) {
            EXPECT_EQ(row->IsOfflineFiles, c.Offline);
        }
    }
    Boxes.Texts.clear();
    files.OfferPaths({folder}, false);
    QApplication::processEvents();
    EXPECT_TRUE(Boxes.Texts.isEmpty()); // a folder waits without asking
}

TEST_F(ChatFiles, OffersAreAcceptedInsideTheSaveFolderSavedAsOrRefused)
{
    const QString save = Config->FileTransOptions.SavePath;
    Window();
    const QString hostile = Offer(QStringLiteral("../../.bashrc"));
    const QString report = Offer(QStringLiteral("report.doc"));
    const QString refused = Offer(QStringLiteral("<b>x</b>\nevil"));
    const QString folder = Offer(QStringLiteral("docs"), true);
    EXPECT_TRUE(PageShown());
    ASSERT_EQ(Page().Rows().size(), 4u);
    EXPECT_EQ(Page().View()->LookOf(refused)->Name, QStringLiteral("<b>x</b> evil(12B)"));

    Click(hostile, 0);
    const auto target = [this](const QString &sid) {
        return FindFileTransCopy(Files, sid)->TargetPath;
    };
    EXPECT_EQ(target(hostile), save + QStringLiteral(".._.._.bashrc"));
    Click(folder, 0);
    EXPECT_EQ(target(folder), save);

    // Save as: a cancelled dialog answers nothing; a chosen name keeps the
    // offered extension.
    ShellAnswers.FileAnswer.clear();
    Click(report, 1);
    EXPECT_EQ(SentCount("FileTrans.PrepareAcceptFile"), 1u);
    EXPECT_EQ(SentCount("FileTrans.AcceptFile"), 2u);
    ShellAnswers.FileAnswer = Dir.filePath(QStringLiteral("draft.txt"));
    Click(report, 1);
    EXPECT_EQ(target(report), Dir.filePath(QStringLiteral("draft.txt.doc")));

    Click(refused, 2);
    EXPECT_EQ(Page().Row(refused), nullptr);
    const auto answer = Engine.SentNamed(QStringLiteral("FileTrans.AcceptFile")).back();
    EXPECT_FALSE(answer->ReadBool(QStringLiteral("accepted")));
    EXPECT_EQ(Page().StatusText(), QStringLiteral(u"已接收(0)  已发送(0)  未完成(3)"));

    // A sid that is no message id makes no row.
    Offer(QStringLiteral("x.txt"), false, QStringLiteral("../not-a-sid"));
    EXPECT_EQ(Page().Rows().size(), 3u);
}

TEST_F(ChatFiles, ThePageClosesWithItsLastUnfinishedRow)
{
    Window();
    const QString first = Offer(QStringLiteral("a.txt"));
    const QString second = Offer(QStringLiteral("b.txt"));
    ASSERT_TRUE(PageShown());
    Click(first, 2); // refuse
    EXPECT_TRUE(PageShown());
    Click(second, 2);
    EXPECT_FALSE(PageShown());
    EXPECT_TRUE(Page().Rows().empty());

    // An own offer cancelled from its row.
    const QString file = MakeFile(QStringLiteral("c.txt"), 3);
    ASSERT_EQ(Window()->Files().OfferPaths({file}, true), 1);
    ASSERT_TRUE(PageShown());
    Click(Page().Rows()[0].Sid, 1);
    EXPECT_EQ(SentCount("FileTrans.CancelFile"), 1u);
    EXPECT_FALSE(PageShown());
}

TEST_F(ChatFiles, ACompletedTransferSendsTheRecordMessageAndNotices)
{
    Window();
    const QString sid = Offer(QStringLiteral("report.doc"));
    Click(sid, 0);
    // The engine reports the session finished.
    const TFileTransSessionPtr done = Files.FindSessionBySID(sid, true);
    ASSERT_TRUE(done);
    done->State = TFileTransSession::Complete;
    done->AllFileCount = 1;
    emit Session->FileTransCompleted(done.get());

    EXPECT_FALSE(PageShown());
    EXPECT_EQ(Window()->Files().Notices(), QStringList(QStringLiteral("completed report.doc")));
    const auto sent = Engine.SentNamed(QStringLiteral("Chat.SendMessage"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->ReadInt32(QStringLiteral("msgtype")), 4);
    const QString content = sent[0]->ReadString(QStringLiteral("content"));
    EXPECT_TRUE(content.startsWith(QStringLiteral(u"成功接收 Ann 发送的文件。已存至：") +
                                   done->TargetPath));
    EXPECT_TRUE(content.contains(QStringLiteral("FileTransNotify_Receiver_") + sid));

    // A session of another peer changes nothing here.
    done->Sender_UserId = 22;
    emit Session->FileTransCompleted(done.get());
    done->Sender_UserId = Peer;
    EXPECT_EQ(Engine.SentNamed(QStringLiteral("Chat.SendMessage")).size(), 1u);

    // A finished row's file shows in the file manager.
    QDir().mkpath(Config->FileTransOptions.SavePath);
    QFile received(done->TargetPath);
    ASSERT_TRUE(received.open(QIODevice::WriteOnly));
    received.close();
    Window()->Files().Act(sid, TFileTransAction::OpenFolder);
    EXPECT_EQ(Local.Calls, QStringList(QStringLiteral("reveal ") + done->TargetPath));
}

} // namespace

TEST(ChatFileRows, OfferedRowsStandOnTheHoverPictureRunningOnesOnTheSelectionFinishedOnNone)
{
    ASSERT_TRUE(UseBuiltPictures());
    const struct {
        quint8 State;
        TShareRowGround Ground;
    } cases[] = {{0, TShareRowGround::Hover},
                 {1, TShareRowGround::Selected},
                 {2, TShareRowGround::Selected},
                 {3, TShareRowGround::None}};
    TFileTransPage page;
    page.resize(400, 300);
    for (const auto &c : cases) {
        TFileTransCopy copy;
        copy.Sid = QStringLiteral("%1").arg(c.State, 32, 10, QLatin1Char('0'));
        copy.State = c.State;
        copy.FileNameOrDir = QStringLiteral("a.txt");
        EXPECT_EQ(FileTransGround(c.State), c.Ground);
        page.Insert(copy);
        const TShareRowLook *look = page.View()->LookOf(copy.Sid);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->Ground, c.Ground) << int(c.State);
    }
    // The pictures the rows stand on are the skin's.
    for (const char *name : {"ZoneHover.png", "ZoneSelected.png"})
        EXPECT_TRUE(SkinManager().GetStyleImageByName(
            QStringLiteral("ControlStyle\\ZoneView\\Default\\") + QLatin1String(name)))
            << name;
}

namespace
{

// The pointer over a row, then a click on it (off its links), as the view
// draws each: a finished transfer's row keeps its empty ground through
// both, while a shelf entry's row shades, so the pictures can tell.
std::vector<QImage> HoveredThenSelected(TShareFilesView &view, const QString &sid)
{
    view.SetTransparent(false); // a plain ground: no skinned page behind it here
    const auto shot = [&view] {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view.render(&image);
        return image;
    };
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint at = view.RowRect(sid).topLeft() + QPoint(60, 12);
        QMouseEvent event(type, at, view.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    std::vector<QImage> shots{shot()};
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    shots.push_back(shot());
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    shots.push_back(shot());
    return shots;
}

} // namespace

TEST(ChatFileRows, AFinishedRowTakesNoGroundUnderThePointerOrSelected)
{
    ASSERT_TRUE(UseBuiltPictures());
    TFileTransCopy done;
    done.Sid = QStringLiteral("%1").arg(3, 32, 10, QLatin1Char('0'));
    done.State = 3;
    done.FileNameOrDir = QStringLiteral("a.txt");
    TFileTransPage page;
    page.resize(400, 300);
    page.SetRows({done});
    page.layout()->activate();
    const std::vector<QImage> finished = HoveredThenSelected(*page.View(), done.Sid);
    EXPECT_EQ(finished[1], finished[0]) << "hovered";
    EXPECT_EQ(finished[2], finished[0]) << "selected";

    TShareFileCopy entry;
    entry.Sid = done.Sid;
    entry.Name = QStringLiteral("a.txt");
    TShareFilesView shelf;
    shelf.resize(400, 300);
    shelf.SetRows({EntryLook(entry, true)});
    const std::vector<QImage> shaded = HoveredThenSelected(shelf, entry.Sid);
    EXPECT_NE(shaded[1], shaded[0]) << "hovered";
    EXPECT_NE(shaded[2], shaded[1]) << "selected";
}
