// The history pages of the group and room windows over a real history
// database in a temporary folder: pages of the local history (a table over
// the row counts), who each row names as its sender, the roaming sheet and
// when it asks the server (a table over the switch and the arriving
// count), clearing, the page prompt's number kept inside the pages, hostile
// stored contents, and the window's history button.
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "BTDOC20.h"
#include "ClientSession.h"
#include "GroupChatFrm.h"
#include "GroupHistoryPage.h"
#include "PagerLinks.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "TestWait.h"
#include "VTCore_CommonTime.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_USERDB.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_PageControl.h"
#include "VTUI_Pager.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using WizardFakes::TRecordingWizard;

namespace
{

class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

constexpr qint32 Me = 10001;
constexpr quint8 GroupKind = 1;
constexpr quint8 RoomKind = 2;

TDateTime At(int n)
{
    return DateTime::FromQDateTime(
        QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::LocalTime).addSecs(n));
}

// One history file for the suite (making one takes most of a test's time);
// each test writes conversations of its own ids.
class GroupHistory : public ::testing::Test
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
    }

    // count rows of the conversation, from n = first on, one a second.
    static void Write(quint8 kind, THistoryCopy copy, qint32 id, int count, int first = 0,
                      const std::function<void(int, TDB_ChatMessage &)> &change = {})
    {
        for (int n = first; n < first + count; ++n) {
            TDB_ChatMessage row{.MSGID = QStringLiteral("%1-%2-%3").arg(kind).arg(id).arg(n),
                                .CHATID = id,
                                .MSGLEVEL = 0,
                                .CONTENT = QStringLiteral("line %1").arg(n),
                                .FONT = QStringLiteral("\"Tahoma\", 9, [], [000000]"),
                                .SENDER_USERID = 501,
                                .SENDER_NICKNAME = QStringLiteral("nick"),
                                .SENDER_ACTUALNAME = QStringLiteral("actual"),
                                .SENDTIME = At(n)};
            if (change)
                change(n, row);
            ASSERT_TRUE(DB->AddGroupRoomMessage(kind, copy, row));
        }
    }

    TGroupHistoryLinks Links(bool room, qint32 id, bool serverMessages = false)
    {
        TGroupHistoryLinks links;
        links.Room = room;
        links.Id = id;
        links.ServerMessages = serverMessages;
        return links;
    }
    // The roaming rows of both kinds still arriving.
    void Arriving(qint32 count)
    {
        Session.Host.State.SetBackupCount(TBackupCounter::GroupMessage, count);
        Session.Host.State.SetBackupCount(TBackupCounter::RoomMessage, count);
    }
    // The roaming requests sent, as "group|room id since" (since as sent).
    QStringList Asked() const
    {
        QStringList asked;
        for (const auto &doc : Session.Host.Sent) {
            const bool room = doc->Name() == QStringLiteral("RoomChat.GetRoomBackupMessages");
            if (room || doc->Name() == QStringLiteral("GroupChat.GetGroupBackupMessages"))
                asked << Ask(
                    room,
                    doc->ReadInt32(room ? QStringLiteral("roomid") : QStringLiteral("groupid")),
                    doc->ReadDateTime(QStringLiteral("sendtime")));
        }
        return asked;
    }
    static QString Ask(bool room, qint32 id, TDateTime sent)
    {
        return QStringLiteral("%1 %2 %3").arg(room ? "room" : "group").arg(id).arg(sent);
    }
    static bool Holds(TVTChatBox &box, int items)
    {
        return TestWait::WaitUntil([&] { return box.ItemCount() == items; });
    }
    static QString Text(TVTChatBox &box) { return box.WebBrowser()->toPlainText(); }
    static QStringList Enabled(TVTPagerBar &bar) { return EnabledPagerLinks(bar); }

    static QTemporaryDir *Dir;
    static TUSERDBManager *DB;
    // The session's history is the suite's; its own user is Me.
    SessionTest::TTestSession Session{[](TSessionParts &parts) { parts.History = DB; }};
};
QTemporaryDir *GroupHistory::Dir = nullptr;
TUSERDBManager *GroupHistory::DB = nullptr;

