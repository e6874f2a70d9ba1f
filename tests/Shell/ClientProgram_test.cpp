// The client program itself, started offscreen on a copy of the build's
// installation root: it passes its start checks, shows the notice for the
// login window it does not have yet and ends with 0; a root without skins
// ends it with 1 and the failure text.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Copies the package and the skins of the build's root into root.
bool CopyInstallation(const QString &root, bool withSkins)
{
    const QString source = QStringLiteral(VT_APPROOT);
    QStringList files = {QStringLiteral("Bin/Resource.dat")};
    if (withSkins) {
        QDirIterator it(source + QStringLiteral("/Skins"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(source).relativeFilePath(it.next()));
    }
    for (const QString &file : files) {
        const QString target = root + u'/' + file;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) ||
            !QFile::copy(source + u'/' + file, target))
            return false;
    }
    return true;
}

struct TRun {
    int ExitCode = -1;
    QString Output;
};

TRun RunClient(const QString &root)
{
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VT_APP_ROOT"), root);
    env.insert(QStringLiteral("VT_HEADLESS_PROMPTS"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DISPLAY"));
    // Libraries under the platform plug-ins keep blocks at exit.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral(VT_CLIENT_PATH), {});
    TRun run;
    if (!client.waitForFinished(120000)) {
        client.kill();
        client.waitForFinished();
        return run;
    }
    run.Output = QString::fromUtf8(client.readAll());
    run.ExitCode = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -2;
    return run;
}

TEST(ClientProgram, StartsOnTheBuildsRootAndEndsWithZero)
{
    QTemporaryDir root;
    ASSERT_TRUE(CopyInstallation(root.path(), true));
    const TRun run = RunClient(root.path());
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("OpenLoginForm"))) << run.Output.toStdString();
    EXPECT_FALSE(run.Output.contains(QStringLiteral("OnApplicationException")));
    // The engine made the installation's folders.
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("Config"))).isDir());
}

TEST(ClientProgram, AFailedStartCheckEndsWithOneAndItsText)
{
    QTemporaryDir root;
    ASSERT_TRUE(CopyInstallation(root.path(), false));
    const TRun run = RunClient(root.path());
    EXPECT_EQ(run.ExitCode, 1) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral(u"皮肤文件初始化失败！")))
        << run.Output.toStdString();
    // The check failed before the engine could make anything.
    EXPECT_FALSE(QFileInfo(root.filePath(QStringLiteral("Config"))).exists());
}

} // namespace
