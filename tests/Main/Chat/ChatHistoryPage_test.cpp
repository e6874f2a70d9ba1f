// The one-to-one window's history page over a real history database in a
// temporary folder: the local pager (a table over the row counts), the
// server sheet behind the login password (the pager moves, the rows wait;
// wrong, empty and flooded passwords; the newest page at once after), when
// the server is asked, who each row names, hostile stored rows, and the
// window's history, message-manager and discussion-group buttons and its
// transcript menu.
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "BTDOC20.h"
#include "ChatFrm.h"
#include "ChatHistoryPages.h"
#include "ChatMenus.h"
#include "ChatTestUsers.h"
#include "ClientSession.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "TestWait.h"
#include "VTCore_CommonTime.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_PageControl.h"
#include "VTUI_PagePromptFrm.h"
#include "VTUI_Pager.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_PopupMenu.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

constexpr qint32 Me = 10001;

TDateTime At(int n)
{
    return DateTime::FromQDateTime(
        QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::LocalTime).addSecs(n));
}

class ChatHistory : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        USERDBSettings.TemplateFolder = Dir->path() + QStringLiteral("/template/");
        DB = new TUSERDBManager;
        DB->InitWhenLoginSuccess(Dir->path() + u'/');
    }
    static void TearDownTestSuite()
    {
        delete DB;
        DB = nullptr;
        delete Dir;
        Dir = nullptr;
        USERDBSettings.TemplateFolder.clear();
    }
    void SetUp() override
    {
        ASSERT_TRUE(DB->Connected());
        ASSERT_TRUE(UseBuiltPictures());
        Session.Own.NickName = QStringLiteral("Me");
        Session.Engine->Params.Password = QStringLiteral("secret");
    }

    // count rows with the peer, from n = first on, one a second; even
    // ones from the peer, odd ones from the user.
    static void Write(THistoryCopy copy, qint32 peer, int count, int first = 0,
                      const std::function<void(int, TDB_Message &)> &change = {})
    {
        for (int n = first; n < first + count; ++n) {
            const bool mine = n % 2 == 1;
            TDB_Message row{.MSGID = QStringLiteral("%1-%2-%3").arg(int(copy)).arg(peer).arg(n),
                            .CONTENT = QStringLiteral("line %1").arg(n),
                            .FONT = QStringLiteral("\"Tahoma\", 9, [], [000000]"),
                            .SENDER_USERID = mine ? Me : peer,
                            .SENDER_NICKNAME = mine ? QStringLiteral("me") : QStringLiteral("nick"),
                            .SENDER_ACTUALNAME =
                                mine ? QStringLiteral("Myself") : QStringLiteral("Actual"),
                            .RECEIVER_USERID = mine ? peer : Me,
                            .SENDTIME = At(n)};
            if (change)
                change(n, row);
            ASSERT_TRUE(DB->AddMessage(copy, row));
        }
    }

    TChatHistoryLinks Links(qint32 peer, bool serverMessages = false)
    {
        TChatHistoryLinks links;
        TGroupHistoryLinks &page = links.Page;
        page.Id = peer;
        page.ServerMessages = serverMessages;
        links.Warn = [this](const QString &text) { Warnings << text; };
        return links;
    }
    static bool Holds(TVTChatBox &box, int items)
    {
        return TestWait::WaitUntil([&] { return box.ItemCount() == items; });
    }
    static QString Text(TVTChatBox &box) { return box.WebBrowser()->toPlainText(); }
    static QString Label(TVTPagerBar &bar) { return bar.PageLabel()->Caption(); }
    static QStringList Enabled(TVTPagerBar &bar)
    {
        QStringList names;
        for (TVTLinkLabel *link :
             {bar.FirstLink(), bar.PrevLink(), bar.NextLink(), bar.LastLink(), bar.GotoLink()})
            if (link->isEnabled())
                names << link->objectName();
        return names;
    }
    static void Type(TChatHistoryPage &page, const QString &text)
    {
        page.PasswordEdit()->setText(text);
        page.ConfirmButton()->Click();
    }

    static QTemporaryDir *Dir;
    static TUSERDBManager *DB;
    // The roaming rows still arriving.
    void Arriving(qint32 count)
    {
        Session.Host.State.SetBackupCount(TBackupCounter::Message, count);
    }
    // The roaming requests sent, as "peer since" (since as sent).
    QStringList Asked() const
    {
        QStringList asked;
        for (const auto &doc : Session.Host.SentNamed(QStringLiteral("Chat.GetBackupMessages")))
            asked << Ask(doc->ReadInt32(QStringLiteral("userid")),
                         doc->ReadDateTime(QStringLiteral("sendtime")));
        return asked;
    }
    static QString Ask(qint32 peer, TDateTime sent)
    {
        return QStringLiteral("%1 %2").arg(peer).arg(sent);
    }

    QStringList Warnings;
    // The session's history is the suite's, its own user Me, who logged in
    // with the password "secret".
    SessionTest::TTestSession Session{[](TSessionParts &parts) { parts.History = DB; }};
};
QTemporaryDir *ChatHistory::Dir = nullptr;
TUSERDBManager *ChatHistory::DB = nullptr;

