#include "PwdWizardBase.h"

#include "ContactFormParts.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Color.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"

#include <string>

namespace
{

const QString FetchingText = QStringLiteral(u"正在获取验证信息...");
constexpr const char *NextCheck = "验证";

TVTEdit *NewEdit(QWidget *page, const char *name, int x, int y)
{
    auto *edit = new TVTEdit(page);
    edit->setObjectName(QLatin1String(name));
    placeDesignChild(edit, x, y, 220, 22);
    return edit;
}

} // namespace

void SetStepText(TVTLabel *label, const QString &text, bool failure)
{
    FontSpec font = label->Font();
    font.Color = failure ? clRed : clBlack;
    label->SetFont(font);
    label->SetCaption(text);
}

TPwdWizardBase::TPwdWizardBase(TClientSession &session, const char *name, TTexts texts)
    : FSession(session), FTexts(std::move(texts))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QLatin1String(name));
    setWindowTitle(FTexts.Caption);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetDesignClientSize(347, 169);
    pgctrlClient = NewHiddenTabPages(this, "pgctrlClient", 0, 0, 347, 130);
    tsStep1 = NewPage(pgctrlClient, "tsStep1");
    tsStep2 = NewPage(pgctrlClient, "tsStep2");
    tsStep3 = NewPage(pgctrlClient, "tsStep3");
    tsStep4 = NewPage(pgctrlClient, "tsStep4");

    lblStep1 = NewCaption(tsStep1, "lblStep1", FetchingText, 16, 16, 310);
    lblStep2 = NewCaption(tsStep2, "lblStep2", QStringLiteral(u"密保问题验证"), 16, 16, 310);
    NewCaption(tsStep2, "lblQuestion1", QStringLiteral(u"问题:"), 16, 50, 60);
    edtQuestion1_Validate = NewEdit(tsStep2, "edtQuestion1_Validate", 80, 48);
    edtQuestion1_Validate->setReadOnly(true);
    edtQuestion1_Validate->setStyleSheet(QStringLiteral("background: #e1f1ff;"));
    NewCaption(tsStep2, "lblAnswer1", QStringLiteral(u"答案:"), 16, 84, 60);
    edtAnswer1_Validate = NewEdit(tsStep2, "edtAnswer1_Validate", 80, 82);
    lblStep3 = NewCaption(tsStep3, "lblStep3", FTexts.SetTitle, 16, 16, 310);
    imgOK = NewPackagePicture(tsStep4, "imgOK", "Others\\ok.png", 16, 18);
    lblStep4 = NewCaption(tsStep4, "lblStep4", FTexts.DoneText, 40, 16, 290);

    btnNext = NewButton(this, "btnNext", QString(), 180, 137);
    btnNext->OnClick = [this](QObject *) { btnNextClick(); };
    btnCancel = NewButton(this, "btnCancel", FTexts.CancelCaption, 262, 137);
    btnCancel->OnClick = [this](QObject *) { close(); };

    tmWait.setInterval(1000);
    connect(&tmWait, &QTimer::timeout, this, [this] { tmWaitTimer(); });
    connect(&FSession, &TClientSession::PwdProtectionReceived, this,
            [this] { Guarded(Site("OnGetPwdProtection"), [&] { ProtectionReceived(); }); });
    connect(&FSession, &TClientSession::PwdProtectionValidated, this, [this](int result) {
        Guarded(Site("OnValidatePwdProtection"), [&] { ProtectionValidated(result); });
    });
}

TErrorSite TPwdWizardBase::Site(const char *method) const
{
    return {MainPackage, FTexts.Unit, InternMethodName(std::string(FTexts.ClassName) + method)};
}

int TPwdWizardBase::Page() const
{
    return pgctrlClient->GetActivePageIndex();
}

void TPwdWizardBase::Start()
{
    pgctrlClient->SetActivePageIndex(pgFetch);
    btnNext->setVisible(false);
    Wait(lblStep1, FetchingText);
    FetchProtection();
}

void TPwdWizardBase::FetchProtection()
{
    if (TCurrentUser *own = FSession.CurrentUser())
        own->GetPwdProtection();
}

