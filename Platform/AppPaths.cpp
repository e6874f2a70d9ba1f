#include "AppPaths.h"

#include <QFile>
#include <mutex>

namespace AppPaths
{
namespace
{

std::mutex gLock;
QString gOverride;

} // namespace

QString ExecutablePath()
{
    {
        std::lock_guard lock(gLock);
        if (!gOverride.isEmpty())
            return gOverride;
    }
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

void SetExecutablePath(const QString &path)
{
    std::lock_guard lock(gLock);
    gOverride = path;
}

QString AppRootOverride()
{
    return qEnvironmentVariable(AppRootVariable);
}

} // namespace AppPaths