TEST_F(ChatHistory, TheLocalPagerOverTheRowCounts)
{
    const QStringList back{"lnkFirstPage", "lnkPrevPage", "lnkGotoPage"};
    const QStringList on{"lnkNextPage", "lnkLastPage", "lnkGotoPage"};
    struct Row {
        qint32 Peer;
        int Rows;
        int Shown;
        const char16_t *Label;
        QStringList Links;
    };
    const Row rows[] = {
        {100, 0, 0, u"没有相关聊天记录", {}},
        {101, 1, 1, u"当前第1页，共1页", {}},
        {102, 80, 80, u"当前第1页，共1页", {}},
        {103, 161, 1, u"当前第3页，共3页", back},
    };
    for (const Row &row : rows) {
        Write(THistoryCopy::Live, row.Peer, row.Rows);
        TChatHistoryPage page(*Session, Links(row.Peer), nullptr);
        page.OpenPage();
        EXPECT_TRUE(Holds(*page.LocalBox(), row.Shown)) << row.Peer;
        EXPECT_EQ(Label(*page.LocalPager()), QString::fromUtf16(row.Label)) << row.Peer;
        EXPECT_EQ(Enabled(*page.LocalPager()), row.Links) << row.Peer;
        EXPECT_EQ(page.LocalPager()->Pager().PageIndex, std::max(1, (row.Rows + 79) / 80));
    }
    // Over 161 rows: page 2 has every link, page 1 the forward ones, and
    // "上一页" on page 1 stays there.
    TChatHistoryPage page(*Session, Links(103), nullptr);
    page.OpenPage();
    page.LocalPager()->PrevLink()->Click();
    ASSERT_TRUE(Holds(*page.LocalBox(), 80));
    EXPECT_EQ(
        Enabled(*page.LocalPager()),
        (QStringList{"lnkFirstPage", "lnkPrevPage", "lnkNextPage", "lnkLastPage", "lnkGotoPage"}));
    EXPECT_TRUE(Text(*page.LocalBox()).contains(QStringLiteral("line 159")));
    page.LocalPager()->FirstLink()->Click();
    page.LocalPager()->Pager().Prev();
    page.GetChatLogs();
    EXPECT_EQ(Label(*page.LocalPager()), QStringLiteral(u"当前第1页，共3页"));
    EXPECT_EQ(Enabled(*page.LocalPager()), on);
    // The server's copy of the conversation stays out of the local page.
    Write(THistoryCopy::Backup, 103, 5, 500);
    page.LocalPager()->LastLink()->Click();
    EXPECT_TRUE(Holds(*page.LocalBox(), 1));
}

// A message longer than the history's column shows whole on the window's
// history page: its tail comes from the table of overflows.
TEST_F(ChatHistory, ALongMessageShowsWhole)
{
    const QString content = QString(20000, QChar(u'长')) + QStringLiteral("the end");
    Write(THistoryCopy::Live, 160, 2, 0, [&](int n, TDB_Message &row) {
        if (n == 1)
            row.CONTENT = content;
    });
    TChatHistoryPage page(*Session, Links(160), nullptr);
    page.OpenPage();
    ASSERT_TRUE(Holds(*page.LocalBox(), 2));
    const QString text = Text(*page.LocalBox());
    EXPECT_TRUE(text.contains(content));
    EXPECT_TRUE(text.contains(QStringLiteral("line 0")));
}

