#pragma once
// Fills the dialog facade's operations of the own account's windows.

class TClientSession;
struct TDialogWizardSlots;

void FillAccountSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
