#pragma once
// The options of a test's own user, kept in a folder of the test's: what
// the windows read and store there, and whether they saved. Main thread
// only.

#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"

#include <QFile>
#include <QTemporaryDir>

namespace SessionTest
{

class TTestOptions
{
public:
    // own: whose options; his folder becomes the test's. It outlives this.
    explicit TTestOptions(TCurrentUser &own) : LocalUsers(Params, own), Config(own, LocalUsers)
    {
        own.UserRoot = Folder.path() + u'/';
    }

    // Whether the options were saved since the last call.
    bool Saved() const { return QFile::remove(Config.ConfigFileName()); }

    QTemporaryDir Folder;
    TLoginParams Params;
    TLocalUserManager LocalUsers;
    TSystemConfig Config;
};

} // namespace SessionTest
