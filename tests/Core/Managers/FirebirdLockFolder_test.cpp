// The program's own lock folder: files left by instances that ended are
// cleared only when no running instance holds the folder, and a lock of the
// engine's memory left taken there (EngineJam.h), while a process that is
// not an instance still maps it, no longer holds the next start.
#include "VTCore_FirebirdEmbedded.h"

#include "EngineJam.h"
#include "ForkedChild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

constexpr const char *KeeperVariable = "VT_LOCK_FOLDER_KEEPER_DATABASE";

bool Touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

TEST(FirebirdLockFolderChild, KeepFolderInUse)
{
    const QString database = qEnvironmentVariable(KeeperVariable);
    if (database.isEmpty())
        GTEST_SKIP() << "run by FirebirdLockFolder";
    EngineJam::KeepFolderInUse(database);
}

// Runs before the engine starts in this process.
TEST(FirebirdLockFolder, AFolderAnotherInstanceHoldsKeepsItsFiles)
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/lock");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(Touch(folder + QStringLiteral("/fb_lock_1")));
    // Another instance, as every instance holds the folder.
    const int other =
        ::open(QFile::encodeName(folder + QStringLiteral("/quorvel-instances")).constData(),
               O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    bool cleared = true;
    EXPECT_TRUE(FirebirdEmbedded::ClaimLockFolder(folder, &cleared));
    EXPECT_FALSE(cleared);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/fb_lock_1")));
    ::close(other);
    // Not a folder of this user's to use: a link.
    ASSERT_TRUE(QFile::link(folder, root.path() + QStringLiteral("/link")));
    EXPECT_FALSE(FirebirdEmbedded::ClaimLockFolder(root.path() + QStringLiteral("/link")));
}

TEST(FirebirdLockFolder, AHeldLockLeftByAnEndedInstanceNoLongerHoldsTheStart)
{
    EngineJam::TDeadline deadline(std::chrono::seconds(120));
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/lock");
    ASSERT_TRUE(QDir().mkpath(folder));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    // A process that is no instance keeps the engine's memory mapped, with
    // its lock taken by a thread that is gone.
    TForkedChild keeper(
        "FirebirdLockFolderChild.KeepFolderInUse",
        {{KeeperVariable, (root.path() + QStringLiteral("/kept.fdb")).toStdString()}});
    ASSERT_TRUE(keeper.Started());
    while (!keeper.Output().contains("kept\n")) {
        ASSERT_FALSE(keeper.Output().contains("failed"));
        ASSERT_TRUE(keeper.WaitForOutput(60000)) << keeper.Output().constData();
    }
    ASSERT_TRUE(EngineJam::Jam());
    bool cleared = false;
    EXPECT_TRUE(FirebirdEmbedded::ClaimLockFolder(folder, &cleared));
    EXPECT_TRUE(cleared);
    // The engine starts afresh: a new file is made at once.
    EXPECT_EQ(FirebirdEmbedded::CreateDatabase({}, root.path() + QStringLiteral("/new.fdb"), {}, {},
                                               {}, {}),
              FirebirdEmbedded::TCreateResult::Created);
    FirebirdEmbedded::Shutdown();
}

} // namespace
