// The transfer manager window, the transfer notices and the keep-transfer
// hint over a real transfer manager and a recording engine: the rows'
// texts, links and hit boxes by direction and state, the filter, the page a
// new offer shows, the accept paths, the close check, the notices' table,
// their place and close-all, the resend, the hint's saved option, and
// hostile names.
#include "../../Core/Managers/FileTransTestHost.h"
#include "../../Core/Managers/RecordingSession.h"
#include "BTDOC20.h"
#include "ClientSession.h"
#include "FileTransMngFrm.h"
#include "FileTransNotices.h"
#include "KeepFileTransFrm.h"
#include "RecordingLocalFiles.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "TestWait.h"
#include "UnaskedWindows.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_Keyboard.h"
#include "VTUI_PageControl.h"
#include "VTUI_RichEdit.h"
#include "VTUI_Zone.h"
#include "VTUI_ZonePage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using WizardFakes::TRecordingWizard;

namespace
{

TFileTransCopy Copy(bool sent, quint8 state, bool isDir = false)
{
    TFileTransCopy copy;
    copy.Sid = QStringLiteral("s1");
    copy.State = state;
    copy.SenderIsMe = sent;
    copy.SenderId = sent ? 1 : 21;
    copy.ReceiverId = sent ? 21 : 1;
    (sent ? copy.ReceiverNickName : copy.SenderNickName) = QStringLiteral("ann");
    (sent ? copy.ReceiverActualName : copy.SenderActualName) = QStringLiteral("Ann");
    copy.FileNameOrDir = sent ? QStringLiteral("/home/me/a.txt") : QStringLiteral("a.txt");
    copy.IsDir = isDir;
    copy.AllFileSize = 2048;
    copy.AllFileCount = 7;
    copy.CurrentFileIndex = 3;
    copy.Percent = 37;
    copy.Rate = 2048;
    return copy;
}

QStringList Links(const TFileTransMngLook &look)
{
    QStringList links;
    for (const TFileTransLink &link : look.Links)
        links << QString::number(link.Index) + u':' + link.Text;
    return links;
}

QString Line(const TFileTransMngLook &look)
{
    return FileTransMngRowText(look).mid(look.Name.size() + 1);
}

} // namespace

TEST(FileTransMngRows, TextsAndLinksByDirectionAndState)
{
    struct Case {
        bool Sent;
        quint8 State;
        bool Dir, Offline, SavingAs;
        const char16_t *Line;
        QStringList Links;
    };
    const Case cases[] = {
        {false, 0, false, false, false, u"Ann正在向你发送文件", {"0:接受", "1:另存为", "2:拒绝"}},
        {false, 0, false, true, false, u"Ann给你发送了离线文件", {"0:接受", "1:另存为", "2:拒绝"}},
        {false, 1, false, false, false, u"正在建立连接...", {"3:取消"}},
        {false, 2, true, false, false, u"正在从Ann接收数据(第3/7个文件)37%, 2.00MB/S", {"4:取消"}},
        {false,
         3,
         false,
         true,
         false,
         u"2.00KB 已成功接收Ann发送的离线文件",
         {"5:打开文件夹", "6:移除"}},
        {true, 0, false, false, false, u"等待Ann接收文件", {"0:发送离线文件", "1:取消"}},
        {true, 0, true, false, false, u"等待Ann接收文件", {"0:发送离线文件", "1:取消"}},
        {true, 0, false, false, true, u"Ann正在另存为...", {"1:取消"}},
        {true, 1, false, false, false, u"正在建立连接...", {"2:取消"}},
        {true, 2, false, true, false, u"正在给Ann上传离线文件37%, 2.00MB/S", {"3:取消"}},
        {true, 2, false, false, false, u"正在向Ann发送数据37%, 2.00MB/S", {"3:取消"}},
        {true, 3, true, true, false, u"2.00KB 离线文件夹已成功上传给Ann", {"4:移除"}},
        {true, 3, false, false, false, u"2.00KB 文件已成功发送给Ann", {"4:移除"}},
    };
    for (const Case &c : cases) {
        TFileTransCopy copy = Copy(c.Sent, c.State, c.Dir);
        copy.IsOfflineFiles = c.Offline;
        copy.PrepareAccept = c.SavingAs;
        const TFileTransMngLook look = FileTransMngLook(copy);
        SCOPED_TRACE(QString::fromUtf16(c.Line).toStdString());
        EXPECT_EQ(Line(look), QString::fromUtf16(c.Line));
        EXPECT_EQ(Links(look), c.Links);
        EXPECT_EQ(look.LineRight, c.State == 1 || c.State == 2 ? 40 : 120);
        // Unfinished rows show the size after the name.
        EXPECT_EQ(look.Name.endsWith(QStringLiteral("(2.00KB)")), c.State != 3);
    }
    // The sent name is the path's last part; a finished row with its time.
    TFileTransCopy done = Copy(false, 3);
    done.FileTime = QStringLiteral("2026-01-02 10:00");
    EXPECT_EQ(Line(FileTransMngLook(done)),
              QStringLiteral(u"2.00KB 2026-01-02 10:00 已成功接收Ann发送的文件"));
    EXPECT_EQ(FileTransMngLook(Copy(true, 0)).Name, QStringLiteral("a.txt(2.00KB)"));
}

