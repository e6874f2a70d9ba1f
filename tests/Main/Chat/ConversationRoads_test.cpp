// The conversation windows over a real engine logged in to the test peer,
// which plays the other users. A group's and a room's window: a picture
// typed with a line goes out with the message and up the block port; another
// member's message with that picture shows, the picture comes down the block
// port byte for byte when the server says it may, and the message is
// reported read; leaving a conversation and dissolving one's own ask first
// and then send their requests, the window staying for the server's word; a
// message read at once is receipted first even when the history is slow.
// The one-to-one window: a picture goes up the block port with the message,
// and the peer's receipt confirms it.
#include "../../Core/Engine/ChatRoadClient.h"
#include "../../Core/Engine/LoginFixture.h"
#include "../Lists/BuiltPictures.h"
#include "ChatFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GroupChatFrm.h"
#include "GroupChatReads.h"
#include "HeldHistory.h"
#include "PeerGroupPushes.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "VTCore_ServerInfo.h"
#include "VTUI_ChatBox.h"
#include "VTUI_RichEdit.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ChatRoad;

namespace
{

using LoginFixture::LoginPatience;
using TestWait::Patience;

const auto *const Registered =
    ::testing::AddGlobalTestEnvironment(new LoginFixture::TFirebirdShutdown);

const TRoadUser Alice{10001, "alice", "Alice", QStringLiteral(u"爱丽丝")};
const TRoadUser Bob{20002, "bob", "Bob", QStringLiteral(u"鲍勃")};
// The conversations Alice belongs to: one of another owner, one of hers.
constexpr qint32 Joined = 71;
constexpr qint32 Owned = 72;

// A picture of noise, so that no two runs' files are alike.
QString NoisePicture(const QString &path)
{
    QImage image(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, QRandomGenerator::global()->generate());
    return image.save(path, "PNG") ? path : QString();
}

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TDateTime NowUtc()
{
    return DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
}

TestPeer::TRosterGroup Conversation(qint32 id, qint32 owner)
{
    TestPeer::TRosterGroup record;
    record.Id = id;
    record.Name = QStringLiteral("Road %1").arg(id);
    record.CreatorId = owner;
    record.OwnerId = owner;
    record.MyMsgHintSetting = 1;
    // Both members as the login answer lists contacts.
    const TestPeer::TPeerRoster contacts = RosterWith({Alice, Bob});
    for (const TestPeer::TRosterContact &contact : contacts.ContactGroups.first().Contacts) {
        TestPeer::TRosterMember member;
        member.User = contact.User;
        record.Members.append(member);
    }
    return record;
}

// Alice logged in to the peer, with the block server that keeps the
// messages' objects and a session over her engine for the windows.
class ConversationRoad
{
public:
    ConversationRoad()
    {
        EXPECT_TRUE(UseBuiltPictures());
        LoginFixture::ShareDatabaseTemplate();
        EXPECT_TRUE(Block.Start());
        Objects.Install(Block);
        EXPECT_TRUE(Server.Start());
        TestPeer::TPeerRoster roster = RosterWith({Bob});
        roster.Groups = {Conversation(Joined, Bob.UserId), Conversation(Owned, Alice.UserId)};
        roster.Rooms = roster.Groups;
        Roster = std::make_unique<TestPeer::TPeerRosterService>(roster, Alice.UserId);
        ServeUser(Server, *Roster, Router, Alice, Block.Port());
        Client = std::make_unique<TChatRoadClient>();
        Session = MakeEngineSession(*Client->Engine);
    }
    ~ConversationRoad()
    {
        Session.reset();
        Client.reset();
        Server.Stop();
        Block.Stop();
    }
    bool LogIn() { return Client->Login(Server.Port(), Alice.UserName, LoginPatience); }
    bool Arrived(const QString &name, int count = 1)
    {
        return WaitUntil([&] { return TestPeer::ReceivedDocuments(Server, name).size() >= count; },
                         Patience);
    }

