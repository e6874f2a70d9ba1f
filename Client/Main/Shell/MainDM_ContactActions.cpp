// The actions of the contact-group and contact menus.
#include "MainDM.h"

#include "ClientSession.h"
#include "MainDM_ContactRules.h"
#include "ShellApplication.h"
#include "VTBugReport.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_Contacts.h"
#include "VTCore_FileTrans.h"
#include "VTUI_CommaText.h"
#include "VTUI_Prompts.h"
#include "uDialogWizard.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <optional>

#define VT_DM_BIND(name)                                                                           \
    Bind("ac" #name, "TdmMain.OnActionExecute_" #name, &TdmMain::OnActionExecute_##name)

namespace
{

const int NameLength = 20;

// The typed text on OK, else nothing.
std::optional<QString> Ask(const QString &prompt, const QString &value)
{
    QString typed;
    if (!Prompts().ShowInputBox(QLatin1String(ApplicationTitle), prompt, value, typed, NameLength))
        return std::nullopt;
    return typed;
}

} // namespace

void TdmMain::BindContactActions()
{
    VT_DM_BIND(AddContactGroup);
    VT_DM_BIND(RemoveContactGroup);
    VT_DM_BIND(ChangeContactGroupName);
    VT_DM_BIND(ShowStrangerGroup);
    VT_DM_BIND(ShowBlackListGroup);
    VT_DM_BIND(HideWhenOnline_ContactGroup);
    VT_DM_BIND(OnlineWhenHide_ContactGroup);
    VT_DM_BIND(NoMessage_ContactGroup);
    VT_DM_BIND(RemindMeWhenLogin_ContactGroup);
    Bind("acAddContact", "TdmMain.OnActionExecute_AddConatct",
         &TdmMain::OnActionExecute_AddConatct);
    VT_DM_BIND(ShowLargeFace);
    VT_DM_BIND(ShowSmallFace);
    VT_DM_BIND(NameShow_ShowUserId);
    VT_DM_BIND(SortByDefault);
    VT_DM_BIND(SortByUserId);
    VT_DM_BIND(SortByShowName);
    VT_DM_BIND(MultiSendMessage);
    VT_DM_BIND(SendMessage);
    VT_DM_BIND(SendSMS);
    VT_DM_BIND(SendFile);
    VT_DM_BIND(SendDirectory);
    VT_DM_BIND(MoveToBlackList);
    VT_DM_BIND(ChangeRemarkName);
    VT_DM_BIND(RemoveContact);
    VT_DM_BIND(ViewContactInfo);
    VT_DM_BIND(ViewChatLogs);
    VT_DM_BIND(HideWhenOnline);
    VT_DM_BIND(OnlineWhenHide);
    VT_DM_BIND(NoMessage);
    VT_DM_BIND(RemindMeWhenLogin);
}

// ---- Contact groups.

void TdmMain::OnActionExecute_AddContactGroup()
{
    TContactManager *contacts = Session().Contacts();
    if (!contacts)
        return;
    const auto typed = Ask(QStringLiteral(u"请输入分组名称"), QString());
    if (typed && !typed->trimmed().isEmpty())
        contacts->AddContactGroup(typed->trimmed());
}

void TdmMain::OnActionExecute_RemoveContactGroup()
{
    if (const auto group = TargetContactGroup())
        Session().Contacts()->RemoveContactGroup(group->Id);
}

void TdmMain::OnActionExecute_ChangeContactGroupName()
{
    const auto group = TargetContactGroup();
    if (!group)
        return;
    const QString name = group->Name;
    const auto typed = Ask(QStringLiteral(u"请输入分组名称"), name);
    if (!typed)
        return;
    const QString trimmed = typed->trimmed();
    if (!trimmed.isEmpty() && trimmed != name && Session().Contacts())
        Session().Contacts()->ChangeContactGroupName(group->Id, trimmed);
}

void TdmMain::OnActionExecute_ShowStrangerGroup()
{
    if (Views.ToggleStrangerGroup)
        Views.ToggleStrangerGroup();
}

void TdmMain::OnActionExecute_ShowBlackListGroup()
{
    if (Views.ToggleBlackListGroup)
        Views.ToggleBlackListGroup();
}

void TdmMain::ToggleTargetGroupSetting(int which)
{
    const auto group = TargetContactGroup();
    if (!group)
        return;
    const TContactSettings s = ToggleContactSetting(
        {group->HideWhenOnline, group->OnlineWhenHide, group->RemindMeWhenLogin, group->NoMessage},
        TSettingToggle(which));
    Session().Contacts()->ChangeContactGroupSetting(group->Id, s.HideWhenOnline, s.OnlineWhenHide,
                                                    s.RemindMeWhenLogin, s.NoMessage);
}

void TdmMain::OnActionExecute_HideWhenOnline_ContactGroup()
{
    ToggleTargetGroupSetting(int(TSettingToggle::HideWhenOnline));
}

void TdmMain::OnActionExecute_OnlineWhenHide_ContactGroup()
{
    ToggleTargetGroupSetting(int(TSettingToggle::OnlineWhenHide));
}

void TdmMain::OnActionExecute_NoMessage_ContactGroup()
{
    ToggleTargetGroupSetting(int(TSettingToggle::NoMessage));
}

void TdmMain::OnActionExecute_RemindMeWhenLogin_ContactGroup()
{
    ToggleTargetGroupSetting(int(TSettingToggle::RemindMeWhenLogin));
}

void TdmMain::OnActionExecute_AddConatct()
{
    Wizard().OpenSearchForm(0, 0);
}

void TdmMain::OnActionExecute_ShowLargeFace()
{
    if (Views.SetContactsLargeShow)
        Views.SetContactsLargeShow(true);
}

void TdmMain::OnActionExecute_ShowSmallFace()
{
    if (Views.SetContactsLargeShow)
        Views.SetContactsLargeShow(false);
}

void TdmMain::OnActionExecute_NameShow_ShowUserId()
{
    if (Views.SetContactsShowUserId)
        Views.SetContactsShowUserId(!(Views.ContactsShowUserId && Views.ContactsShowUserId()));
}

void TdmMain::OnActionExecute_SortByDefault()
{
    if (Views.SetContactsSortType)
        Views.SetContactsSortType(0);
}

void TdmMain::OnActionExecute_SortByUserId()
{
    if (Views.SetContactsSortType)
        Views.SetContactsSortType(1);
}

void TdmMain::OnActionExecute_SortByShowName()
{
    if (Views.SetContactsSortType)
        Views.SetContactsSortType(2);
}

void TdmMain::OnActionExecute_MultiSendMessage()
{
    const QString caption = QStringLiteral(u"群发即时消息");
    const QString prompt = QStringLiteral(u"请输入即时消息内容:");
    const QString mode = QStringLiteral("SendMessage");
    if (FTarget.Kind == TTargetKind::None) {
        Wizard().OpenMultiSendForm(caption, prompt, QString(), QString(), mode);
        return;
    }
    TContactManager *contacts = Session().Contacts();
    const auto group = FTarget.Kind == TTargetKind::ContactGroup && contacts
                           ? ReadContactGroupReceivers(*contacts, FTarget.Id, CurrentUserId())
                           : std::nullopt;
    if (!group)
        return;
    if (group->UserIds)
        Wizard().OpenMultiSendForm(caption, prompt, JoinCommaText(*group->UserIds), QString(),
                                   mode);
    else
        Prompts().VTMessageBox(QStringLiteral(u"分组\"%1\"没有联系人！").arg(group->Name), mbOk,
                               miWarning);
}

// ---- Contacts.

void TdmMain::OnActionExecute_SendMessage()
{
    const auto contact = TargetContact();
    if (contact && contact->UserId != CurrentUserId())
        Wizard().OpenChatForm(contact->UserId, false);
}

void TdmMain::OnActionExecute_SendSMS()
{
    const auto contact = TargetContact();
    if (contact && contact->UserId != CurrentUserId())
        Wizard().OpenSMSChatForm(contact->UserId, QString());
}

void TdmMain::OnActionExecute_SendFile()
{
    if (const auto contact = TargetContact())
        SendFilesTo(contact->UserId, false);
}

void TdmMain::OnActionExecute_SendDirectory()
{
    if (const auto contact = TargetContact())
        SendFilesTo(contact->UserId, true);
}

namespace
{

// The box of a refused path (the name between quotes).
QString SendRefusalText(TSendRefusal refusal, const QString &path, bool folder)
{
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    switch (refusal) {
    case TSendRefusal::InUse:
        return QStringLiteral(u"文件\"") + name +
               QStringLiteral(u"\"正在被其他程序占用，无法发送，请检查并关闭相应的程序。");
    case TSendRefusal::Empty:
        return u'"' + name +
               (folder ? QStringLiteral(u"\"为空文件夹") : QStringLiteral(u"\"为空文件")) +
               QStringLiteral(u"，无法发送，请您重新选择。");
    default:
        return QStringLiteral(u"文件大小超出限制！");
    }
}

} // namespace

void TdmMain::SendFilesTo(qint32 userId, bool folder)
{
    if (!Session().FileTrans() || userId == CurrentUserId())
        return;
    TFileTransManager &files = *Session().FileTrans();
    // The same checks as the chat window's, over the desktop's sizes.
    const TSendFileChecks checks(TSendFileProbe{
        .InUse = [](const QString &path) { return IsFileInUse(path); },
        .IsFolder = [folder](const QString &) { return folder; },
        .FileSize = [this](const QString &path) { return Desktop().FileSize(path); },
        .FolderSize = [this](const QString &path) { return Desktop().FolderSize(path); },
    });
    QString sid;
    if (folder) {
        const QString path = Desktop().ChooseFolder(
            MainWindow(), QStringLiteral(u"请选择一个文件夹:"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        if (path.isEmpty())
            return;
        // A chosen folder is not checked for files in use.
        const TSendRefusal refusal = checks.Check(path, false);
        if (refusal == TSendRefusal::Missing)
            return;
        if (refusal != TSendRefusal::None) {
            Prompts().VTMessageBox(SendRefusalText(refusal, path, true), mbOk, miWarning);
            return;
        }
        files.SendFile(userId, path, sid);
        Wizard().OpenChatForm(userId, false);
        return;
    }
    bool sent = false;
    for (const QString &path : Desktop().ChooseFiles(MainWindow())) {
        const TSendRefusal refusal = checks.Check(path);
        // A file removed since it was chosen is left out.
        if (refusal == TSendRefusal::Missing)
            continue;
        if (refusal != TSendRefusal::None) {
            Prompts().VTMessageBox(SendRefusalText(refusal, path, false), mbOk, miWarning);
            // A file too large ends the sending; an empty or locked one is
            // only left out.
            if (refusal == TSendRefusal::TooLarge)
                return;
            continue;
        }
        sent = files.SendFile(userId, path, sid) || sent;
    }
    if (sent)
        Wizard().OpenChatForm(userId, false);
}

void TdmMain::OnActionExecute_MoveToBlackList()
{
    if (const auto contact = TargetContact())
        Session().Contacts()->MoveToBlackList(contact->UserId);
}

void TdmMain::OnActionExecute_ChangeRemarkName()
{
    const auto contact = TargetContact();
    if (!contact)
        return;
    const QString remark = contact->RemarkName;
    const auto typed = Ask(QStringLiteral(u"请输入备注名"), remark);
    if (typed && typed->trimmed() != remark && Session().Contacts())
        Session().Contacts()->ChangeContactRemarkName(contact->UserId, typed->trimmed());
}

void TdmMain::OnActionExecute_RemoveContact()
{
    const auto contact = TargetContact();
    if (!contact)
        return;
    const QString text =
        QStringLiteral(u"您是否要删除联系人\"%1\"？").arg(contact->GetShowName(false));
    if (Prompts().VTMessageBox(text, mbYesNo, miWarning) == mrYes && Session().Contacts())
        Session().Contacts()->RemoveContact(contact->UserId, false);
}

void TdmMain::OnActionExecute_ViewContactInfo()
{
    if (const auto contact = TargetContact())
        Wizard().OpenViewContactForm(contact->UserId, QString());
}

void TdmMain::OnActionExecute_ViewChatLogs()
{
    if (const auto contact = TargetContact())
        Wizard().OpenMsgMngForm(contact->UserId, 0, 0, 0, QString());
}

void TdmMain::ToggleTargetContactSetting(int which)
{
    const auto contact = TargetContact();
    if (!contact)
        return;
    const TContactSettings s =
        ToggleContactSetting({qint16(contact->HideWhenOnline), qint16(contact->OnlineWhenHide),
                              qint16(contact->RemindMeWhenLogin), qint16(contact->NoMessage)},
                             TSettingToggle(which));
    Session().Contacts()->ChangeContactSetting(contact->UserId, s.HideWhenOnline, s.OnlineWhenHide,
                                               s.RemindMeWhenLogin, s.NoMessage);
}

void TdmMain::OnActionExecute_HideWhenOnline()
{
    ToggleTargetContactSetting(int(TSettingToggle::HideWhenOnline));
}

void TdmMain::OnActionExecute_OnlineWhenHide()
{
    ToggleTargetContactSetting(int(TSettingToggle::OnlineWhenHide));
}

void TdmMain::OnActionExecute_NoMessage()
{
    ToggleTargetContactSetting(int(TSettingToggle::NoMessage));
}

void TdmMain::OnActionExecute_RemindMeWhenLogin()
{
    ToggleTargetContactSetting(int(TSettingToggle::RemindMeWhenLogin));
}

// ---- The move-to sub-menu.

void TdmMain::FillMoveContactToMenu(const QList<QPair<qint32, QString>> &groups)
{
    QAction *parent =
        MenuItem(QStringLiteral("ppmContacts_Level1"), QStringLiteral("miMoveContactTo"));
    QMenu *sub = parent ? parent->menu() : nullptr;
    if (!sub)
        return;
    for (QAction *old : sub->actions())
        delete old;
    for (const auto &group : groups) {
        const qint32 id = group.first;
        QAction *item = sub->addAction(group.second);
        item->setData(id);
        connect(item, &QAction::triggered, this, [this, id] {
            Guarded(TErrorSite{MainPackage, MainDMUnit, "TdmMain.MoveContactTo"},
                    [&] { MoveTargetContactTo(id); });
        });
    }
}

void TdmMain::MoveTargetContactTo(qint32 contactGroupId)
{
    const auto contact = TargetContact();
    if (!contact)
        return;
    // The black list is a move the server must be told of twice: onto the
    // list, then into its group.
    if (contactGroupId == TContactGroup::BlackListGroupId)
        Session().Contacts()->MoveToBlackList(contact->UserId);
    Session().Contacts()->MoveContact(contact->UserId, contactGroupId);
}
