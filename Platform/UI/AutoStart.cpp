#include "AutoStart.h"

#include "VTBugReport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "AutoStart", method};
}

const QString ExecKey = QStringLiteral("Exec=");

// The Exec value of an existing entry's main group; empty when none.
QString ReadExec(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    bool mainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            mainGroup = line == QLatin1String("[Desktop Entry]");
        else if (mainGroup && line.startsWith(ExecKey))
            return line.mid(ExecKey.size());
    }
    return QString();
}

} // namespace

QString AutoStartFilePath(const QString &programName)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + programName + QStringLiteral(".desktop");
}

QString AutoStartExec(const QString &executable)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash; the value
    // as a whole then doubles every backslash, and '%' starts a field code.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

bool RegisterAutoStart(const QString &programName, const QString &executable)
{
    return Guarded(
        Site("RegisterAutoStart"),
        [&] {
            if (executable.isEmpty() || executable.contains(u'\n') || executable.contains(u'\r'))
                return false;
            const QString path = AutoStartFilePath(programName);
            const QString exec = AutoStartExec(executable);
            if (ReadExec(path) == exec)
                return true;
            if (!QDir().mkpath(QFileInfo(path).absolutePath()))
                return false;
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
                                  programName + u'\n' + ExecKey + exec + u'\n';
            file.write(entry.toUtf8());
            return file.commit();
        },
        false);
}

void UnRegisterAutoStart(const QString &programName)
{
    Guarded(Site("UnRegisterAutoStart"), [&] { QFile::remove(AutoStartFilePath(programName)); });
}
