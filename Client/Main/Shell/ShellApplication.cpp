#include "ShellApplication.h"

#include "DebugOutput.h"
#include "VTBugReport.h"
#include "VTUI_HintWindow.h"

#include <QFile>
#include <QIcon>

namespace
{
const QString AppIconFile = QStringLiteral(":/ui/AppIcon/AppIcon.png");
}

TShellApplication::TShellApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
    setApplicationName(QLatin1String(ApplicationTitle));
    setApplicationDisplayName(QLatin1String(ApplicationTitle));
    if (QFile::exists(AppIconFile))
        setWindowIcon(QIcon(AppIconFile));
    // Before any window exists, so every control's hint is the skinned one.
    InstallHintWindow();
}

bool TShellApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        DebugOutput::WriteLine(ExceptionLine(TVTBugReport::CurrentExceptionMessage()));
        return false;
    }
}

QString TShellApplication::ExceptionLine(const QString &message)
{
    return QStringLiteral("OnApplicationException=") + message;
}

QByteArray ChooseQpaPlatform(const QByteArray &named, const QByteArray &display)
{
    if (named.isEmpty() && !display.isEmpty())
        return QByteArrayLiteral("xcb");
    return QByteArray();
}

void SelectQpaPlatform()
{
    const QByteArray platform = ChooseQpaPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
