#pragma once
// The facade operations of the one-to-one chat windows.

class TClientSession;
struct TDialogWizardSlots;

// Fills the facade's chat window operations (open, find, close all); the
// windows live as long as the facade's slots.
void FillChatSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
