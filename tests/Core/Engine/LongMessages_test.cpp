// Long messages over the real history database, each test in a temporary
// folder of its own: every message the user sends or receives, one-to-one,
// group and room, is in the history afterwards, whole however long (what its
// row's column cannot hold lives in the table of overflows); a received one
// is receipted only once its row is committed, and one the history refuses
// is not receipted at all, so the server keeps it.
#include "../Managers/ChatTestHost.h"
#include "../Managers/USERDBSideQuery.h"
#include "PeerChat.h"
#include "VTCore_ChatEvents.h"
#include "VTCore_ChatMarkup.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_MessageBound.h"
#include "VTCore_USERDB.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

using namespace ChatTest;
using TestPeer::TPeerChatRouter;

namespace
{

class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

constexpr qint32 Ann = 5;
constexpr qint32 GroupId = 7;
constexpr qint32 RoomId = 8;
constexpr TDateTime SendTimeUtc = 45000.5;
const TestPeer::TPeerChatUser AnnUser{Ann, "Ann", "Actual"};
const QString Font = QStringLiteral("\"Tahoma\", 9, [], [000000]");

// count characters of text that never repeat within a few thousand, so a
// part lost, doubled or moved shows.
QString Text(int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text += QChar(char16_t(0x4E00 + (i * 7919) % 20000));
    return text;
}

enum class TKind { Chat, Group, Room };
constexpr TKind Kinds[] = {TKind::Chat, TKind::Group, TKind::Room};

const char *KindName(TKind kind)
{
    return kind == TKind::Chat ? "one-to-one" : kind == TKind::Group ? "group" : "room";
}

const char *TableOf(TKind kind)
{
    return kind == TKind::Chat    ? "MESSAGES"
           : kind == TKind::Group ? "GROUPMESSAGES"
                                  : "ROOMMESSAGES";
}

const char *ReceiptOf(TKind kind)
{
    return kind == TKind::Chat    ? "Chat.ReportMessage"
           : kind == TKind::Group ? "GroupChat.ReportGroupMessage"
                                  : "RoomChat.ReportRoomMessage";
}

// The chat's host over a real history: notes, for every receipt it sends,
// how many rows of that message another connection sees at that moment.
class TLongHost : public TChatTestHost
{
public:
    void SendRequest(const TBTDOC20 &document) override
    {
        for (TKind kind : Kinds) {
            if (document.Name() != QLatin1String(ReceiptOf(kind)))
                continue;
            const QString id = document.ReadString("msgid");
            CommittedAtReceipt[id] =
                SideQueryInt(History.DBFileName(), QStringLiteral("SELECT count(*) FROM %1 WHERE "
                                                                  "MSGID = '%2'")
                                                       .arg(TableOf(kind), id));
        }
        TChatTestHost::SendRequest(document);
    }
    QStringList Receipts(TKind kind) const
    {
        QStringList ids;
        for (const auto &doc : SentNamed(ReceiptOf(kind)))
            ids << doc->ReadString("msgid");
        return ids;
    }

    TUSERDBManager History;
    QHash<QString, int> CommittedAtReceipt;
};

class LongMessages : public ::testing::Test
{
protected:
    // Each test's history is a copy of one empty file made for the suite.
    static void SetUpTestSuite()
    {
        Template = new QTemporaryDir;
        USERDBSettings.TemplateFolder = Template->path() + u'/';
    }
    static void TearDownTestSuite()
    {
        delete Template;
        Template = nullptr;
        USERDBSettings.TemplateFolder.clear();
    }
    void SetUp() override
    {
        ASSERT_TRUE(Host.Folder.isValid());
        Host.History.InitWhenLoginSuccess(Host.UserRootPath);
        ASSERT_TRUE(Host.History.Connected());
        Host.Neighbours.History = &Host.History;
        Host.MakeManagers();
        Host.AddContactGroups();
        Host.AddContact(Ann, "Ann");
        Host.AddGroup(GroupId, "Team", 1);
        Host.AddRoom(RoomId, "Talk", 1);
    }
    // A content of count pictures as the chat window builds it: the object
    // code of each inserted picture file, a word between them.
    QString Pictures(int count)
    {
        QString content;
        const QString folder = Host.Folder.path() + QStringLiteral("/inserted/");
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i) {
            const QString path = folder + QStringLiteral(u"截图%1.png").arg(i, 3, 10, QChar(u'0'));
            const QByteArray bytes = QByteArray("picture ") + QByteArray::number(i);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            const QString md5 = QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
            content += ChatMarkup::GetSuperObjectCode(path, md5) + QStringLiteral(u" 看");
        }
        return content;
    }

