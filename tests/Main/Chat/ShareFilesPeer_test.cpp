// The shared-files page over a real shelf whose transfers go through the test
// peer's block server, for both twins: an upload comes back on the list the
// peer answers and is byte-identical there; a link's download lands byte for
// byte and adds its one line; a removal is answered and pushed, and the row
// goes; another member's finished upload makes the page ask again.
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestOptions.h"
#include "BTDOC20.h"
#include "ClientSession.h"
#include "GroupChatFrm.h"
#include "GroupShareFilesPage.h"
#include "PeerBlockFiles.h"
#include "PeerShareShelves.h"
#include "RecordingPrompts.h"
#include "SessionParts.h"
#include "ShareFileRows.h"
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_BlockJobs.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using TestWait::WaitUntil;
constexpr qint32 Held = 10;
constexpr qint32 Me = 501;

std::unique_ptr<TBTDOC20> DocumentOf(const TestPeer::TPeerMessage &message)
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->LoadFromBytes(message.Document.constData(), message.Document.size());
    return doc;
}

template <class Side> class ShareFilesPeer : public ::testing::Test
{
protected:
    using TManager = typename Side::TManager;
    static QString Kind() { return Side::Room ? "RoomShareFiles" : "GroupShareFiles"; }
    static QString Word() { return Side::Room ? "Room" : "Group"; }

    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        ASSERT_TRUE(Work.isValid());
        ASSERT_TRUE(Block.Start());
        Block.SetResponder([this](const TBTDOC20 &request) { return Files.Answer(request); });
        Files.OnComplete = [this](const TestPeer::TStoredTree &) { ++Completed; };
        const int port = Block.Port();
        SetSubCmdEndpointSource([port] { return TSubCmdEndpoint{"127.0.0.1", port, 0}; });
        Engine.UserId = Me;
        Engine.UserRootPath = Work.path() + u'/';
        Manager = std::make_unique<TManager>(Engine);
        Manager->ShareSettings.Blocks.ConnectPause = std::chrono::milliseconds(50);
        Manager->PutRecord(Held, [](auto &record) { record.OwnerId = 1; });
        Shelf = ShareShelfOf(*Manager);
        Shelves.SetBlockFiles(&Files);
        TShareFilesPageLinks links;
        links.Room = Side::Room;
        links.Id = Held;
        links.Shelf = Shelf.get();
        links.OwnerId = [] { return 1; };
        Options.Config.FileTransOptions.SetSavePath(Work.path() + QStringLiteral("/save/"));
        links.AddNotice = [this](const QString &html) { Notices.append(html); };
        Page = std::make_unique<TGroupShareFilesPage>(Session, std::move(links));
    }
    void TearDown() override
    {
        Page.reset();
        Manager.reset();
        SetSubCmdEndpointSource({});
        Block.Stop();
    }
    // The peer's answer to a request the shelf sent, handed to the shelf.
    void Answer(const QString &command)
    {
        const auto sent = Engine.SentNamed(command);
        ASSERT_FALSE(sent.empty()) << command.toStdString();
        const QList<TestPeer::TPeerMessage> answers = command.contains(QLatin1String("Remove"))
                                                          ? Shelves.Remove(*sent.back())
                                                          : Shelves.Answer(*sent.back());
        for (const TestPeer::TPeerMessage &message : answers) {
            const std::unique_ptr<TBTDOC20> doc = DocumentOf(message);
            if (doc->Name().endsWith(QLatin1String("[ACK]")) && command.contains("Remove"))
                Manager->HandleRemoveShareFileAck(*doc);
            else if (doc->Name().startsWith(QLatin1String("Server:")))
                Manager->HandleRemoveShareFileComplete(*doc);
            else
                Manager->HandleGetShareFilesAck(*doc);
        }
    }
    QString Command(const char *name) const
    {
        return Kind() + u'.' + QString::fromLatin1(name).arg(Word());
    }

    QTemporaryDir Work;
    TestPeer::TTestBlockServer Block;
    TestPeer::TPeerBlockFiles Files;
    TestPeer::TPeerShareShelves Shelves{{}, {}};
    TRecordingSession Engine;
    std::unique_ptr<TManager> Manager;
    std::unique_ptr<IShareShelf> Shelf;
    // The page is handed the shelf; the session knows the own user and
    // carries the signals.
    TCurrentUser Own;
    SessionTest::TTestOptions Options{Own};
    TClientSession Session{[this] {
        Own.UserId = Me;
        TSessionParts parts;
        parts.CurrentUser = &Own;
        parts.SystemConfig = &Options.Config;
        return parts;
    }()};
    TRecordingBoxes Boxes;
    QStringList Notices;
    int Completed = 0;
    std::unique_ptr<TGroupShareFilesPage> Page;
};
using Sides = ::testing::Types<TGroupSide, TRoomSide>;
TYPED_TEST_SUITE(ShareFilesPeer, Sides);