    QTemporaryDir Work;
    TestPeer::TTestBlockServer Block;
    TestPeer::TPeerChatObjects Objects;
    TestPeer::TTestPeerServer Server;
    TestPeer::TPeerChatRouter Router;
    std::unique_ptr<TestPeer::TPeerRosterService> Roster;
    std::unique_ptr<TChatRoadClient> Client;
    std::unique_ptr<TClientSession> Session;
    WizardFakes::TRecordingWizard Wizard;
    TRecordingBoxes Boxes;
};

template <class Side> class GroupChatRoad : public ::testing::Test
{
protected:
    static QString Word() { return Side::Room ? QStringLiteral("Room") : QStringLiteral("Group"); }
    static quint8 Kind() { return Side::Room ? 2 : 1; }
    // "GroupChat.SendGroupMessage", "Rooms.ExitRoom", ...
    static QString Command(const char *module, const char *action)
    {
        return QString::fromLatin1(module).arg(Word()) + u'.' +
               QString::fromLatin1(action).arg(Word());
    }
    static QString IdNode() { return Word().toLower() + QStringLiteral("id"); }

    void SetUp() override
    {
        ASSERT_TRUE(Road.Work.isValid());
        ASSERT_TRUE(Road.LogIn());
        TGroupChatLinks links = DefaultGroupChatLinks(*Road.Session);
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1024, 768); };
        links.Wizard = &Road.Wizard;
        Windows = std::make_unique<TGroupChatWindows<Side>>(*Road.Session, links);
    }
    void TearDown() override { Windows.reset(); }
    typename Side::TManager &Manager() const
    {
        if constexpr (Side::Room)
            return *Road.Client->Rooms;
        else
            return *Road.Client->Groups;
    }
    bool Held(qint32 id) const { return ReadGroupChat(Manager(), id).has_value(); }

    ConversationRoad Road;
    std::unique_ptr<TGroupChatWindows<Side>> Windows;
};
using Sides = ::testing::Types<TGroupSide, TRoomSide>;
TYPED_TEST_SUITE(GroupChatRoad, Sides);

