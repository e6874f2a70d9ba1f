#include "MainDM.h"
#include "LocalFiles.h"

#include "ClientSession.h"
#include "DebugOutput.h"
#include "MainDM_ActionList.h"
#include "MainDM_Menus.h"
#include "MainDM_RowMenus.h"
#include "ShellPrompts.h"
#include "UpdaterLauncher.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTUI_FileChooser.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Resource.h"
#include "uDialogWizard.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <stdexcept>

namespace
{

TdmMain *gDMMain = nullptr;

TErrorSite Site(const char *method)
{
    return TErrorSite{MainPackage, MainDMUnit, method};
}

class TDesktop : public IDataModuleDesktop
{
public:
    static bool Headless() { return qEnvironmentVariableIsSet(HeadlessPromptsVariable); }

    QStringList ChooseFiles(QWidget *parent) override
    {
        if (Headless())
            return {};
        return RunFileChooser(
            parent, {TChooserMode::OpenFiles, QString(), QStringLiteral(u"所有文件(*.*)")});
    }
    QString ChooseFolder(QWidget *parent, const QString &caption,
                         const QString &startFolder) override
    {
        if (Headless())
            return {};
        return RunFileChooser(parent, {TChooserMode::Folder, caption, QString(), startFolder})
            .value(0);
    }
    void OpenUrl(const QString &url) override { ShellPrompts().OpenUrl(QUrl(url)); }
    void OpenFolder(const QString &path) override { LocalFiles().Open(path); }
    void StartProgram(const QString &fileName) override
    {
        TUpdaterLauncher().LaunchIfPresent(QCoreApplication::applicationDirPath(), fileName, {});
    }
    qint64 FileSize(const QString &path) override
    {
        const QFileInfo info(path);
        return info.exists() ? info.size() : -1;
    }
    qint64 FolderSize(const QString &path) override { return FolderTotalSize(path); }
};

} // namespace

std::unique_ptr<IDataModuleDesktop> CreateDataModuleDesktop()
{
    return std::make_unique<TDesktop>();
}

const QStringList TdmMain::StatusIconNames = {
    QStringLiteral("LoginStatus\\ico\\Offline.ico"), QStringLiteral("LoginStatus\\ico\\Online.ico"),
    QStringLiteral("LoginStatus\\ico\\Leave.ico"),   QStringLiteral("LoginStatus\\ico\\Busy.ico"),
    QStringLiteral("LoginStatus\\ico\\Quiet.ico"),   QStringLiteral("LoginStatus\\ico\\Hide.ico")};

TdmMain::TdmMain(TClientSession &session, IDialogWizard *wizard,
                 std::unique_ptr<IDataModuleDesktop> desktop, TIconLoader iconLoader)
    : FSession(session), FWizard(wizard),
      FDesktop(desktop ? std::move(desktop) : CreateDataModuleDesktop()),
      FIconLoader(std::move(iconLoader)), FRowMenus(std::make_unique<TDataModuleRowMenus>(*this))
{
    if (!FIconLoader)
        FIconLoader = [](const QString &name, QIcon &icon) {
            return ResourceManager().GetImageByName(name, icon);
        };
    Guarded(Site("TdmMain.Create"), [&] {
        CreateActions();
        InstallBindingEvents();
        for (const QString &name : StatusIconNames)
            LoadUserMenuIcon(name);
        for (const auto &def : DataModuleActionDefs())
            if (def.ImageIndex >= 0 && def.ImageIndex < FUserMenuIcons.size())
                Action(QLatin1String(def.Name))->setIcon(FUserMenuIcons[def.ImageIndex]);
        ApplyBuildSwitches();
        BindUserActions();
        BindContactActions();
        BindDepartActions();
        BindGroupActions();
        BindWebActions();
        TVTPopupMenu *system = Menu(QStringLiteral("ppmSystem"));
        SetItemVisible(MenuItem(QStringLiteral("ppmSystem"), QStringLiteral("miHomePage")),
                       ::ShowHomePageMenu);
        SetItemVisible(MenuItem(QStringLiteral("ppmSystem"), QStringLiteral("miBBS")),
                       ::ShowBBSMenu);
        SetItemVisible(MenuItem(QStringLiteral("ppmSystem"), QStringLiteral("miBugReport")),
                       ::ShowBugReportMenu);
        SetItemVisible(MenuItem(QStringLiteral("ppmSystem"), QStringLiteral("miSoftUpdate")),
                       ::ShowSoftUpdateMenu);
        SetItemVisible(MenuItem(QStringLiteral("ppmSystem"), QStringLiteral("miAbout")),
                       ::ShowAboutMenu);
        system->AdjustX = false;
        system->MinWidth = 150;
        TVTPopupMenu *user = Menu(QStringLiteral("ppmUser"));
        user->AdjustX = false;
        user->AdjustY = false;
        Menu(QStringLiteral("ppmTrayIcon"))->UseCustomColor = true;
    });
    // The engine has logged out (a log-out, a forced log-off, a lost
    // connection): the menus popped for that login and what they were
    // popped on go with it.
    connect(&FSession, &TClientSession::LoggedOut, this, [this] {
        Guarded(Site("TdmMain.OnClient_AfterLogoutExecute"), [&] {
            FTarget = {};
            if (IDialogWizard *wizard = FWizard ? FWizard : DialogWizard())
                wizard->ClosePopupForms();
        });
    });
}

