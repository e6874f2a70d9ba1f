#pragma once
// The settings dialogs' operations of the dialog facade.

#include "ConfigFrm.h"

struct TDialogWizardSlots;

// Fills OpenConfigForm, CloseConfigForm, OpenDeviceForm, CloseDeviceForm,
// OpenChangeSkinForm and CloseChangeSkinForm; networkPanel makes the
// settings window's server list (none when empty).
void FillSettingsSlots(TDialogWizardSlots &wizardSlots, TClientSession &session,
                       TNetworkPanelFactory networkPanel = {});
