// The shared user record: the shown name, the cached face and photo paths
// (refusing names that would leave the cache folder), the download requests
// the locked owning list, and two records of one person sharing their texts.
#include "AppPaths.h"
#include "VTCore_Common.h"
#include "VTCore_OtherUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace
{

class OtherUserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        qputenv(AppPaths::AppRootVariable, QFile::encodeName(Root.path()));
        ASSERT_TRUE(QDir().mkpath(Root.path() + "/Temp/Faces"));
        ASSERT_TRUE(QDir().mkpath(Root.path() + "/Temp/Photos"));
        SetOtherUserDownloaders(
            [this](qint32 id, const QString &name) {
                Requests << QStringLiteral("face %1 %2").arg(id).arg(name);
            },
            [this](qint32 id, const QString &name) {
                Requests << QStringLiteral("photo %1 %2").arg(id).arg(name);
            });
    }
    void TearDown() override
    {
        SetOtherUserDownloaders({}, {});
        qunsetenv(AppPaths::AppRootVariable);
    }
    void Touch(const QString &relative)
    {
        QFile file(Root.path() + u'/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir Root;
    QStringList Requests;
};

TEST(OtherUserShowName, ActualNameWinsAndTheFlagAddsTheLoginName)
{
    struct Case {
        const char *Actual, *Nick, *Login;
        bool Flag;
        const char *Expected;
    };
    const Case cases[] = {
        {"", "Li", "li01", true, "Li(li01)"},
        {"", "Li", "li01", false, "Li"},
        {"Li Lei", "Li", "li01", true, "Li Lei(li01)"},
        {"Li Lei", "Li", "li01", false, "Li Lei"},
        {"", "", "li01", true, "(li01)"},
    };
    for (const Case &c : cases) {
        TOtherUser user;
        user.ActualName = QString::fromUtf8(c.Actual);
        user.NickName = QString::fromUtf8(c.Nick);
        user.UserName = QString::fromUtf8(c.Login);
        EXPECT_EQ(user.GetShowName(c.Flag), QString::fromUtf8(c.Expected)) << c.Expected;
    }
}

TEST(OtherUserShowName, DescendantsOverrideIt)
{
    struct TNamed : TOtherUser {
        TNamed() : TOtherUser(TOtherUserKind::DepartNode) {}
        QString GetShowName(bool withUserName) const override
        {
            return QStringLiteral("own") + (withUserName ? u'(' + UserName + u')' : QString());
        }
    };
    const std::unique_ptr<TOtherUser> user = std::make_unique<TNamed>();
    user->UserName = QStringLiteral("li01");
    EXPECT_EQ(user->GetShowName(true), QStringLiteral("own(li01)"));
    EXPECT_EQ(user->UserKind, TOtherUserKind::DepartNode);
}

TEST_F(OtherUserTest, CachedFilesLieInTheirFolders)
{
    TOtherUser user;
    user.UserId = 7;
    user.FaceFile = QStringLiteral("f7.png");
    user.PhotoFile = QStringLiteral("p7.jpg");
    EXPECT_EQ(user.GetLocalFaceFile(), GetAppRoot() + "Temp/Faces/f7.png");
    EXPECT_EQ(user.GetLocalPhotoFile(), GetAppRoot() + "Temp/Photos/p7.jpg");
    EXPECT_TRUE(user.FaceFileLoss());
    EXPECT_TRUE(user.PhotoFileLoss());
    Touch("Temp/Faces/f7.png");
    EXPECT_FALSE(user.FaceFileLoss());
    EXPECT_TRUE(user.PhotoFileLoss());
}

TEST_F(OtherUserTest, WithoutAFaceFileNothingIsLost)
{
    TOtherUser user;
    Touch("Temp/Faces/anything.png");
    EXPECT_FALSE(user.FaceFileLoss());
    EXPECT_FALSE(user.PhotoFileLoss());
    EXPECT_TRUE(user.GetLocalFaceFile().isEmpty());
}

TEST_F(OtherUserTest, NamesThatLeaveTheCacheFolderMeanNoFile)
{
    for (const char *name :
         {"..", ".", "../../Config/x", "a/b.png", "..\\..\\Config\\x", "/etc/passwd"}) {
        TOtherUser user;
        user.UserId = 3;
        user.FaceFile = QString::fromUtf8(name);
        user.PhotoFile = QString::fromUtf8(name);
        EXPECT_TRUE(user.GetLocalFaceFile().isEmpty()) << name;
        EXPECT_TRUE(user.SafeFaceFile().isEmpty()) << name;
        EXPECT_FALSE(user.FaceFileLoss()) << name;
        EXPECT_FALSE(user.PhotoFileLoss()) << name;
        user.TryDownloadFaceFile(true);
        user.TryDownloadFaceFile(false);
        user.TryDownloadPhotoFile(true);
    }
    EXPECT_TRUE(Requests.isEmpty()) << Requests.join(u',').toStdString();
}

TEST_F(OtherUserTest, DownloadsOnlyWhatIsMissingUnlessForced)
{
    TOtherUser user;
    user.UserId = 9;
    user.FaceFile = QStringLiteral("f9.png");
    user.PhotoFile = QStringLiteral("p9.jpg");
    Touch("Temp/Photos/p9.jpg");
    user.TryDownloadFaceFile(false);  // missing: asked for
    user.TryDownloadPhotoFile(false); // cached: not asked for
    user.TryDownloadPhotoFile(true);  // forced
    TOtherUser faceless;
    faceless.UserId = 10;
    faceless.TryDownloadFaceFile(false); // no name: nothing to fetch
    faceless.TryDownloadFaceFile(true);  // forced: the server's current face
    EXPECT_EQ(Requests, QStringList({"face 9 f9.png", "photo 9 p9.jpg", "face 10 "}));
}

TEST(OtherUserTexts, EqualTextsAreSharedAndTheOthersKept)
{
    TOtherUser tree;
    tree.UserName = QStringLiteral("alice");
    tree.NickName = QStringLiteral("Al");
    tree.Mobile = QStringLiteral("13800000000");
    tree.CarNumber = QStringLiteral("A-1");
    TOtherUser contact;
    contact.UserName = QStringLiteral("alice");
    contact.NickName = QStringLiteral("Ally"); // changed since: kept
    contact.Mobile = QStringLiteral("13800000000");
    contact.CarNumber = QStringLiteral("A-1");
    contact.Fax = QStringLiteral("010-1"); // the tree has none: kept

    ShareSameTexts(contact, tree);
    EXPECT_EQ(contact.UserName.constData(), tree.UserName.constData());
    EXPECT_EQ(contact.Mobile.constData(), tree.Mobile.constData());
    EXPECT_EQ(contact.CarNumber.Text().constData(), tree.CarNumber.Text().constData());
    EXPECT_EQ(contact.NickName, QStringLiteral("Ally"));
    EXPECT_EQ(contact.Fax, QStringLiteral("010-1"));
    EXPECT_TRUE(tree.Fax.isEmpty());

    // A seldom-set text reads as a plain one and empties back to nothing.
    contact.Fax = QStringLiteral("");
    EXPECT_TRUE(contact.Fax.isEmpty());
    EXPECT_TRUE(static_cast<const QString &>(contact.Fax).isNull());
}

TEST(ThreadObjectList, OwnsItsRecordsButLetsHoldersKeepThem)
{
    TThreadObjectList<TOtherUser> list;
    auto first = std::make_shared<TOtherUser>();
    first->UserId = 1;
    std::weak_ptr<TOtherUser> watch = first;
    EXPECT_EQ(list.Add(std::move(first)), 0);
    auto second = std::make_shared<TOtherUser>();
    second->UserId = 2;
    list.Insert(0, second);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->UserId, 2);
    EXPECT_EQ(list.Items(5), nullptr);
    EXPECT_EQ(list.Find([](const TOtherUser &u) { return u.UserId == 1; })->UserId, 1);

    std::shared_ptr<TOtherUser> held = list.Items(1); // a window still shows it
    EXPECT_EQ(list.Remove(held.get()), 1);
    EXPECT_FALSE(watch.expired());
    held.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(list.IndexOf(second.get()), 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ThreadObjectList, WorkersAndTheMainThreadShareIt)
{
    TThreadObjectList<TOtherUser> list;
    constexpr int PerThread = 500;
    std::thread worker([&] {
        for (int i = 0; i < PerThread; ++i)
            list.Add(std::make_shared<TOtherUser>());
    });
    for (int i = 0; i < PerThread; ++i) {
        std::lock_guard guard(list); // re-entrant: the calls below lock again
        int counted = 0;
        for (const auto &item : list)
            counted += item != nullptr;
        EXPECT_EQ(counted, list.Count());
    }
    worker.join();
    EXPECT_EQ(list.Count(), PerThread);
}

} // namespace
