#include "UpdaterLauncher.h"

#include "DebugOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

TUpdaterLauncher::TUpdaterLauncher(TStart start) : FStart(std::move(start))
{
    if (!FStart)
        FStart = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments, QString());
        };
}

bool TUpdaterLauncher::LaunchIfPresent(const QString &folder, const QString &fileName,
                                       const QStringList &arguments) const
{
    if (folder.isEmpty() || fileName.isEmpty() || fileName.contains(u'/'))
        return false;
    const QFileInfo file(QDir(folder).absoluteFilePath(fileName));
    if (!file.isAbsolute() || !file.isFile() || !file.isExecutable())
        return false;
    const bool started = FStart(file.absoluteFilePath(), arguments);
    if (!started)
        DebugOutput::WriteLine(QStringLiteral("Updater not started: ") + file.absoluteFilePath());
    return started;
}
