// Feeds arbitrary bytes as one of the option files: the first byte picks
// the server list, the devices, the remembered logins or the user's
// Config.xml; the rest is the file. Then everything is loaded as at start-up
// and after a login.
#include "AppPaths.h"
#include "FuzzSupport.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_MultimediaOptions.h"
#include "VTCore_NetworkOptions.h"
#include "VTCore_SystemConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSupport::Quiet();
    static QTemporaryDir root;
    static const bool rooted = (qputenv(AppPaths::AppRootVariable, root.path().toUtf8()), true);
    (void)rooted;

    TLoginParams params;
    TCurrentUser user;
    user.UserId = 1;
    user.UserRoot = TCurrentUser::DefaultUserRoot(1);
    TLocalUserManager localUsers(params, user);

    const QString files[] = {TNetworkOptions::FileName(), TMultimediaOptions::FileName(),
                             TLocalUserManager::FileName(),
                             user.UserRoot + QStringLiteral("Config.xml")};
    for (const QString &name : files)
        QFile::remove(name);
    const QString &chosen = files[data[0] % 4];
    QDir().mkpath(QFileInfo(chosen).absolutePath());
    QFile file(chosen);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    file.close();

    localUsers.LoadLocalUsers();
    TSystemConfig config(user, localUsers);
    config.LoadData();
    config.InitWhenLoginSuccess();
    return 0;
}
