#pragma once
// The facade's card operations, for windows of other libraries (the group
// conversation's member list) that show a person's or a group's card.

struct TDialogWizardSlots;
class TClientSession;

void FillCardSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
// Both cards freed (the program's end).
void FreeCards();
