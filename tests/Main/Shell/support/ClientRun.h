#pragma once
// The client program run as a process by the tests: a copy of the build's
// installation root to run it on, and one run, offscreen, whose output the
// test reads and whose self-test script it writes.

#include "TestWait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace ClientRun
{

using namespace std::chrono_literals;

// The first start may wait for the database engine on a loaded machine.
inline constexpr std::chrono::milliseconds StartPatience = 120s;

// Copies the package (with the web windows' module beside it) and the skins
// of the build's root (VT_APPROOT) into root.
inline bool CopyInstallation(const QString &root, bool withPackage, bool withSkins)
{
    const QString source = QStringLiteral(VT_APPROOT);
    QStringList files;
    if (withPackage)
        files << QStringLiteral("Bin/Resource.dat") << QStringLiteral("Bin/QuorvelWeb.so");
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

// One run of the client (VT_CLIENT_PATH) on root.
class TClientRun
{
public:
    // inChild runs in the program's process before it starts (plain
    // system calls only).
    TClientRun(const QString &root, const QStringList &arguments,
               const QHash<QString, QString> &environment = {},
               const std::function<void()> &inChild = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VT_APP_ROOT"), root);
        env.insert(QStringLiteral("VT_HEADLESS_PROMPTS"), QStringLiteral("1"));
        // Every window shown outside the window roads is noted, and fails
        // the run.
        env.insert(QStringLiteral("VT_WINDOW_ROADS"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DISPLAY"));
        // Libraries under the platform plug-ins keep blocks at exit.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        // A null value takes the variable away.
        for (auto it = environment.begin(); it != environment.end(); ++it)
            if (it.value().isNull())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        FClient.setProcessEnvironment(env);
        FClient.setProcessChannelMode(QProcess::MergedChannels);
        if (inChild)
            FClient.setChildProcessModifier(inChild);
        FClient.start(QStringLiteral(VT_CLIENT_PATH), arguments);
    }
    ~TClientRun()
    {
        if (FClient.state() != QProcess::NotRunning) {
            FClient.kill();
            FClient.waitForFinished();
        }
        for (const QString &line : Output().split(u'\n'))
            if (line.startsWith(QLatin1String("window-roads:")))
                ADD_FAILURE() << line.toStdString();
    }

    void Write(const QByteArray &line) { FClient.write(line + '\n'); }
    qint64 ProcessId() const { return FClient.processId(); }
    // Waits until the output holds text.
    bool WaitFor(const QString &text, std::chrono::milliseconds limit)
    {
        return TestWait::WaitUntil([&] { return Output().contains(text); }, limit);
    }
    // Writes a self-test command and waits for its answer line ("selftest:
    // ok ..." or "selftest: error ..."); "" when none came.
    QString Ask(const QString &command, std::chrono::milliseconds limit = TestWait::Patience)
    {
        const qsizetype before = Answers().size();
        Write(command.toUtf8());
        if (!TestWait::WaitUntil([&] { return Answers().size() > before; }, limit))
            return {};
        return Answers().at(before);
    }
    // The exit code once it ended (-2 after a crash), -1 when it did not.
    int Finish(std::chrono::milliseconds limit)
    {
        if (!TestWait::WaitUntil([&] { return FClient.state() == QProcess::NotRunning; }, limit))
            return -1;
        return FClient.exitStatus() == QProcess::NormalExit ? FClient.exitCode() : -2;
    }
    QString Output()
    {
        FOutput += QString::fromUtf8(FClient.readAll());
        return FOutput;
    }

private:
    // The whole answer lines so far.
    QStringList Answers()
    {
        QStringList answers;
        const QString output = Output();
        const QStringList lines = output.left(output.lastIndexOf(u'\n') + 1).split(u'\n');
        for (const QString &line : lines)
            if (line.startsWith(QLatin1String("selftest: ok")) ||
                line.startsWith(QLatin1String("selftest: error")))
                answers.append(line);
        return answers;
    }

    QProcess FClient;
    QString FOutput;
};

// The environment that points the client's built-in server entry at a
// peer on this machine.
inline QHash<QString, QString> ServerAt(int port)
{
    return {{QStringLiteral("VT_DefaultServerHost"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("VT_DefaultServerPort"), QString::number(port)}};
}

// Logs in through the login window's boxes and button; true once the main
// window shows.
inline bool LogInThroughWindow(TClientRun &run, const QString &loginName, const QString &password)
{
    const QString ok = QStringLiteral("selftest: ok");
    // A later start shows the account remembered: its name stays.
    const bool named =
        run.Ask(QStringLiteral("text frmLogin/cbLoginName")) == ok + u' ' + loginName;
    return (named || run.Ask(QStringLiteral("type-in frmLogin/cbLoginName ") + loginName) == ok) &&
           run.Ask(QStringLiteral("type-in edtPassword ") + password) == ok &&
           run.Ask(QStringLiteral("click btnLogin")) == ok &&
           run.WaitFor(QStringLiteral("selftest: shown frmMain"), StartPatience);
}

} // namespace ClientRun