TdmMain::~TdmMain()
{
    Guarded(Site("TdmMain.Destroy"), [&] { UnInstallBindingEvents(); });
    if (gDMMain == this)
        gDMMain = nullptr;
}

void TdmMain::CreateActions()
{
    for (const auto &def : DataModuleActionDefs()) {
        auto *action = new QAction(QString::fromUtf16(def.Caption), this);
        const QString name = QLatin1String(def.Name);
        action->setObjectName(name);
        action->setProperty("Category", QString::fromUtf16(def.Category));
        // The views set checks before popping; running never flips them.
        action->setCheckable(true);
        FActions.append(action);
        FActionsByName.insert(name, action);
    }
    for (const TMenuDefinition &def : DataModuleMenuDefinitions()) {
        auto menu = std::make_unique<TVTPopupMenu>();
        const QString name = QLatin1String(def.Name);
        menu->setObjectName(name);
        const std::function<void(QMenu *, const std::vector<TMenuEntry> &)> fill =
            [&](QMenu *into, const std::vector<TMenuEntry> &entries) {
                for (const TMenuEntry &entry : entries) {
                    QString item = QLatin1String(entry.Item);
                    const QString action = QLatin1String(entry.Action);
                    if (action == u"-") {
                        into->addSeparator()->setObjectName(item);
                    } else if (action.isEmpty()) {
                        QMenu *sub = into->addMenu(QString::fromUtf16(entry.Caption));
                        sub->menuAction()->setObjectName(item);
                        fill(sub, entry.Sub);
                    } else {
                        if (item.isEmpty())
                            item = QLatin1String("mi") + action.mid(2);
                        AddActionItem(into, Action(action), item,
                                      entry.Caption ? QString::fromUtf16(entry.Caption)
                                                    : QString());
                    }
                }
            };
        fill(menu.get(), def.Entries);
        FMenuNames.append(name);
        FMenus.insert(name, menu.get());
        FMenuObjects.push_back(std::move(menu));
    }
}

void TdmMain::ApplyBuildSwitches()
{
    const auto show = [&](const char *name, bool visible) {
        Action(QLatin1String(name))->setVisible(visible);
    };
    show("acChangePassword", !::ChangePasswordOnWeb);
    show("acSendFile_DepartUser", false);
    show("acSendDirectory_DepartUser", false);
    show("acAddToAddressList_DepartUser", false);
    show("acSendSMS", ::EnableSMS);
    show("acSendSMS_DepartUser", ::EnableSMS);
    // Hidden for the whole run, whatever the SMS switch says.
    show("acMultiSendSMS", false);
    show("acMultiSendSMS_DepartName", false);
    show("acAddressList_SendSMS", true);
    show("acNameShow_ShowUserId", false);
    show("acSortByUserId", false);
}

