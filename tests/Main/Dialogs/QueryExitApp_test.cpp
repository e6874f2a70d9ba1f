// The exit question's answers: what each answer stores and does, and one
// question made for the whole run.
#include "QueryExitAppFrm.h"
#include "SettingsFixture.h"
#include "ShellButton.h"

#include "TestWait.h"
#include "VTCore_SystemConfig.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace
{

// The answer stores the options of a session over the fixture's (saved in
// the test's folder) and records what it does to the program.
class QueryExitApp : public SettingsFixture
{
protected:
    TGeneralOptions &General() { return Config->GeneralOptions; }
    // The general options as saved, none before a save.
    std::optional<TGeneralOptions> Saved()
    {
        if (!QFile::exists(Root() + QStringLiteral("Users/1/Config.xml")))
            return std::nullopt;
        return Reloaded()->GeneralOptions;
    }
    TQueryExitAppHost Host()
    {
        TQueryExitAppHost host;
        host.ClearLoginData = [this](bool hideTray) {
            Calls.append(hideTray ? QStringLiteral("clear-login-data hide-tray")
                                  : QStringLiteral("clear-login-data"));
        };
        host.Terminate = [this] { Calls.append(QStringLiteral("terminate")); };
        host.HideMainForm = [this] { Calls.append(QStringLiteral("hide-main")); };
        return host;
    }

    QStringList Calls;
};

TEST_F(QueryExitApp, MinimiseAndDontAskStoresBothOffAndHidesTheMainWindow)
{
    TfrmQueryExitApp form(*Session, Host());
    form.LoadFromOptions();
    form.show();
    EXPECT_TRUE(form.rbtnMinAppWhenCloseMainWnd->isChecked());
    form.chkDontAskMeNextTime->setChecked(true);
    form.btnOK->click();
    const std::optional<TGeneralOptions> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->QueryWhenCloseMainWnd);
    EXPECT_FALSE(saved->ExitAppWhenCloseMainWnd);
    EXPECT_EQ(Calls, QStringList({"hide-main"}));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(QueryExitApp, ExitWithoutTheTickKeepsAskingAndEndsTheProgram)
{
    TfrmQueryExitApp form(*Session, Host());
    form.LoadFromOptions();
    form.rbtnExitAppWhenCloseMainWnd->setChecked(true);
    form.btnOK->click();
    const std::optional<TGeneralOptions> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->QueryWhenCloseMainWnd);
    EXPECT_TRUE(saved->ExitAppWhenCloseMainWnd);
    EXPECT_EQ(Calls, QStringList({"clear-login-data hide-tray", "terminate"}));
}

TEST_F(QueryExitApp, CancelStoresNothing)
{
    General().ExitAppWhenCloseMainWnd = true;
    const TGeneralOptions before = General();
    TfrmQueryExitApp form(*Session, Host());
    form.LoadFromOptions();
    EXPECT_TRUE(form.rbtnExitAppWhenCloseMainWnd->isChecked()); // taken from the options
    form.show();
    form.chkDontAskMeNextTime->setChecked(true);
    form.btnCancel->click();
    EXPECT_EQ(General(), before);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(Calls.isEmpty());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(QueryExitApp, IsMadeOnceAndOnlyHiddenBetweenUses)
{
    ShowQueryExitAppForm(*Session, Host());
    TfrmQueryExitApp *first = QueryExitAppForm();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), u"退出");
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    first->btnCancel->click();
    ShowQueryExitAppForm(*Session, Host());
    EXPECT_EQ(QueryExitAppForm(), first);
    EXPECT_TRUE(first->isVisible());
    FreeQueryExitAppForm();
    EXPECT_EQ(QueryExitAppForm(), nullptr);
}

} // namespace