    void Send(TKind kind, const QString &id, const QString &content)
    {
        TChatManager &chat = *Host.Chat;
        if (kind == TKind::Chat)
            chat.SendMessage(Ann, id, 0, 0, content, Font, QString(), Host.ServerTime);
        else if (kind == TKind::Group)
            chat.SendGroupMessage(GroupId, id, 0, content, Font, QString(), Host.ServerTime);
        else
            chat.SendRoomMessage(RoomId, id, 0, content, Font, QString(), Host.ServerTime);
    }
    void Receive(TKind kind, const QString &id, const QString &content)
    {
        const TestPeer::TPeerMessage push =
            kind == TKind::Chat
                ? TPeerChatRouter::MakeReceivedMessage(AnnUser, id, 0, content, SendTimeUtc)
                : TPeerChatRouter::MakeReceivedGroupMessage(kind == TKind::Group ? "Group" : "Room",
                                                            kind == TKind::Group ? GroupId : RoomId,
                                                            0, AnnUser, id, content, SendTimeUtc);
        TBTDOC20 doc;
        doc.LoadFromBytes(push.Document);
        if (kind == TKind::Chat)
            Events.OnServer_ReceivedMessageExecute(doc);
        else if (kind == TKind::Group)
            Events.OnServer_ReceivedGroupMessageExecute(doc);
        else
            Events.OnServer_ReceivedRoomMessageExecute(doc);
    }
    // Every stored content of the kind's conversation, by message id.
    QHash<QString, QString> Stored(TKind kind)
    {
        QHash<QString, QString> contents;
        int pageCount = 0;
        const auto take = [&](const auto &rows) {
            for (const auto &row : rows)
                contents.insert(row.MSGID, row.CONTENT);
        };
        if (kind == TKind::Chat) {
            std::vector<TDB_Message> rows;
            Host.History.GetMessages(Host.UserId, Ann, 1000, 0, rows, pageCount);
            take(rows);
        } else if (kind == TKind::Group) {
            std::vector<TDB_GroupMessage> rows;
            Host.History.GetGroupMessages(GroupId, 1000, 0, rows, pageCount);
            take(rows);
        } else {
            std::vector<TDB_RoomMessage> rows;
            Host.History.GetRoomMessages(RoomId, 1000, 0, rows, pageCount);
            take(rows);
        }
        return contents;
    }

    static QTemporaryDir *Template;
    TLongHost Host;
    TChatEvents Events{{Host, Host.Neighbours, Host.Options, Host.State, nullptr}};
};
QTemporaryDir *LongMessages::Template = nullptr;

} // namespace