TEST_F(GroupHistory, TheLocalPageOpensOnTheNewestPageOfEightyRows)
{
    struct Row {
        qint32 Id;
        int Rows;
        int Shown;
        const char16_t *Label;
        QStringList Links;
    };
    const Row rows[] = {
        {100, 0, 0, u"没有相关聊天记录", {}},
        {101, 80, 80, u"当前第1页，共1页", {}},
        {102, 81, 1, u"当前第2页，共2页", {"lnkFirstPage", "lnkPrevPage", "lnkGotoPage"}},
    };
    for (const Row &row : rows) {
        Write(GroupKind, THistoryCopy::Live, row.Id, row.Rows);
        TGroupHistoryPage page(*Session, Links(false, row.Id), nullptr);
        page.Open();
        EXPECT_TRUE(Holds(*page.LocalBox(), row.Shown)) << row.Id;
        EXPECT_EQ(page.LocalPager()->PageLabel()->Caption(), QString::fromUtf16(row.Label));
        EXPECT_EQ(Enabled(*page.LocalPager()), row.Links) << row.Id;
        EXPECT_EQ(page.LocalPager()->Pager().PageIndex, row.Rows > 80 ? 2 : 1);
    }
    // The newest message alone on page 2; the first 80 on page 1.
    TGroupHistoryPage page(*Session, Links(false, 102), nullptr);
    page.Open();
    ASSERT_TRUE(Holds(*page.LocalBox(), 1));
    EXPECT_TRUE(Text(*page.LocalBox()).contains(QStringLiteral("line 80")));
    page.LocalPager()->PrevLink()->Click();
    ASSERT_TRUE(Holds(*page.LocalBox(), 80));
    EXPECT_EQ(page.LocalPager()->PageLabel()->Caption(), QStringLiteral(u"当前第1页，共2页"));
    EXPECT_EQ(Enabled(*page.LocalPager()),
              (QStringList{"lnkNextPage", "lnkLastPage", "lnkGotoPage"}));
    // Other conversations and the roaming copy stay out.
    Write(GroupKind, THistoryCopy::Backup, 102, 3, 500);
    Write(RoomKind, THistoryCopy::Live, 102, 3, 600);
    page.LocalPager()->LastLink()->Click();
    EXPECT_TRUE(Holds(*page.LocalBox(), 1));
}