TEST_F(ChatHistory, APromptedPageOutsideThePagesLoadsTheNearestOne)
{
    Write(THistoryCopy::Live, 150, 170);
    TChatHistoryPage page(*Session, Links(150), nullptr);
    page.OpenPage();
    TRecordingBoxes prompts;
    struct Row {
        std::optional<int> Answer;
        int Index;
        int Shown;
        const char16_t *Label;
    };
    const Row rows[] = {{99, 3, 10, u"当前第3页，共3页"},
                        {0, 1, 80, u"当前第1页，共3页"},
                        {-4, 1, 80, u"当前第1页，共3页"},
                        {2, 2, 80, u"当前第2页，共3页"},
                        {std::nullopt, 2, 80, u"当前第2页，共3页"}};
    for (const Row &row : rows) {
        prompts.PageAnswer = row.Answer;
        page.LocalPager()->GotoLink()->Click();
        EXPECT_EQ(page.LocalPager()->Pager().PageIndex, row.Index);
        EXPECT_TRUE(Holds(*page.LocalBox(), row.Shown));
        EXPECT_EQ(Label(*page.LocalPager()), QString::fromUtf16(row.Label));
    }
    // A text that is no number leaves the page as it was.
    EXPECT_EQ(PagePromptEntry(QStringLiteral("abc"), 2), 2);
}

TEST_F(ChatHistory, TheServerSheetWaitsForTheLoginPassword)
{
    Write(THistoryCopy::Backup, 200, 90);
    TChatHistoryPage page(*Session, Links(200, true), nullptr);
    ASSERT_TRUE(page.Roaming());
    page.OpenPage();
    // Opening asks the server since the newest stored row.
    EXPECT_EQ(Asked(), QStringList{Ask(200, LocalToUTC(At(89)))});
    page.SetActiveSheet(TGroupHistoryPage::hsRoaming);
    EXPECT_TRUE(page.PasswordPanel()->isVisibleTo(&page));
    EXPECT_FALSE(page.RoamingPager()->isVisibleTo(&page));
    // The pager moves, the box stays empty.
    page.GetServerChatLogs();
    EXPECT_EQ(Label(*page.RoamingPager()), QStringLiteral(u"当前第2页，共2页"));
    EXPECT_EQ(page.RoamingBox()->ItemCount() + page.RoamingBox()->QueuedCount(), 0);

    EXPECT_EQ(page.PasswordEdit()->maxLength(), TChatHistoryPage::MaxPasswordLength);
    const struct {
        QString Typed;
        const char16_t *Warning;
    } wrong[] = {{QString(), u"请输入密码！"},
                 {QStringLiteral("Secret"), u"输入的密码错误！"},
                 {QString(10000, u's'), u"输入的密码错误！"}};
    for (const auto &row : wrong) {
        Warnings.clear();
        Type(page, row.Typed);
        EXPECT_EQ(Warnings, QStringList{QString::fromUtf16(row.Warning)});
        EXPECT_FALSE(page.ServerLogsChecked());
        EXPECT_TRUE(page.PasswordPanel()->isVisibleTo(&page));
    }
    Warnings.clear();
    Type(page, QStringLiteral("secret"));
    EXPECT_TRUE(Warnings.isEmpty());
    EXPECT_TRUE(page.ServerLogsChecked());
    EXPECT_TRUE(page.PasswordEdit()->text().isEmpty());
    EXPECT_FALSE(page.PasswordPanel()->isVisibleTo(&page));
    EXPECT_TRUE(page.RoamingPager()->isVisibleTo(&page));
    // The newest page at once.
    EXPECT_TRUE(Holds(*page.RoamingBox(), 10));
    EXPECT_EQ(Label(*page.RoamingPager()), QStringLiteral(u"当前第2页，共2页"));
}