void TPwdWizardBase::Wait(TVTLabel *label, const QString &text)
{
    SetStepText(label, text, false);
    StopWait();
    tmWait.start();
}

void TPwdWizardBase::StopWait()
{
    tmWait.stop();
    FTicks = 0;
}

void TPwdWizardBase::ShowNext(const QString &caption)
{
    btnNext->SetCaption(caption);
    btnNext->setEnabled(true);
    btnNext->setVisible(true);
}

void TPwdWizardBase::Warn(const QString &text, QWidget *focus)
{
    ShellPrompts().Warning(text);
    focus->setFocus();
}

void TPwdWizardBase::ProtectionReceived()
{
    // A late answer after a time-out still moves a waiting wizard on, but
    // never one that has gone past the fetch.
    if (Page() != pgFetch)
        return;
    StopWait();
    const TCurrentUser *own = FSession.CurrentUser();
    if (own && own->HasPwdProtection) {
        edtQuestion1_Validate->SetText(own->PwdQuestion1);
        pgctrlClient->SetActivePageIndex(pgValidate);
        ShowNext(QString::fromUtf8(NextCheck));
    } else {
        pgctrlClient->SetActivePageIndex(pgSet);
        ShowNext(QStringLiteral(u"设置"));
    }
}

void TPwdWizardBase::ProtectionValidated(int result)
{
    if (Page() != pgValidate)
        return;
    StopWait();
    if (result != 0) {
        edtAnswer1_Validate->setEnabled(true);
        SetStepText(lblStep2, QStringLiteral(u"答案不正确，未通过验证！"), true);
        ShowNext(QString::fromUtf8(NextCheck));
        return;
    }
    pgctrlClient->SetActivePageIndex(pgSet);
    ShowNext(QStringLiteral(u"设置"));
}

void TPwdWizardBase::btnNextClick()
{
    Guarded(Site("btnNextClick"), [&] {
        switch (Page()) {
        case pgFetch:
            btnNext->setEnabled(false);
            Wait(lblStep1, FetchingText);
            FetchProtection();
            break;
        case pgValidate: {
            const QString answer = edtAnswer1_Validate->Text().trimmed();
            if (answer.isEmpty()) {
                Warn(QStringLiteral(u"请输入“答案1”的内容！"), edtAnswer1_Validate);
                return;
            }
            edtAnswer1_Validate->setEnabled(false);
            btnNext->setEnabled(false);
            Wait(lblStep2, QStringLiteral(u"正在进行密保验证..."));
            if (TCurrentUser *own = FSession.CurrentUser())
                own->ValidatePwdProtection(answer, QString(), QString());
            break;
        }
        case pgSet:
            SubmitSetting();
            break;
        default:
            break;
        }
    });
}

void TPwdWizardBase::tmWaitTimer()
{
    Guarded(Site("tmWaitTimer"), [&] {
        if (++FTicks < WaitTicks)
            return;
        StopWait();
        TimeOut();
    });
}

void TPwdWizardBase::TimeOut()
{
    switch (Page()) {
    case pgFetch:
        SetStepText(lblStep1, QStringLiteral(u"获取验证信息超时！"), true);
        ShowNext(QStringLiteral(u"重试"));
        break;
    case pgValidate:
        edtAnswer1_Validate->setEnabled(true);
        SetStepText(lblStep2, QStringLiteral(u"密保问题验证超时！"), true);
        ShowNext(QString::fromUtf8(NextCheck));
        break;
    case pgSet:
        SettingFailed(FTexts.SetTimeOut);
        break;
    default:
        break;
    }
}

void TPwdWizardBase::SettingFailed(const QString &text)
{
    ReopenSetting();
    SetStepText(lblStep3, text, true);
    ShowNext(QStringLiteral(u"设置"));
}

void TPwdWizardBase::ShowDone()
{
    StopWait();
    SetStepText(lblStep4, FTexts.DoneText, false);
    pgctrlClient->SetActivePageIndex(pgDone);
    btnNext->setVisible(false);
    btnCancel->SetCaption(QStringLiteral(u"完成"));
}