QAction *TdmMain::Action(const QString &name) const
{
    return FActionsByName.value(name);
}

TVTPopupMenu *TdmMain::Menu(const QString &name) const
{
    return FMenus.value(name);
}

QAction *TdmMain::MenuItem(const QString &menu, const QString &item) const
{
    const TVTPopupMenu *found = Menu(menu);
    return found && !item.isEmpty() ? found->findChild<QAction *>(item) : nullptr;
}

void TdmMain::LoadUserMenuIcon(const QString &name)
{
    QIcon icon;
    const bool loaded = Guarded(Site("TdmMain.LoadUserMenuIcon"), [&] {
        if (FIconLoader(name, icon) && !icon.isNull())
            return true;
        DebugOutput::WriteLine(QStringLiteral("TdmMain.LoadUserMenuIcon: no picture ") + name);
        return false;
    });
    // A placeholder keeps the later pictures at their status codes.
    FUserMenuIcons.append(loaded ? icon : QIcon());
}

void TdmMain::Bind(const char *action, const char *method, void (TdmMain::*handler)())
{
    QAction *found = Action(QLatin1String(action));
    if (!found)
        return;
    const bool needsLogin = ActionNeedsLogin(action);
    connect(found, &QAction::triggered, this, [this, method, handler, needsLogin] {
        // A menu left from an ended login, or an item chosen as it ended,
        // must not open a window or send a request for it.
        if (needsLogin && !FSession.Logined()) {
            DebugOutput::WriteLine(QStringLiteral("TdmMain: %1 refused, nobody is logged in")
                                       .arg(QLatin1String(method)));
            return;
        }
        Guarded(Site(method), [&] { (this->*handler)(); });
    });
}

IDialogWizard &TdmMain::Wizard() const
{
    if (FWizard)
        return *FWizard;
    if (TDialogWizard *wizard = DialogWizard())
        return *wizard;
    throw std::runtime_error("no dialog facade");
}

qint32 TdmMain::CurrentUserId() const
{
    return FSession.CurrentUserId();
}

QWidget *TdmMain::MainWindow() const
{
    return MainForm.Window ? MainForm.Window() : nullptr;
}

std::shared_ptr<TContact> TdmMain::TargetContact() const
{
    TContactManager *contacts = FSession.Contacts();
    if (FTarget.Kind != TTargetKind::Contact || !contacts)
        return nullptr;
    return contacts->FindContact(QString::number(FTarget.Id), true);
}

std::optional<TContactGroupCopy> TdmMain::TargetContactGroup() const
{
    TContactManager *contacts = FSession.Contacts();
    if (FTarget.Kind != TTargetKind::ContactGroup || !contacts)
        return std::nullopt;
    return ReadContactGroup(*contacts, FTarget.Id);
}

std::optional<qint32> TdmMain::TargetDepartUserId() const
{
    TDepartmentManager *departs = FSession.Departments();
    if (FTarget.Kind != TTargetKind::DepartUser || !departs)
        return std::nullopt;
    return ReadDepartUserId(*departs, FTarget.Id);
}

std::shared_ptr<TGroup> TdmMain::TargetGroup() const
{
    TGroupManager *groups = FSession.Groups();
    if (FTarget.Kind != TTargetKind::Group || !groups)
        return nullptr;
    return groups->FindGroup(qint32(FTarget.Id), true);
}

std::shared_ptr<TRoom> TdmMain::TargetRoom() const
{
    TRoomManager *rooms = FSession.Rooms();
    if (FTarget.Kind != TTargetKind::Room || !rooms)
        return nullptr;
    return rooms->FindRoom(qint32(FTarget.Id), true);
}

TdmMain *GetDMMain()
{
    return gDMMain;
}

void SetDMMain(TdmMain *module)
{
    gDMMain = module;
}
