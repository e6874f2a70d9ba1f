#include "SettingsSlots.h"

#include "ChangeSkinFrm.h"
#include "DeviceFrm.h"
#include "uDialogWizard.h"

void FillSettingsSlots(TDialogWizardSlots &wizardSlots, TClientSession &session,
                       TNetworkPanelFactory networkPanel)
{
    wizardSlots.OpenConfigForm = [&session, networkPanel](const QString &pageKey) {
        TConfigFormSeams seams;
        seams.NetworkPanel = networkPanel;
        OpenConfigForm(session, pageKey, seams);
    };
    wizardSlots.CloseConfigForm = [] { CloseConfigForm(); };
    wizardSlots.OpenDeviceForm = [&session](qint32 pageIndex) {
        OpenDeviceForm(session, pageIndex);
    };
    wizardSlots.CloseDeviceForm = [] { CloseDeviceForm(); };
    wizardSlots.OpenChangeSkinForm = [&session] { OpenChangeSkinForm(session); };
    wizardSlots.CloseChangeSkinForm = [] { CloseChangeSkinForm(); };
}
