// The rules of offering and receiving files in a chat window that need no
// window: the send checks in their order on real files (sparse 4 GiB ones),
// the road an offer takes by the peer's presence and the offline question,
// the transfer rows' texts and link rectangles, where an accepted offer is
// stored whatever the sender named, the extension a "save as" keeps, and
// the record message of a completed transfer.
#include "ChatFileTransRules.h"
#include "FileTransRows.h"
#include "SendFileChecks.h"
#include "VTUI_CommaText.h"
#include "VTUI_Prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

bool MakeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // resize leaves a hole: a 4 GiB file costs no disk.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

TFileTransCopy Transfer(bool sending, quint8 state, bool isDir)
{
    TFileTransCopy copy;
    copy.Sid = QStringLiteral("0123456789abcdef0123456789abcdef");
    copy.SenderIsMe = sending;
    copy.SenderId = sending ? 1 : 21;
    copy.ReceiverId = sending ? 21 : 1;
    copy.State = state;
    copy.IsDir = isDir;
    copy.FileNameOrDir =
        sending ? (isDir ? QStringLiteral("/home/me/docs/") : QStringLiteral("/home/me/report.doc"))
                : (isDir ? QStringLiteral("docs") : QStringLiteral("report.doc"));
    copy.AllFileSize = 2048;
    copy.AllFileCount = 7;
    copy.CurrentFileIndex = 3;
    copy.Percent = 37;
    copy.Rate = 2048;
    return copy;
}

} // namespace

TEST(ChatFileRules, TheChecksRunInOrderOnRealFilesAndExactly4GiBStillGoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    ASSERT_TRUE(MakeFile(root + "empty.txt", 0));
    ASSERT_TRUE(QDir().mkpath(root + "emptydir/sub"));
    ASSERT_TRUE(MakeFile(root + "exact.bin", MaxSendSize));
    ASSERT_TRUE(MakeFile(root + "over.bin", MaxSendSize + 1));
    ASSERT_TRUE(MakeFile(root + "bigdir/a.bin", MaxSendSize));
    ASSERT_TRUE(MakeFile(root + "bigdir/b.bin", 1));
    ASSERT_TRUE(MakeFile(root + "busy/held.txt", 5));
    ASSERT_TRUE(MakeFile(root + "busy/other.txt", 0));
    ASSERT_TRUE(MakeFile(root + "heldempty.txt", 0));
    // A folder holding only a link to a file elsewhere sends nothing.
    ASSERT_TRUE(QDir().mkpath(root + "links"));
    ASSERT_TRUE(QFile::link(root + "exact.bin", root + "links/to-exact.bin"));
    QFile held(root + "busy/held.txt"), heldEmpty(root + "heldempty.txt");
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_TRUE(heldEmpty.open(QIODevice::ReadOnly));

    struct Case {
        const char *Path;
        bool CheckInUse;
        TSendRefusal Expected;
    };
    const Case cases[] = {
        {"empty.txt", true, TSendRefusal::Empty},
        {"emptydir", true, TSendRefusal::Empty},
        {"exact.bin", true, TSendRefusal::None},
        {"over.bin", true, TSendRefusal::TooLarge},
        {"bigdir", true, TSendRefusal::TooLarge},
        // Dropped, a folder with an open file inside is refused; chosen
        // through the folder picker it goes.
        {"busy", true, TSendRefusal::InUse},
        {"busy", false, TSendRefusal::None},
        // In use comes before empty.
        {"heldempty.txt", true, TSendRefusal::InUse},
        {"links", true, TSendRefusal::Empty},
        {"missing.txt", true, TSendRefusal::Missing},
        {"  exact.bin  ", true, TSendRefusal::Missing}, // blanks inside the root
    };
    const TSendFileChecks checks;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(checks.Check(root + QString::fromLatin1(c.Path), c.CheckInUse), c.Expected);
    }
    // Blanks around a whole path are not part of it.
    EXPECT_EQ(checks.Check(u' ' + root + "exact.bin "), TSendRefusal::None);
    EXPECT_EQ(FolderTotalSize(root + "bigdir"), MaxSendSize + 1);
}

