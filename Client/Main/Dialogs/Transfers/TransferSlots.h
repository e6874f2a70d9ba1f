#pragma once
// Fills the dialog facade's operations of the transfer manager window, the
// transfer notices and the keep-transfer hint.

class TClientSession;
struct TDialogWizardSlots;

void FillTransferSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);

// Closes the manager, every notice and the hint.
void CloseAllTransferWindows();
