// The actions of the department and department-user menus.
#include "MainDM.h"

#include "ClientSession.h"
#include "DebugOutput.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_CommaText.h"
#include "VTUI_Prompts.h"
#include "uDialogWizard.h"

#include <limits>

#define VT_DM_BIND(name)                                                                           \
    Bind("ac" #name, "TdmMain.OnActionExecute_" #name, &TdmMain::OnActionExecute_##name)

void TdmMain::BindDepartActions()
{
    VT_DM_BIND(MultiSendMessage_DepartName);
    VT_DM_BIND(MultiSendSMS_DepartName);
    VT_DM_BIND(MultiSendFiles_DepartName);
    VT_DM_BIND(MultiSendDirectory_DepartName);
    VT_DM_BIND(ChangeLinkDepart);
    VT_DM_BIND(SendMessage_DepartUser);
    VT_DM_BIND(SendSMS_DepartUser);
    VT_DM_BIND(SendFile_DepartUser);
    VT_DM_BIND(SendDirectory_DepartUser);
    VT_DM_BIND(ViewChatLogs_DepartUser);
    VT_DM_BIND(ViewContactInfo_DepartUser);
    VT_DM_BIND(OpenUserProfile_DepartUser);
    VT_DM_BIND(AddToContacts_DepartUser);
}

void TdmMain::MultiSendToDepartment(const QString &caption, const QString &prompt,
                                    const QString &mode)
{
    TDepartmentManager *departs = Session().Departments();
    if (FTarget.Kind != TTargetKind::Department || !departs)
        return;
    if (const auto receivers = ReadDepartmentUserIds(*departs, FTarget.Id))
        Wizard().OpenMultiSendForm(caption, prompt, JoinCommaText(*receivers), QString(), mode);
}

void TdmMain::OnActionExecute_MultiSendMessage_DepartName()
{
    MultiSendToDepartment(QStringLiteral(u"群发即时消息"), QStringLiteral(u"请输入即时消息内容:"),
                          QStringLiteral("SendMessage"));
}

void TdmMain::OnActionExecute_MultiSendSMS_DepartName()
{
    MultiSendToDepartment(QStringLiteral(u"群发短信"),
                          QStringLiteral(u"没有手机号码的用户，将不会被添加"),
                          QStringLiteral("SendSMS"));
}

void TdmMain::OnActionExecute_MultiSendFiles_DepartName()
{
    MultiSendToDepartment(QStringLiteral(u"群发文件"), QStringLiteral(u"请添加需要发送的文件:"),
                          QStringLiteral("SendFiles"));
}

void TdmMain::OnActionExecute_MultiSendDirectory_DepartName()
{
    MultiSendToDepartment(QStringLiteral(u"群发文件夹"), QStringLiteral(u"请添加需要发送的文件夹:"),
                          QStringLiteral("SendDirs"));
}

void TdmMain::OnActionExecute_ChangeLinkDepart()
{
    TDepartmentManager *departs = Session().Departments();
    TCurrentUser *own = Session().CurrentUser();
    if (FTarget.Kind != TTargetKind::Department || FTarget.View != AllDepartmentsView || !departs ||
        !own || !HasDepartment(*departs, FTarget.Id))
        return;
    // The request carries a 32-bit id: a larger one would name another
    // department.
    if (FTarget.Id < 0 || FTarget.Id > std::numeric_limits<qint32>::max()) {
        DebugOutput::WriteLine(QStringLiteral("TdmMain.ChangeLinkDepart: id out of range ") +
                               QString::number(FTarget.Id));
        return;
    }
    own->ChangeLinkDepart(qint32(FTarget.Id));
    if (Views.ShowMyDepartmentPage)
        Views.ShowMyDepartmentPage();
}

std::optional<qint32> TdmMain::OtherDepartUserId() const
{
    const auto user = TargetDepartUserId();
    return user && *user != CurrentUserId() ? user : std::nullopt;
}

void TdmMain::OnActionExecute_SendMessage_DepartUser()
{
    if (const auto user = OtherDepartUserId())
        Wizard().OpenChatForm(*user, false);
}

void TdmMain::OnActionExecute_SendSMS_DepartUser()
{
    if (const auto user = TargetDepartUserId())
        Wizard().OpenSMSChatForm(*user, QString());
}

void TdmMain::OnActionExecute_SendFile_DepartUser()
{
    if (const auto user = TargetDepartUserId())
        SendFilesTo(*user, false);
}

void TdmMain::OnActionExecute_SendDirectory_DepartUser()
{
    if (const auto user = TargetDepartUserId())
        SendFilesTo(*user, true);
}

void TdmMain::OnActionExecute_ViewChatLogs_DepartUser()
{
    if (const auto user = OtherDepartUserId())
        Wizard().OpenMsgMngForm(*user, 0, 0, 0, QString());
}

void TdmMain::OnActionExecute_ViewContactInfo_DepartUser()
{
    if (const auto user = OtherDepartUserId())
        Wizard().OpenViewContactForm(*user, QString());
}

void TdmMain::OnActionExecute_OpenUserProfile_DepartUser()
{
    const auto user = TargetDepartUserId();
    if (user && *user == CurrentUserId())
        Wizard().OpenUserProfileForm(QString());
}

void TdmMain::OnActionExecute_AddToContacts_DepartUser()
{
    const auto user = OtherDepartUserId();
    TContactManager *contacts = Session().Contacts();
    if (!user || !contacts)
        return;
    if (const auto contact = contacts->FindContact(QString::number(*user), true))
        Prompts().VTMessageBox(contact->GetShowName(false) + QStringLiteral(u"已经是您的联系人！"),
                               mbOk, miWarning);
    else
        Wizard().OpenAddContactForm(*user);
}
