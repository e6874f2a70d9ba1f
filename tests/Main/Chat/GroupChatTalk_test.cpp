// What the group and room windows say and hear, over a recording host with
// real managers: the send road (blank input refused, the request, the
// echo, pictures the text no longer holds left out), messages delivered by
// the router on their side with one read report per activation, the
// message box's queue shown when the transcript is ready and then taken
// out, reads on the mobile client, the notice through the sanitiser, the
// management actions and the exit questions, and hostile text from peers.
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "ChatWarningLine.h"
#include "ClientSession.h"
#include "GroupChatActions.h"
#include "GroupChatFrm.h"
#include "GroupChatNotice.h"
#include "RecordingWizard.h"
#include "ScriptedPrompts.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Images.h"
#include "VTUI_RichEdit.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ChatTest::TChatTestHost;
using WizardFakes::TRecordingWizard;

namespace
{

constexpr qint32 Self = 10001; // the recording host's user
constexpr qint32 Other = 501;

template <class Side> class GroupTalk : public ::testing::Test
{
protected:
    static constexpr bool Room = Side::Room;

    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        ASSERT_TRUE(Host.Folder.isValid());
        Session.Own.NickName = QStringLiteral("Me");
        PutRecord(10, QStringLiteral("Alpha"), Other);
        PutRecord(20, QStringLiteral("Beta"), Self);
    }
    void PutRecord(qint32 id, const QString &name, qint32 owner)
    {
        Manager().PutRecord(id, [&](auto &record) {
            record.SetRecordName(name);
            record.OwnerId = owner;
            record.Notice = QStringLiteral("<b>Welcome</b><script>alert(1)</script>");
        });
    }
    auto &Manager()
    {
        if constexpr (Room)
            return *Host.Rooms;
        else
            return *Host.Groups;
    }
    TGroupChatLinks Links()
    {
        TGroupChatLinks links;
        links.Form.IsForeground = [this](const QWidget &) { return Foreground; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 800, 600); };
        links.Wizard = &Wizard;
        return links;
    }
    TGroupChatForm<Side> *Open(qint32 id = 10)
    {
        Windows = std::make_unique<TGroupChatWindows<Side>>(*Session, Links());
        return Windows->Open(id);
    }
    std::shared_ptr<TMsgBoxConversationItem> Item(qint32 id, const QString &msgId,
                                                  qint32 sender = Other)
    {
        std::shared_ptr<TMsgBoxConversationItem> item;
        if constexpr (Room) {
            auto room = std::make_shared<TMsgBoxItem_RoomChatMsg>();
            room->RoomId = id;
            item = room;
        } else {
            auto group = std::make_shared<TMsgBoxItem_GroupChatMsg>();
            group->GroupId = id;
            item = group;
        }
        item->MsgId = msgId;
        item->Content = QStringLiteral("text of ") + msgId;
        item->SenderId = sender;
        item->SenderNickName = QStringLiteral("Ann");
        item->SendTime = Host.ServerTime;
        return item;
    }
    bool Deliver(const std::shared_ptr<TMsgBoxConversationItem> &item, qint32 id = 10)
    {
        return Session->Conversations().Deliver(
            Room ? TConversationKind::Room : TConversationKind::Group, id, item);
    }
    QString Word() const { return Room ? QStringLiteral("Room") : QStringLiteral("Group"); }
    // A group's command as the side names it ("GroupChat.SendGroupMessage",
    // "RoomChat.SendRoomMessage").
    static QString Command(const char *groupCommand)
    {
        QString command = QLatin1String(groupCommand);
        return Room ? command.replace(QStringLiteral("Group"), QStringLiteral("Room")) : command;
    }
    std::vector<std::shared_ptr<TBTDOC20>> Sent(const char *groupCommand)
    {
        return Host.SentNamed(Command(groupCommand));
    }
    static QString Transcript(TVTChatBox &box) { return box.WebBrowser()->toPlainText(); }
    // How much of the transcript is in the important form's colour.
    static int Bubbles(TVTChatBox &box)
    {
        return int(box.WebBrowser()->toHtml().count(QStringLiteral("#fceaa5")));
    }

    // Uploads find no block server here: they give up at once.
    static TChatSettings QuickUploads()
    {
        TChatSettings settings;
        settings.Transfers.TimeoutMs = 100;
        return settings;
    }

    SessionTest::TTestSession Session{{}, QuickUploads()};
    TChatTestHost &Host = Session.Host;
    TRecordingWizard Wizard;
    TScriptedPrompts Prompts;
    bool Foreground = true;
    std::unique_ptr<TGroupChatWindows<Side>> Windows;
};

