// The local request interface: the request and answer records byte by
// byte, and the server driven by another process (short, long and
// unanswered records), in a folder only the user may enter.
#include "CopyData.h"
#include "CopyDataClientRun.h"
#include "DebugOutput.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

QByteArray Int(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray Utf16(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A kind-2 record of exactly the full size: key, NUL, zeros.
QByteArray OpenChat(const QString &key)
{
    QByteArray bytes = Int(2) + Utf16(key);
    bytes.append(CopyDataRequestSize - bytes.size(), '\0');
    return bytes;
}

// A folder of the user's own: no link, the user's, 0700.
bool Private(const QString &folder)
{
    struct stat info {
    };
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

QString TextAt(const QByteArray &bytes, int offset, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QChar(qFromLittleEndian<quint16>(bytes.constData() + offset + 2 * i)));
    return text;
}

TEST(CopyDataRecords, RequestsAreReadOnlyAsFarAsTheyGo)
{
    const QString longKey(60, u'k');
    struct TRow {
        const char *Name;
        QByteArray Bytes;
        int Kind; // 0: ignored
        QString Key;
    } rows[] = {
        {"login info", Int(1) + Int(77), 1, {}},
        {"login info without handle", Int(1) + QByteArray(3, '\0'), 0, {}},
        {"no kind", QByteArray(3, '\x01'), 0, {}},
        {"unknown kind", Int(3) + Int(0), 0, {}},
        {"key up to NUL", OpenChat(QStringLiteral(" 10023 ")), 2, QStringLiteral("10023")},
        // No NUL in the slot: the slot's 51 characters, nothing beyond.
        {"key without NUL", Int(2) + Utf16(longKey), 2, QString(51, u'k')},
        {"key cut by the record", Int(2) + Utf16(QStringLiteral(u"张三")) + "x", 2,
         QStringLiteral(u"张三")},
        {"record too short for a key", Int(2) + "x", 0, {}},
        {"blank key", OpenChat(QStringLiteral("   ")), 0, {}},
        {"empty key", Int(2) + QByteArray(2, '\0'), 0, {}},
    };
    for (const TRow &row : rows) {
        const std::optional<TCopyDataRequest> request = DecodeCopyDataRequest(row.Bytes);
        EXPECT_EQ(request ? request->Kind : 0, row.Kind) << row.Name;
        if (request) {
            EXPECT_EQ(request->UserKey, row.Key) << row.Name;
        }
    }
}

TEST(CopyDataRecords, TheLoginInfoHasItsFixedPlaces)
{
    TCopyDataLoginInfo out;
    out.Handle = 4242;
    out.UserId = 10023;
    out.UserName = QStringLiteral("someone");
    const QByteArray loggedOut = EncodeCopyDataLoginInfo(out);
    ASSERT_EQ(loggedOut.size(), 202);
    EXPECT_EQ(loggedOut.left(12), Int(1) + Int(4242) + Int(0));
    EXPECT_EQ(loggedOut.mid(12), QByteArray(190, '\0'));

    TCopyDataLoginInfo in = out;
    in.Logined = true;
    in.UserName = QString(60, u'n');
    in.NickName = QStringLiteral(u"昵称") + QString(30, u'c');
    in.ActualName = QStringLiteral("Li");
    const QByteArray bytes = EncodeCopyDataLoginInfo(in);
    ASSERT_EQ(bytes.size(), 202);
    EXPECT_EQ(bytes.left(16), Int(1) + Int(4242) + Int(-1) + Int(10023));
    EXPECT_EQ(TextAt(bytes, 16, 51), QString(50, u'n') + QChar(0));
    EXPECT_EQ(TextAt(bytes, 118, 21), QStringLiteral(u"昵称") + QString(18, u'c') + QChar(0));
    EXPECT_EQ(TextAt(bytes, 160, 21), QStringLiteral("Li") + QString(19, QChar(0)));
}

class CopyDataServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Server.PartialTimeoutMs = 200;
        ASSERT_TRUE(Server.Listen(Path()));
    }
    QString Path() const { return Folder.filePath(QStringLiteral("socket")); }

    QTemporaryDir Folder;
    QList<QByteArray> Requests;
    TCopyDataServer Server{[this](const QByteArray &request) {
        Requests.append(request);
        return request.size() == 8 ? QByteArrayLiteral("answer") : QByteArray();
    }};
};

