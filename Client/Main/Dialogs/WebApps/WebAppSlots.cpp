#include "WebAppSlots.h"

#include "AddWebAppFrm.h"
#include "ModifyWebAppFrm.h"
#include "ViewWebAppFrm.h"
#include "WebAppSettingFrm.h"
#include "WebWindows.h"
#include "uDialogWizard.h"

void FillWebAppSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenAddWebAppForm = [&session] { OpenAddWebAppForm(session); };
    wizardSlots.OpenModifyWebAppForm = [&session](qint32 id) { OpenModifyWebAppForm(session, id); };
    wizardSlots.OpenViewWebAppForm = [&session](qint32 id) { OpenViewWebAppForm(session, id); };
    wizardSlots.OpenWebAppSettingForm = [&session](qint32 id) {
        OpenWebAppSettingForm(session, id);
    };
    wizardSlots.CloseAllModifyWebAppForms = [] { CloseAllModifyWebAppForms(); };
    wizardSlots.CloseAllViewWebAppForms = [] { CloseAllViewWebAppForms(); };
    wizardSlots.CloseAllWebAppSettingForms = [] { CloseAllWebAppSettingForms(); };
    // The browser windows come from the web module, loaded on first use.
    wizardSlots.OpenWebAppBrowserForm = [&session](qint32 id, const QString &url) {
        if (IWebWindows *windows = WebWindowsOrPrompt())
            windows->OpenWebAppBrowser(session, id, url, {});
    };
    // Without the module loaded no browser window can be open.
    wizardSlots.CloseAllWebAppBrowserForms = [] {
        if (IWebWindows *windows = WebModule().LoadedWindows())
            windows->CloseAllWebAppBrowsers();
    };
    // Ahead of any request of the user's: a module that cannot load is told
    // of when a window is asked for.
    wizardSlots.WarmUpWebAppBrowser = [] {
        if (IWebWindows *windows = WebModule().Windows())
            windows->WarmUp();
    };
}
