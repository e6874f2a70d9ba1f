#include "VTUI_WebEngine.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <unistd.h>

namespace
{
QWebEngineProfile *Profile = nullptr;
}

QWebEngineProfile *VTWebEngineProfile()
{
    if (Profile)
        return Profile;
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No storage name: off the record, so server and peer pages leave no
    // cookies or cache behind.
    Profile = new QWebEngineProfile(QCoreApplication::instance());
    QObject::connect(Profile, &QObject::destroyed, [] { Profile = nullptr; });
    return Profile;
}

bool VTWebEngineStarted()
{
    return Profile != nullptr;
}