TEST_F(LongMessages, EveryMessageIsKeptWholeAndReceiptedOnlyOnceStored)
{
    const QString emoji = QString::fromUtf8("😀");
    const struct {
        const char *Name;
        QString Content;
    } contents[] = {
        {"2,047 characters", Text(2047)},
        {"2,048 characters", Text(2048)},
        {"20,000 characters", Text(20000)},
        {"an emoji across the column's end", Text(2046) + emoji + Text(10)},
        {"80 pictures", Pictures(80)},
        {"200 pictures", Pictures(200)},
    };
    int n = 0;
    QHash<QString, QString> expected[3];
    for (TKind kind : Kinds) {
        for (const bool received : {false, true}) {
            for (const auto &c : contents) {
                SCOPED_TRACE(testing::Message()
                             << KindName(kind) << (received ? " received " : " sent ") << c.Name);
                const QString id = QStringLiteral("long%1").arg(n++);
                expected[int(kind)].insert(id, c.Content);
                if (!received) {
                    Send(kind, id, c.Content);
                    continue;
                }
                Receive(kind, id, c.Content);
                // Not before the history's thread has committed the row.
                EXPECT_FALSE(Host.Receipts(kind).contains(id));
                ASSERT_TRUE(WaitUntil([&] { return Host.Receipts(kind).contains(id); }));
                EXPECT_EQ(Host.CommittedAtReceipt.value(id), 1);
            }
        }
    }
    for (TKind kind : Kinds) {
        SCOPED_TRACE(KindName(kind));
        const QHash<QString, QString> stored = Stored(kind);
        ASSERT_EQ(stored.size(), expected[int(kind)].size());
        for (auto it = expected[int(kind)].cbegin(); it != expected[int(kind)].cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(stored.value(it.key()).size(), it.value().size());
            EXPECT_TRUE(stored.value(it.key()) == it.value());
        }
    }

    // Read again from the file, after a close, and gone with their rows.
    Host.History.CloseDatabase();
    Host.History.InitWhenLoginSuccess(Host.UserRootPath);
    ASSERT_TRUE(Host.History.Connected());
    EXPECT_EQ(Stored(TKind::Group), expected[int(TKind::Group)]);
    const QString overflows = QStringLiteral("SELECT count(*) FROM HISTORYOVERFLOW");
    const int kept = SideQueryInt(Host.History.DBFileName(), overflows);
    EXPECT_EQ(kept, 3 * 2 * 5); // all but the one that fits, of each kind and way
    ASSERT_TRUE(Host.History.ClearRoomMessages(RoomId));
    ASSERT_TRUE(Host.History.ClearMessages(Host.UserId, Ann));
    EXPECT_EQ(SideQueryInt(Host.History.DBFileName(), overflows), kept / 3);
    EXPECT_EQ(Stored(TKind::Group), expected[int(TKind::Group)]);
}

// A message the history refuses (a message id longer than its column, a
// history that is closed) is not receipted: the server keeps it and
// delivers it again. The next message is receipted as usual.
TEST_F(LongMessages, AMessageTheHistoryRefusesIsNotReceipted)
{
    const QString longId = QString(51, u'x');
    int n = 0;
    for (TKind kind : Kinds) {
        SCOPED_TRACE(KindName(kind));
        Receive(kind, longId, Text(3000));
        Host.History.CloseDatabase();
        Receive(kind, QStringLiteral("closed%1").arg(n), Text(3000));
        Host.History.InitWhenLoginSuccess(Host.UserRootPath);
        ASSERT_TRUE(Host.History.Connected());
        const QString next = QStringLiteral("next%1").arg(n++);
        Receive(kind, next, Text(3000));
        ASSERT_TRUE(WaitUntil([&] { return Host.Receipts(kind).contains(next); }));
        EXPECT_EQ(Host.Receipts(kind), QStringList{next});
        EXPECT_EQ(Stored(kind).keys(), QStringList{next});
    }
}

// The bound a message keeps: one of MaxMessageChars characters is kept
// whole; a longer one, received or sent, keeps that many and a line saying
// how many were dropped, and a received one is receipted once, so the server
// does not deliver it again.
TEST_F(LongMessages, AMessagePastTheBoundKeepsItsStartAndALineSayingSo)
{
    const QString under = Text(int(MaxMessageChars));
    const QString over = Text(int(MaxMessageChars) + 30000);
    const QString kept = under + QStringLiteral(u"\r\n[消息过长，其后 30000 个字符未保存]");
    int n = 0;
    for (TKind kind : Kinds) {
        SCOPED_TRACE(KindName(kind));
        const QString whole = QStringLiteral("whole%1").arg(n);
        const QString cut = QStringLiteral("cut%1").arg(n);
        const QString sent = QStringLiteral("sent%1").arg(n++);
        Receive(kind, whole, under);
        Receive(kind, cut, over);
        Send(kind, sent, over);
        ASSERT_TRUE(WaitUntil([&] { return Host.Receipts(kind).size() == 2; }));
        Host.History.CommitPending();
        EXPECT_EQ(Host.Receipts(kind).count(whole), 1);
        EXPECT_EQ(Host.Receipts(kind).count(cut), 1);
        const QHash<QString, QString> stored = Stored(kind);
        EXPECT_TRUE(stored.value(whole) == under);
        EXPECT_TRUE(stored.value(cut) == kept);
        EXPECT_TRUE(stored.value(sent) == kept);
    }
}
