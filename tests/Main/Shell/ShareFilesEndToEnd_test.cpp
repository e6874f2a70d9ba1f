// The real program driven through its self-test script against the demo
// peer, whose block server keeps the shelves: a demo group's files page
// lists the shelf by sid, and a double click on an entry downloads it
// through the block port until its row on the downloads page reports it
// done; the file lands in the received-files folder byte for byte.
#include "DemoRun.h"
#include "PeerBlockFiles.h"
#include "TestWait.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;

const QString Ok = QStringLiteral("selftest: ok");

TEST(ShareFilesEndToEnd, AShelfEntryIsListedBySidAndDownloadedThroughTheBlockPort)
{
    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"), {.Lively = false}};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn());
    TClientRun &run = demo.Run();

    const TestPeer::TRosterGroup group = peer.Organisation().Roster.Groups.at(0);
    ASSERT_TRUE(demo.OpenGroupWindow(group.Id));
    const QString window = QStringLiteral("frmGroupChat_%1").arg(group.Id);

    // The files tab lists the shelf, each row by its sid.
    const QList<TestPeer::TShelfEntry> shelf =
        TestPeer::TPeerShareShelves(peer.Organisation().Roster.Groups, {}).Shelf(false, group.Id);
    const auto file = std::find_if(shelf.begin(), shelf.end(),
                                   [](const TestPeer::TShelfEntry &e) { return !e.IsDir; });
    ASSERT_NE(file, shelf.end());
    EXPECT_EQ(run.Ask(QStringLiteral("click ") + window + QStringLiteral("/btnShareFiles")), Ok);
    QString rows;
    const QString files = window + QStringLiteral("/zvShareFiles");
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + files);
            return rows.contains(file->Sid + u'=' + file->FileNameOrDir);
        },
        StartPatience))
        << rows.toStdString();

    // A double click downloads it; its row goes to 100% and reports it done.
    EXPECT_EQ(run.Ask(QStringLiteral("activate-row ") + files + u' ' + file->Sid), Ok);
    const QString downloads = window + QStringLiteral("/zvDownloadList");
    ASSERT_TRUE(TestWait::WaitUntil(
        [&] {
            rows = run.Ask(QStringLiteral("rows ") + downloads);
            return rows.contains(QStringLiteral(u"文件下载成功"));
        },
        StartPatience))
        << rows.toStdString() << run.Output().toStdString();
    EXPECT_TRUE(rows.contains(file->Sid + u'=' + file->FileNameOrDir)) << rows.toStdString();

    const std::shared_ptr<const TestPeer::TStoredTree> stored =
        peer.ShareFiles().Tree(QStringLiteral("GroupShareFiles"), group.Id, file->Sid);
    ASSERT_TRUE(stored);
    QString landed;
    QDirIterator it(demo.Root(), {file->FileNameOrDir}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
        landed = it.next();
    QFile down(landed);
    ASSERT_TRUE(down.open(QIODevice::ReadOnly)) << landed.toStdString();
    EXPECT_EQ(down.readAll(), stored->Entries.first().Data);
    EXPECT_FALSE(peer.ShareFiles()
                     .Requests(QStringLiteral("GroupShareFiles.DownloadGroupShareFileComplete"))
                     .empty());

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

} // namespace
