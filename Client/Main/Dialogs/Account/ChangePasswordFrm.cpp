#include "ChangePasswordFrm.h"

#include "ContactFormParts.h"
#include "DialogParts.h"
#include "PasswordDigest.h"
#include "VTBugReport.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_PageControl.h"
#include "VTUI_PasswordEdit.h"

namespace
{

// Error 10 of a password change: the old password was wrong.
constexpr int WrongOldPassword = 10;

TSingleWindow<TfrmChangePassword> &Windows()
{
    static TSingleWindow<TfrmChangePassword> windows(ChangePasswordFrmUnit);
    return windows;
}

TVTPasswordEdit *NewPasswordEdit(QWidget *page, const char *name, const QString &caption, int y)
{
    NewCaption(page, (QByteArray("lbl") + name).constData(), caption, 16, y + 2, 64);
    auto *edit = new TVTPasswordEdit(page);
    edit->setObjectName(QLatin1String(name));
    edit->SetPasswordChar(u'●');
    placeDesignChild(edit, 80, y, 220, 22);
    return edit;
}

} // namespace

TfrmChangePassword::TfrmChangePassword(TClientSession &session)
    : TPwdWizardBase(session, "frmChangePassword",
                     {ChangePasswordFrmUnit, "TfrmChangePassword.", QStringLiteral(u"修改密码"),
                      QStringLiteral(u"关闭"), QStringLiteral(u"设置新的密码"),
                      QStringLiteral(u"新密码已设置成功。"), QStringLiteral(u"新密码设置超时！")})
{
    edtPassword_Old = NewPasswordEdit(tsStep3, "edtPassword_Old", QStringLiteral(u"旧的密码:"), 40);
    edtPassword_New = NewPasswordEdit(tsStep3, "edtPassword_New", QStringLiteral(u"新的密码:"), 68);
    edtPassword_Confirm =
        NewPasswordEdit(tsStep3, "edtPassword_Confirm", QStringLiteral(u"密码确认:"), 96);
    connect(&FSession, &TClientSession::PasswordChanged, this, [this](int code) {
        Guarded(Site("OnChangePassword"), [&] { PasswordChanged(code); });
    });
    Start();
}

void TfrmChangePassword::EnableEdits(bool enabled)
{
    for (TVTPasswordEdit *edit : {edtPassword_Old, edtPassword_New, edtPassword_Confirm})
        edit->setEnabled(enabled);
}

void TfrmChangePassword::SubmitSetting()
{
    const QString oldPassword = edtPassword_Old->Text().trimmed();
    const QString newPassword = edtPassword_New->Text().trimmed();
    const QString confirm = edtPassword_Confirm->Text().trimmed();
    if (oldPassword.isEmpty())
        return Warn(QStringLiteral(u"请输入旧的密码！"), edtPassword_Old);
    if (newPassword.isEmpty())
        return Warn(QStringLiteral(u"请输入新的密码！"), edtPassword_New);
    if (confirm.isEmpty())
        return Warn(QStringLiteral(u"请输入密码确认！"), edtPassword_Confirm);
    // Exact: a confirmation differing only in letter case is refused.
    if (newPassword != confirm)
        return Warn(QStringLiteral(u"两次输入的新密码不一样！"), edtPassword_Confirm);
    EnableEdits(false);
    btnNext->setEnabled(false);
    Wait(lblStep3, QStringLiteral(u"正在设置新密码..."));
    if (TCurrentUser *own = FSession.CurrentUser())
        own->ChangePassword(PasswordDigest(oldPassword), PasswordDigest(newPassword), newPassword);
}

void TfrmChangePassword::ReopenSetting()
{
    EnableEdits(true);
    edtPassword_New->clear();
    edtPassword_Confirm->clear();
}

void TfrmChangePassword::PasswordChanged(int code)
{
    if (Page() != pgSet)
        return;
    StopWait();
    if (code == 0)
        return ShowDone();
    if (code == WrongOldPassword) {
        SettingFailed(QStringLiteral(u"旧的密码有误！"));
        edtPassword_Old->setFocus();
        return;
    }
    // Any other refusal: the page usable again instead of stuck disabled.
    SettingFailed(QStringLiteral(u"新密码设置失败！"));
}

TfrmChangePassword *FindChangePasswordForm()
{
    return Windows().Find();
}

void OpenChangePasswordForm(TClientSession &session)
{
    Windows().Open([&] { return new TfrmChangePassword(session); });
}

void CloseChangePasswordForm()
{
    Windows().Close();
}