TEST_F(GroupHistory, RowsNameTheUserByHisShowNameAndOthersAsTheirViewSays)
{
    const auto senders = [](int n, TDB_ChatMessage &row) {
        if (n == 0)
            row.SENDER_USERID = Me;
        if (n == 1)
            row.MSGLEVEL = 1;
        if (n == 2)
            row.SENDER_ACTUALNAME.clear();
    };
    struct Row {
        bool Room;
        THistoryCopy Copy;
        const char *Others; // how rows 1 and 2 name their sender
    };
    const Row rows[] = {{false, THistoryCopy::Live, "nick nick"},
                        {false, THistoryCopy::Backup, "actual nick"},
                        {true, THistoryCopy::Live, "nick nick"},
                        {true, THistoryCopy::Backup, "nick nick"}};
    for (const Row &row : rows) {
        const qint32 id = 200 + int(row.Room) * 10 + int(row.Copy == THistoryCopy::Backup);
        Write(row.Room ? RoomKind : GroupKind, row.Copy, id, 3, 0, senders);
        TGroupHistoryPage page(*Session, Links(row.Room, id, true), nullptr);
        page.Open();
        const bool roaming = row.Copy == THistoryCopy::Backup;
        if (roaming)
            page.SetActiveSheet(TGroupHistoryPage::hsRoaming);
        TVTChatBox &box = roaming ? *page.RoamingBox() : *page.LocalBox();
        ASSERT_TRUE(Holds(box, 3)) << id;
        const QString text = Text(box);
        const QStringList others = QString::fromLatin1(row.Others).split(u' ');
        const qsizetype me = text.indexOf(QStringLiteral("Me"));
        const qsizetype first = text.indexOf(others[0], me);
        EXPECT_GE(me, 0) << text.toStdString();
        EXPECT_GT(first, me) << text.toStdString();
        EXPECT_GT(text.indexOf(others[1], first + others[0].size()), first) << text.toStdString();
        // The full date on every row; the important one in the important
        // form, its time as any other's.
        EXPECT_TRUE(text.contains(QStringLiteral("2024-03-01 08:00:01"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2024-03-01 08:00:02")));
        EXPECT_FALSE(text.contains(QStringLiteral(u"[重要]")));
        EXPECT_TRUE(box.WebBrowser()->toHtml().contains(QStringLiteral("#fceaa5")));
    }
}

TEST_F(GroupHistory, TheServerIsAskedOnlyWithTheSwitchOnAndNothingArriving)
{
    Write(GroupKind, THistoryCopy::Backup, 300, 2, 40);
    struct Row {
        bool Switch;
        qint32 Arriving;
        bool Asked;
    };
    const Row rows[] = {{true, 0, true}, {true, 3, false}, {false, 0, false}};
    for (const Row &row : rows) {
        Session.Host.Sent.clear();
        Arriving(row.Arriving);
        TGroupHistoryPage page(*Session, Links(false, 300, row.Switch), nullptr);
        EXPECT_EQ(page.Roaming(), row.Switch);
        EXPECT_EQ(page.RoamingBox() != nullptr, row.Switch);
        page.Open();
        if (row.Switch) {
            // Showing the roaming sheet asks again and reads the stored rows.
            page.SetActiveSheet(TGroupHistoryPage::hsRoaming);
            EXPECT_TRUE(Holds(*page.RoamingBox(), 2));
            // Every roaming link asks first, even one that reads no new page.
            page.RoamingPager()->Pager().PageIndex = 1;
            page.RoamingPager()->Load();
            page.RoamingPager()->BeforeTurn();
        }
        const QString ask = Ask(false, 300, LocalToUTC(At(41)));
        EXPECT_EQ(Asked(), row.Asked ? (QStringList{ask, ask, ask}) : QStringList())
            << row.Switch << row.Arriving;
    }
    // The room asks for the room's rows.
    Arriving(0);
    Session.Host.Sent.clear();
    TGroupHistoryPage room(*Session, Links(true, 300, true), nullptr);
    room.Open();
    EXPECT_EQ(Asked(), QStringList{Ask(true, 300, LocalToUTC(0))});
}

TEST_F(GroupHistory, ClearingEmptiesThePageAndTheNextReadFindsTheNearestPage)
{
    Write(GroupKind, THistoryCopy::Live, 400, 250);
    TGroupHistoryPage page(*Session, Links(false, 400), nullptr);
    page.Open();
    EXPECT_EQ(page.LocalPager()->Pager().PageIndex, 4);
    page.LocalPager()->PrevLink()->Click();
    ASSERT_TRUE(Holds(*page.LocalBox(), 80));

    page.ClearChatLogs();
    EXPECT_EQ(page.LocalBox()->ItemCount(), 0);
    EXPECT_EQ(page.LocalPager()->PageLabel()->Caption(), TVTPagerBar::NoRecordsText());
    EXPECT_TRUE(Enabled(*page.LocalPager()).isEmpty());
    page.GetChatLogs();
    EXPECT_EQ(page.LocalPager()->Pager().PageIndex, 1);
    EXPECT_EQ(page.LocalPager()->PageLabel()->Caption(), TVTPagerBar::NoRecordsText());

    // Written again under a page beyond the end: the page that has them.
    page.LocalPager()->Pager().PageIndex = 3;
    Write(GroupKind, THistoryCopy::Live, 400, 5, 1000);
    page.GetChatLogs();
    EXPECT_TRUE(Holds(*page.LocalBox(), 5));
    EXPECT_EQ(page.LocalPager()->PageLabel()->Caption(), QStringLiteral(u"当前第1页，共1页"));
}

TEST_F(GroupHistory, APromptedPageOutsideThePagesLoadsTheNearestOne)
{
    Write(GroupKind, THistoryCopy::Live, 500, 170);
    TGroupHistoryPage page(*Session, Links(false, 500), nullptr);
    page.Open();
    TRecordingBoxes prompts;
    struct Row {
        std::optional<int> Answer;
        int Index;
        int Shown;
    };
    const Row rows[] = {{99, 3, 10}, {0, 1, 80}, {2, 2, 80}, {std::nullopt, 2, 80}};
    for (const Row &row : rows) {
        prompts.PageAnswer = row.Answer;
        page.LocalPager()->GotoLink()->Click();
        EXPECT_EQ(page.LocalPager()->Pager().PageIndex, row.Index);
        EXPECT_TRUE(Holds(*page.LocalBox(), row.Shown));
    }
    EXPECT_EQ(prompts.Texts, (QStringList{"page 3/3", "page 3/3", "page 1/3", "page 2/3"}));
}

TEST_F(GroupHistory, HostileStoredContentsShowAsText)
{
    Write(GroupKind, THistoryCopy::Backup, 600, 1, 0, [](int, TDB_ChatMessage &row) {
        row.CONTENT = QStringLiteral("<script>alert(1)</script><a href=\"javascript:x\">open</a>"
                                     "<img src=\"file:///etc/passwd\">[/Img]..\\..\\x[Img]");
        row.SENDER_ACTUALNAME = QStringLiteral("<b>Eve</b><a href=\"http://evil\">x</a>");
        row.FONT = QStringLiteral("\"><script>");
    });
    TGroupHistoryPage page(*Session, Links(false, 600, true), nullptr);
    page.Open();
    page.SetActiveSheet(TGroupHistoryPage::hsRoaming);
    TVTChatBox &box = *page.RoamingBox();
    ASSERT_TRUE(Holds(box, 1));
    const QString html = box.WebBrowser()->toHtml();
    // Shown as the text it is: no element, link or picture of it.
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"javascript"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("src=\"file:")));
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"http://evil")));
    const QString text = Text(box);
    EXPECT_TRUE(text.contains(QStringLiteral("<script>alert(1)</script>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Eve</b>"))) << text.toStdString();
}