TEST_F(ChatHistory, TheServerIsAskedOnlyWithTheSwitchOnAndNothingArriving)
{
    Write(THistoryCopy::Backup, 300, 2, 40);
    struct Row {
        bool Switch;
        qint32 Arriving;
        bool Asked;
    };
    const Row rows[] = {{true, 0, true}, {true, 3, false}, {false, 0, false}};
    for (const Row &row : rows) {
        Session.Host.Sent.clear();
        Arriving(row.Arriving);
        TChatHistoryPage page(*Session, Links(300, row.Switch), nullptr);
        EXPECT_EQ(page.PasswordPanel() != nullptr, row.Switch);
        page.OpenPage();
        if (row.Switch) {
            Type(page, QStringLiteral("secret"));
            // A confirmed sheet asks again when shown and on every turn.
            page.SetActiveSheet(TGroupHistoryPage::hsRoaming);
            EXPECT_TRUE(Holds(*page.RoamingBox(), 2));
            page.RoamingPager()->BeforeTurn();
        }
        const QString ask = Ask(300, LocalToUTC(At(41)));
        EXPECT_EQ(Asked(), row.Asked ? (QStringList{ask, ask, ask}) : QStringList())
            << row.Switch << row.Arriving;
    }
}

TEST_F(ChatHistory, RowsNameThePeerByNicknameLocallyAndByActualNameOnTheServer)
{
    const auto rows = [](int n, TDB_Message &row) {
        if (n == 2)
            row.SENDER_ACTUALNAME = QStringLiteral("   ");
        if (n == 0)
            row.MSGLEVEL = 1;
    };
    Write(THistoryCopy::Live, 400, 3, 0, rows);
    Write(THistoryCopy::Backup, 400, 3, 0, rows);
    TChatHistoryPage page(*Session, Links(400, true), nullptr);
    page.OpenPage();
    Type(page, QStringLiteral("secret"));
    ASSERT_TRUE(Holds(*page.LocalBox(), 3));
    ASSERT_TRUE(Holds(*page.RoamingBox(), 3));
    const auto order = [](const QString &text, const QStringList &names) {
        qsizetype at = 0;
        for (const QString &name : names) {
            const qsizetype found = text.indexOf(name, at);
            if (found < 0)
                return false;
            at = found + name.size();
        }
        return true;
    };
    const QString local = Text(*page.LocalBox());
    EXPECT_TRUE(order(local, {"nick", "Me", "nick"})) << local.toStdString();
    EXPECT_FALSE(local.contains(QStringLiteral("Actual")));
    const QString server = Text(*page.RoamingBox());
    EXPECT_TRUE(order(server, {"Actual", "Me", "nick"})) << server.toStdString();
    EXPECT_TRUE(server.contains(QStringLiteral("2024-03-01 08:00:02")));
}

TEST_F(ChatHistory, HostileStoredRowsShowAsText)
{
    const auto hostile = [](int, TDB_Message &row) {
        row.CONTENT = QStringLiteral("<script>alert(1)</script><a href=\"javascript:x\">open</a>"
                                     "<img src=\"file:///etc/passwd\">[/Img]..\\..\\x[Img]");
        row.SENDER_NICKNAME = QStringLiteral("<b>Eve</b><a href=\"http://evil\">x</a>");
        row.SENDER_ACTUALNAME = QStringLiteral("<i>Eve</i><a href=\"http://evil\">y</a>");
        row.FONT = QStringLiteral("\"><script>");
    };
    Write(THistoryCopy::Live, 500, 1, 0, hostile);
    Write(THistoryCopy::Backup, 500, 1, 0, hostile);
    TChatHistoryPage page(*Session, Links(500, true), nullptr);
    page.OpenPage();
    Type(page, QStringLiteral("secret"));
    for (TVTChatBox *box : {page.LocalBox(), page.RoamingBox()}) {
        ASSERT_TRUE(Holds(*box, 1));
        const QString html = box->WebBrowser()->toHtml();
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
            << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("href=\"javascript"), Qt::CaseInsensitive));
        EXPECT_FALSE(html.contains(QStringLiteral("src=\"file:")));
        EXPECT_FALSE(html.contains(QStringLiteral("href=\"http://evil")));
        EXPECT_TRUE(Text(*box).contains(QStringLiteral("<script>alert(1)</script>")));
    }
}

