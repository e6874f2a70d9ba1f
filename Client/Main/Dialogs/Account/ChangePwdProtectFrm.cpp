#include "ChangePwdProtectFrm.h"

#include "ContactFormParts.h"
#include "DialogParts.h"
#include "VTBugReport.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_Btns.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"

namespace
{

TSingleWindow<TfrmChangePwdProtect> &Windows()
{
    static TSingleWindow<TfrmChangePwdProtect> windows(ChangePwdProtectFrmUnit);
    return windows;
}

} // namespace

QStringList PresetProtectionQuestions()
{
    return {QStringLiteral(u"我父亲的姓名？"),       QStringLiteral(u"我母亲的姓名？"),
            QStringLiteral(u"我妻子的姓名？"),       QStringLiteral(u"我父亲的生日？"),
            QStringLiteral(u"我母亲的生日？"),       QStringLiteral(u"我妻子的生日？"),
            QStringLiteral(u"我就读的小学的全称？"), QStringLiteral(u"我就读的中学的全称？"),
            QStringLiteral(u"我就读的大学的全称？"), QStringLiteral(u"我最喜欢的食物？"),
            QStringLiteral(u"我最喜欢的电影？"),     QStringLiteral(u"我最喜欢的一首歌？"),
            QStringLiteral(u"我的结婚纪念日？")};
}

TfrmChangePwdProtect::TfrmChangePwdProtect(TClientSession &session)
    : TPwdWizardBase(session, "frmChangePwdProtect",
                     {ChangePwdProtectFrmUnit, "TfrmChangePwdProtect.", QStringLiteral(u"密保问题"),
                      QStringLiteral(u"取消"), QStringLiteral(u"设置新的密保问题"),
                      QStringLiteral(u"密保问题已设置成功。"),
                      QStringLiteral(u"密保问题设置超时！")})
{
    NewCaption(tsStep3, "lblQuestion1_New", QStringLiteral(u"问题:"), 16, 50, 60);
    cbQuestion1_New = new TVTComboBox(tsStep3);
    cbQuestion1_New->setObjectName(QStringLiteral("cbQuestion1_New"));
    cbQuestion1_New->SetEditMode(true);
    cbQuestion1_New->SetItems(PresetProtectionQuestions());
    cbQuestion1_New->SetInputHint(QStringLiteral(u"可直接输入自定义问题"));
    placeDesignChild(cbQuestion1_New, 80, 48, 220, 22);
    NewCaption(tsStep3, "lblAnswer1_New", QStringLiteral(u"答案:"), 16, 84, 60);
    edtAnswer1_New = new TVTEdit(tsStep3);
    edtAnswer1_New->setObjectName(QStringLiteral("edtAnswer1_New"));
    placeDesignChild(edtAnswer1_New, 80, 82, 220, 22);
    connect(&FSession, &TClientSession::PwdProtectionSet, this, [this] {
        Guarded(Site("OnSetPwdProtection"), [&] {
            if (Page() == pgSet)
                ShowDone();
        });
    });
    Start();
}

void TfrmChangePwdProtect::EnableEdits(bool enabled)
{
    cbQuestion1_New->setEnabled(enabled);
    edtAnswer1_New->setEnabled(enabled);
}

void TfrmChangePwdProtect::SubmitSetting()
{
    const QString question = cbQuestion1_New->Text().trimmed();
    const QString answer = edtAnswer1_New->Text().trimmed();
    if (question.isEmpty())
        return Warn(QStringLiteral(u"请输入“问题”的内容！"), cbQuestion1_New);
    if (answer.isEmpty())
        return Warn(QStringLiteral(u"请输入“答案”的内容！"), edtAnswer1_New);
    EnableEdits(false);
    btnNext->setEnabled(false);
    Wait(lblStep3, QStringLiteral(u"正在设置密保问题..."));
    if (TCurrentUser *own = FSession.CurrentUser())
        own->SetPwdProtection(question, answer, QString(), QString(), QString(), QString());
}

void TfrmChangePwdProtect::ReopenSetting()
{
    EnableEdits(true);
}

TfrmChangePwdProtect *FindChangePwdProtectForm()
{
    return Windows().Find();
}

void OpenChangePwdProtectForm(TClientSession &session)
{
    Windows().Open([&] { return new TfrmChangePwdProtect(session); });
}

void CloseChangePwdProtectForm()
{
    Windows().Close();
}
