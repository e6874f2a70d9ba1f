#pragma once
// The address list's facade operations: the card window, the category
// picker and the new-entry dialog.

struct TDialogWizardSlots;
class TClientSession;

void FillAddressListSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