TYPED_TEST(GroupChatRoad, APictureGoesUpWithTheMessageAndAnothersComesDownAndIsRead)
{
    ConversationRoad &road = this->Road;
    ASSERT_TRUE(WaitUntil([&] { return this->Held(Joined); }, Patience));
    auto *window = this->Windows->Open(Joined);
    ASSERT_NE(window, nullptr);
    const QString picture = NoisePicture(road.Work.filePath(QStringLiteral("noise.png")));
    ASSERT_FALSE(picture.isEmpty());
    window->InputBox()->insertPlainText(QStringLiteral("look "));
    ASSERT_TRUE(window->Talk()->InsertImage(picture));
    window->Talk()->Send();

    // The message names the picture, and the picture went up the block port.
    const QString send = this->Command("%1Chat", "Send%1Message");
    ASSERT_TRUE(road.Arrived(send)) << send.toStdString();
    const auto message = TestPeer::ReceivedDocuments(road.Server, send).first();
    EXPECT_EQ(message->ReadInt32(this->IdNode()), Joined);
    const QString msgId = message->ReadString(QStringLiteral("msgid"));
    const QString content = message->ReadString(QStringLiteral("content"));
    const QString code = content.mid(content.indexOf(u'['));
    ASSERT_TRUE(content.startsWith(QStringLiteral("look ")) && code.size() > 1)
        << content.toStdString();
    ASSERT_TRUE(
        WaitUntil([&] { return !road.Objects.Object(this->Kind(), Joined, msgId, code).isEmpty(); },
                  Patience));
    EXPECT_TRUE(window->ChatBox()->FindHtmlObj(QStringLiteral("msg_") + msgId));
    EXPECT_TRUE(window->InputBox()->toPlainText().isEmpty());

    // Bob's message with the same picture: shown, read at once (the window
    // is in front), and the picture comes down when the server says so.
    const QString bobsId = QStringLiteral("b0b5%1").arg(QString(28, u'0'));
    road.Objects.Put(this->Kind(), Joined, bobsId, code,
                     road.Objects.Object(this->Kind(), Joined, msgId, code));
    QString downloaded;
    const QObject listening; // goes before what it writes
    QObject::connect(
        road.Session.get(), &TClientSession::GroupObjectDownloaded, &listening,
        [&](bool room, qint32 id, const QString &mid, const QString &, const QString &file) {
            if (room == TypeParam::Room && id == Joined && mid == bobsId)
                downloaded = file;
        });
    ASSERT_TRUE(road.Server.Send(TestPeer::TPeerChatRouter::MakeReceivedGroupMessage(
        this->Word(), Joined, 1, Bob.ChatUser(), bobsId, QStringLiteral("see ") + code, NowUtc())));
    ASSERT_TRUE(WaitUntil(
        [&] { return window->ChatBox()->FindHtmlObj(QStringLiteral("msg_") + bobsId); }, Patience));
    const QString report = this->Command("%1Chat", "Report%1Message");
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto &doc : TestPeer::ReceivedDocuments(road.Server, report))
                if (doc->ReadString(QStringLiteral("msgid")) == bobsId &&
                    doc->ReadInt32(QStringLiteral("msgack")) == 2)
                    return true;
            return false;
        },
        Patience))
        << report.toStdString();
    ASSERT_TRUE(road.Server.Send(
        TestPeer::MakeCanDownloadSuperObjectPush(this->Word(), Joined, bobsId, code)));
    ASSERT_TRUE(WaitUntil([&] { return !downloaded.isEmpty(); }, Patience));
    EXPECT_EQ(Bytes(downloaded), Bytes(picture)) << downloaded.toStdString();
}

TYPED_TEST(GroupChatRoad, AMessageReadAtOnceIsReceiptedFirstUnderASlowCommit)
{
    ConversationRoad &road = this->Road;
    ASSERT_TRUE(WaitUntil([&] { return this->Held(Joined); }, Patience));
    auto *window = this->Windows->Open(Joined);
    ASSERT_NE(window, nullptr);
    // No commit (and so no receipt) can go out until it is let go.
    THeldHistory held(*road.Client->UserDB);
    ASSERT_TRUE(WaitUntil([&] { return held.Holding(); }, Patience));

    const QString bobsId = QStringLiteral("b0b6%1").arg(QString(28, u'0'));
    ASSERT_TRUE(road.Server.Send(TestPeer::TPeerChatRouter::MakeReceivedGroupMessage(
        this->Word(), Joined, 1, Bob.ChatUser(), bobsId, QStringLiteral("read me"), NowUtc())));
    ASSERT_TRUE(WaitUntil(
        [&] { return window->ChatBox()->FindHtmlObj(QStringLiteral("msg_") + bobsId); }, Patience));
    held.Release();

    // Both reports of the message, in the order the server got them.
    const QString report = this->Command("%1Chat", "Report%1Message");
    QList<int> acks;
    ASSERT_TRUE(WaitUntil(
        [&] {
            acks.clear();
            for (const auto &doc : TestPeer::ReceivedDocuments(road.Server, report))
                if (doc->ReadString(QStringLiteral("msgid")) == bobsId)
                    acks << doc->ReadInt32(QStringLiteral("msgack"));
            return acks.size() >= 2;
        },
        Patience))
        << report.toStdString();
    EXPECT_EQ(acks, (QList<int>{1, 2}));
}