using Sides = ::testing::Types<TGroupSide, TRoomSide>;
TYPED_TEST_SUITE(GroupTalk, Sides);

TYPED_TEST(GroupTalk, BlankInputOrALineWhileLoggedOutIsRefusedAndNothingIsSent)
{
    auto *window = this->Open();
    ASSERT_NE(window, nullptr);
    const int shown = window->ChatBox()->ItemCount();
    struct TCase {
        QString Input;
        bool Online;
        const char16_t *Told;
    };
    const TCase cases[] = {
        {QString(), true, EmptyMessageText},
        {QStringLiteral("   "), true, EmptyMessageText},
        {QStringLiteral("\n \n\t"), true, EmptyMessageText},
        {QStringLiteral("hello"), false, OfflineMessageText},
    };
    for (const TCase &c : cases) {
        this->Session.Engine->IsLogined = c.Online;
        window->InputBox()->setPlainText(c.Input);
        window->SendInput();
        EXPECT_EQ(this->Prompts.Shown,
                  QStringList{QStringLiteral("box ") + QString::fromUtf16(c.Told)})
            << c.Input.size();
        EXPECT_EQ(window->InputBox()->toPlainText(), c.Input);
        this->Prompts.Shown.clear();
    }
    EXPECT_TRUE(this->Sent("GroupChat.SendGroupMessage").empty());
    EXPECT_EQ(window->ChatBox()->ItemCount(), shown);
}

TYPED_TEST(GroupTalk, SendingEchoesRequestsClearsAndReleasesImportance)
{
    auto *window = this->Open();
    ASSERT_NE(window, nullptr);
    auto *important = window->template findChild<TVTBaseButton *>(QStringLiteral("btnImportant"));
    ASSERT_NE(important, nullptr);
    const int shown = window->ChatBox()->ItemCount();

    // Two pictures in, one deleted again before sending.
    QTemporaryDir folder;
    QStringList files;
    for (const char *name : {"/kept.png", "/deleted.png"}) {
        files << folder.path() + QLatin1String(name);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(files.last()));
    }
    window->InputBox()->setPlainText(QStringLiteral("hello "));
    window->InputBox()->moveCursor(QTextCursor::End);
    ASSERT_TRUE(window->Talk()->InsertImage(files[0]));
    ASSERT_TRUE(window->Talk()->InsertImage(files[1]));
    QTextCursor cursor = window->InputBox()->textCursor();
    cursor.deletePreviousChar();
    // A document goes in by its type's icon.
    const QString notes = folder.path() + QStringLiteral("/notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("minutes");
    file.close();
    ASSERT_TRUE(window->Talk()->Pictures().InsertFile(*window->InputBox(), notes));
    important->SetDown(true);
    window->SendInput();

    const auto sent = this->Sent("GroupChat.SendGroupMessage");
    ASSERT_EQ(sent.size(), 1u);
    const QString idNode = TypeParam::Room ? QStringLiteral("roomid") : QStringLiteral("groupid");
    EXPECT_EQ(sent[0]->ReadInt32(idNode), 10);
    EXPECT_EQ(sent[0]->ReadInt32(QStringLiteral("msglevel")), 1);
    const QString content = sent[0]->ReadString(QStringLiteral("content"));
    const auto &items = window->Talk()->Pictures().Items();
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(content.startsWith(QStringLiteral("hello ")));
    EXPECT_FALSE(sent[0]->ReadString(QStringLiteral("fontstring")).isEmpty());
    // Only the kept picture's code is sent (and so uploaded), not the deleted one's.
    EXPECT_TRUE(content.contains(QStringLiteral("kept-"))) << content.toStdString();
    EXPECT_FALSE(content.contains(QStringLiteral("deleted-")));
    EXPECT_TRUE(content.contains(QStringLiteral("notes")));

    EXPECT_EQ(window->ChatBox()->ItemCount(), shown + 1);
    EXPECT_TRUE(this->Transcript(*window->ChatBox()).contains(QStringLiteral("Me")));
    // The important echo takes the important form, its time no mark.
    const int bubbles = this->Bubbles(*window->ChatBox());
    EXPECT_GT(bubbles, 0);
    EXPECT_FALSE(this->Transcript(*window->ChatBox()).contains(QStringLiteral(u"[重要]")));
    EXPECT_TRUE(window->InputBox()->toPlainText().isEmpty());
    EXPECT_FALSE(important->Down());

    // An ordinary message goes at level 0.
    window->InputBox()->setPlainText(QStringLiteral("again"));
    window->SendInput();
    const auto both = this->Sent("GroupChat.SendGroupMessage");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1]->ReadInt32(QStringLiteral("msglevel")), 0);
    EXPECT_EQ(this->Bubbles(*window->ChatBox()), bubbles);
}

