// Pictures and files of messages through the test peer's block server: an
// object uploaded by one chat manager and downloaded by another arrives byte
// for byte; a transfer without answer times out and the next one still
// moves; a download beyond the size cap leaves no file behind.
#include "ChatTestHost.h"
#include "DebugOutput.h"
#include "PeerChat.h"
#include "VTCore_SubCmdObjects.h"
#include "ZlibStream.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace ChatTest;
using namespace std::chrono_literals;

namespace
{

constexpr qint32 Alice = 10001;
constexpr qint32 Bob = 20002;

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ChatObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Block.Start());
        Objects.Install(Block);
        const uint16_t port = Block.Port();
        SetSubCmdEndpointSource([port] { return TSubCmdEndpoint{"127.0.0.1", port, 0}; });
        TChatSettings settings;
        settings.Transfers.TimeoutMs = int(TestWait::Patience.count());
        Sender.UserId = Alice;
        Receiver.UserId = Bob;
        Sender.MakeManagers(settings);
        Receiver.MakeManagers(settings);
    }
    void TearDown() override { SetSubCmdEndpointSource({}); }

    // A picture file of the sender's with random bytes; gives its code.
    QString MakePicture(const QString &name, int size, QString &path, bool random = true)
    {
        path = Sender.Folder.filePath(name);
        QByteArray bytes(size, 'x');
        QRandomGenerator gen(size);
        for (char &c : bytes)
            c = random ? char(gen.bounded(256)) : c;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Sender.Chat->GetSuperObjectCode(path);
    }

    TestPeer::TTestBlockServer Block;
    TestPeer::TPeerChatObjects Objects;
    TChatTestHost Sender;
    TChatTestHost Receiver;
};

} // namespace

TEST_F(ChatObjectsTest, APictureSentByOneSideIsDownloadedByTheOtherByteForByte)
{
    for (const bool compressedAnswer : {false, true}) {
        SCOPED_TRACE(compressedAnswer);
        Objects.SetCompressAnswers(compressedAnswer);
        QString path;
        const QString code = MakePicture(
            compressedAnswer ? QStringLiteral("b.png") : QStringLiteral("a.png"), 300000, path);
        const QString msgId = Sender.Chat->GetNewMsgId();
        Sender.Chat->SendMessage(Bob, msgId, 0, 0, "look " + code, "", code + "|" + path, 45000);
        ASSERT_TRUE(Sender.Chat->UploadThread().WaitIdle(TestWait::Patience));
        ASSERT_FALSE(Objects.Object(0, Bob, msgId, code).isEmpty());
        // Stored as the zlib stream the sender made.
        EXPECT_EQ(ZlibStream::Inflate(Objects.Object(0, Bob, msgId, code), 1 << 20), ReadAll(path));

        TTopicRecorder topics({});
        QString announced;
        topics.Listen("Client:OnSuperObjectDownload", 0, [&](TBindingEvent *e) {
            const auto *item = static_cast<TSuperObjectDownloadItem *>(e->Data);
            announced = item->LocalFile;
            EXPECT_EQ(item->OwnerId, Alice);
            EXPECT_EQ(item->MsgId, msgId);
        });
        Receiver.Chat->AddSuperObjectDownloadItem(0, Alice, msgId, code);
        ASSERT_TRUE(WaitUntil([&] { return !announced.isEmpty(); }));
        const QString local = Receiver.UserRootPath + "ChatFiles/" +
                              Receiver.Chat->GetFileNameFromSuperObjectCode(code);
        EXPECT_EQ(announced, local);
        EXPECT_EQ(ReadAll(local), ReadAll(path));
    }
}

TEST_F(ChatObjectsTest, ATransferWithoutAnswerTimesOutAndTheNextStillMoves)
{
    TChatTestHost quick;
    quick.UserId = Alice;
    TChatSettings settings;
    // The silent transfer waits this out; the answered one must beat it,
    // however loaded the machine, so it is far above a loopback transfer.
    settings.Transfers.TimeoutMs = 5000;
    quick.MakeManagers(settings);
    QString path1, path2;
    const QString code1 = MakePicture("one.png", 1000, path1);
    const QString code2 = MakePicture("two.png", 1000, path2);
    Objects.SetSilentRequests(1);
    DebugOutput::Capture capture;
    quick.Chat->SendMessage(Bob, "m1", 0, 0, code1 + code2, "",
                            code1 + "|" + path1 + "\n" + code2 + "|" + path2, 45000);
    ASSERT_TRUE(quick.Chat->UploadThread().WaitIdle(TestWait::Patience));
    EXPECT_TRUE(Objects.Object(0, Bob, "m1", code1).isEmpty());
    EXPECT_FALSE(Objects.Object(0, Bob, "m1", code2).isEmpty());
    EXPECT_TRUE(capture.Contains("TSuperObjectUploadThread.Execute"));
}

TEST_F(ChatObjectsTest, ADownloadBeyondTheCapOrWithoutObjectWritesNothing)
{
    QString path;
    // Small on the wire, beyond the cap once inflated.
    const QString code = MakePicture("big.png", 100000, path, false);
    Sender.Chat->SendMessage(Bob, "m1", 0, 0, code, "", code + "|" + path, 45000);
    ASSERT_TRUE(Sender.Chat->UploadThread().WaitIdle(TestWait::Patience));

    TChatTestHost capped;
    capped.UserId = Bob;
    TChatSettings settings;
    settings.Transfers.TimeoutMs = int(TestWait::Patience.count());
    settings.Transfers.MaxObjectSize = 50000;
    capped.MakeManagers(settings);
    TTopicRecorder topics({"Client:OnSuperObjectDownload"});
    DebugOutput::Capture capture;
    capped.Chat->AddSuperObjectDownloadItem(0, Alice, "m1", code);
    capped.Chat->AddSuperObjectDownloadItem(0, Alice, "unknown", code);
    ASSERT_TRUE(capped.Chat->DownloadThread().WaitIdle(TestWait::Patience));
    EXPECT_TRUE(capture.Contains("TSuperObjectDownloadThread.Execute"));
    EXPECT_TRUE(topics.Hits.empty());
    // Neither the object's name nor a temporary file remains.
    EXPECT_TRUE(QDir(capped.UserRootPath + "ChatFiles/").entryList(QDir::Files).isEmpty());
}
