#pragma once
// Unit ChangePasswordFrm: the wizard that changes the login password,
// after the protection question when one is set. The passwords leave as
// digests (PasswordDigest); the new text only for the remembered login.

#include "PwdWizardBase.h"

class TVTPasswordEdit;

inline constexpr const char *ChangePasswordFrmUnit = "ChangePasswordFrm";

class TfrmChangePassword : public TPwdWizardBase
{
public:
    explicit TfrmChangePassword(TClientSession &session);

    TVTPasswordEdit *edtPassword_Old, *edtPassword_New, *edtPassword_Confirm;

protected:
    void SubmitSetting() override;
    void ReopenSetting() override;

private:
    void PasswordChanged(int code);
    void EnableEdits(bool enabled);
};

TfrmChangePassword *FindChangePasswordForm();
void OpenChangePasswordForm(TClientSession &session);
void CloseChangePasswordForm();
