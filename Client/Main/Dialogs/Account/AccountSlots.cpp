#include "AccountSlots.h"

#include "ChangePasswordFrm.h"
#include "ChangePictureFrm.h"
#include "ChangePwdProtectFrm.h"
#include "UserProfileFrm.h"
#include "uDialogWizard.h"

void FillAccountSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenUserProfileForm = [&session](const QString &pageKey) {
        OpenUserProfileForm(session, pageKey);
    };
    wizardSlots.CloseUserProfileForm = [] { CloseUserProfileForm(); };
    wizardSlots.OpenChangePasswordForm = [&session] { OpenChangePasswordForm(session); };
    wizardSlots.CloseChangePasswordForm = [] { CloseChangePasswordForm(); };
    wizardSlots.CloseChangePwdProtectForm = [] { CloseChangePwdProtectForm(); };
    wizardSlots.CloseChangeFaceForm = [] { CloseChangeFaceForm(); };
    wizardSlots.CloseChangePhotoForm = [] { CloseChangePhotoForm(); };
}
