// The actions of the application, web-visitor and address-list menus.
#include "MainDM.h"

#include "ClientSession.h"
#include "ShellApplication.h"
#include "VTBugReport.h"
#include "VTCore_AddressList.h"
#include "VTCore_WebApps.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_Prompts.h"
#include "uDialogWizard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#define VT_DM_BIND(name)                                                                           \
    Bind("ac" #name, "TdmMain.OnActionExecute_" #name, &TdmMain::OnActionExecute_##name)

namespace
{

constexpr int RemarkLength = 20;
constexpr int CategoryNameLength = 25;

bool Confirmed(const QString &text)
{
    return Prompts().VTMessageBox(text, mbYesNo, miWarning) == mrYes;
}

// What each removal does: finds the record the menu was opened on (none when
// it was opened on another kind or the manager is gone), asks the user the
// question about it and sends the request on yes.
template <typename Manager, typename Find, typename Question, typename Send>
void ConfirmThenSend(Manager *manager, bool onKind, qint32 id, Find find, Question question,
                     Send send)
{
    const auto record = onKind && manager ? find(*manager, id) : nullptr;
    if (record && Confirmed(question(*record)))
        send(*manager, *record);
}

std::optional<QString> Ask(const QString &prompt, const QString &value, int length)
{
    QString typed;
    if (!Prompts().ShowInputBox(QLatin1String(ApplicationTitle), prompt, value, typed, length))
        return std::nullopt;
    return typed;
}

// What a menu was popped for; null for another kind of target or one gone.
TWebVisitorPtr TargetVisitor(TWebVisitorManager *visitors, const TMenuTarget &target)
{
    return target.Kind == TTargetKind::WebVisitor && visitors
               ? visitors->FindWebVisitor(qint32(target.Id))
               : nullptr;
}

TAddrLstItemPtr TargetCard(TAddressListManager *list, const TMenuTarget &target)
{
    return target.Kind == TTargetKind::AddrLstItem && list ? list->FindItem(qint32(target.Id))
                                                           : nullptr;
}

} // namespace

void TdmMain::BindWebActions()
{
    VT_DM_BIND(LargeWebAppImage);
    VT_DM_BIND(SmallWebAppImage);
    VT_DM_BIND(ShowWebAppURL);
    VT_DM_BIND(OpenWebApp);
    VT_DM_BIND(ViewWebApp);
    VT_DM_BIND(WebAppSetting);
    VT_DM_BIND(ModifyWebApp);
    VT_DM_BIND(RemoveWebApp);
    // The facade reports its own failures.
    if (QAction *add = Action(QStringLiteral("acAddWebApp")))
        connect(add, &QAction::triggered, this, [this] { OnActionExecute_AddWebApp(); });
    VT_DM_BIND(SendWebVisitorMessage);
    VT_DM_BIND(RemoveWebVisitor);
    VT_DM_BIND(ChangeWebVisitorRemarkName);
    VT_DM_BIND(CopyWebVisitorIPAddr);
    VT_DM_BIND(AddressList_AddCategory);
    VT_DM_BIND(AddressList_AddSubCategory);
    VT_DM_BIND(AddressList_ModifyCategory);
    VT_DM_BIND(AddressList_RemoveCategory);
    VT_DM_BIND(AddressList_AddItem);
    VT_DM_BIND(AddressList_ModifyItem);
    VT_DM_BIND(AddressList_RemoveItem);
    VT_DM_BIND(AddressList_MoveToCategory);
    VT_DM_BIND(AddressList_SendSMS);
    VT_DM_BIND(AddressList_ViewChatLogs);
}

// ---- Applications.

qint32 TdmMain::TargetWebAppId() const
{
    TWebAppManager *apps = Session().WebApps();
    if (FTarget.Kind != TTargetKind::WebApp || !apps)
        return 0;
    const auto app = apps->FindWebApp(qint32(FTarget.Id));
    return app ? app->AppId : 0;
}

void TdmMain::OnActionExecute_LargeWebAppImage()
{
    if (Views.SetWebAppsLargeShow)
        for (int view : {0, 1})
            Views.SetWebAppsLargeShow(view, true);
}

void TdmMain::OnActionExecute_SmallWebAppImage()
{
    if (Views.SetWebAppsLargeShow)
        for (int view : {0, 1})
            Views.SetWebAppsLargeShow(view, false);
}

void TdmMain::OnActionExecute_ShowWebAppURL()
{
    // Each view flips its own setting, even when the two disagree.
    if (Views.SetWebAppsShowAppURL)
        for (int view : {0, 1})
            Views.SetWebAppsShowAppURL(view,
                                       !(Views.WebAppsShowAppURL && Views.WebAppsShowAppURL(view)));
}

void TdmMain::OnActionExecute_OpenWebApp()
{
    if (const qint32 id = TargetWebAppId(); id && Views.OpenWebApp)
        Views.OpenWebApp(FTarget.View, id);
}

void TdmMain::OnActionExecute_ViewWebApp()
{
    if (const qint32 id = TargetWebAppId())
        Wizard().OpenViewWebAppForm(id);
}

void TdmMain::OnActionExecute_WebAppSetting()
{
    if (const qint32 id = TargetWebAppId())
        Wizard().OpenWebAppSettingForm(id);
}

void TdmMain::OnActionExecute_ModifyWebApp()
{
    if (const qint32 id = TargetWebAppId())
        Wizard().OpenModifyWebAppForm(id);
}

void TdmMain::OnActionExecute_RemoveWebApp()
{
    ConfirmThenSend(
        Session().WebApps(), FTarget.Kind == TTargetKind::WebApp, qint32(FTarget.Id),
        [](TWebAppManager &apps, qint32 id) { return apps.FindWebApp(id); },
        [](const auto &app) { return QStringLiteral(u"是否删除应用\"%1\"？").arg(app.AppName); },
        [](TWebAppManager &apps, const auto &app) { apps.RemoveWebApp(app.AppId); });
}

void TdmMain::OnActionExecute_AddWebApp()
{
    Wizard().OpenAddWebAppForm();
}

// ---- Web visitors.

void TdmMain::OnActionExecute_SendWebVisitorMessage()
{
    if (TargetVisitor(Session().WebVisitors(), FTarget))
        Wizard().OpenWebVisitorChatForm(qint32(FTarget.Id));
}

void TdmMain::OnActionExecute_RemoveWebVisitor()
{
    TWebVisitorManager *visitors = Session().WebVisitors();
    const auto visitor = TargetVisitor(visitors, FTarget);
    if (!visitor)
        return;
    if (visitor->IsActive) {
        Prompts().VTMessageBox(QStringLiteral(u"不能删除当前在线的访客！"), mbOk, miWarning);
        return;
    }
    const qint32 id = visitor->VisitorId;
    if (Confirmed(QStringLiteral(u"是否删除访客\"%1\"？").arg(GetWebVisitorShowName(*visitor))))
        visitors->RemoveWebVisitor(id);
}

void TdmMain::OnActionExecute_ChangeWebVisitorRemarkName()
{
    TWebVisitorManager *visitors = Session().WebVisitors();
    const auto visitor = TargetVisitor(visitors, FTarget);
    if (!visitor)
        return;
    const qint32 id = visitor->VisitorId;
    // Sent as typed: an empty remark clears it.
    if (const auto typed =
            Ask(QStringLiteral(u"请输入访客备注姓名:"), visitor->RemarkName, RemarkLength))
        visitors->ChangeWebVisitorRemarkName(id, *typed);
}

void TdmMain::OnActionExecute_CopyWebVisitorIPAddr()
{
    const auto visitor = TargetVisitor(Session().WebVisitors(), FTarget);
    if (visitor)
        QGuiApplication::clipboard()->setText(visitor->ClientIPAddr);
}

// ---- The address list.

void TdmMain::AddAddrLstCategory(bool underTarget)
{
    TAddressListManager *list = Session().AddressList();
    if (!list)
        return;
    // Under a category node its child; anywhere else a top-level category.
    qint32 parent = 0;
    if (underTarget && FTarget.Kind == TTargetKind::AddrLstCategory) {
        const auto category = list->FindCategory(qint32(FTarget.Id));
        if (!category)
            return;
        parent = category->NodeId;
    }
    const auto typed = Ask(QStringLiteral(u"请输入分组名称"), QString(), CategoryNameLength);
    if (typed && !typed->trimmed().isEmpty())
        list->AddAddrLstCategory(typed->trimmed(), parent);
}

void TdmMain::OnActionExecute_AddressList_ModifyCategory()
{
    TAddressListManager *list = Session().AddressList();
    const auto category = FTarget.Kind == TTargetKind::AddrLstCategory && list
                              ? list->FindCategory(qint32(FTarget.Id))
                              : nullptr;
    if (!category)
        return;
    const QString name = category->CategoryName;
    const qint32 id = category->NodeId;
    // A blank name is no name: refused, as adding refuses it.
    const auto typed = Ask(QStringLiteral(u"重命名分组"), name, CategoryNameLength);
    if (!typed)
        return;
    const QString trimmed = typed->trimmed();
    if (!trimmed.isEmpty() && trimmed != name)
        list->ModifyAddrLstCategory(id, trimmed);
}

void TdmMain::OnActionExecute_AddressList_RemoveCategory()
{
    ConfirmThenSend(
        Session().AddressList(), FTarget.Kind == TTargetKind::AddrLstCategory, qint32(FTarget.Id),
        [](TAddressListManager &list, qint32 id) { return list.FindCategory(id); },
        [](const auto &category) {
            return QStringLiteral(u"您是否要删除通讯录分组\"%1\"？").arg(category.CategoryName);
        },
        [](TAddressListManager &list, const auto &category) {
            list.RemoveAddrLstCategory(category.NodeId);
        });
}

void TdmMain::OnActionExecute_AddressList_AddItem()
{
    TAddressListManager *list = Session().AddressList();
    if (!list)
        return;
    qint32 categoryId = 0;
    if (FTarget.Kind == TTargetKind::AddrLstCategory) {
        const auto category = list->FindCategory(qint32(FTarget.Id));
        if (!category)
            return;
        categoryId = category->NodeId;
    } else if (FTarget.Kind == TTargetKind::AddrLstItem) {
        const auto item = list->FindItem(qint32(FTarget.Id));
        if (!item)
            return;
        categoryId = item->CategoryId;
    }
    const auto card =
        Dialogs.AddAddrLstItem ? Dialogs.AddAddrLstItem() : Wizard().OpenAddAddrLstItemForm();
    if (card)
        list->AddAddrLstItem(categoryId, *card);
}

void TdmMain::OnActionExecute_AddressList_ModifyItem()
{
    if (TargetCard(Session().AddressList(), FTarget))
        Wizard().OpenViewAddrLstItemForm(qint32(FTarget.Id));
}

void TdmMain::OnActionExecute_AddressList_RemoveItem()
{
    ConfirmThenSend(
        Session().AddressList(), FTarget.Kind == TTargetKind::AddrLstItem, qint32(FTarget.Id),
        [](TAddressListManager &list, qint32 id) { return list.FindItem(id); },
        [](const auto &item) {
            return QStringLiteral(u"您是否要删除联系人\"%1\"？").arg(item.ActualName);
        },
        [](TAddressListManager &list, const auto &item) { list.RemoveAddrLstItem(item.NodeId); });
}

void TdmMain::OnActionExecute_AddressList_MoveToCategory()
{
    const auto item = TargetCard(Session().AddressList(), FTarget);
    if (!item)
        return;
    const qint32 id = item->NodeId, old = item->CategoryId;
    const auto chosen = Dialogs.SelectAddrLstCategory ? Dialogs.SelectAddrLstCategory(old)
                                                      : Wizard().OpenSelAddrLstCategoryForm(old);
    if (TAddressListManager *list = Session().AddressList(); chosen && list)
        list->ChangeAddrLstItemCategory(id, old, *chosen);
}

void TdmMain::OnActionExecute_AddressList_SendSMS()
{
    const auto item = TargetCard(Session().AddressList(), FTarget);
    if (item)
        Wizard().OpenSMSChatForm(0, item->Mobile);
}

void TdmMain::OnActionExecute_AddressList_ViewChatLogs()
{
    const auto item = TargetCard(Session().AddressList(), FTarget);
    if (item)
        Wizard().OpenMsgMngForm(0, 0, 0, 1, item->Mobile);
}
