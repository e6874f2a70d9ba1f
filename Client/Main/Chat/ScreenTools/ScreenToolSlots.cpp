#include "ScreenToolSlots.h"

#include "SnapScreenFrm.h"
#include "uDialogWizard.h"

void FillScreenToolSlots(TDialogWizardSlots &wizardSlots)
{
    wizardSlots.ShowSnapScreen = ShowSnapScreen;
}