TEST_F(CopyDataServerTest, EachConnectionIsOneRecordAtMostItsKindsSize)
{
    using CopyDataClientRun::Run;
    // A whole kind-1 record is answered at once.
    const auto info = Run(Path(), Int(1) + Int(9));
    EXPECT_EQ(info.ExitCode, 0);
    EXPECT_EQ(info.Answer, QByteArrayLiteral("answer"));
    // A longer record: only its kind's bytes are read.
    EXPECT_EQ(Run(Path(), OpenChat(QStringLiteral("u1")) + QByteArray(300, 'z')).ExitCode, 0);
    // A record cut short by a hang-up, and one that stops without one.
    EXPECT_EQ(Run(Path(), QByteArray(3, '\x02'), true).ExitCode, 0);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return Server.FinishedCount() == 3; }));
    const auto stopped = Run(Path(), Int(1) + "ab");
    EXPECT_EQ(stopped.ExitCode, 0);
    EXPECT_TRUE(stopped.Answer.isEmpty());
    ASSERT_TRUE(TestWait::WaitUntil([&] { return Server.FinishedCount() == 4; }));
    ASSERT_EQ(Requests.size(), 4);
    EXPECT_EQ(Requests[0], Int(1) + Int(9));
    EXPECT_EQ(Requests[1], OpenChat(QStringLiteral("u1")));
    EXPECT_EQ(Requests[2], QByteArray(3, '\x02'));
    EXPECT_EQ(Requests[3], Int(1) + "ab");
}

TEST_F(CopyDataServerTest, TheSocketIsTheUsersAndALiveOneIsNotTakenOver)
{
    struct stat info {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
    TCopyDataServer second({});
    EXPECT_FALSE(second.Listen(Path()));
    // A file left by a program that ended is replaced.
    TCopyDataServer third({});
    const QString stale = Folder.filePath(QStringLiteral("stale"));
    {
        TCopyDataServer gone({});
        ASSERT_TRUE(gone.Listen(stale));
    }
    QFile(stale).open(QIODevice::WriteOnly);
    EXPECT_TRUE(third.Listen(stale));
}

TEST(CopyDataPath, ARuntimeFolderOrAPrivateOneOfOurOwn)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_EQ(CopyDataSocketPath(QStringLiteral("Prog")),
              runtime.path() + QStringLiteral("/prog-{5AE681B9-DE71-4700-9EDF-E1C4A01C6F71}"));

    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toUtf8());
    const QString own = temp.path() + QStringLiteral("/prog-") + QString::number(::getuid());
    EXPECT_EQ(CopyDataSocketPath(QStringLiteral("Prog")),
              own + QStringLiteral("/prog-{5AE681B9-DE71-4700-9EDF-E1C4A01C6F71}"));
    EXPECT_TRUE(Private(own));

    // A folder of the name that is not ours (one others may enter, then a
    // link) is left alone: a private folder beside it takes the socket, is
    // found again by the next start and by the asking programs, and is said
    // once.
    DebugOutput::Capture capture;
    ::chmod(QFile::encodeName(own).constData(), 0755);
    const QString moved = CopyDataSocketPath(QStringLiteral("Prog"));
    const QString spare = QFileInfo(moved).path();
    EXPECT_TRUE(spare.startsWith(own + u'-') && spare.size() == own.size() + 7)
        << spare.toStdString();
    EXPECT_EQ(QFileInfo(moved).fileName(),
              QStringLiteral("prog-{5AE681B9-DE71-4700-9EDF-E1C4A01C6F71}"));
    EXPECT_TRUE(Private(spare));
    EXPECT_EQ(CopyDataSocketPath(QStringLiteral("Prog")), moved);
    TCopyDataServer server([](const QByteArray &) { return QByteArrayLiteral("here"); });
    ASSERT_TRUE(server.Listen(moved));
    EXPECT_EQ(CopyDataClientRun::RunFor(QStringLiteral("Prog"), Int(1) + Int(5)).Answer, "here");
    EXPECT_TRUE(QDir(own).isEmpty());
    ASSERT_TRUE(QDir(own).removeRecursively() && QFile::link(spare, own));
    EXPECT_EQ(CopyDataSocketPath(QStringLiteral("Prog")), moved);
    EXPECT_EQ(capture.Lines().filter(QStringLiteral("is not the user's own folder")).size(), 1);

    for (const auto &[name, value] :
         {std::pair{"XDG_RUNTIME_DIR", savedRuntime}, std::pair{"TMPDIR", savedTemp}})
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
}

} // namespace
