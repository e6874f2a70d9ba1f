#include "VTCore_CurrentUser.h"

#include "VTBugReport.h"
#include "VTCore_Common.h"

QString TCurrentUser::DefaultUserRoot(qint32 userId)
{
    return Guarded({CorePackage, "VTCore_VelotalkClient", "TCurrentUser.DefaultUserRoot"},
                   [&] { return GetAppRoot() + QStringLiteral("Users/%1/").arg(userId); });
}

QString TCurrentUser::GetUserRoot() const
{
    return Guarded({CorePackage, "VTCore_VelotalkClient", "TCurrentUser.GetUserRoot"},
                   [&] { return UserRoot; });
}