TEST(GroupChatPictures, LinesListOnlyWhatTheContentHolds)
{
    const std::vector<TVTRichEditImageItem> items{
        {10001, QStringLiteral("[a]"), QStringLiteral("/p/a.png")},
        {10002, QStringLiteral("[b]"), QStringLiteral("/p/b.png")},
        {10003, QString(), QStringLiteral("/p/c.png")},
    };
    EXPECT_EQ(PictureLines(items, QStringLiteral("x[b]y[a]")),
              QStringLiteral("[a]|/p/a.png\r\n[b]|/p/b.png\r\n"));
    EXPECT_EQ(PictureLines(items, QStringLiteral("[b]")), QStringLiteral("[b]|/p/b.png\r\n"));
    EXPECT_TRUE(PictureLines(items, QStringLiteral("plain")).isEmpty());
    EXPECT_TRUE(PictureLines({}, QStringLiteral("[a]")).isEmpty());
}

TYPED_TEST(GroupTalk, DeliveriesShowOnTheirSideAndReportReadOncePerActivation)
{
    auto *window = this->Open();
    ASSERT_NE(window, nullptr);
    TVTChatBox &box = *window->ChatBox();
    const int shown = box.ItemCount();

    // In front: reported at once.
    ASSERT_TRUE(this->Deliver(this->Item(10, QStringLiteral("m1"))));
    auto reports = this->Sent("GroupChat.ReportGroupMessage");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->ReadString(QStringLiteral("msgid")), QStringLiteral("m1"));
    EXPECT_EQ(reports[0]->ReadInt32(QStringLiteral("msgack")), 2);
    EXPECT_EQ(reports[0]->ReadInt32(QStringLiteral("userid")), Other);

    // Behind: two deliveries leave one pending report, the newer.
    this->Foreground = false;
    ASSERT_TRUE(this->Deliver(this->Item(10, QStringLiteral("m2"))));
    EXPECT_EQ(this->Bubbles(box), 0);
    // An important message, the user's own here, takes the important form.
    auto important = this->Item(10, QStringLiteral("m3"), Self);
    important->MsgLevel = 1;
    ASSERT_TRUE(this->Deliver(important));
    EXPECT_GT(this->Bubbles(box), 0);
    EXPECT_FALSE(this->Transcript(box).contains(QStringLiteral(u"[重要]")));
    EXPECT_EQ(this->Sent("GroupChat.ReportGroupMessage").size(), 1u);
    EXPECT_EQ(window->Talk()->PendingReportMsgId(), QStringLiteral("m3"));
    EXPECT_EQ(box.ItemCount(), shown + 3);
    // The user's own message (sent from another client) is on the send side.
    const QString html = box.WebBrowser()->toHtml();
    EXPECT_EQ(html.count(QStringLiteral("#007840")), 1) << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("#0000ff")), 2);

    // Activation sends exactly one report; a second activation none.
    this->Foreground = true;
    for (int i = 0; i < 2; ++i) {
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(window, &activation);
    }
    reports = this->Sent("GroupChat.ReportGroupMessage");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1]->ReadString(QStringLiteral("msgid")), QStringLiteral("m3"));
    EXPECT_EQ(reports[1]->ReadInt32(QStringLiteral("userid")), Self);
    EXPECT_TRUE(window->Talk()->PendingReportMsgId().isEmpty());

    // Read on the mobile client: the pending report is dropped.
    this->Foreground = false;
    ASSERT_TRUE(this->Deliver(this->Item(10, QStringLiteral("m4"))));
    emit this->Session->GroupReadElsewhere(!TypeParam::Room, 10);
    emit this->Session->GroupReadElsewhere(TypeParam::Room, 20);
    EXPECT_EQ(window->Talk()->PendingReportMsgId(), QStringLiteral("m4"));
    emit this->Session->GroupReadElsewhere(TypeParam::Room, 10);
    EXPECT_TRUE(window->Talk()->PendingReportMsgId().isEmpty());
    this->Foreground = true;
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(window, &activation);
    EXPECT_EQ(this->Sent("GroupChat.ReportGroupMessage").size(), 2u);
}

