#pragma once
// Unit ChangePwdProtectFrm: the wizard that sets the password-protection
// question and answer (one pair; the other two are sent empty), after the
// current question when one is set. A failed set gets no answer and ends in
// the time-out.

#include "PwdWizardBase.h"

#include <QStringList>

class TVTComboBox;

inline constexpr const char *ChangePwdProtectFrmUnit = "ChangePwdProtectFrm";

// The questions offered; any other typed text is taken as it is.
QStringList PresetProtectionQuestions();

class TfrmChangePwdProtect : public TPwdWizardBase
{
public:
    explicit TfrmChangePwdProtect(TClientSession &session);

    TVTComboBox *cbQuestion1_New;
    TVTEdit *edtAnswer1_New;

protected:
    void SubmitSetting() override;
    void ReopenSetting() override;

private:
    void EnableEdits(bool enabled);
};

TfrmChangePwdProtect *FindChangePwdProtectForm();
void OpenChangePwdProtectForm(TClientSession &session);
void CloseChangePwdProtectForm();
