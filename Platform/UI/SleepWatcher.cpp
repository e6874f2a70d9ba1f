#include "SleepWatcher.h"

#include "VTBugReport.h"

#include <QDBusConnection>

TSleepWatcher::TSleepWatcher(std::function<void(bool)> sleeping) : FSleeping(std::move(sleeping))
{
    Guarded(TErrorSite{CorePackage, "SleepWatcher", "TSleepWatcher.Create"}, [&] {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected())
            return;
        FListening = bus.connect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
            this, SLOT(PrepareForSleep(bool)));
    });
}

void TSleepWatcher::PrepareForSleep(bool sleeping)
{
    Guarded(TErrorSite{CorePackage, "SleepWatcher", "TSleepWatcher.PrepareForSleep"}, [&] {
        if (FSleeping)
            FSleeping(sleeping);
    });
}