// The window: its buttons reach the page, the message manager and the
// discussion-group creation; its transcript menu follows what is under the
// pointer.
class ChatHistoryWindow : public ChatHistory
{
protected:
    void SetUp() override
    {
        ChatHistory::SetUp();
        PutChatPeer(Users, 21, QStringLiteral("Ann"), 1);
        Session.Engine->Users = &Users;
        TChatLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
        links.Wizard = &Wizard;
        links.History = Links(0);
        Windows = std::make_unique<TChatWindows>(*Session, links);
        Window = Windows->Open(21);
        ASSERT_NE(Window, nullptr);
    }
    void TearDown() override { Windows.reset(); }
    QString Picture(const QString &name)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = Files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    bool Shown(const char *name)
    {
        return Window->Menus().Transcript().Action(QLatin1String(name))->isVisible();
    }

    QTemporaryDir Files;
    QHash<qint32, TOtherUserPtr> Users;
    WizardFakes::TRecordingWizard Wizard;
    TRecordingPrompts Choosers;
    std::unique_ptr<TChatWindows> Windows;
    TfrmChat *Window = nullptr;
};

TEST_F(ChatHistoryWindow, TheButtonsOpenTheHistoryTheManagerAndADiscussionGroup)
{
    Write(THistoryCopy::Live, 21, 3);
    Window->ChatLogsButton()->Click();
    EXPECT_TRUE(Window->Page(cpChatLogs)->isVisible());
    ASSERT_TRUE(Holds(*Window->History()->LocalBox(), 3));
    EXPECT_EQ(Label(*Window->History()->LocalPager()), QStringLiteral(u"当前第1页，共1页"));
    auto *title = Window->findChild<TVTLabel *>(QStringLiteral("lblTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Caption(), QStringLiteral(u"您与 \"Ann\" 的聊天记录"));

    Window->History()->MessageManagerButton()->Click();
    Window->findChild<TVTSpeedButton *>(QStringLiteral("btnAddRoom"))->Click();
    EXPECT_EQ(Wizard.Calls.filter(QStringLiteral("Open")),
              (QStringList{"OpenMsgMngForm 21 0 0 0 \"\"", "OpenAddRoomForm 21"}))
        << Wizard.Calls.join(u';').toStdString();
}

TEST_F(ChatHistoryWindow, TheTranscriptMenuFollowsThePictureUnderThePointer)
{
    const QString png = Picture(QStringLiteral("a.PNG"));
    QFile::copy(png, Files.filePath(QStringLiteral("c.jpeg")));
    const std::pair<QString, bool> cases[] = {
        {QString(), false}, {png, true}, {Files.filePath(QStringLiteral("c.jpeg")), false}};
    for (const auto &[path, shown] : cases) {
        Window->Menus().Transcript().Prepare(path);
        EXPECT_EQ(Shown("acChatBox_SaveAs"), shown) << path.toStdString();
        EXPECT_EQ(Shown("acChatBox_AddEmotion"), shown) << path.toStdString();
        EXPECT_EQ(Shown("miChatBox_IsImage_Line"), shown);
        EXPECT_TRUE(Shown("acChatBox_Copy"));
        EXPECT_TRUE(Shown("acChatBox_Clear"));
    }
    // Saved under a typed name: the picture's extension unless it has one.
    Window->Menus().Transcript().Prepare(png);
    const std::pair<const char *, const char *> names[] = {{"name", "name.PNG"},
                                                           {"name.txt", "name.txt"}};
    for (const auto &[typed, saved] : names) {
        Choosers.FileAnswer = Files.filePath(QLatin1String(typed));
        Window->Menus().Transcript().Action(QStringLiteral("acChatBox_SaveAs"))->trigger();
        EXPECT_TRUE(QFileInfo(Files.filePath(QLatin1String(saved))).isFile()) << saved;
    }
    // Another window keeps its own picture.
    PutChatPeer(Users, 22, QStringLiteral("Bob"), 1);
    TfrmChat *other = Windows->Open(22);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->Menus().Transcript().Picture().isEmpty());

    Window->ChatBox()->AddHtmlLine(QStringLiteral("one"));
    Window->ChatBox()->AddHtmlLine(QStringLiteral("two"));
    Window->Menus().Transcript().Action(QStringLiteral("acChatBox_Clear"))->trigger();
    EXPECT_EQ(Window->ChatBox()->ItemCount() + Window->ChatBox()->QueuedCount(), 1);
}

} // namespace