TEST(FileTransMngRows, HitBoxesAndSpeedBoundaries)
{
    const QRect zone(0, 100, 600, 56);
    const auto hit = [&](const TFileTransCopy &copy, int x, int y) {
        const std::vector<TFileTransLink> links = FileTransMngLinks(copy);
        const TFileTransLink *link = FileTransLinkAt(links, zone, {x, y});
        return link ? link->Index : -1;
    };
    const TFileTransCopy offer = Copy(false, 0);
    EXPECT_EQ(hit(offer, 600 - 110, 130), 0);
    EXPECT_EQ(hit(offer, 600 - 83, 145), 0);
    EXPECT_EQ(hit(offer, 600 - 82, 130), -1); // between two links
    EXPECT_EQ(hit(offer, 600 - 76, 130), 1);
    EXPECT_EQ(hit(offer, 600 - 5, 130), 2);
    EXPECT_EQ(hit(offer, 600 - 5, 146), -1); // the bottom is out
    EXPECT_EQ(hit(offer, 600 - 5, 129), -1);
    EXPECT_EQ(hit(Copy(false, 3), 600 - 104, 130), 5);
    EXPECT_EQ(hit(Copy(false, 3), 600 - 6, 130), -1);
    EXPECT_EQ(hit(Copy(true, 0), 600 - 115, 130), 0);
    TFileTransCopy savingAs = Copy(true, 0);
    savingAs.PrepareAccept = true;
    EXPECT_EQ(hit(savingAs, 600 - 115, 130), -1);
    EXPECT_EQ(hit(savingAs, 600 - 20, 130), 1);

    EXPECT_EQ(FileTransProgressText(5, 1024), QStringLiteral("5%, 1.00MB/S"));
    EXPECT_EQ(FileTransProgressText(5, 1023.5), QStringLiteral("5%, 1023.50KB/S"));
}