TEST_F(GroupHistory, TheWindowsHistoryButtonOpensThePageOnItsRecord)
{
    Session.Host.Groups->PutRecord(
        700, [](auto &record) { record.SetRecordName(QStringLiteral("Alpha")); });
    Write(GroupKind, THistoryCopy::Live, 700, 3);
    TRecordingWizard wizard;
    TGroupChatLinks links;
    links.Form.IsForeground = [](const QWidget &) { return true; };
    links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 800, 600); };
    links.Wizard = &wizard;
    links.History = Links(false, 0);
    TGroupChatWindows<TGroupSide> windows(*Session, links);
    TfrmGroupChat *window = windows.Open(700);
    ASSERT_NE(window, nullptr);
    auto *button = window->findChild<TVTBitBtn *>(QStringLiteral("btnChatLogs"));
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_TRUE(window->Page(gcpChatLogs)->isVisible());
    ASSERT_TRUE(Holds(*window->History()->LocalBox(), 3));
    EXPECT_EQ(window->History()->LocalPager()->PageLabel()->Caption(),
              QStringLiteral(u"当前第1页，共1页"));
    EXPECT_EQ(window->HistoryTitleLabel()->Caption(), QStringLiteral(u"群 \"Alpha\" 的聊天记录"));
    window->History()->MessageManagerButton()->Click();
    ASSERT_FALSE(wizard.Calls.isEmpty());
    EXPECT_TRUE(wizard.Calls.last().startsWith(QStringLiteral("OpenMsgMngForm 0 700 0 0")))
        << wizard.Calls.join(u';').toStdString();
    windows.CloseAll();
}

} // namespace
