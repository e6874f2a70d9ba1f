#pragma once
// Fills the dialog facade's operations of the group and discussion-group
// creation, management and ownership windows.

class TClientSession;
struct TDialogWizardSlots;

void FillGroupRoomSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);

// Closes every creation, management and ownership window of both kinds.
void CloseAllGroupRoomWindows();
