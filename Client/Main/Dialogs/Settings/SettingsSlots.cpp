#include "SettingsSlots.h"

#include "ChangeSkinFrm.h"
#include "DeviceFrm.h"
#include "NetworkListPanel.h"
#include "uDialogWizard.h"

void FillSettingsSlots(TDialogWizardSlots &wizardSlots, TClientSession &session,
                       TNetworkPanelFactory networkPanel)
{
    // The network page holds the same server list as the login window's.
    if (!networkPanel)
        networkPanel = [](QWidget *parent, TClientSession &owner) -> QWidget * {
            return new TNetworkListPanel(owner, parent);
        };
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