TEST(FileTransMngRows, FilterStartPageAndHintRule)
{
    for (const auto &[id, matches] : {std::pair{12, true}, {120, true}, {312, true}, {21, false}}) {
        TFileTransCopy copy = Copy(false, 0);
        copy.SenderId = id;
        EXPECT_EQ(FileTransMngMatches(copy, QStringLiteral("12")), matches) << id;
    }
    const TFileTransCopy offer = Copy(false, 0);
    EXPECT_TRUE(FileTransMngMatches(offer, QStringLiteral("An")));
    EXPECT_FALSE(FileTransMngMatches(offer, QStringLiteral("an "))); // case counts
    EXPECT_TRUE(FileTransMngMatches(Copy(true, 0), QStringLiteral("/home/me")));
    EXPECT_TRUE(FileTransMngMatches(offer, QString()));

    const TFileTransCopy sentRunning = Copy(true, 2), receivedDone = Copy(false, 3);
    EXPECT_EQ(FileTransMngStartPage({}), ReceivedFilesPage);
    EXPECT_EQ(FileTransMngStartPage({receivedDone, sentRunning}), SentFilesPage);
    EXPECT_EQ(FileTransMngStartPage({offer, sentRunning}), ReceivedFilesPage);

    EXPECT_TRUE(KeepFileTransHintDue(true, {receivedDone, sentRunning}));
    EXPECT_FALSE(KeepFileTransHintDue(false, {sentRunning}));
    EXPECT_FALSE(KeepFileTransHintDue(true, {receivedDone}));
}

// An empty page says why: no transfers at all, or none the filter matches.
TEST(FileTransMngRows, TheEmptyListSaysWhy)
{
    const struct {
        bool Sent;
        std::vector<TFileTransCopy> Rows;
        const char *Filter;
        QString Expected;
    } cases[] = {
        {false, {}, "", QStringLiteral(u"无接收的文件")},
        {true, {}, "zzz", QStringLiteral(u"无发送的文件")},
        {false, {Copy(false, 0)}, "", QString()},
        {false, {Copy(false, 0)}, "An", QString()},
        {false, {Copy(false, 0)}, "zzz", QStringLiteral(u"没有找到相关项")},
        {true, {Copy(true, 3)}, "zzz", QStringLiteral(u"没有找到相关项")},
    };
    for (const auto &c : cases) {
        TFileTransMngView view(c.Sent);
        view.SetRows(c.Rows);
        view.Filter(QLatin1String(c.Filter));
        EXPECT_EQ(view.EmptyText(), c.Expected) << c.Sent << ' ' << c.Filter;
    }
}

TEST(FileTransNoticeRows, CompletedAndCancelledTable)
{
    struct Case {
        TFileTransCopy Copy;
        bool Rename;
        const char16_t *Text, *Open, *Select;
    };
    TFileTransCopy sent = Copy(true, 3);
    TFileTransCopy folder = Copy(false, 3, true);
    folder.FileNameOrDir = QStringLiteral("docs(1)");
    folder.TargetPath = QStringLiteral("/r/");
    TFileTransCopy program = Copy(false, 3);
    program.FileNameOrDir = QStringLiteral("tool.exe");
    program.TargetPath = QStringLiteral("/r/tool.exe");
    TFileTransCopy other = program;
    other.FileNameOrDir = QStringLiteral("a.txt");
    other.TargetPath = QStringLiteral("/r/a(1).txt");
    const Case cases[] = {
        {sent, true, u"文件发送已成功。/home/me/a.txt", u"", u""},
        {folder, true, u"文件接收已成功。docs(1)", u"/r/docs(1)", u"/r/docs(1)"},
        {program, true, u"文件接收已成功。tool.exe", u"", u"/r/tool.exe.重命名"},
        {program, false, u"文件接收已成功。tool.exe", u"", u"/r/tool.exe"},
        {other, true, u"文件接收已成功。a.txt", u"/r/a(1).txt", u"/r/a(1).txt"},
    };
    for (const Case &c : cases) {
        const TFileTransCompletedLook look = FileTransCompletedLook(c.Copy, c.Rename);
        EXPECT_EQ(look.Text, QString::fromUtf16(c.Text));
        EXPECT_EQ(look.OpenFilePath, QString::fromUtf16(c.Open));
        EXPECT_EQ(look.SelectPath, QString::fromUtf16(c.Select));
    }
    EXPECT_EQ(FileTransCancelOrRefuseText(sent, true),
              QStringLiteral(u"Ann 拒绝了接收文件 \"/home/me/a.txt\""));
    EXPECT_EQ(FileTransCancelOrRefuseText(sent, false),
              QStringLiteral(u"Ann 取消了接收文件 \"/home/me/a.txt\""));
    EXPECT_TRUE(FileTransMayResend(sent));
    // The sender withdrew his offer: his name, no resend.
    EXPECT_EQ(FileTransCancelOrRefuseText(Copy(false, 0), false),
              QStringLiteral(u"Ann 取消了发送文件 \"a.txt\""));
    EXPECT_FALSE(FileTransMayResend(Copy(false, 0)));
}