TYPED_TEST(GroupTalk, TheReadyTranscriptShowsTheQueueOldestFirstThenTakesItOut)
{
    TMsgBoxManager &box = *this->Host.MsgBox;
    // Each list is newest first.
    box.AddHandOverItem(this->Item(10, QStringLiteral("h1")));
    box.AddHandOverItem(this->Item(20, QStringLiteral("elsewhere")));
    box.AddHandOverItem(this->Item(10, QStringLiteral("h2"), Self));
    box.AddMsgBoxItem(this->Item(10, QStringLiteral("u1")), true);
    box.AddMsgBoxItem(this->Item(10, QStringLiteral("u2")), true);
    this->Manager().PutRecord(10, [](auto &record) { record.UnReadMsgNum = 3; });

    auto *window = this->Open();
    ASSERT_NE(window, nullptr);
    const QString text = this->Transcript(*window->ChatBox());
    const QStringList order{QString::fromUtf16(ChatWarningText), "text of h1", "text of h2",
                            "text of u1", "text of u2"};
    qsizetype at = -1;
    for (const QString &part : order) {
        const qsizetype next = text.indexOf(part);
        EXPECT_GT(next, at) << part.toStdString();
        at = next;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("elsewhere")));

    const auto ofTen = [&](const TMsgBoxManager::TItemList &list) {
        return std::count_if(list.begin(), list.end(),
                             [](const auto &item) { return item->Identity() == "10"; });
    };
    EXPECT_EQ(ofTen(box.HandOverList()), 0);
    EXPECT_EQ(ofTen(box.UnReadList()), 0);
    EXPECT_EQ(box.HandOverList().size(), 1u);
    EXPECT_EQ(this->Manager().FindRecord(10, true)->UnReadMsgNum, 0);
}

TYPED_TEST(GroupTalk, SenderNamesAndHostileTextShowAsText)
{
    auto *window = this->Open();
    ASSERT_NE(window, nullptr);
    // No blanks: the transcript shows a blank as a no-break space.
    const QString script = QStringLiteral("<script>alert('x')</script><img/src=x/onerror=y>");
    struct TCase {
        const char *Name;
        QString Nick, Actual, Content, Font;
        QString Shown;
    };
    const TCase cases[] = {
        {"nickname first", "Nick", "Actual", "a", "", "Nick"},
        {"actual name without one", "", "Actual", "b", "", "Actual"},
        {"markup in the name", script, "", "c", "", script},
        {"markup in the content and the font", "Eve", "", script,
         "\"x'><script>\",9,0,0,0,0,$000000", script},
        {"a huge content", "Big", "", QString(1 << 20, u'w'), "", "Big"},
    };
    int n = 0;
    for (const TCase &c : cases) {
        auto item = this->Item(10, QStringLiteral("h%1").arg(++n));
        item->SenderNickName = c.Nick;
        item->SenderActualName = c.Actual;
        item->Content = c.Content;
        item->FontString = c.Font;
        ASSERT_TRUE(this->Deliver(item)) << c.Name;
        EXPECT_TRUE(this->Transcript(*window->ChatBox()).contains(c.Shown)) << c.Name;
    }
    const QString html = window->ChatBox()->WebBrowser()->toHtml();
    // Shown as text, never as elements.
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    EXPECT_FALSE(html.contains(QStringLiteral("src=\"x")));
    EXPECT_FALSE(window->grab().isNull());
}

TYPED_TEST(GroupTalk, TheNoticeShowsSanitisedAndFollowsTheRecord)
{
    auto *window = this->Open();
    ASSERT_NE(window, nullptr);
    TGroupNoticeBox &notice = *window->NoticeBox();
    EXPECT_EQ(notice.Label()->Caption(), GroupNoticeLabel(TypeParam::Room));
    EXPECT_TRUE(notice.Box()->WebBrowser()->toPlainText().contains(QStringLiteral("Welcome")));
    const QString html = notice.Box()->WebBrowser()->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));

    this->Manager().PutRecord(10, [](auto &record) { record.Notice.clear(); });
    emit this->Session->GroupNotice(TypeParam::Room, TGroupNotice::Modified, 10, 0);
    EXPECT_EQ(notice.Box()->WebBrowser()->toPlainText().trimmed(),
              QString::fromUtf16(NoNoticeText));
}

TEST(GroupNoticeHtml, KeepsFormattingAndDropsWhatRuns)
{
    struct TCase {
        QString Notice;
        QStringList Kept;
        QStringList Gone;
    };
    const TCase cases[] = {
        {"", {QString::fromUtf16(NoNoticeText)}, {}},
        {"  \r\n", {QString::fromUtf16(NoNoticeText)}, {}},
        {"<b>bold</b>", {"<b>bold</b>", "#28a9ff"}, {}},
        {"<script>alert(1)</script>x", {"x"}, {"<script"}},
        {"<a href=\"javascript:alert(1)\">go</a>", {"go"}, {"href=\"javascript:"}},
        {"<span onclick=\"steal()\">hi</span>", {"hi"}, {"onclick=\""}},
        {"<a href=\"https://example.org/\">site</a>", {"https://example.org/"}, {}},
    };
    for (const TCase &c : cases) {
        const QString html = GroupNoticeHtml(c.Notice);
        for (const QString &kept : c.Kept)
            EXPECT_TRUE(html.contains(kept)) << c.Notice.toStdString() << " " << kept.toStdString();
        for (const QString &gone : c.Gone)
            EXPECT_FALSE(html.contains(gone, Qt::CaseInsensitive)) << c.Notice.toStdString();
    }
}

