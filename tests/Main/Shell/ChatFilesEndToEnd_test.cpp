// The real program driven through its self-test script against the demo
// peer: a file chosen through the script's file chooser and the chat
// window's file button is offered to a contact, its row on the transfer
// page turned into an offline file, uploaded to the demo peer's block
// server byte for byte, and the row reads as sent, on the chat window's
// page and in the transfer manager the main window's button opens.
#include "DemoRun.h"
#include "PeerBlockFiles.h"
#include "PeerLogin.h"
#include "TestWait.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Ok = QStringLiteral("selftest: ok");

// The sid of the list's first row ("selftest: ok KEY=TEXT\t...").
QString FirstKey(const QString &rows)
{
    const QString body = rows.mid(Ok.size()).trimmed();
    return body.section(u'=', 0, 0);
}

TEST(ChatFilesEndToEnd, AFileChosenInTheWindowGoesOfflineToTheBlockServer)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), TestPeer::TDemoLifeOptions::Quiet()};
    ASSERT_TRUE(peer.Start());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral(u"季度报告.txt"));
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char('a' + i % 26));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();

    ASSERT_FALSE(peer.Organisation().Actors.isEmpty());
    const qint32 actor = peer.Organisation().Actors.at(0);
    ASSERT_TRUE(demo.OpenChatWindow(actor));
    const QString window = QStringLiteral("frmChat_%1").arg(actor);

    EXPECT_EQ(run.Ask(QStringLiteral("choose ") + path), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnSendFile")), Ok);
    const QString list = window + QStringLiteral("/zvFileTrans");
    QString rows;
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + list);
            return rows.contains(QStringLiteral(u"等待对方接收文件"));
        },
        StartPatience))
        << rows.toStdString() << run.Output().toStdString();
    const QString sid = FirstKey(rows);
    ASSERT_EQ(sid.size(), 32) << rows.toStdString();

    // The row's first link turns the offer into an offline file.
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row ") + list + u' ' + sid), Ok);
    std::shared_ptr<const TestPeer::TStoredTree> tree;
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            tree = peer.ShareFiles().Tree(QStringLiteral("FileTrans"), 0, sid);
            return tree && tree->Complete;
        },
        StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(tree->Receiver, actor);
    ASSERT_EQ(tree->Entries.size(), 1);
    EXPECT_EQ(tree->Entries.first().Data, bytes);

    // The page closed with its last unfinished row; the menu shows it
    // again with the row sent.
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            run.Ask(QStringLiteral("click ") + window + QStringLiteral("/acTransmitFiles"));
            rows = run.Ask(QStringLiteral("rows ") + list);
            return rows.contains(QStringLiteral(u"已发送"));
        },
        StartPatience))
        << rows.toStdString() << run.Output().toStdString();

    // The peer was told with the record message of the sent file.
    bool recorded = false;
    for (const auto &doc : TestPeer::ReceivedDocuments(peer.Server()))
        if (doc->Name() == QLatin1String("Chat.SendMessage") &&
            doc->ReadInt32(QStringLiteral("msgtype")) == 4)
            recorded = doc->ReadInt32(QStringLiteral("userid")) == actor &&
                       doc->ReadString(QStringLiteral("content"))
                           .contains(QStringLiteral("FileTransNotify_Sender_") + sid);
    EXPECT_TRUE(recorded);

    // The transfer manager lists the same row, read by its sid.
    EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnFileMng")), Ok);
    const QString manager = QStringLiteral("frmFileTransMng/zvFileTransMng");
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + manager);
            return rows.contains(sid + u'=') &&
                   rows.contains(QStringLiteral(u"离线文件已成功上传给"));
        },
        StartPatience))
        << rows.toStdString() << run.Output().toStdString();

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