TYPED_TEST(GroupChatRoad, LeavingAndDissolvingAskThenSendTheirRequestsAndTheWindowStays)
{
    ConversationRoad &road = this->Road;
    ASSERT_TRUE(WaitUntil([&] { return this->Held(Joined) && this->Held(Owned); }, Patience));
    struct TCase {
        qint32 Id;
        const char *Action;
    };
    for (const TCase &c : {TCase{Joined, "Exit%1"}, TCase{Owned, "Remove%1"}}) {
        auto *window = this->Windows->Open(c.Id);
        ASSERT_NE(window, nullptr);
        const QString command = this->Command("%1s", c.Action);
        // No: nothing goes out.
        road.Boxes.Answer = mrNo;
        road.Boxes.Texts.clear();
        window->ExitRecord();
        ASSERT_EQ(road.Boxes.Texts.size(), 1);
        EXPECT_TRUE(road.Boxes.Texts.first().contains(QStringLiteral("Road %1").arg(c.Id)));
        road.Boxes.Answer = mrYes;
        window->ExitRecord();
        ASSERT_TRUE(road.Arrived(command)) << command.toStdString();
        const auto sent = TestPeer::ReceivedDocuments(road.Server, command);
        EXPECT_EQ(sent.size(), 1) << command.toStdString();
        EXPECT_EQ(sent.first()->ReadInt32(this->IdNode()), c.Id);
        // The window stays until the server removes the record.
        EXPECT_EQ(this->Windows->Find(c.Id), window);
    }
}

TEST(ChatRoad, APictureGoesUpTheBlockPortWithTheMessageAndTheReceiptConfirmsIt)
{
    ConversationRoad road;
    ASSERT_TRUE(road.Work.isValid());
    ASSERT_TRUE(road.LogIn());
    TChatLinks links = DefaultChatLinks(*road.Session);
    links.Form.IsForeground = [](const QWidget &) { return true; };
    links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1024, 768); };
    links.Wizard = &road.Wizard;
    TfrmChat window(*road.Session, links);
    ASSERT_TRUE(WaitUntil(
        [&] { return road.Session->FindOtherUser(QString::number(Bob.UserId)) != nullptr; },
        Patience));
    ASSERT_TRUE(window.LoadData(Bob.UserId));
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.ChatBox()->Loaded(); }, Patience));
    const QString picture = NoisePicture(road.Work.filePath(QStringLiteral("noise.png")));
    ASSERT_FALSE(picture.isEmpty());
    window.InputBox()->insertPlainText(QStringLiteral("look "));
    ASSERT_TRUE(window.InsertImage(picture));
    window.SendMessage();

    ASSERT_TRUE(road.Arrived(QStringLiteral("Chat.SendMessage")));
    const auto message =
        TestPeer::ReceivedDocuments(road.Server, QStringLiteral("Chat.SendMessage")).first();
    EXPECT_EQ(message->ReadInt32(QStringLiteral("userid")), Bob.UserId);
    const QString msgId = message->ReadString(QStringLiteral("msgid"));
    const QString content = message->ReadString(QStringLiteral("content"));
    const QString code = content.mid(content.indexOf(u'['));
    ASSERT_TRUE(content.startsWith(QStringLiteral("look ")) && code.size() > 1)
        << content.toStdString();
    EXPECT_TRUE(window.ChatBox()->FindHtmlObj(QStringLiteral("msg_") + msgId));
    // "Chat.UploadSuperObject" on the block port, for Bob.
    ASSERT_TRUE(WaitUntil(
        [&] { return !road.Objects.Object(0, Bob.UserId, msgId, code).isEmpty(); }, Patience));
    // Kept until the receipt; Bob's receipt confirms it.
    EXPECT_EQ(road.Client->Chat().StoredMessageCount(), 1);
    ASSERT_TRUE(road.Server.Send(
        TestPeer::TPeerChatRouter::MakeReceivedMessageReport(Bob.UserId, msgId, 1)));
    EXPECT_TRUE(WaitUntil([&] { return road.Client->Chat().StoredMessageCount() == 0; }, Patience));
    EXPECT_FALSE(window.ChatBox()->FindHtmlObj(QStringLiteral("ResendMessage") + msgId));
}

} // namespace