namespace
{

// A clicked row's mark follows its transfer as rows come and go above it.
TEST(FileTransMngView, TheMarkStaysWithItsTransfer)
{
    TFileTransMngView view(false);
    view.resize(600, 400);
    const auto copy = [](const char *sid) {
        TFileTransCopy c = Copy(false, 3);
        c.Sid = QLatin1String(sid);
        return c;
    };
    view.SetRows({copy("a"), copy("b"), copy("c")});
    // The rows' zones tell their transfer by where they are laid out.
    const auto marked = [&] {
        QHash<QString, QRect> rects;
        for (const TFileTransCopy &row : view.Rows())
            rects.insert(row.Sid, view.RowRect(row.Sid));
        QStringList sids;
        std::vector<TZone *> zones;
        view.GetSelectedList(zones);
        for (const TZone *zone : zones)
            sids << rects.key(zone->ClientRect().ToQRect());
        return sids;
    };
    const QRect at = view.RowRect(QStringLiteral("b"));
    TZone *b = nullptr;
    TZoneList &zones = *view.ActivePage()->Zones;
    for (int i = 0; i < zones.Count(); ++i)
        if (zones.Items(i)->ClientRect().ToQRect() == at)
            b = zones.Items(i);
    ASSERT_TRUE(b);
    FireZoneEvent(&view, *view.ActivePage(), &TZoneEvents::OnClickZone, TZoneSender{}, b, TRect{},
                  -1);
    EXPECT_EQ(marked(), QStringList{"b"});
    const struct {
        const char *Step;
        std::function<void()> Change;
    } steps[] = {
        {"a new transfer on top", [&] { view.Insert(copy("d")); }},
        {"one above removed", [&] { view.Remove(QStringLiteral("a")); }},
        {"one below removed", [&] { view.Remove(QStringLiteral("c")); }},
        {"an update of its own", [&] { view.Update(copy("b")); }},
    };
    for (const auto &step : steps) {
        step.Change();
        EXPECT_EQ(marked(), QStringList{"b"}) << step.Step;
    }
}

class FileTransWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Own.UserId = Engine.UserId;
        Own.UserRoot = Dir.filePath(QStringLiteral("user/"));
        QDir().mkpath(Own.UserRoot);
        Config = std::make_unique<TSystemConfig>(Own, LocalUsers);
        Config->FileTransOptions.SetSavePath(Dir.filePath(QStringLiteral("recv")));
        Links.Wizard = &Wizard;
        // A session over the fixture's transfer manager and options.
        TSessionParts parts;
        parts.FileTrans = &Files;
        parts.SystemConfig = Config.get();
        Session = std::make_unique<TClientSession>(std::move(parts));
    }
    void TearDown() override
    {
        CloseFileTransMngForm();
        CloseAllFileTransCompletedForms();
        CloseAllFileTransCancelOrRefuseForms();
        CloseKeepFileTransForm();
        QApplication::processEvents();
    }
    // The peer's offer as the server pushes it.
    QString Offer(qint32 sender, const QString &name, bool isDir = false)
    {
        const QString sid = QStringLiteral("%1").arg(++FSids, 32, 16, QLatin1Char('0'));
        TBTDOC20 doc;
        doc.SetName(QStringLiteral("Server:SendFile"));
        doc.TopNode()->AddInt32(QStringLiteral("sender_userid"), sender);
        doc.TopNode()->AddWideString(QStringLiteral("sender_nickname"), name + u'!');
        doc.TopNode()->AddAnsiString(QStringLiteral("sid"), sid);
        doc.TopNode()->AddWideString(QStringLiteral("filename"), name);
        doc.TopNode()->AddBool32(QStringLiteral("isdir"), isDir);
        doc.TopNode()->AddInt64(QStringLiteral("allfilesize"), 12);
        Files.HandleSendFile(doc);
        return sid;
    }
    QString MakeFile(const QString &name)
    {
        const QString path = Dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("hello");
        return path;
    }
    QString SendOwn(const QString &path)
    {
        QString sid;
        EXPECT_TRUE(Files.SendFile(21, path, sid));
        return sid;
    }
    TfrmFileTransMng &Window()
    {
        OpenFileTransMngForm(*Session, Links);
        return *FileTransMngForm();
    }
    std::shared_ptr<TFileTransSession> Session_(const QString &sid)
    {
        return Files.FindSessionBySID(sid, true);
    }

    QTemporaryDir Dir;
    TRecordingSession Engine;
    THost Host;
    TFileTransManager Files{Engine, Host};
    TLoginParams Params;
    TCurrentUser Own;
    TLocalUserManager LocalUsers{Params, Own};
    std::unique_ptr<TSystemConfig> Config;
    std::unique_ptr<TClientSession> Session;
    TRecordingWizard Wizard;
    TRecordingPrompts ShellAnswers;
    TRecordingLocalFiles Local;
    TFileTransWindowLinks Links;
    int FSids = 0;
};

} // namespace

