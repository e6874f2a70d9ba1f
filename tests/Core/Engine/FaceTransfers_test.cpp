// Faces and photos through the test peer's block server: downloads stored in
// the cache, announced and shown on the user's records; a failed download
// retried behind the others and the thread going on; hostile file names
// never fetched nor written; the size limits of own uploads; and, through
// the engine, timer 2 handing out one queued user per tick and an own face
// upload replacing the current user's face file.
#include "../Managers/ChatTestHost.h"
#include "HostileFiles.h"
#include "LoginFixture.h"
#include "PictureServerFixture.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_DelayDown.h"
#include "VTCore_FaceTransfers.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_SubCmdObjects.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace ChatTest;
using namespace std::chrono_literals;

namespace
{

constexpr qint32 Own = 10001;

QByteArray PngBytes(QRgb colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FaceTransfersTest : public PictureServerFixture
{
protected:
    void SetUp() override
    {
        PictureServerFixture::SetUp();
        Settings.TimeoutMs = int(TestWait::Patience.count());
        Host.AddContactGroups();
    }
    TThreadPtr<TFaceFileDownloadThread> MakeFaceThread()
    {
        return MakeThread<TFaceFileDownloadThread>([] { return Own; },
                                                   TFaceCopies{Host.Contacts.get()}, Settings);
    }

    TPictureTransferSettings Settings;
    TChatTestHost Host;
    TTopicRecorder Topics{{"Client:OnOtherUserFaceChanged", "Client:OnOtherUserPhotoChanged"}};
};

} // namespace

TEST_F(FaceTransfersTest, AFailedDownloadIsRetriedBehindTheOthersAndTheFaceIsShown)
{
    const QByteArray red = PngBytes(qRgb(255, 0, 0));
    const QByteArray blue = PngBytes(qRgb(0, 0, 255));
    Pictures.SetFace("a.png", red);
    Pictures.SetFace("b.png", blue);
    Pictures.FailDownloads("a.png", 1);
    const TContactPtr contact = Host.AddContact(21, "nick21");
    contact->FaceFile = "a.png";

    auto thread = MakeThread<TFaceFileDownloadThread>([] { return Own; },
                                                      TFaceCopies{Host.Contacts.get()}, Settings);
    thread->AddDownloadTask(21, "a.png");
    thread->AddDownloadTask(22, "b.png");
    // The same user again keeps the first name.
    thread->AddDownloadTask(21, "other.png");
    EXPECT_EQ(thread->Pending(), 2);
    thread->Start();
    ASSERT_TRUE(WaitUntil([&] { return Topics.Hits.size() == 2; }));
    ASSERT_TRUE(thread->WaitIdle(TestWait::Patience));

    EXPECT_EQ(Pictures.Downloads(), QStringList({"face:a.png", "face:b.png", "face:a.png"}));
    EXPECT_EQ(Topics.Hits,
              (std::vector<TTopicRecorder::THit>{{"Client:OnOtherUserFaceChanged", 22, 0},
                                                 {"Client:OnOtherUserFaceChanged", 21, 0}}));
    EXPECT_EQ(ReadAll(Root() + "Temp/Faces/a.png"), red);
    EXPECT_EQ(ReadAll(Root() + "Temp/Faces/b.png"), blue);
    // The contact's face was rebuilt from the new file.
    EXPECT_EQ(GetFaceImage(*contact).pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(FaceTransfersTest, ThreeFailuresDropTheTaskAndTheThreadGoesOn)
{
    Pictures.FailDownloads("c.jpg", 5);
    Pictures.SetPhoto("d.jpg", "photo bytes");
    auto thread = MakeThread<TPhotoFileDownloadThread>([] { return Own; }, Settings);
    thread->Start();
    thread->AddDownloadTask(23, "c.jpg");
    ASSERT_TRUE(thread->WaitIdle(TestWait::Patience));
    EXPECT_EQ(Pictures.Downloads().count("photo:c.jpg"), 3);
    EXPECT_FALSE(QFile::exists(Root() + "Temp/Photos/c.jpg"));
    thread->AddDownloadTask(24, "d.jpg");
    ASSERT_TRUE(WaitUntil([&] { return Topics.Hits.size() == 1; }));
    EXPECT_EQ(Topics.Hits.front(), (TTopicRecorder::THit{"Client:OnOtherUserPhotoChanged", 24, 0}));
    EXPECT_EQ(ReadAll(Root() + "Temp/Photos/d.jpg"), "photo bytes");
}

TEST_F(FaceTransfersTest, HostileNamesAreNeverFetchedNorWritten)
{
    auto thread = MakeFaceThread();
    for (const QString name :
         {"../evil", "..\\..\\evil", "a/b.png", "..", "", "/abs.png", "x\nmore"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(PictureCachePath(TPictureKind::Face, name).isEmpty());
        thread->AddDownloadTask(30, name);
        EXPECT_EQ(thread->Pending(), 0);
        EXPECT_THROW(StorePicture(TPictureKind::Face, name, "x"), std::exception);
    }
    EXPECT_FALSE(QFile::exists(Root() + "Temp/evil"));
    EXPECT_FALSE(QFile::exists(Root() + "evil"));
}

TEST_F(FaceTransfersTest, ACachedPictureReplacesOnlyARegularFile)
{
    int n = 0;
    for (const TPictureKind kind : {TPictureKind::Face, TPictureKind::Photo})
        for (const HostileFiles::TCase &c : HostileFiles::Cases()) {
            const QString cache = QFileInfo(PictureCachePath(kind, QStringLiteral("x"))).path();
            ASSERT_TRUE(QDir(cache).removeRecursively() && QDir().mkpath(cache));
            HostileFiles::Play(c, HostileFiles::TRoad::Replace, cache,
                               Root() + QStringLiteral("outside%1").arg(++n),
                               [&](const HostileFiles::TCase &c, const QString &) {
                                   try {
                                       StorePicture(kind, c.Name, c.Data);
                                       return true;
                                   } catch (const std::exception &) {
                                       return false;
                                   }
                               });
        }
}

TEST_F(FaceTransfersTest, OwnUploadLimits)
{
    struct TRow {
        TPictureKind Kind;
        qsizetype Size;
        bool Uploaded;
    };
    for (const TRow &row : {TRow{TPictureKind::Face, MaxFaceFileSize, true},
                            TRow{TPictureKind::Face, MaxFaceFileSize + 1, false},
                            TRow{TPictureKind::Photo, MaxPhotoFileSize, true},
                            TRow{TPictureKind::Photo, MaxPhotoFileSize + 1, false}}) {
        SCOPED_TRACE(row.Size);
        const QString path = Host.Folder.filePath(QStringLiteral("mine%1.png").arg(row.Size));
        WriteBytes(path, QByteArray(row.Size, 'p'));
        QString newName = "unset";
        auto thread = MakeThread<TChangePictureThread>(
            row.Kind, Own, Settings, [&](const QString &name) { newName = name; });
        ASSERT_EQ(thread->SetNewFileName(path), row.Uploaded);
        if (!row.Uploaded)
            continue;
        thread->Start();
        thread->WaitFor();
        const QString expected = QStringLiteral("srv-mine%1.png").arg(row.Size);
        EXPECT_EQ(newName, expected);
        EXPECT_EQ(Pictures.Uploaded(expected).size(), row.Size);
        EXPECT_EQ(ReadAll(PictureCachePath(row.Kind, expected)).size(), row.Size);
    }
    auto missing = MakeThread<TChangePictureThread>(TPictureKind::Face, Own, Settings,
                                                    TChangePictureThread::TDone{});
    EXPECT_FALSE(missing->SetNewFileName(Host.Folder.filePath("none.png")));
}

namespace
{

class FaceTransfersEngineTest : public LoginFixture::TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        ASSERT_TRUE(Block.Start());
        Pictures.Install(Block);
        Script.Answer.Ports(Block.Port(), 5803);
        Client->DelayDownInterval = 20;
        Client->PictureTransfers.TimeoutMs = int(TestWait::Patience.count());
    }

    TestPeer::TTestBlockServer Block;
    TestPeer::TPeerPictures Pictures;
    TestPeer::TLoginScript Script;
};

} // namespace

TEST_F(FaceTransfersEngineTest, TimerTwoHandsOutOneQueuedUserPerTick)
{
    Pictures.SetFace("f21.png", PngBytes(qRgb(1, 2, 3)));
    Pictures.SetPhoto("p22.jpg", "photo");
    ASSERT_TRUE(LogIn(Script));
    Client->DelayDown(21, true, "f21.png", QString());
    Client->DelayDown(22, false, QString(), "p22.jpg");
    Client->DelayDown(21, false, QString(), QString()); // merges, keeps its place
    EXPECT_EQ(Client->DelayDownItemList().Count(), 2);
    ASSERT_TRUE(LoginFixture::WaitUntil([&] {
        return QFile::exists(GetAppRoot() + "Temp/Faces/f21.png") &&
               QFile::exists(GetAppRoot() + "Temp/Photos/p22.jpg");
    }));
    EXPECT_EQ(Client->DelayDownItemList().Count(), 0);
    const auto asked = Received("Users.GetUserInfo");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->ReadString("useridorname"), "21");
}

TEST_F(FaceTransfersEngineTest, OwnFaceUploadReplacesTheFaceFileAndCachesIt)
{
    ASSERT_TRUE(LogIn(Script));
    const QString path = Root.filePath("me.png");
    const QByteArray bytes = PngBytes(qRgb(9, 9, 9));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool announced = false;
    TBindingEvent topic(
        QStringLiteral("Client:OnOtherUserFaceChanged"),
        [&](TBindingEvent *e) {
            announced = reinterpret_cast<intptr_t>(e->Data) == Client->CurrentUser().UserId;
        },
        true);
    Client->CurrentUser().ChangeFaceFile(path);
    ASSERT_TRUE(LoginFixture::WaitUntil([&] { return announced; }));
    EXPECT_EQ(Client->CurrentUser().FaceFile, "srv-me.png");
    EXPECT_EQ(ReadAll(Client->CurrentUser().GetLocalFaceFile()), bytes);
    EXPECT_EQ(Pictures.Uploaded("srv-me.png"), bytes);
}
