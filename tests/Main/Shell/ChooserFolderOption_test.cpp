// The file choosers' last folder kept in the user's options: written to his
// Config.xml with the choice, read back by the next run, and nothing kept
// once the session is gone.

#include "../../Core/Engine/AppRootFixture.h"
#include "ChooserFolderOption.h"
#include "ClientSession.h"
#include "SessionParts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_ChooserFolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

// The option files go into an installation root of the test's own.
class ChooserFolderOption : public AppRootFixture
{
};

TEST_F(ChooserFolderOption, TheLastFolderGoesIntoTheUsersOptionsAndComesBack)
{
    const QString chosen = QDir::cleanPath(Root() + "pictures");
    ASSERT_TRUE(QDir().mkpath(chosen));
    TCurrentUser own;
    own.UserRoot = Root() + "Users/1/";
    TLoginParams params;
    TLocalUserManager users(params, own);
    TSystemConfig config(own, users);
    {
        TSessionParts parts;
        parts.SystemConfig = &config;
        TClientSession session(std::move(parts));
        KeepChooserFolderInOptions(session);
        RememberChosenPath(chosen + "/face.png");
        EXPECT_EQ(config.GeneralOptions.FileChooserFolder, chosen);
        EXPECT_EQ(ChooserStartFolder(), chosen);
    }
    // The session is gone: its options are not read any more.
    EXPECT_NE(ChooserStartFolder(), chosen);

    // The next run reads the user's file.
    TSystemConfig next(own, users);
    next.LoadData();
    EXPECT_EQ(next.GeneralOptions.FileChooserFolder, chosen);
    SetChooserFolderStore({});
}
