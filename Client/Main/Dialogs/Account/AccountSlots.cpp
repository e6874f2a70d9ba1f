#include "AccountSlots.h"

#include "ChangePasswordFrm.h"
#include "ChangePwdProtectFrm.h"
#include "uDialogWizard.h"

void FillAccountSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenChangePasswordForm = [&session] { OpenChangePasswordForm(session); };
    wizardSlots.CloseChangePasswordForm = [] { CloseChangePasswordForm(); };
    wizardSlots.CloseChangePwdProtectForm = [] { CloseChangePwdProtectForm(); };
}
