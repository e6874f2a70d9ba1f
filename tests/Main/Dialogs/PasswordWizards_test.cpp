// The password and protection wizards over a test session: the digests,
// the checks of the setting page, the server's answers and the time-outs.
#include "../support/TestSession.h"
#include "ChangePasswordFrm.h"
#include "ChangePwdProtectFrm.h"
#include "PasswordDigest.h"
#include "RecordingPrompts.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Color.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_PasswordEdit.h"

#include <gtest/gtest.h>

namespace
{

// The own account's requests as lines: "get", "validate [a1][a2][a3]",
// "change <old digest> <new digest> [<clear new password>]",
// "set [q1][a1][q2][a2][q3][a3]".
QStringList AccountRequests(const SessionTest::TTestSession &session)
{
    QStringList lines;
    for (const auto &doc : session.Host.Sent) {
        const auto text = [&](const char *field) { return doc->ReadString(QLatin1String(field)); };
        const QString name = doc->Name();
        if (name == "Users.GetPwdProtection")
            lines << QStringLiteral("get");
        else if (name == "Users.ValidatePwdProtection")
            lines << QStringLiteral("validate [%1][%2][%3]")
                         .arg(text("answer1"), text("answer2"), text("answer3"));
        else if (name == "Users.ChangePassword")
            lines << QStringLiteral("change %1 %2 [%3]")
                         .arg(text("oldpassword"), text("newpassword"), session.Own.NewPassword);
        else if (name == "Users.SetPwdProtection")
            lines << QStringLiteral("set [%1][%2][%3][%4][%5][%6]")
                         .arg(text("question1"), text("answer1"), text("question2"),
                              text("answer2"), text("question3"), text("answer3"));
        else
            lines << name;
    }
    return lines;
}

const QString AbcDigest = QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D");

class PasswordWizards : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CloseChangePasswordForm();
        CloseChangePwdProtectForm();
    }

    TfrmChangePassword *OpenPassword()
    {
        OpenChangePasswordForm(*Session);
        return FindChangePasswordForm();
    }
    TfrmChangePwdProtect *OpenProtect()
    {
        OpenChangePwdProtectForm(*Session);
        return FindChangePwdProtectForm();
    }
    // The password wizard on its setting page with these three texts typed.
    TfrmChangePassword *AtPasswordPage(const QString &oldText, const QString &newText,
                                       const QString &confirm)
    {
        TfrmChangePassword *form = OpenPassword();
        emit Session->PwdProtectionReceived();
        form->edtPassword_Old->SetText(oldText);
        form->edtPassword_New->SetText(newText);
        form->edtPassword_Confirm->SetText(confirm);
        return form;
    }
    static void TimeOut(TPwdWizardBase &form)
    {
        for (int i = 0; i < TPwdWizardBase::WaitTicks; ++i)
            form.tmWaitTimer();
    }
    static bool Red(const TVTLabel *label) { return label->Font().Color == clRed; }

    // The own protection question as the server's answer leaves it.
    void SetProtected(bool protectedAccount)
    {
        Session.Own.HasPwdProtection = protectedAccount;
        Session.Own.PwdQuestion1 = QStringLiteral("<b>pet?</b>");
    }
    QStringList Sent() const { return AccountRequests(Session); }

    SessionTest::TTestSession Session;
    TRecordingPrompts Prompts;
};

} // namespace

TEST(PasswordDigest, TrimsAndHashesTheCodePageBytes)
{
    EXPECT_EQ(PasswordDigest(QStringLiteral(" abc ")), AbcDigest);
    EXPECT_EQ(PasswordDigest(QStringLiteral("abc")), AbcDigest);
    // The GBK bytes C3 DC C2 EB, as the server hashes them.
    EXPECT_EQ(PasswordDigest(QStringLiteral(u"密码")),
              QStringLiteral("8CDBE84E176F93E25A0D05A03F2AC69F213D0AD2"));
}

TEST_F(PasswordWizards, WithoutAQuestionTheFetchLeadsStraightToTheSetting)
{
    TfrmChangePassword *form = OpenPassword();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "frmChangePassword");
    EXPECT_EQ(Sent(), QStringList{"get"});
    EXPECT_EQ(form->Page(), TPwdWizardBase::pgFetch);
    EXPECT_FALSE(form->btnNext->isVisibleTo(form));
    emit Session->PwdProtectionReceived();
    EXPECT_EQ(form->Page(), TPwdWizardBase::pgSet);
    EXPECT_EQ(form->btnNext->Caption(), QStringLiteral(u"设置"));
    EXPECT_FALSE(form->tmWait.isActive());
}

