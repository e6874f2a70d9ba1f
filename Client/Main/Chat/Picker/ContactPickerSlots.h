#pragma once
// The facade operation of the contact picker.

class TClientSession;
struct TDialogWizardSlots;

// Fills the facade's PickContacts with the modal picker over the session's
// lists.
void FillContactPickerSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
