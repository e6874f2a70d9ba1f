#include "WebAppSlots.h"

#include "AddWebAppFrm.h"
#include "ModifyWebAppFrm.h"
#include "VTUI_WebEngine.h"
#include "ViewWebAppFrm.h"
#include "WebAppBrowserFrm.h"
#include "WebAppSettingFrm.h"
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
    wizardSlots.OpenWebAppBrowserForm = [&session](qint32 id, const QString &url) {
        OpenWebAppBrowserForm(session, id, url);
    };
    wizardSlots.CloseAllWebAppBrowserForms = [] { CloseAllWebAppBrowserForms(); };
    wizardSlots.WarmUpWebAppBrowser = [] { VTWarmUpWebEngine(); };
}