TYPED_TEST(GroupTalk, ExitAsksTheOwnerToDissolveAndAMemberToLeave)
{
    struct TCase {
        qint32 Id;
        int Answer;
        const char *Request; // nothing sent when null
        bool Owner;
    };
    const TCase cases[] = {
        {10, mrNo, nullptr, false},
        {10, mrYes, "Groups.ExitGroup", false},
        {20, mrNo, nullptr, true},
        {20, mrYes, "Groups.RemoveGroup", true},
    };
    for (const TCase &c : cases) {
        auto *window = this->Open(c.Id);
        ASSERT_NE(window, nullptr);
        this->Prompts.Shown.clear();
        this->Prompts.BoxAnswer = c.Answer;
        this->Host.Sent.clear();
        window->ExitRecord();
        const QString name = c.Id == 10 ? QStringLiteral("Alpha") : QStringLiteral("Beta");
        EXPECT_EQ(this->Prompts.Shown,
                  QStringList{"box " + GroupExitQuestion(TypeParam::Room, c.Owner, name)});
        const QStringList requests = this->Host.SentNames();
        if (c.Request)
            EXPECT_EQ(requests, QStringList{this->Command(c.Request)});
        else
            EXPECT_TRUE(requests.isEmpty()) << requests.join(u' ').toStdString();
        // The window stays until the engine reports the record gone.
        EXPECT_TRUE(window->isVisible());
    }
}

TEST(GroupExitQuestion, NamesTheRecordInEachTwinsWords)
{
    EXPECT_EQ(GroupExitQuestion(false, true, "A"),
              QStringLiteral(u"您当前是群组\"A\"的拥有者，是否要解散该群？"));
    EXPECT_EQ(GroupExitQuestion(false, false, "A"), QStringLiteral(u"您是否要退出群组\"A\"？"));
    EXPECT_EQ(GroupExitQuestion(true, true, "A"),
              QStringLiteral(u"您当前是讨论组\"A\"的拥有者，是否要解散该讨论组？"));
    EXPECT_EQ(GroupExitQuestion(true, false, "A"), QStringLiteral(u"您是否要退出讨论组\"A\"？"));
}

TYPED_TEST(GroupTalk, InfoSettingsAndThePictureFollowTheSession)
{
    this->Session.Engine->IsLogined = false;
    auto *window = this->Open();
    ASSERT_NE(window, nullptr);
    window->ViewInfo(false);
    window->ViewInfo(true);
    // The name opens the information too.
    window->NameLabel()->Click();
    const QString open = TypeParam::Room ? QStringLiteral("OpenRoomMngForm 10 ")
                                         : QStringLiteral("OpenGroupMngForm 10 ");
    const QString word = TypeParam::Room ? QStringLiteral("Room") : QStringLiteral("Group");
    EXPECT_EQ(this->Wizard.Calls,
              (QStringList{open + '"' + word + "Info\"", open + '"' + word + "Setting\"",
                           open + '"' + word + "Info\""}));
    // Logged out: the picture is grey.
    EXPECT_TRUE(window->FaceBox()->Grayed());
    EXPECT_TRUE(window->FaceBox()->HasImage());
}

TYPED_TEST(GroupTalk, ADownloadedPictureReplacesTheWaitingOne)
{
    auto *window = this->Open();
    ASSERT_NE(window, nullptr);
    this->Host.Sent.clear();
    const QString share = QStringLiteral("[Msg_ShareFile]plan.doc[/Msg_ShareFile]");
    emit this->Session->GroupObjectDownloaded(TypeParam::Room, 10, "m1", share, "/nowhere");
    emit this->Session->GroupObjectDownloaded(TypeParam::Room, 20, "m1", share, "/nowhere");
    emit this->Session->GroupObjectDownloaded(!TypeParam::Room, 10, "m1", share, "/nowhere");
    // Only this record's shared-file notice asks for the shelf again.
    EXPECT_EQ(this->Host.SentNames().size(), 1);
}

} // namespace
