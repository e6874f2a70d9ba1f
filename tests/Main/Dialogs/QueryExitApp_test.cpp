// The exit question's answers: what each answer stores and does, and one
// question made for the whole run.
#include "QueryExitAppFrm.h"
#include "ShellButton.h"

#include "TestWait.h"
#include "VTCore_SystemConfig.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace
{

struct TRecordingHost {
    TGeneralOptions Options;
    QStringList Calls;

    TQueryExitAppHost Host()
    {
        TQueryExitAppHost host;
        host.Options = [this]() -> TGeneralOptions & { return Options; };
        host.SaveData = [this] { Calls.append(QStringLiteral("save")); };
        host.ClearLoginData = [this](bool hideTray) {
            Calls.append(hideTray ? QStringLiteral("clear-login-data hide-tray")
                                  : QStringLiteral("clear-login-data"));
        };
        host.Terminate = [this] { Calls.append(QStringLiteral("terminate")); };
        host.HideMainForm = [this] { Calls.append(QStringLiteral("hide-main")); };
        return host;
    }
};

TEST(QueryExitApp, MinimiseAndDontAskStoresBothOffAndHidesTheMainWindow)
{
    TRecordingHost host;
    TfrmQueryExitApp form(host.Host());
    form.LoadFromOptions();
    form.show();
    EXPECT_TRUE(form.rbtnMinAppWhenCloseMainWnd->isChecked());
    form.chkDontAskMeNextTime->setChecked(true);
    form.btnOK->click();
    EXPECT_FALSE(host.Options.QueryWhenCloseMainWnd);
    EXPECT_FALSE(host.Options.ExitAppWhenCloseMainWnd);
    EXPECT_EQ(host.Calls, QStringList({"save", "hide-main"}));
    EXPECT_FALSE(form.isVisible());
}

TEST(QueryExitApp, ExitWithoutTheTickKeepsAskingAndEndsTheProgram)
{
    TRecordingHost host;
    TfrmQueryExitApp form(host.Host());
    form.LoadFromOptions();
    form.rbtnExitAppWhenCloseMainWnd->setChecked(true);
    form.btnOK->click();
    EXPECT_TRUE(host.Options.QueryWhenCloseMainWnd);
    EXPECT_TRUE(host.Options.ExitAppWhenCloseMainWnd);
    EXPECT_EQ(host.Calls, QStringList({"save", "clear-login-data hide-tray", "terminate"}));
}

TEST(QueryExitApp, CancelStoresNothing)
{
    TRecordingHost host;
    host.Options.ExitAppWhenCloseMainWnd = true;
    const TGeneralOptions before = host.Options;
    TfrmQueryExitApp form(host.Host());
    form.LoadFromOptions();
    EXPECT_TRUE(form.rbtnExitAppWhenCloseMainWnd->isChecked()); // taken from the options
    form.show();
    form.chkDontAskMeNextTime->setChecked(true);
    form.btnCancel->click();
    EXPECT_EQ(host.Options, before);
    EXPECT_TRUE(host.Calls.isEmpty());
    EXPECT_FALSE(form.isVisible());
}

TEST(QueryExitApp, IsMadeOnceAndOnlyHiddenBetweenUses)
{
    TRecordingHost host;
    ShowQueryExitAppForm(host.Host());
    TfrmQueryExitApp *first = QueryExitAppForm();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), u"退出");
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    first->btnCancel->click();
    ShowQueryExitAppForm(host.Host());
    EXPECT_EQ(QueryExitAppForm(), first);
    EXPECT_TRUE(first->isVisible());
    FreeQueryExitAppForm();
    EXPECT_EQ(QueryExitAppForm(), nullptr);
}

} // namespace
