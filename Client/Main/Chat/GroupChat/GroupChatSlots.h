#pragma once
// The facade operations of the group and room conversation windows.

class TClientSession;
struct TDialogWizardSlots;

// Fills the facade's group and room window operations; the windows live as
// long as the facade's slots.
void FillGroupChatSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
