#pragma once
// The facade operations of the call and remote-assistance toasts.

class TClientSession;
struct TDialogWizardSlots;

void FillToastSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