TEST_F(FileTransWindows, ListsFollowTheManagerAndANewOfferSwitchesPages)
{
    TfrmFileTransMng &form = Window();
    EXPECT_EQ(form.zvRecvFiles->Count(), 0);
    const QString mine = SendOwn(MakeFile(QStringLiteral("a.txt")));
    EXPECT_EQ(form.zvSendFiles->Count(), 1);
    EXPECT_EQ(form.pgctrlClient->GetActivePageIndex(), SentFilesPage);
    const QString first = Offer(12, QStringLiteral("one.doc"));
    const QString second = Offer(120, QStringLiteral("two.doc"));
    Offer(312, QStringLiteral("three.doc"));
    Offer(21, QStringLiteral("four.doc"));
    EXPECT_EQ(form.pgctrlClient->GetActivePageIndex(), ReceivedFilesPage);
    ASSERT_EQ(form.zvRecvFiles->Count(), 4);
    EXPECT_EQ(form.zvRecvFiles->Rows().front().FileNameOrDir, QStringLiteral("four.doc"));

    // The filter hides rows; the count (and so the empty text) stays.
    form.edtLookup->setText(QStringLiteral(" 12 "));
    EXPECT_EQ(form.zvRecvFiles->ActivationRows().size(), 3u);
    form.edtLookup->setText(QStringLiteral("nothing"));
    EXPECT_TRUE(form.zvRecvFiles->ActivationRows().empty());
    EXPECT_EQ(form.zvRecvFiles->Count(), 4);
    form.edtLookup->clear();
    EXPECT_EQ(form.zvRecvFiles->ActivationRows().size(), 4u);

    // Accept: a file into the received-files folder under its name, a
    // folder into the folder itself; refuse drops the row.
    ASSERT_TRUE(form.zvRecvFiles->ClickLink(first, 0));
    EXPECT_EQ(Session_(first)->TargetPath, Config->FileTransOptions.SavePath + "one.doc");
    EXPECT_EQ(form.zvRecvFiles->Row(first)->State, 1);
    const QString folder = Offer(12, QStringLiteral("docs"), true);
    ASSERT_TRUE(form.zvRecvFiles->ClickLink(folder, 0));
    EXPECT_EQ(Session_(folder)->TargetPath, Config->FileTransOptions.SavePath);
    ASSERT_TRUE(form.zvRecvFiles->ClickLink(second, 2));
    EXPECT_FALSE(form.zvRecvFiles->Row(second));
    EXPECT_EQ(form.zvRecvFiles->Count(), 4);
    // Only the links a row shows can be clicked.
    EXPECT_FALSE(form.zvRecvFiles->ClickLink(first, 0));
    ASSERT_TRUE(form.zvSendFiles->ClickLink(mine, 1));
    EXPECT_EQ(form.zvSendFiles->Count(), 0);

    // A new window opens on the page with unfinished transfers.
    CloseFileTransMngForm();
    QApplication::processEvents();
    EXPECT_EQ(Window().zvRecvFiles->Count(), 4);
}