TEST_F(PasswordWizards, SettingPageChecksInOrderAndSendsDigests)
{
    struct TCase {
        QString Old, New, Confirm, Warning;
    };
    const TCase cases[] = {
        {"  ", "b", "b", QStringLiteral(u"请输入旧的密码！")},
        {"a", "", "b", QStringLiteral(u"请输入新的密码！")},
        {"a", "b", " ", QStringLiteral(u"请输入密码确认！")},
        {"a", "Secret", "secret", QStringLiteral(u"两次输入的新密码不一样！")},
    };
    for (const TCase &c : cases) {
        TfrmChangePassword *form = AtPasswordPage(c.Old, c.New, c.Confirm);
        Prompts.Calls.clear();
        form->btnNextClick();
        EXPECT_EQ(Prompts.Calls, QStringList{"warning " + c.Warning}) << c.Warning.toStdString();
        EXPECT_EQ(Sent(), QStringList{"get"});
        CloseChangePasswordForm();
        Session.Host.Sent.clear();
    }
    TfrmChangePassword *form =
        AtPasswordPage(" old ", QStringLiteral(u" 密码 "), QStringLiteral(u"密码"));
    form->btnNextClick();
    EXPECT_EQ(Sent().last(),
              QStringLiteral(u"change %1 %2 [密码]")
                  .arg(PasswordDigest("old"), PasswordDigest(QStringLiteral(u"密码"))));
    EXPECT_FALSE(form->edtPassword_Old->isEnabled());
    EXPECT_FALSE(form->btnNext->isEnabled());
    EXPECT_TRUE(form->tmWait.isActive());
}

TEST_F(PasswordWizards, PasswordAnswersByCode)
{
    struct TCase {
        int Code;
        int Page;
        QString Text; // lblStep3, or lblStep4 when done
        bool KeepsOld;
    };
    const TCase cases[] = {
        {0, TPwdWizardBase::pgDone, QStringLiteral(u"新密码已设置成功。"), true},
        {10, TPwdWizardBase::pgSet, QStringLiteral(u"旧的密码有误！"), true},
        // Another refusal no longer leaves the page stuck and silent.
        {3, TPwdWizardBase::pgSet, QStringLiteral(u"新密码设置失败！"), true},
    };
    for (const TCase &c : cases) {
        TfrmChangePassword *form = AtPasswordPage("old", "new", "new");
        form->btnNextClick();
        emit Session->PasswordChanged(c.Code);
        EXPECT_EQ(form->Page(), c.Page) << c.Code;
        EXPECT_FALSE(form->tmWait.isActive());
        if (c.Page == TPwdWizardBase::pgDone) {
            EXPECT_EQ(form->lblStep4->Caption(), c.Text);
            EXPECT_EQ(form->btnCancel->Caption(), QStringLiteral(u"完成"));
            EXPECT_FALSE(form->btnNext->isVisibleTo(form));
        } else {
            EXPECT_EQ(form->lblStep3->Caption(), c.Text);
            EXPECT_TRUE(Red(form->lblStep3));
            EXPECT_TRUE(form->edtPassword_Old->isEnabled());
            EXPECT_TRUE(form->btnNext->isEnabled());
            EXPECT_EQ(form->edtPassword_Old->Text(), "old");
            EXPECT_TRUE(form->edtPassword_New->Text().isEmpty());
            EXPECT_TRUE(form->edtPassword_Confirm->Text().isEmpty());
        }
        CloseChangePasswordForm();
    }
}

TEST_F(PasswordWizards, QuestionIsAnsweredBeforeTheSettingAndAWrongAnswerStays)
{
    SetProtected(true);
    TfrmChangePwdProtect *form = OpenProtect();
    ASSERT_NE(form, nullptr);
    emit Session->PwdProtectionReceived();
    EXPECT_EQ(form->Page(), TPwdWizardBase::pgValidate);
    // Markup from the server is shown as plain text in an edit.
    EXPECT_EQ(form->edtQuestion1_Validate->Text(), "<b>pet?</b>");
    form->btnNextClick();
    EXPECT_EQ(Prompts.Calls, QStringList{QStringLiteral(u"warning 请输入“答案1”的内容！")});
    form->edtAnswer1_Validate->SetText(" cat ");
    form->btnNextClick();
    emit Session->PwdProtectionValidated(1);
    EXPECT_EQ(form->Page(), TPwdWizardBase::pgValidate);
    EXPECT_EQ(form->lblStep2->Caption(), QStringLiteral(u"答案不正确，未通过验证！"));
    EXPECT_TRUE(form->edtAnswer1_Validate->isEnabled());
    form->edtAnswer1_Validate->SetText("dog");
    form->btnNextClick();
    emit Session->PwdProtectionValidated(0);
    EXPECT_EQ(form->Page(), TPwdWizardBase::pgSet);
    EXPECT_EQ(Sent(), QStringList({"get", "validate [cat][][]", "validate [dog][][]"}));

    form->cbQuestion1_New->SetText(QStringLiteral(u" 我的猫？ "));
    form->edtAnswer1_New->SetText(" Tom ");
    form->btnNextClick();
    EXPECT_EQ(Sent().last(), QStringLiteral(u"set [我的猫？][Tom][][][][]"));
    emit Session->PwdProtectionSet();
    EXPECT_EQ(form->Page(), TPwdWizardBase::pgDone);
    EXPECT_EQ(form->lblStep4->Caption(), QStringLiteral(u"密保问题已设置成功。"));
}

