// The web module found, loaded and checked: a module that cannot serve the
// program leaves the windows unopened and the user told why.
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "WebWindows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

struct TBrokenCase {
    const char *Name;
    QString Path;
    const char *ErrorPart; // in Error(); empty: any text
};

TEST(WebModule, AModuleThatCannotServeGivesNoWindowsAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("text.so"));
    TestFiles::WriteFile(text, "not a shared object");
    const TBrokenCase cases[] = {
        {"missing", dir.filePath(QStringLiteral("none.so")), "no such file"},
        {"not a library", text, ""},
        {"no entry", QStringLiteral(VT_NO_ENTRY_MODULE), "VTWebWindows"},
        {"another version", QStringLiteral(VT_STALE_MODULE), "another version"},
    };
    for (const TBrokenCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWebModule module(c.Path);
        EXPECT_EQ(module.Windows(), nullptr);
        EXPECT_EQ(module.LoadedWindows(), nullptr);
        EXPECT_FALSE(module.Error().isEmpty());
        EXPECT_TRUE(module.Error().contains(QLatin1String(c.ErrorPart)))
            << module.Error().toStdString();
        // Asked again, it does not try again.
        EXPECT_EQ(module.Windows(), nullptr);
    }
}

TEST(WebModule, TheUserIsToldWhenAWebWindowCannotOpen)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    qputenv("VT_APP_ROOT", root.path().toLocal8Bit());
    TScriptedPrompts prompts;
    EXPECT_EQ(WebWindowsOrPrompt(), nullptr);
    ASSERT_EQ(prompts.Shown.size(), 1);
    EXPECT_EQ(prompts.Shown[0], QStringLiteral("box ") + WebModuleFailureText(WebModule().Error()));
    EXPECT_TRUE(WebModule().Path().startsWith(root.path()));
}

#ifdef VT_WEB_MODULE
// The module the build installs, loaded into a process whose libraries are
// shared as the program's are.
TEST(WebModule, TheInstalledModuleOffersItsWindowsOnce)
{
    TWebModule module(QStringLiteral(VT_WEB_MODULE));
    EXPECT_EQ(module.LoadedWindows(), nullptr);
    IWebWindows *windows = module.Windows();
    ASSERT_NE(windows, nullptr) << module.Error().toStdString();
    EXPECT_EQ(module.Windows(), windows);
    EXPECT_EQ(module.LoadedWindows(), windows);
}
#endif

} // namespace