TEST_F(FileTransWindows, SavingAFolderAsStartsInTheDocumentsFolder)
{
    TfrmFileTransMng &form = Window();
    const QString folder = Offer(12, QStringLiteral("docs"), true);
    ASSERT_TRUE(form.zvRecvFiles->ClickLink(folder, 1)); // cancelled
    EXPECT_EQ(ShellAnswers.Calls, QStringList{QStringLiteral(u"folder 请选择存放目录:")});
    EXPECT_EQ(ShellAnswers.StartFolders, QStringList{GetMyDocumentsDir()});
}

TEST_F(FileTransWindows, ClosingOpensTheHintOnlyWithUnfinishedTransfersAndTheOptionOn)
{
    Window().close();
    EXPECT_TRUE(Wizard.Calls.isEmpty());
    const QString sid = Offer(12, QStringLiteral("one.doc"));
    Config->GeneralOptions.KeepFileTransHint = false;
    Window().close();
    EXPECT_TRUE(Wizard.Calls.isEmpty());
    Config->GeneralOptions.KeepFileTransHint = true;
    Window().close();
    EXPECT_EQ(Wizard.Calls, QStringList{QStringLiteral("OpenKeepFileTransForm")});
    Files.AcceptFile(sid, false, QString());
    Window().close();
    EXPECT_EQ(Wizard.Calls.size(), 1);
}

TEST_F(FileTransWindows, TheHintSavesItsOptionAtEveryClick)
{
    OpenKeepFileTransForm(*Session, Links);
    TfrmKeepFileTrans *form = KeepFileTransForm();
    ASSERT_TRUE(form);
    OpenKeepFileTransForm(*Session, Links);
    EXPECT_EQ(KeepFileTransForm(), form); // brought forward only
    form->chkDontAskMeNextTime->Click();
    EXPECT_FALSE(Config->GeneralOptions.KeepFileTransHint);
    {
        TSystemConfig reloaded(Own, LocalUsers);
        reloaded.LoadData();
        EXPECT_FALSE(reloaded.GeneralOptions.KeepFileTransHint);
    }
    form->chkDontAskMeNextTime->Click();
    TSystemConfig reloaded(Own, LocalUsers);
    reloaded.LoadData();
    EXPECT_TRUE(reloaded.GeneralOptions.KeepFileTransHint);
}