TEST_F(PasswordWizards, ProtectionSettingChecksQuestionThenAnswer)
{
    TfrmChangePwdProtect *form = OpenProtect();
    emit Session->PwdProtectionReceived();
    EXPECT_EQ(form->cbQuestion1_New->Items().size(), 13);
    form->cbQuestion1_New->SetText(" ");
    form->btnNextClick();
    form->cbQuestion1_New->SetText(PresetProtectionQuestions().first());
    form->btnNextClick();
    EXPECT_EQ(Prompts.Calls, QStringList({QStringLiteral(u"warning 请输入“问题”的内容！"),
                                          QStringLiteral(u"warning 请输入“答案”的内容！")}));
    EXPECT_EQ(Sent(), QStringList{"get"});
}

// The 15th tick ends every wait; control comes back to the same page.
TEST_F(PasswordWizards, TimeOutsReturnControlToTheWaitingPage)
{
    TfrmChangePassword *fetch = OpenPassword();
    for (int i = 1; i < TPwdWizardBase::WaitTicks; ++i)
        fetch->tmWaitTimer();
    EXPECT_TRUE(fetch->tmWait.isActive());
    fetch->tmWaitTimer();
    EXPECT_FALSE(fetch->tmWait.isActive());
    EXPECT_EQ(fetch->Page(), TPwdWizardBase::pgFetch);
    EXPECT_EQ(fetch->lblStep1->Caption(), QStringLiteral(u"获取验证信息超时！"));
    EXPECT_TRUE(Red(fetch->lblStep1));
    EXPECT_EQ(fetch->btnNext->Caption(), QStringLiteral(u"重试"));
    EXPECT_TRUE(fetch->btnNext->isVisibleTo(fetch));
    fetch->btnNextClick(); // retry
    EXPECT_EQ(Sent(), QStringList({"get", "get"}));
    EXPECT_FALSE(Red(fetch->lblStep1));
    CloseChangePasswordForm();

    SetProtected(true);
    TfrmChangePwdProtect *validate = OpenProtect();
    emit Session->PwdProtectionReceived();
    validate->edtAnswer1_Validate->SetText("cat");
    validate->btnNextClick();
    TimeOut(*validate);
    EXPECT_EQ(validate->lblStep2->Caption(), QStringLiteral(u"密保问题验证超时！"));
    EXPECT_TRUE(validate->edtAnswer1_Validate->isEnabled());
    EXPECT_EQ(validate->btnNext->Caption(), QStringLiteral(u"验证"));
    emit Session->PwdProtectionValidated(0); // a late pass still moves on
    validate->cbQuestion1_New->SetText("q");
    validate->edtAnswer1_New->SetText("a");
    validate->btnNextClick();
    EXPECT_FALSE(validate->cbQuestion1_New->isEnabled());
    TimeOut(*validate);
    EXPECT_EQ(validate->lblStep3->Caption(), QStringLiteral(u"密保问题设置超时！"));
    EXPECT_TRUE(validate->cbQuestion1_New->isEnabled());
    EXPECT_TRUE(validate->edtAnswer1_New->isEnabled());

    SetProtected(false);
    TfrmChangePassword *set = AtPasswordPage("old", "new", "new");
    set->btnNextClick();
    TimeOut(*set);
    EXPECT_EQ(set->lblStep3->Caption(), QStringLiteral(u"新密码设置超时！"));
    EXPECT_TRUE(set->edtPassword_Confirm->isEnabled());
    EXPECT_EQ(set->edtPassword_Old->Text(), "old");
    EXPECT_TRUE(set->edtPassword_New->Text().isEmpty());
    EXPECT_EQ(set->btnNext->Caption(), QStringLiteral(u"设置"));
}