TYPED_TEST(ShareFilesPeer, UploadListDownloadAndRemoveThroughThePeer)
{
    QByteArray bytes(300 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    const QString path = this->Work.filePath(QStringLiteral("a+b %41.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ASSERT_TRUE(this->Page->UploadPath(path));
    TShareFilesView &uploads = *this->Page->Uploads();
    ASSERT_TRUE(WaitUntil([&] {
        return !uploads.Looks().empty() &&
               ShareRowText(uploads.Looks().front()).endsWith(QStringLiteral(u"文件上传成功"));
    })) << (uploads.Looks().empty() ? "no row"
                                    : ShareRowText(uploads.Looks().front()).toStdString());
    EXPECT_EQ(this->Completed, 1);
    const QString sid = uploads.Looks().front().Sid;
    const auto stored = this->Files.Tree(this->Kind(), Held, sid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FileNameOrDir, QStringLiteral("a+b %41.bin"));
    EXPECT_EQ(stored->Entries.first().Data, bytes);
    EXPECT_EQ(this->Files.Requests(this->Command("Upload%1ShareFileComplete")).size(), 1u);

    // The completed upload asked for the list again: the peer lists it.
    this->Answer(this->Command("Get%1ShareFiles"));
    ASSERT_NE(this->Page->Files()->LookOf(sid), nullptr);

    // The transcript's link downloads it, byte for byte, with one line.
    EXPECT_TRUE(this->Page->HandleShareLink(QLatin1String(DownloadShareFilePrefix) + sid));
    TShareFilesView &downloads = *this->Page->Downloads();
    ASSERT_TRUE(WaitUntil([&] {
        const TShareRowLook *look = downloads.LookOf(sid);
        return look && ShareRowText(*look).endsWith(QStringLiteral(u"文件下载成功"));
    }));
    QFile down(this->Work.path() + QStringLiteral("/save/a+b %41.bin"));
    ASSERT_TRUE(down.open(QIODevice::ReadOnly));
    EXPECT_EQ(down.readAll(), bytes);
    ASSERT_EQ(this->Notices.size(), 1);
    EXPECT_TRUE(this->Notices[0].contains(QLatin1String(OpenShareFilePrefix) + sid));

    // The uploader removes it: answered and pushed, the row goes once.
    this->Boxes.Answer = mrYes;
    ASSERT_TRUE(this->Page->Files()->ClickLink(sid, slRemove));
    this->Answer(this->Command("Remove%1ShareFile"));
    EXPECT_EQ(this->Page->Files()->LookOf(sid), nullptr);
    EXPECT_EQ(this->Files.Tree(this->Kind(), Held, sid), nullptr);

    // Another member's finished upload: the page asks for the list again.
    const size_t asked = this->Engine.SentNamed(this->Command("Get%1ShareFiles")).size();
    TestPeer::TStoredTree other;
    other.Kind = this->Kind();
    other.Owner = Held;
    const std::unique_ptr<TBTDOC20> push =
        DocumentOf(TestPeer::TPeerShareShelves::UploadCompletePush(other));
    BindingEventManager().Fire(0, push->Name(), push.get(), 0);
    EXPECT_EQ(this->Engine.SentNamed(this->Command("Get%1ShareFiles")).size(), asked + 1);
}

} // namespace
