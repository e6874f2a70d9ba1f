#pragma once
// Fills the dialog facade's operations of the web-application windows.

class TClientSession;
struct TDialogWizardSlots;

void FillWebAppSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