TEST_F(FileTransWindows, NoticesStackAtTheCornerCloseTogetherAndResend)
{
    const QString folder = QFileInfo(MakeFile(QStringLiteral("docs/a.txt"))).path();
    const QString sid = SendOwn(folder);
    OpenFileTransCancelOrRefuseForm(*Session, Session_(sid), true, Links);
    OpenFileTransCancelOrRefuseForm(*Session, Session_(sid), false, Links);
    OpenFileTransCompletedForm(*Session, Session_(sid), Links);
    const QList<TfrmFileTransCancelOrRefuse *> notices = FileTransCancelOrRefuseForms();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0]->pos(), notices[1]->pos());
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(notices[0]->frameGeometry().bottom(), work.bottom() - 5);
    EXPECT_TRUE(work.contains(notices[0]->frameGeometry()));
    EXPECT_TRUE(notices[0]->btnResendFile->isVisibleTo(notices[0]));
    EXPECT_TRUE(notices[0]->edtText->toPlainText().contains(QStringLiteral(u"拒绝了接收文件")));

    // Resend offers the whole folder again as a new online offer.
    const size_t offers = Engine.SentNamed(QStringLiteral("FileTrans.SendFile")).size();
    notices[0]->btnResendFile->Click();
    const auto sent = Engine.SentNamed(QStringLiteral("FileTrans.SendFile"));
    ASSERT_EQ(sent.size(), offers + 1);
    EXPECT_TRUE(sent.back()->ReadBool(QStringLiteral("isdir")));
    QApplication::processEvents();
    EXPECT_EQ(FileTransCancelOrRefuseForms().size(), 1);

    OpenFileTransCancelOrRefuseForm(*Session, Session_(sid), true, Links);
    OpenFileTransCancelOrRefuseForm(*Session, Session_(sid), true, Links);
    ASSERT_EQ(FileTransCancelOrRefuseForms().size(), 3);
    CloseAllFileTransCancelOrRefuseForms();
    EXPECT_TRUE(FileTransCancelOrRefuseForms().isEmpty());
    // The completed notice of an own folder only tells.
    ASSERT_EQ(FileTransCompletedForms().size(), 1);
    EXPECT_FALSE(
        FileTransCompletedForms()[0]->btnOpenDir->isVisibleTo(FileTransCompletedForms()[0]));
}

// The notices are no window the user asked for: shown at the corner, they
// leave the keyboard in the window worked in, whether they come while what
// arrives opens windows unasked (as the program shows them) or not.
TEST_F(FileTransWindows, NoticesLeaveTheKeyboardInTheWindowWorkedIn)
{
    const QString sid = SendOwn(MakeFile(QStringLiteral("a.txt")));
    QWidget work;
    work.setGeometry(40, 40, 200, 100);
    ShowAsked(work);
    ASSERT_TRUE(
        TestWait::WaitUntil([&] { return QGuiApplication::focusWindow() == work.windowHandle(); }));
    for (const bool unasked : {false, true}) {
        std::optional<TUnaskedOpening> opening;
        if (unasked)
            opening.emplace();
        OpenFileTransCompletedForm(*Session, Session_(sid), Links);
        OpenFileTransCancelOrRefuseForm(*Session, Session_(sid), true, Links);
    }
    QApplication::processEvents();
    ASSERT_EQ(FileTransCompletedForms().size(), 2);
    ASSERT_EQ(FileTransCancelOrRefuseForms().size(), 2);
    QList<QWidget *> notices;
    for (QWidget *notice : FileTransCompletedForms())
        notices.append(notice);
    for (QWidget *notice : FileTransCancelOrRefuseForms())
        notices.append(notice);
    for (const QWidget *notice : notices)
        EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(QGuiApplication::focusWindow(), work.windowHandle());
    EXPECT_EQ(UserWindow(), &work);
}

TEST_F(FileTransWindows, HostileNamesStayPlainAndOnOneLine)
{
    const QString hostile = QStringLiteral("<b>x</b>\nline\r") + QString(10000, u'n');
    const QString sid = Offer(12, hostile);
    TfrmFileTransMng &form = Window();
    const TFileTransMngLook look = FileTransMngLook(*form.zvRecvFiles->Row(sid));
    EXPECT_FALSE(look.Name.contains(u'\n'));
    for (const TFileTransPiece &piece : look.Pieces)
        EXPECT_FALSE(piece.Text.contains(u'\n'));
    form.show();
    form.grab(); // paints the long row without harm
    OpenFileTransCompletedForm(*Session, Session_(sid), Links);
    TfrmFileTransCompleted *notice = FileTransCompletedForms().value(0);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->edtText->toPlainText().contains(QStringLiteral("<b>x</b>")));
    notice->grab();
}
