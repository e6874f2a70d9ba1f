#pragma once
// Fills the dialog facade's operations of the contact dialogs.

class TClientSession;
struct TDialogWizardSlots;

void FillContactSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