TEST(ChatFileRules, PresenceChoosesTheRoadAndWhenTheOfflineQuestionIsAsked)
{
    EXPECT_EQ(SendRoadFor(true, 0, 1), TSendRoad::Offline);
    EXPECT_EQ(SendRoadFor(false, 0, 1), TSendRoad::Online); // a folder
    EXPECT_EQ(SendRoadFor(true, 0, 0), TSendRoad::Online);
    EXPECT_EQ(SendRoadFor(true, 1, 1), TSendRoad::Online);
    EXPECT_EQ(SendRoadFor(true, 5, 1), TSendRoad::Online); // hidden is not offline

    struct Case {
        const char *Name;
        bool Sending, IsDir;
        qint32 Peer;
        quint8 Login, Mobile, Third;
        bool Asks;
    };
    const Case cases[] = {
        {"own file, all offline", true, false, 21, 0, 0, 0, true},
        {"own folder", true, true, 21, 0, 0, 0, false},
        {"phone online", true, false, 21, 0, 1, 0, false},
        {"third client online", true, false, 21, 0, 0, 1, false},
        {"desktop online", true, false, 21, 1, 0, 0, false},
        {"the peer's offer", false, false, 21, 0, 0, 0, false},
        {"another peer's", true, false, 22, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(AsksOfflineQuestion(Transfer(c.Sending, 0, c.IsDir), c.Peer, c.Login, c.Mobile,
                                      c.Third),
                  c.Asks);
    }
    EXPECT_EQ(OfflineAnswerFor(mrYes), TOfflineAnswer::SendOffline);
    EXPECT_EQ(OfflineAnswerFor(mrNo), TOfflineAnswer::Wait);
    EXPECT_EQ(OfflineAnswerFor(mrNone), TOfflineAnswer::Cancel);
    EXPECT_EQ(OfflineAnswerFor(mrCancel), TOfflineAnswer::Cancel);
}

TEST(ChatFileRules, LinkRectanglesByDirectionStateAndKind)
{
    const QRect zone(10, 100, 400, 56);
    const int r = zone.right() + 1, y = 100 + 35;
    struct Case {
        const char *Name;
        bool Sending;
        quint8 State;
        bool IsDir;
        int X, Y;
        int Index; // -1: no link
    };
    const Case cases[] = {
        {"offline link", true, 0, false, r - 115, y, 0},
        {"offline link's last pixel", true, 0, false, r - 41, y, 0},
        {"between the links", true, 0, false, r - 40, y, -1},
        {"no offline link for a folder", true, 0, true, r - 100, y, -1},
        {"cancel of a folder offer", true, 0, true, r - 20, y, 1},
        {"cancel while connecting", true, 1, false, r - 20, y, 2},
        {"cancel while sending", true, 2, false, r - 20, y, 3},
        {"sent remove ends at R-4", true, 3, false, r - 5, y, 4},
        {"accept", false, 0, false, r - 110, y, 0},
        {"between accept and save as", false, 0, false, r - 80, y, -1},
        {"save as", false, 0, false, r - 76, y, 1},
        {"refuse", false, 0, false, r - 4 - 1, y, 2},
        {"cancel while connecting", false, 1, false, r - 20, y, 3},
        {"cancel while receiving", false, 2, true, r - 20, y, 4},
        {"open folder", false, 3, false, r - 104, y, 5},
        {"received remove", false, 3, false, r - 20, y, 6},
        {"received remove ends at R-6", false, 3, false, r - 5, y, -1},
        {"above the line", true, 1, false, r - 20, 100 + 29, -1},
        {"below the line", true, 1, false, r - 20, 100 + 46, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TFileTransLink> links = FileTransLinks(c.Sending, c.State, c.IsDir);
        const TFileTransLink *link = FileTransLinkAt(links, zone, {c.X, c.Y});
        EXPECT_EQ(link ? link->Index : -1, c.Index);
    }
}

TEST(ChatFileRules, RowTextsProgressCounterAndCompletion)
{
    EXPECT_EQ(FileTransProgressText(37, 2048), QStringLiteral("37%, 2.00MB/S"));
    EXPECT_EQ(FileTransProgressText(5, 1023.99), QStringLiteral("5%, 1023.99KB/S"));
    EXPECT_EQ(FileTransProgressText(0, 1024), QStringLiteral("0%, 1.00MB/S"));

    TFileTransCopy folder = Transfer(false, 2, true);
    TFileTransRowLook look = FileTransLook(folder);
    EXPECT_EQ(look.Name, QStringLiteral("docs(2.00KB)"));
    EXPECT_EQ(look.Details,
              (QStringList{QStringLiteral(u"正在接收"), QStringLiteral(u"(第3/7个文件)")}));
    EXPECT_EQ(look.Progress, QStringLiteral("37%, 2.00MB/S"));
    look = FileTransLook(Transfer(true, 2, false));
    EXPECT_EQ(look.Name, QStringLiteral("report.doc(2.00KB)"));
    EXPECT_EQ(look.Details, QStringList(QStringLiteral(u"正在发送")));

    TFileTransCopy sent = Transfer(true, 3, true);
    sent.FileTime = QStringLiteral("2026-12-14 10:00");
    look = FileTransLook(sent);
    EXPECT_EQ(look.Name, QStringLiteral("docs")); // a sent folder's last part, no size
    EXPECT_EQ(look.Details, QStringList(QStringLiteral(u"2.00KB 2026-12-14 10:00 已发送")));
    EXPECT_TRUE(look.Progress.isEmpty());
    EXPECT_EQ(FileTransCompletionText(QString(), false), QStringLiteral(u"已接收"));

    TFileTransCopy offer = Transfer(false, 0, false);
    offer.FileNameOrDir = QStringLiteral("a\nb\u2028c");
    EXPECT_EQ(FileTransLook(offer).Name, QStringLiteral("a b c(2.00KB)"));
    offer.IsOfflineFiles = true;
    EXPECT_EQ(FileTransLook(offer).Details, QStringList(QStringLiteral(u"对方给你发送了离线文件")));
    TFileTransCopy waiting = Transfer(true, 0, false);
    waiting.PrepareAccept = true;
    EXPECT_EQ(FileTransLook(waiting).Details, QStringList(QStringLiteral(u"对方正在另存为...")));

    EXPECT_EQ(FileTransCountsText({Transfer(true, 3, false), Transfer(false, 3, false),
                                   Transfer(false, 3, true), Transfer(true, 1, false)}),
              QStringLiteral(u"已接收(2)  已发送(1)  未完成(1)"));
}

TEST(ChatFileRules, AcceptedOffersStayInTheReceivedFilesFolder)
{
    const QString save = QStringLiteral("/home/me/recv/");
    struct Case {
        QString Offered;
        QString Expected;
    };
    const Case cases[] = {
        {QStringLiteral("report.doc"), save + "report.doc"},
        {QStringLiteral("../../.bashrc"), save + ".._.._.bashrc"},
        {QStringLiteral("..\\..\\x"), save + ".._.._x"},
        {QStringLiteral("a/b"), save + "a_b"},
        {QStringLiteral("/etc/passwd"), save + "_etc_passwd"},
        {QStringLiteral(".."), save + "_"},
        {QStringLiteral("line\nbreak<b>.txt"), save + "line_break<b>.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.Offered));
        TFileTransCopy offer = Transfer(false, 0, false);
        offer.FileNameOrDir = c.Offered;
        EXPECT_EQ(AcceptTarget(save, offer), c.Expected);
    }
    TFileTransCopy longName = Transfer(false, 0, false);
    longName.FileNameOrDir = QString(10000, u'x') + QStringLiteral(".doc");
    const QString target = AcceptTarget(QStringLiteral("/home/me/recv"), longName);
    EXPECT_TRUE(target.startsWith(save));
    // Cut to what a file name may hold: 255 bytes.
    EXPECT_LE(target.mid(save.size()).toUtf8().size(), 255);
    EXPECT_TRUE(target.endsWith(QStringLiteral(".doc")));
    EXPECT_EQ(AcceptTarget(save, Transfer(false, 0, true)), save);
    EXPECT_TRUE(AcceptTarget(QString(), Transfer(false, 0, false)).isEmpty());

    struct Ext {
        const char *Chosen, *Offered, *Expected;
    };
    const Ext extensions[] = {
        {"/d/draft", "report.doc", "/d/draft.doc"},
        {"/d/draft.txt", "report.doc", "/d/draft.txt.doc"},
        {"/d/draft.doc", "report.doc", "/d/draft.doc"},
        {"/d/draft.DOC", "report.doc", "/d/draft.DOC.doc"},
        {"/d/draft", "README", "/d/draft"},
        {"", "report.doc", ""},
    };
    for (const Ext &e : extensions)
        EXPECT_EQ(ForceOfferedExtension(QString::fromUtf8(e.Chosen), QString::fromUtf8(e.Offered)),
                  QString::fromUtf8(e.Expected))
            << e.Chosen;

    TFileTransCopy done = Transfer(false, 3, true);
    done.TargetPath = save;
    EXPECT_EQ(ReceivedItemPath(done, true), save + "docs");
    done = Transfer(false, 3, false);
    done.TargetPath = save + "tool.sh";
    EXPECT_EQ(ReceivedItemPath(done, true), save + QStringLiteral(u"tool.sh.重命名"));
    EXPECT_EQ(ReceivedItemPath(done, false), save + "tool.sh");
}

TEST(ChatFileRules, TheRecordMessageHasElevenSentencesAndAQuotedCommaText)
{
    struct Case {
        bool Sending, IsDir, Offline;
        qint64 Size;
        qint32 Days;
        const char16_t *Expected;
    };
    // F: "/home/me/docs/" sent, "docs" received; P: "/r/".
    const Case cases[] = {
        {true, true, false, 9, 7, u"文件夹已成功发送给 Ann。/home/me/docs/"},
        {true, true, true, 9, 7, u"离线文件夹已成功发送给 Ann。/home/me/docs/"},
        {true, false, true, 9, 7, u"离线文件已成功发送给 Ann，服务器暂存7天。/home/me/report.doc"},
        {true, false, true, 9, 0, u"离线文件已成功发送给 Ann。/home/me/report.doc"},
        {true, false, false, 9, 7, u"文件已成功发送给 Ann。/home/me/report.doc"},
        {false, true, false, 9, 7, u"成功接收 Ann 发送的文件夹。已存至：/r/docs"},
        {false, true, true, 9, 7, u"成功接收 Ann 发送的离线文件夹。已存至：/r/docs"},
        {false, true, true, 0, 7, u"Ann 发送的离线文件夹 \"docs\" 接收失败，已过期！"},
        {false, false, false, 9, 7, u"成功接收 Ann 发送的文件。已存至：/r/"},
        {false, false, true, 9, 7, u"成功接收 Ann 发送的离线文件。已存至：/r/"},
        {false, false, true, 0, 7, u"Ann 发送的离线文件 \"report.doc\" 接收失败，已过期！"},
    };
    for (const Case &c : cases) {
        TFileTransCopy copy = Transfer(c.Sending, 3, c.IsDir);
        copy.IsOfflineFiles = c.Offline;
        copy.AllFileSize = c.Size;
        copy.TargetPath = QStringLiteral("/r/");
        EXPECT_EQ(FileTransRecordSentence(copy, QStringLiteral("Ann"), c.Days),
                  QString::fromUtf16(c.Expected));
    }

    TFileTransCopy copy = Transfer(false, 3, false);
    copy.FileNameOrDir = QStringLiteral("my report, \"v2\".doc");
    copy.TargetPath = QStringLiteral("/r/x.doc");
    const QString content = FileTransRecordContent(copy, 1, QStringLiteral("Ann"), 7);
    const QString tag = QStringLiteral("[Msg_FileTrans]FileTransNotify_Receiver_") + copy.Sid +
                        QStringLiteral(".txt[/Msg_FileTrans]");
    ASSERT_TRUE(content.contains(tag));
    const QString items = content.mid(content.indexOf(tag) + tag.size());
    EXPECT_EQ(items, copy.Sid + QStringLiteral(",0,1,21,1,7,2048,\"my report, \"\"v2\"\".doc\""));
    EXPECT_EQ(SplitCommaText(items).size(), 8);
    EXPECT_EQ(SplitCommaText(items).last(), copy.FileNameOrDir);
    EXPECT_TRUE(FileTransRecordContent(Transfer(true, 3, true), 1, QStringLiteral("Ann"), 0)
                    .contains(QStringLiteral("FileTransNotify_Sender_")));
    EXPECT_TRUE(FileTransRecordContent(Transfer(true, 3, true), 1, QStringLiteral("Ann"), 0)
                    .endsWith(QStringLiteral(",-1,1,1,21,7,2048,/home/me/docs/")));
}
