#pragma once
// Fills the dialog facade's operations of the group and discussion-group
// creation, management and ownership windows, the group profile and the
// group join windows.

class TClientSession;
struct TDialogWizardSlots;

void FillGroupRoomSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);

// Closes every window of these units.
void CloseAllGroupRoomWindows();
