#pragma once
// The facade operations of the screen tools.

struct TDialogWizardSlots;

void FillScreenToolSlots(TDialogWizardSlots &wizardSlots);
